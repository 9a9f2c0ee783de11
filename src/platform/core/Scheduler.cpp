#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace engine {

Scheduler::Scheduler() { Warm(); }

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Warm() {
    sequences_.reserve(kWarmEntries);
    spare_.reserve(kWarmEntries);
    while (spare_.size() < kWarmEntries) spare_.push_back(std::make_unique<SequenceEntry>());
}

void Scheduler::Clear() {
    for (auto& e : sequences_)
        if (e->root) e->root.destroy();
    sequences_.clear();
    spare_.clear();
    invokes_.clear();
}

SequenceHandle Scheduler::Start(Component* owner, Sequence s) {
    Sequence::Handle h = s.release();
    if (!h) return 0;
    // Entries of finished sequences are kept for reuse: starting one allocates nothing once the game
    // has run as many at once before.
    std::unique_ptr<SequenceEntry> entry;
    if (!spare_.empty()) {
        entry = std::move(spare_.back());
        spare_.pop_back();
        *entry = SequenceEntry{};
    } else {
        entry = std::make_unique<SequenceEntry>();
        // Both lists have room for every entry there is, so moving entries between them (Sweep)
        // never allocates.
        const size_t entries = sequences_.size() + spare_.size() + 1;
        sequences_.reserve(entries);
        spare_.reserve(entries);
    }
    entry->id = nextId_++;
    entry->owner = owner;
    if (owner) {
        entry->ownerLife = owner->lifeToken();
        owner->scheduled_ = true;
    }
    entry->root = h;
    entry->current = h;
    h.promise().entry = entry.get();
    SequenceEntry* raw = entry.get();
    sequences_.push_back(std::move(entry));
    Resume(*raw);  // the first step runs now
    SequenceHandle id = raw->id;
    if (depth_ == 0) Sweep();
    return id;
}

void Scheduler::Resume(SequenceEntry& e) {
    if (e.stopped || e.root.done()) return;
    e.wait = {};
    e.running = true;
    ++depth_;
    e.current.resume();
    --depth_;
    e.running = false;
}

void Scheduler::Stop(SequenceHandle h) {
    for (auto& e : sequences_)
        if (e->id == h) e->stopped = true;
    if (depth_ == 0) Sweep();
}

void Scheduler::StopOwner(const Component* owner) {
    if (owner && !owner->scheduled_) return;  // never started anything: nothing to walk
    bool any = false;
    for (auto& e : sequences_)
        if (e->owner == owner && !e->stopped) e->stopped = any = true;
    if (any && depth_ == 0) Sweep();
}

void Scheduler::ForgetOwner(const Component* owner) {
    if (owner && !owner->scheduled_) return;
    StopOwner(owner);
    for (auto& i : invokes_)
        if (i->owner == owner) i->cancelled = true;
}

void Scheduler::Invoke(Component* owner, std::function<void()> fn, double firstAt, double period, std::string key) {
    auto e = std::make_unique<InvokeEntry>();
    e->owner = owner;
    if (owner) {
        e->ownerLife = owner->lifeToken();
        owner->scheduled_ = true;
    }
    e->fn = std::move(fn);
    e->next = firstAt;
    e->period = period;
    e->key = std::move(key);
    invokes_.push_back(std::move(e));
}

void Scheduler::CancelInvokes(const Component* owner, const std::string* key) {
    for (auto& i : invokes_)
        if (i->owner == owner && (!key || i->key == *key)) i->cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [owner](auto& i) { return i->owner == owner && !i->cancelled; });
}

bool Scheduler::Ready(const SequenceEntry& e) const {
    const WaitState& w = e.wait;
    if (Time::frameCount <= w.frame) return false;  // every wait lasts into the next frame
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::GameTime: return Time::time >= w.until;
        case WaitKind::RealTime: return Time::unscaledTime >= w.until;
        case WaitKind::Until: return !w.pred || w.pred();
        case WaitKind::NextFrame: return true;
        case WaitKind::EndOfFrame: return false;
        case WaitKind::Async: return !w.op || w.op->isDone;
    }
    return false;
}

void Scheduler::ResumeDue() {
    // Invocations first, in the order they were made; a period can fire more than once in a long frame.
    ++depth_;  // nothing is removed from the lists while they are walked
    for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
        InvokeEntry* e = invokes_[i].get();
        int guard = 0;
        while (!e->cancelled && !e->ownerLife.expired() && Time::time >= e->next && guard++ < 16) {
            if (e->period <= 0) e->cancelled = true;
            else e->next += e->period;
            e->fn();
            e = invokes_[i].get();
        }
    }
    // Sequences started during this phase wait for the next frame.
    for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
        SequenceEntry* e = sequences_[i].get();
        if (!e->stopped && !e->root.done() && e->wait.kind != WaitKind::EndOfFrame && Ready(*e)) Resume(*e);
    }
    --depth_;
    Sweep();
}

void Scheduler::ResumeEndOfFrame() {
    ++depth_;
    for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
        SequenceEntry* e = sequences_[i].get();
        if (!e->stopped && !e->root.done() && e->wait.kind == WaitKind::EndOfFrame) Resume(*e);
    }
    --depth_;
    Sweep();
}

void Scheduler::Sweep() {
    if (depth_ > 0) return;
    for (auto& e : sequences_) {
        if (e->ownerLife.expired() && e->owner) e->stopped = true;
    }
    auto dead = [](const std::unique_ptr<SequenceEntry>& e) { return e->stopped || e->root.done(); };
    for (auto& e : sequences_)
        if (dead(e) && !e->running) {
            e->root.destroy();
            e->root = nullptr;
        }
    // Finished entries go to the spare list, in place (the order of the running ones is kept).
    size_t kept = 0;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i]->root) {
            if (kept != i) sequences_[kept] = std::move(sequences_[i]);
            ++kept;
        } else {
            spare_.push_back(std::move(sequences_[i]));
        }
    }
    sequences_.resize(kept);
    std::erase_if(invokes_, [](const std::unique_ptr<InvokeEntry>& i) { return i->cancelled || i->ownerLife.expired(); });
}

int Scheduler::runningCount() const {
    return int(std::count_if(sequences_.begin(), sequences_.end(),
                             [](auto& e) { return !e->stopped && e->root && !e->root.done(); }));
}

}  // namespace engine
