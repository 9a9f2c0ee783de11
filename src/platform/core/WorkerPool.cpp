#include "platform/core/WorkerPool.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint32_t kClosed = 0xffffffffu;  // the ticket's index while a run is being set up

// Tells the core this is a wait loop (frees the pipeline for a sibling hyper-thread, saves power).
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

// Spins until `value` leaves `seen` or `spin` has passed; returns the value last read.
template <class T>
T SpinWhile(const std::atomic<T>& value, T seen, std::chrono::microseconds spin) {
    const auto until = std::chrono::steady_clock::now() + spin;
    for (int i = 0;; ++i) {
        const T now = value.load(std::memory_order_acquire);
        if (now != seen) return now;
        CpuRelax();
        // The clock costs more than a pause: read it once in a while.
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return now;
    }
}

}  // namespace

WorkerPool::WorkerPool(int workers, std::chrono::microseconds spin) : spin_(spin) {
    workers = std::max(0, workers);
    threads_.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { WorkerLoop(i + 1); });
}

WorkerPool::~WorkerPool() {
    stop_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    for (std::thread& t : threads_) t.join();
}

int WorkerPool::DefaultWorkers() {
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 3);
}

void WorkerPool::WorkerLoop(int participant) {
    // Starts from generation 0 whenever it starts: a run published before this thread got going is
    // still seen (its ticket tells whether any of it is left).
    uint32_t seen = 0;
    for (;;) {
        uint32_t now = SpinWhile(generation_, seen, spin_);
        if (now == seen) {
            generation_.wait(seen, std::memory_order_acquire);
            now = generation_.load(std::memory_order_acquire);
        }
        seen = now;
        if (stop_.load(std::memory_order_acquire)) return;
        Work(participant);
    }
}

void WorkerPool::Work(int participant) {
    uint64_t t = ticket_.load(std::memory_order_acquire);
    for (;;) {
        // The fields below belong to the ticket's run, or to a later one; a later run closes the
        // ticket before it writes them, so then the exchange fails (the ticket never returns to a
        // value it had) and the loop reads the ticket and fields again.
        const int count = count_.load(std::memory_order_acquire);
        const int chunk = chunk_.load(std::memory_order_acquire);
        Task task = task_.load(std::memory_order_acquire);
        void* context = context_.load(std::memory_order_acquire);
        const uint32_t begin32 = uint32_t(t);
        if (begin32 >= uint32_t(count)) return;  // all taken, or closed
        const int begin = int(begin32);
        const int end = std::min(count, begin + chunk);
        const uint64_t claimed = (t & 0xffffffff00000000ull) | uint32_t(end);
        if (!ticket_.compare_exchange_weak(t, claimed, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
        task(context, begin, end, participant);
        if (done_.fetch_add(end - begin, std::memory_order_acq_rel) + (end - begin) == count) done_.notify_one();
        t = ticket_.load(std::memory_order_acquire);
    }
}

void WorkerPool::Run(int count, int chunk, Task task, void* context) {
    if (count <= 0) return;
    chunk = std::max(1, chunk);
    if (threads_.empty() || count <= chunk) {
        for (int begin = 0; begin < count; begin += chunk) task(context, begin, std::min(count, begin + chunk), 0);
        return;
    }
    // Closed first: a worker still holding the last run's ticket (all taken) must not claim from
    // it against this run's count.
    const uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
    ticket_.store((uint64_t(generation) << 32) | kClosed, std::memory_order_seq_cst);
    count_.store(count, std::memory_order_release);
    chunk_.store(chunk, std::memory_order_release);
    task_.store(task, std::memory_order_release);
    context_.store(context, std::memory_order_release);
    done_.store(0, std::memory_order_relaxed);
    ticket_.store(uint64_t(generation) << 32, std::memory_order_release);
    // Sequentially consistent, so that a worker going to sleep either sees it or is woken.
    generation_.store(generation, std::memory_order_seq_cst);
    generation_.notify_all();  // a system call only when a worker sleeps
    Work(0);
    // Every index is taken; wait for the chunks still running on workers.
    int finished = done_.load(std::memory_order_acquire);
    while (finished != count) {
        finished = SpinWhile(done_, finished, spin_);
        if (finished == count) break;
        done_.wait(finished, std::memory_order_acquire);
        finished = done_.load(std::memory_order_acquire);
    }
}

}  // namespace engine
