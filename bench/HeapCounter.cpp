// Counts the heap in use and its peak by standing in for the C allocator (glibc), so that every
// allocation of the process counts, Qt's own buffers included.
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void* counted(void* block) {
    if (block) {
        const long long now = inUse += (long long)malloc_usable_size(block);
        long long seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    return block;
}

void uncount(void* block) {
    if (block)
        inUse -= (long long)malloc_usable_size(block);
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
    const long long before = block ? (long long)malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0) {
        inUse -= before;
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
    return now;
}
long long peakBytes() {
    return peak.load();
}
} // namespace HeapCounter
