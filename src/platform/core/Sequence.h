// Timed sequences: C++20 coroutines that a component starts and the engine resumes after their waits,
// in the frame's sequence phase (end-of-frame waits at the end of the frame).
//
//   Sequence OnLevelStatus() {
//       co_await WaitForSeconds(GameWinDelay);       // game time: stretched by Time::timeScale, frozen at 0
//       co_await WaitForSecondsRealtime(1.25f);      // real time: goes on while the game is frozen
//   }
//   StartSequence(OnLevelStatus());
//
// Every wait lasts at least until the next frame. A sequence may co_await another Sequence, which
// then runs to its end before the outer one goes on.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;
struct SequenceEntry;
using SequenceHandle = uint64_t;

enum class WaitKind { None, GameTime, RealTime, Until, NextFrame, EndOfFrame, Async };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;             // GameTime: Time::time; RealTime: Time::unscaledTime
    long long frame = 0;          // frame in which the wait began
    std::function<bool()> pred;   // Until
    std::shared_ptr<AsyncOperation> op;  // Async
};

class Sequence {
public:
    struct promise_type {
        SequenceEntry* entry = nullptr;
        std::coroutine_handle<promise_type> parent;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a free list of the engine's (SequenceFrames): a sequence started in every
        // fight, on every hit, allocates nothing once one of its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Base of the waits: records what the sequence waits for on its entry.
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
protected:
    static void Set(Sequence::Handle h, WaitState state);
};

struct WaitForSeconds : WaitAwaiter {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h);
};
struct WaitForSecondsRealtime : WaitAwaiter {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h);
};
struct WaitUntil : WaitAwaiter {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Sequence::Handle h);
};
struct NextFrame : WaitAwaiter {
    void await_suspend(Sequence::Handle h);
};
struct WaitForEndOfFrame : WaitAwaiter {
    void await_suspend(Sequence::Handle h);
};
struct WaitFor : WaitAwaiter {
    explicit WaitFor(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const;
    void await_suspend(Sequence::Handle h);
};

}  // namespace engine
