// An object of a scene: name, tag, layer, active flag, a Transform and its components.
// "Active in hierarchy" is its own flag and every parent's; inactive objects run no hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class ObjectPool;
class Scene;
class SceneTemplate;

class GameObject : public Object {
public:
    ~GameObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    static constexpr std::string_view kDefaultTag = "Untagged";  // not indexed: most objects have it
    uint64_t creationSerial() const { return serial_; }  // grows with every object made
    int layer = 0;  // physics layer 0..31

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Fires OnEnable / OnDisable on the enabled components of every object whose state changes,
    // and Awake on those activated for the first time.
    void SetActive(bool active);

    // Adds a component, running Awake and OnEnable at once when the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), &TypeOf<T>(), HooksOf<T>());
        return raw;
    }
    Component* AddComponent(const TypeInfo& type);  // a registered type, by its TypeInfo

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    }
    // This object first, then its children depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same into `out` (emptied first), for callers that keep a list to avoid allocating.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponentByTypeName(std::string_view typeName) const;

    // The pool this object came from (ObjectPool::Spawn), or null.
    ObjectPool* pool() const { return pool_; }

    // Delivers a named message with one argument to every component of this object that lists a
    // method of that name, in component order. No receiver is required.
    void SendMessage(std::string_view method, const Value& arg = {}) const;

    // --- scene-wide lookups (the loaded scenes, active objects only) ---
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class ObjectPool;
    friend class SceneTemplate;
    GameObject() = default;
    // A prototype's own state (tag, layer, active flag, local pose); not its components.
    void CopyStateFrom(const GameObject& prototype);
    void Attach(std::unique_ptr<Component> c, TypeInfo* type, unsigned hooks);
    void RefreshActive(bool parentActive);
    template <class T>
    static void CollectInChildren(const GameObject& g, bool includeInactive, std::vector<T*>* all, T** first);

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // components_[0] is the Transform
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object enters its scene
    bool dontDestroyOnLoad_ = false;
    bool tearingDown_ = false;  // inside Scene::DestroyNow: callbacks may not destroy it a second time
    bool asleep_ = false;       // pooled: out of every per-frame list (Scene::SetAsleep)
    int sceneIndex_ = -1;  // position in the scene's object list
    int tagIndex_ = -1;    // position in the scene's list of its tag; -1 for the default tag
    uint64_t serial_ = 0;  // creation order: lookups answer the first made
    ObjectPool* pool_ = nullptr;
    int poolSlot_ = -1;
};

template <class T>
void GameObject::CollectInChildren(const GameObject& g, bool includeInactive, std::vector<T*>* all, T** first) {
    if (!includeInactive && !g.activeInHierarchy_) return;
    for (auto& c : g.components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) {
            if (all) all->push_back(t);
            else if (!*first) { *first = t; return; }
        }
    }
    for (Transform* child : g.transform_->children()) {
        CollectInChildren<T>(child->gameObject(), includeInactive, all, first);
        if (first && *first) return;
    }
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    CollectInChildren<T>(*this, includeInactive, nullptr, &found);
    return found;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(*this, includeInactive, &out, nullptr);
    return out;
}
template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    CollectInChildren<T>(*this, includeInactive, &out, nullptr);
}
template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
