// Counts the heap in use and its peak by standing in for the C allocator (glibc), so that every
// allocation of the process counts, Qt's own buffers included.
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>

extern "C" {
// glibc's own allocator entry points. The replacements below forward to these so they do not call
// themselves.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Byte counts come from malloc_usable_size, so they include glibc's rounding and can exceed the
// sizes requested.
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};
std::atomic<long long> readerInUse{0};
std::atomic<long long> readerAtStart{0};
std::atomic<long long> readerPeak{0};
std::atomic<long long> ownPeak{0};
// Per thread, so only the thread holding a ReaderShare has its allocations charged to the reader.
thread_local bool inReader = false;

// Lock-free maximum. A failed exchange reloads seen, and the loop ends once peakSeen is at least
// now, even when another thread stored a higher value first.
void raise(std::atomic<long long>& peakSeen, long long now) {
    long long seen = peakSeen.load();
    while (now > seen && !peakSeen.compare_exchange_weak(seen, now)) {
    }
}

void* counted(void* block) {
    if (block) {
        const long long size = (long long)malloc_usable_size(block);
        const long long now = inUse += size;
        raise(peak, now);
        const long long reader = inReader ? readerInUse += size : readerInUse.load();
        raise(readerPeak, reader);
        // Measured at the same moment as the total, so this is not simply peak minus readerPeak.
        raise(ownPeak, now - reader);
    }
    return block;
}

// Releases are charged to the reader only while this thread is inside a ReaderShare, wherever the
// block was allocated.
void uncount(long long size) {
    inUse -= size;
    if (inReader)
        readerInUse -= size;
}

void uncount(void* block) {
    if (block)
        uncount((long long)malloc_usable_size(block));
}
} // namespace

extern "C" {
void* malloc(std::size_t size) {
    return counted(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size) {
    return counted(__libc_calloc(count, size));
}
void* realloc(void* block, std::size_t size) {
    // The old size is read before the call, because a moved block cannot be queried afterwards.
    const long long before = block ? (long long)malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    // A failed call with a nonzero size leaves the old block in place, so the counts stay
    // unchanged. With size 0 the old block is uncounted, and a null result is ignored by counted.
    if (moved || size == 0) {
        uncount(before);
        counted(moved);
    }
    return moved;
}
void* memalign(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    *result = counted(__libc_memalign(alignment, size));
    return *result || size == 0 ? 0 : 12; // ENOMEM
}
void free(void* block) {
    uncount(block);
    __libc_free(block);
}
}

namespace HeapCounter {
long long bytesInUse() {
    return inUse.load();
}
long long startPeak() {
    const long long now = inUse.load();
    peak.store(now);
    readerAtStart.store(readerInUse.load());
    readerPeak.store(readerInUse.load());
    ownPeak.store(now - readerInUse.load());
    return now;
}
long long peakBytes() {
    return peak.load();
}
long long ownPeakBytes() {
    // This adds back the reader's share at start. Example: 100 in use with 30 of it the reader's
    // gives ownPeak 70. If the total later reaches 150 with the reader still at 30, this returns
    // 150 and readerPeakBytes returns 0.
    return ownPeak.load() + readerAtStart.load();
}
long long readerPeakBytes() {
    return readerPeak.load() - readerAtStart.load();
}
ReaderShare::ReaderShare() {
    inReader = true;
}
ReaderShare::~ReaderShare() {
    inReader = false;
}
} // namespace HeapCounter
