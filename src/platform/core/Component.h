// Base of every behaviour attached to a GameObject. The engine calls the overridden hooks in the
// frame order written in Engine.h; a hook a class does not override costs nothing per frame.
#pragma once

#include <coroutine>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Scene;
class CloneMap;

// Which per-frame hooks a component class overrides; filled in by AddComponent<T>.
enum ComponentHooks : unsigned {
    HookUpdate = 1u << 0,
    HookFixedUpdate = 1u << 1,
    HookLateUpdate = 1u << 2,
    HookAnimatorMove = 1u << 3,  // takes an Animator's root motion over
    HookAnimatorIK = 1u << 4,
    HookTriggerStay = 1u << 5,  // told of every trigger pair it is in, each fixed step
};

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    const TypeInfo& type() const { return *type_; }

    // The component's own switch; it runs when enabled and its object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Physics, particle and animation callbacks.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}  // each fixed step after the enter, until the exit
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnParticleCollision(GameObject&) {}
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int /*layer*/) {}
    // The object moves to another scene (DontDestroyOnLoad). Every enabled component hears
    // OnSceneLeaving while still in the old scene, then OnSceneEntered in the new one: a component
    // registered with a scene service (physics world, animation, nav-mesh) leaves the old scene's
    // service and joins the new scene's, as a disable there and an enable here.
    virtual void OnSceneLeaving() {}
    virtual void OnSceneEntered() {}
    // A pool hands this component's object out again (not the first time): put back the runtime
    // state a fresh copy starts with. Runs while the object is still inactive, placed at its new
    // pose, after a template pool has put the authored fields back; OnEnable follows. Awake and
    // Start do not run again.
    virtual void OnReuse() {}

    // Timed work owned by this component: stops when the object is deactivated or destroyed.
    // The sequence's first step runs before StartSequence returns.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();
    // Calls on game time; they outlive deactivation and end with the component. An empty key
    // matches only CancelInvoke() without a key.
    void Invoke(std::function<void()> fn, float delaySeconds, std::string key = {});
    void InvokeRepeating(std::function<void()> fn, float delaySeconds, float periodSeconds, std::string key = {});
    void CancelInvoke();                       // every invocation of this component
    void CancelInvoke(const std::string& key);  // those started with this key
    bool IsInvoking() const;

    // Component lookups on this component's object (shorthands for GameObject's).
    template <class T>
    T* GetComponent() const;

    bool started() const { return started_; }
    unsigned hooks() const { return hooks_; }  // ComponentHooks bits this component's class overrides

private:
    friend class GameObject;
    friend class Scene;
    friend class SceneTemplate;
    friend class Scheduler;
    friend class ObjectPool;
    // A prototype's enabled flag and authored fields, references re-aimed through `map`.
    void CopyStateFrom(const Component& prototype, const CloneMap& map);
    GameObject* gameObject_ = nullptr;
    TypeInfo* type_ = nullptr;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool scheduled_ = false;  // has started a sequence or invocation: the scheduler must hear of its end
    int startIndex_ = -1;     // position in the scene's pending-start list while startQueued_
    bool enabledNotified_ = false;  // OnEnable delivered and no OnDisable since
    int listIndex_[3] = {-1, -1, -1};  // positions in the scene's update lists
};

// Compile-time test of which hooks T overrides (a hook declared by T or a base below Component).
template <class T>
constexpr unsigned HooksOf() {
    unsigned h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>) h |= HookAnimatorMove;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Component::*)(int)>) h |= HookAnimatorIK;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) h |= HookTriggerStay;
    return h;
}

}  // namespace engine
