#pragma once

// The process's heap in use, and its peak since startPeak().
namespace HeapCounter {
long long bytesInUse();
// Starts a new peak at what is in use now, and returns that.
long long startPeak();
long long peakBytes();
} // namespace HeapCounter
