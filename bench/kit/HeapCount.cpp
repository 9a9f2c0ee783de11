/*
 * Counts allocations by replacing global operator new and delete with versions over malloc and
 * free. FrameAllocations keeps the count at its construction, and perFrame divides the growth
 * since then by the frames, giving 0 for no frames. While one is counting and the environment asks
 * for it, operator new also prints its call stack through Trace.
 */
#include "HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

namespace {
std::atomic<long long> gAllocations{0};
std::atomic<bool> gTracing{false};  // a FrameAllocations is counting
std::atomic<long> gTraced{0};
thread_local bool tInTrace = false;  // backtrace() may allocate the first time it runs

long TraceLimit() {
    static const long limit = [] {
        const char* v = std::getenv("IRONHORN_ALLOC_TRACE");
        if (!v) return 0L;
        const long n = std::strtol(v, nullptr, 10);
        return n > 0 ? n : 20L;
    }();
    return limit;
}

void Trace() {
    if (!gTracing.load(std::memory_order_relaxed) || tInTrace) return;
    // fetch_add returns the old value, so a limit of 20 lets 0 to 19 through; the count is not
    // reset between benchmarks.
    if (gTraced.fetch_add(1, std::memory_order_relaxed) >= TraceLimit()) return;
    tInTrace = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    static const char kRule[] = "---- allocation in a timed frame\n";
    (void)!write(2, kRule, sizeof kRule - 1);
    backtrace_symbols_fd(frames, depth, 2);
    tInTrace = false;
}
}  // namespace

long long benchkit::HeapAllocations() { return gAllocations.load(std::memory_order_relaxed); }

benchkit::FrameAllocations::FrameAllocations() : before_(HeapAllocations()) {
    if (TraceLimit() > 0) gTracing = true;
}
benchkit::FrameAllocations::~FrameAllocations() { gTracing = false; }
double benchkit::FrameAllocations::perFrame(long long frames) const {
    gTracing = false;  // what the benchmark does with the figure is not a frame's
    return frames > 0 ? double(HeapAllocations() - before_) / double(frames) : 0.0;
}

void* operator new(size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    // malloc(0) may return null, which would be taken for a failure, so at least one byte is asked
    // for.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
