/*
 * Moves scene objects between active and inactive and tells their components about it. SetActive
 * and Attach both rest on activeInHierarchy_: RefreshActive recomputes it down the tree and runs
 * the hooks, while Attach catches up a component that joins an already active object. The
 * per-component flags awoken_ and enabledNotified_ keep Awake to one call and pair OnEnable with
 * OnDisable, even when a hook calls back into this code. Tag changes and lookups by name or tag go
 * through the scenes.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

GameObject::~GameObject() = default;

void GameObject::SetTag(const std::string& tag) {
    if (tag == tag_) return;
    // The scene is told after tag_ has changed, so the previous value must be kept for it.
    std::string old = tag_;
    tag_ = tag;
    if (scene_) scene_->OnTagChanged(*this, old);
}

void GameObject::CopyStateFrom(const GameObject& p) {
    if (p.tag_ != tag_) SetTag(p.tag_);
    layer = p.layer;
    // Written directly, without RefreshActive: copying runs no hooks and leaves activeInHierarchy_
    // as it was.
    activeSelf_ = p.activeSelf_;
    Transform& t = *transform_;
    const Transform& s = *p.transform_;
    t.localPosition_ = s.localPosition_;
    t.localRotation_ = s.localRotation_;
    t.localScale_ = s.localScale_;
    t.worldDirty_ = false;  // force the walk to the children
    t.MarkDirty();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    // A root counts as having an active parent. Under an inactive parent the flag is stored but
    // the result stays false, so no hook runs.
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // Without a scene, or while its activationSuspended_ is nonzero, the object counts as inactive
    // whatever the flags say.
    bool now = parentActive && activeSelf_ && scene_ && scene_->activationSuspended_ == 0;
    if (now != activeInHierarchy_) {
        // Stored before the hooks run, so a hook that calls SetActive or AddComponent works from
        // the new state.
        activeInHierarchy_ = now;
        // Hooks may add or remove components: walk by index over what is there now.
        size_t n = components_.size();
        // Slot 0 is the Transform, which gets no hooks here. Components added by a hook lie beyond
        // n; Attach has already woken them if the object was active.
        for (size_t i = 1; i < n && i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyRequested()) continue;
            if (now) {
                if (!c->awoken_) {
                    c->awoken_ = true;
                    c->Awake();
                }
                // Awake may have deactivated the object, or a nested refresh may have sent
                // OnEnable already, so both flags are read again.
                if (c->enabled_ && !c->enabledNotified_ && activeInHierarchy_) {
                    c->enabledNotified_ = true;
                    c->OnEnable();
                    scene_->QueueStart(*c);
                }
            } else {
                if (c->enabledNotified_) {
                    c->enabledNotified_ = false;
                    c->OnDisable();
                }
                // Outside the check above, so a component that was already disabled is stopped as
                // well.
                Engine::Current().scheduler().StopOwner(c);
            }
        }
    }
    // Children follow, over a snapshot (hooks may re-parent); a short one stays on the stack so that
    // waking a pooled object allocates nothing.
    const auto& children = transform_->children();
    constexpr size_t kOnStack = 32;
    if (children.size() <= kOnStack) {
        Transform* snapshot[kOnStack];
        size_t n = children.size();
        std::copy(children.begin(), children.end(), snapshot);
        // Passes the member rather than the local result, since a hook may have changed it again.
        // Children are visited even when this object's own state did not change.
        for (size_t i = 0; i < n; ++i) snapshot[i]->gameObject().RefreshActive(activeInHierarchy_);
    } else {
        std::vector<Transform*> snapshot = children;
        for (Transform* t : snapshot) t->gameObject().RefreshActive(activeInHierarchy_);
    }
}

// Takes ownership. The first component attached must be the Transform, because the cast below is
// unchecked; later ones need scene_ to be set.
void GameObject::Attach(std::unique_ptr<Component> c, TypeInfo* type, unsigned hooks) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->type_ = type;
    raw->hooks_ = hooks;
    if (raw->name.empty()) raw->name = name;
    components_.push_back(std::move(c));
    if (!transform_) {
        transform_ = static_cast<Transform*>(raw);
        return;
    }
    if (!asleep_) scene_->RegisterHooks(*raw);
    // On an inactive object Awake waits for the RefreshActive that first activates it.
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may disable or destroy the component, or switch the object off and on, in which
        // case RefreshActive has already sent OnEnable.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyRequested() && !raw->enabledNotified_) {
            raw->enabledNotified_ = true;
            raw->OnEnable();
            scene_->QueueStart(*raw);
        }
    }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("AddComponent: type " + type.name + " is not registered for content");
        return nullptr;
    }
    return type.create(*this);
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->type_ && c->type_->name == typeName && !c->destroyRequested()) return c.get();
    return nullptr;
}

void GameObject::SendMessage(std::string_view method, const Value& arg) const {
    // Handlers may add or remove components: walk by index over what is there now.
    size_t n = components_.size();
    // Starts at 0, unlike RefreshActive, so the Transform can receive messages too.
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->type_ || c->destroyRequested()) continue;
        if (const auto* m = c->type_->methods.Find(method)) {
            if (!m->call(*c, arg))
                Log::Error("SendMessage " + std::string(method) + " to \"" + name + "\": " + c->type_->name +
                           " cannot take the argument " + ValueToString(arg));
        }
    }
}

GameObject* GameObject::Find(std::string_view name) {
    for (Scene* s : Engine::Current().scenes().loaded())
        if (GameObject* g = s->Find(name)) return g;
    return nullptr;
}
GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (Scene* s : Engine::Current().scenes().loaded())
        if (GameObject* g = s->FindWithTag(tag)) return g;
    return nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Engine::Current().scenes().loaded()) s->FindGameObjectsWithTag(tag, out);
    // Inactive objects are dropped here, after all scenes have added theirs; the order of the rest
    // is kept.
    std::erase_if(out, [](GameObject* g) { return !g->activeInHierarchy(); });
    return out;
}

}  // namespace engine
