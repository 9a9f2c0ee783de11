// Event<Args...>: listeners called in order when the event is invoked. Runtime listeners are lambdas
// added by code; persistent listeners are authored in content (target object, component type, method,
// fixed argument) and survive RemoveAllListeners. Button clicks, drop-down changes, trigger volumes
// and animation events bind through this.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace engine {

class GameObject;

struct PersistentListener {
    Ref<GameObject> target;
    std::string component;  // component type name on the target
    std::string method;     // a METHODS entry of that type
    Value argument;         // fixed argument; unused when `dynamic`
    bool dynamic = false;   // pass the event's own argument instead (events with one argument)
};

// Calls one persistent listener; logs an error when the target, component or method is missing.
void InvokePersistent(const PersistentListener& l, const Value& eventArg);

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener l) { runtime_.push_back(std::move(l)); }
    void RemoveAllListeners() { runtime_.clear(); }
    void AddPersistent(PersistentListener l) { persistent_.push_back(std::move(l)); }

    void Invoke(Args... args) const {
        Value arg;
        if constexpr (sizeof...(Args) == 1) arg = ToValue(args...);
        for (const auto& p : persistent_) InvokePersistent(p, arg);
        // A snapshot: a listener may add or remove listeners while the event runs.
        auto listeners = runtime_;
        for (auto& l : listeners) l(args...);
    }

    int persistentCount() const { return int(persistent_.size()); }
    const std::vector<PersistentListener>& persistent() const { return persistent_; }
    std::vector<PersistentListener>& persistent() { return persistent_; }
    int runtimeCount() const { return int(runtime_.size()); }

private:
    template <class A>
    static Value ToValue(const A& a) {
        if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
                      std::is_same_v<A, std::string>)
            return a;
        else if constexpr (std::is_integral_v<A>)
            return int(a);
        else if constexpr (std::is_floating_point_v<A>)
            return float(a);
        else
            return {};
    }
    std::vector<PersistentListener> persistent_;
    std::vector<Listener> runtime_;
};

}  // namespace engine
