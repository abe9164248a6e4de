#pragma once

// The process's heap in use, and its peak since startPeak(); what is allocated while a
// ReaderShare exists counts as the virtual reader's and is kept apart.
namespace HeapCounter {
long long bytesInUse();
// Starts new peaks at what is in use now, and returns that.
long long startPeak();
// The peak of the whole heap.
long long peakBytes();
// The peak of the heap less the virtual reader's share.
long long ownPeakBytes();
// The peak of the virtual reader's share over what it held at startPeak().
long long readerPeakBytes();

// While it exists, this thread's allocations and releases are the virtual reader's.
class ReaderShare {
public:
    ReaderShare();
    ~ReaderShare();
    ReaderShare(const ReaderShare&) = delete;
    ReaderShare& operator=(const ReaderShare&) = delete;
};
} // namespace HeapCounter
