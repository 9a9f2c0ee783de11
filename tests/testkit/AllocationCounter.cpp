#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <algorithm>
#include <new>

#include <execinfo.h>
#include <unistd.h>

namespace {
std::atomic<int> g_active{0};
std::atomic<long> g_count{0};
thread_local bool t_tracing = false;

// With IRONHORN_ALLOC_TRACE=N set, the first N counted allocations (20 when N is not a number) print
// their call stacks to stderr (resolve with addr2line or run under gdb), to find what a frame allocates.
void Count() {
    if (g_active.load(std::memory_order_relaxed) <= 0) return;
    const long n = g_count.fetch_add(1, std::memory_order_relaxed);
    static const long limit = [] {
        const char* v = std::getenv("IRONHORN_ALLOC_TRACE");
        if (!v) return 0L;
        const long n = std::strtol(v, nullptr, 10);
        return n > 0 ? n : 20L;
    }();
    if (n >= limit || t_tracing) return;
    t_tracing = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    static const char kRule[] = "---- counted allocation\n";
    (void)!write(2, kRule, sizeof kRule - 1);
    backtrace_symbols_fd(frames, depth, 2);
    t_tracing = false;
}

void* Allocate(std::size_t n) {
    Count();
    return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    Count();
    std::size_t align = std::max(static_cast<std::size_t>(a), sizeof(void*));
    void* p = nullptr;
    return posix_memalign(&p, align, n ? n : 1) == 0 ? p : nullptr;
}
}  // namespace

namespace testkit {
AllocationCounter::AllocationCounter(bool start) {
    g_count = 0;
    if (start) Resume();
}
AllocationCounter::~AllocationCounter() { Pause(); }
long AllocationCounter::count() const { return g_count.load(); }
void AllocationCounter::Reset() { g_count = 0; }
void AllocationCounter::Pause() {
    if (running_) --g_active;
    running_ = false;
}
void AllocationCounter::Resume() {
    if (!running_) ++g_active;
    running_ = true;
}
}  // namespace testkit

// Every replaceable form, so that no allocation meets a deallocation of another family.
void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
