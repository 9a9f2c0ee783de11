/*
 * Turns a component's switch into paired OnEnable and OnDisable calls, and passes its timed work
 * to the current engine's scheduler with the component as owner. It needs an attached game object
 * for the former and a current engine for the latter.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::CopyStateFrom(const Component& p, const CloneMap& map) {
    // Written directly, not through SetEnabled, so copying the flag runs no hooks.
    enabled_ = p.enabled_;
    if (type_ && type_->copyFields) type_->copyFields(*this, p, map);
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object only the flag changes; no hook runs from here.
    if (!gameObject_->activeInHierarchy() || destroyRequested_) return;
    if (on && !enabledNotified_) {
        // Set before the hook, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enabledNotified_ = true;
        OnEnable();
        gameObject_->scene().QueueStart(*this);
    } else if (!on && enabledNotified_) {
        enabledNotified_ = false;
        OnDisable();
    }
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    return Engine::Current().scheduler().Start(this, std::move(sequence));
}
void Component::StopSequence(SequenceHandle handle) { Engine::Current().scheduler().Stop(handle); }
void Component::StopAllSequences() { Engine::Current().scheduler().StopOwner(this); }

void Component::Invoke(std::function<void()> fn, float delaySeconds, std::string key) {
    Engine::Current().scheduler().Invoke(this, std::move(fn), Time::time + delaySeconds, 0.0, std::move(key));
}
void Component::InvokeRepeating(std::function<void()> fn, float delaySeconds, float periodSeconds, std::string key) {
    // Invoke passes a period of 0 for a single call, so a period of zero or less becomes one fixed
    // step here.
    Engine::Current().scheduler().Invoke(this, std::move(fn), Time::time + delaySeconds,
                                         periodSeconds > 0 ? periodSeconds : Time::fixedDeltaTime, std::move(key));
}
void Component::CancelInvoke() { Engine::Current().scheduler().CancelInvokes(this, nullptr); }
void Component::CancelInvoke(const std::string& key) { Engine::Current().scheduler().CancelInvokes(this, &key); }
bool Component::IsInvoking() const { return Engine::Current().scheduler().IsInvoking(this); }

}  // namespace engine
