// Base of the small classes attached to animation states in a controller. One instance exists per
// state per Animator, made when the animator sets itself up; its hooks run in the animation phase.
// A behaviour type lists its authored FIELDS and is made known with RegisterBehaviour<T>().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimatorStateInfo.h"
#include "platform/core/FieldIO.h"

namespace engine {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // Once, when the owning animator sets itself up (before any state is entered).
    virtual void Awake(Animator& /*animator*/) {}
    // The state has become the layer's current state.
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    // The layer has left the state (always before the next state's OnStateEnter).
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

// Behaviour types by name, for controllers that name them.
class BehaviourRegistry {
public:
    struct Entry {
        std::function<std::unique_ptr<StateMachineBehaviour>()> create;
        std::function<void(StateMachineBehaviour&, FieldReader&)> readFields;
    };
    static void Add(std::string_view name, Entry entry);
    static const Entry* Find(std::string_view name);
};

template <class T>
void RegisterBehaviour() {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>, "a behaviour derives from StateMachineBehaviour");
    static_assert(HasFields<T>, "a behaviour lists its FIELDS (maybe empty)");
    BehaviourRegistry::Add(T::TypeName, {[] { return std::make_unique<T>(); },
                                         [](StateMachineBehaviour& b, FieldReader& r) {
                                             T::VisitFields(r, static_cast<T&>(b));
                                         }});
}

}  // namespace engine
