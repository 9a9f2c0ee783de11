// A few threads kept for splitting one piece of a frame's work (a physics step's islands and bodies)
// across cores. Run hands out the indices 0..count-1 in chunks to the calling thread and the
// workers, and returns once every chunk is done; the caller works too, so a worker that is slow to
// wake (a busy machine) delays nothing: the caller waits only for chunks a worker has taken.
// After a run a worker spins for a short while, since the pieces of one step come close together,
// then sleeps on a futex until the next run: an idle pool burns no CPU (a phone's battery).
// Handing out work allocates nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // Runs indices [begin, end) of a job on one thread; `participant` is 0 for the calling thread
    // and 1..workers() for the pool's own, so each can keep scratch of its own.
    using Task = void (*)(void* context, int begin, int end, int participant);
    // `spin`: how long a worker keeps looking for the next run before it sleeps.
    explicit WorkerPool(int workers, std::chrono::microseconds spin = std::chrono::microseconds(50));
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return int(threads_.size()); }
    int participants() const { return workers() + 1; }

    // Runs task over [0, count) in pieces of at most `chunk` indices. Not reentrant: one run at a time.
    void Run(int count, int chunk, Task task, void* context);
    // The same with a callable taking (begin, end, participant).
    template <class F>
    void For(int count, int chunk, F& f) {
        Run(count, chunk, [](void* c, int b, int e, int p) { (*static_cast<F*>(c))(b, e, p); }, &f);
    }

    // The worker count a pool should have by default: one fewer than the cores (the caller works
    // too), at most three, so that at most four threads share a step.
    static int DefaultWorkers();

private:
    void WorkerLoop(int participant);
    void Work(int participant);

    std::vector<std::thread> threads_;
    std::chrono::microseconds spin_;
    // Bumped for every run (and to stop); what sleeping workers wait on.
    std::atomic<uint32_t> generation_{0};
    // The run being handed out: its generation in the high half and the next free index in the low
    // half, so that a worker that woke late cannot take an index of a later run.
    std::atomic<uint64_t> ticket_{0};
    std::atomic<int> count_{0}, chunk_{1};
    std::atomic<Task> task_{nullptr};
    std::atomic<void*> context_{nullptr};
    std::atomic<int> done_{0};  // indices finished in the current run
    std::atomic<bool> stop_{false};
};

}  // namespace engine
