// Runs the sequences and invocations that components start (Sequence.h, Component::Invoke).
// Owned by the Engine; resumes waits in the frame's sequence phase and at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {

class Component;

struct SequenceEntry {
    SequenceHandle id = 0;
    Component* owner = nullptr;
    std::weak_ptr<void> ownerLife;
    Sequence::Handle root;
    Sequence::Handle current;  // innermost running sequence
    WaitState wait;
    bool stopped = false;
    bool running = false;
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    SequenceHandle Start(Component* owner, Sequence s);
    void Stop(SequenceHandle h);
    void StopOwner(const Component* owner);  // every sequence of a component
    void Invoke(Component* owner, std::function<void()> fn, double firstAt, double period, std::string key);
    void CancelInvokes(const Component* owner, const std::string* key);  // null key: all
    bool IsInvoking(const Component* owner) const;
    void ForgetOwner(const Component* owner);  // the component is being destroyed

    void ResumeDue();        // frame phase 5
    void ResumeEndOfFrame(); // frame phase 9
    int runningCount() const;
    void Clear();

private:
    void Resume(SequenceEntry& e);
    bool Ready(const SequenceEntry& e) const;
    void Sweep();
    // Entries made ahead, so the first sequences of a level (the first hit's flash, the first
    // pickup) start without touching the heap in the middle of a fight.
    void Warm();
    static constexpr size_t kWarmEntries = 32;

    struct InvokeEntry {
        Component* owner;
        std::weak_ptr<void> ownerLife;
        std::function<void()> fn;
        double next;
        double period;  // <= 0: once
        std::string key;
        bool cancelled = false;
    };
    std::vector<std::unique_ptr<SequenceEntry>> sequences_;
    std::vector<std::unique_ptr<SequenceEntry>> spare_;  // finished entries, reused by Start
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    SequenceHandle nextId_ = 1;
    int depth_ = 0;  // > 0 while resuming; removal waits until it is 0
};

}  // namespace engine
