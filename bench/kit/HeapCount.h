// Heap allocations made through operator new since the program started, so a benchmark can report
// allocations per frame next to its time (a steady frame should make none). Benchmarks that include
// this link bench/kit/HeapCount.cpp, which replaces operator new with a counting one.
#pragma once

namespace benchkit {
long long HeapAllocations();

// The allocations of the frames a benchmark times, from construction on. With IRONHORN_ALLOC_TRACE=N
// in the environment, the first N of them (20 when N is not a number) print their call stacks to
// stderr, to find what a steady frame still allocates (resolve the addresses with addr2line -f -C).
// Counting goes on until perFrame; tracing stops there.
class FrameAllocations {
public:
    FrameAllocations();
    ~FrameAllocations();
    double perFrame(long long frames) const;  // allocations since construction over `frames`

private:
    long long before_;
};
}  // namespace benchkit
