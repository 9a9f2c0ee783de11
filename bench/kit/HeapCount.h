// Heap allocations made through operator new since the program started, so a benchmark can report
// allocations per frame next to its time (a steady frame should make none). Benchmarks that include
// this link bench/kit/HeapCount.cpp, which replaces operator new with a counting one.
#pragma once

namespace benchkit {
long long HeapAllocations();
}  // namespace benchkit
