#include "platform/core/Sequence.h"

#include <exception>
#include <new>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// Coroutine frames kept for reuse, by size class (64-byte steps up to 4 KB; larger frames go to the
// heap each time). The engine runs its sequences on one thread. A few frames of each small class are
// made up front, so the first sequences of a level start without a heap allocation mid-fight.
class SequenceFrames {
public:
    static constexpr std::size_t kStep = 64, kClasses = 64;
    static constexpr std::size_t kWarmClasses = 16, kWarmFrames = 4;  // up to 1 KB, four of each
    SequenceFrames() {
        for (std::size_t c = 1; c <= kWarmClasses; ++c)
            for (std::size_t k = 0; k < kWarmFrames; ++k) free_[c].push_back(::operator new(c * kStep));
    }
    ~SequenceFrames() {
        gone = true;
        for (auto& list : free_)
            for (void* p : list) ::operator delete(p);
    }
    static std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep; }
    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        auto& list = free_[c];
        if (list.empty()) return ::operator new(c * kStep);
        void* p = list.back();
        list.pop_back();
        return p;
    }
    void Give(void* p, std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator delete(p);
        free_[c].push_back(p);
    }
    static inline bool gone = false;  // after the program's static objects went: plain delete

private:
    std::vector<void*> free_[kClasses];
};

SequenceFrames& Frames() {
    static SequenceFrames frames;
    return frames;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return Frames().Take(size); }

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (SequenceFrames::gone) return ::operator delete(frame);
    Frames().Give(frame, size);
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle awaiting) noexcept {
    // The inner sequence runs now, inside the outer one's entry; the outer resumes when it ends.
    auto& inner = h_.promise();
    inner.parent = awaiting;
    inner.entry = awaiting.promise().entry;
    if (inner.entry) inner.entry->current = h_;
    return h_;
}

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.entry) p.entry->current = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A sequence stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("A sequence stopped on an unknown exception");
    }
}

void WaitAwaiter::Set(Sequence::Handle h, WaitState state) {
    state.frame = Time::frameCount;
    if (auto* e = h.promise().entry) {
        e->current = h;
        e->wait = std::move(state);
    }
}

void WaitForSeconds::await_suspend(Sequence::Handle h) {
    Set(h, {WaitKind::GameTime, Time::time + double(seconds), 0, {}, {}});
}
void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) {
    Set(h, {WaitKind::RealTime, Time::unscaledTime + double(seconds), 0, {}, {}});
}
void WaitUntil::await_suspend(Sequence::Handle h) { Set(h, {WaitKind::Until, 0, 0, pred, {}}); }
void NextFrame::await_suspend(Sequence::Handle h) { Set(h, {WaitKind::NextFrame, 0, 0, {}, {}}); }
void WaitForEndOfFrame::await_suspend(Sequence::Handle h) { Set(h, {WaitKind::EndOfFrame, 0, 0, {}, {}}); }
bool WaitFor::await_ready() const { return !op || op->isDone; }
void WaitFor::await_suspend(Sequence::Handle h) { Set(h, {WaitKind::Async, 0, 0, {}, op}); }

}  // namespace engine
