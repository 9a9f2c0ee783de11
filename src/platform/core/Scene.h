// A loaded scene: owns its objects, its per-frame dispatch lists, its tag index and its services.
// Destruction requests are queued and carried out at the end of the frame (Engine::Frame).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/core/ServiceSet.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  // position in the build list, -1 when not in it
    const std::string& path() const { return path_; }  // content path of the scene file, if any

    // A new active root object (or child of `parent`); its components come with AddComponent.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destruction at the end of this frame, or after `delaySeconds` of game time.
    void Destroy(GameObject* obj, float delaySeconds = 0.f);
    void Destroy(Component* c);
    // Destruction now: OnDisable / OnDestroy run, the object is gone when this returns.
    void DestroyImmediate(GameObject* obj);

    // Every object, in no fixed order (destruction swaps the last one into the gap).
    const std::vector<GameObject*>& objects() const { return objects_; }
    // Entries in the per-frame lists (Update, FixedUpdate, LateUpdate) once this frame's removals
    // are swept: a measure of what a frame walks.
    size_t perFrameCount() const;
    std::vector<GameObject*> rootObjects() const;   // in creation order
    // Lookups answer the first made of the matching objects.
    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;  // active objects only
    // Objects with the tag, active or not, in creation order: a copy, which stays valid while the
    // caller spawns or destroys. The second form appends to the caller's list (no allocation once
    // the list has room).
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* best = nullptr;
        uint64_t bestSerial = UINT64_MAX;
        for (GameObject* g : objects_)
            if ((includeInactive || g->activeInHierarchy()) && g->serial_ < bestSerial)
                if (T* c = g->GetComponent<T>()) {
                    best = c;
                    bestSerial = g->serial_;
                }
        return best;
    }

    // The scene's service of type T (physics world, nav-mesh, animation), made on first use.
    template <class T>
    T& GetService() { return services_.Get<T>(*this); }
    template <class T>
    T* FindService() const { return services_.Find<T>(); }
    const std::vector<Service*>& services() const { return services_.ordered(); }
    ServiceSet& serviceSet() { return services_; }

    // Authored scene settings (the "settings" member of the scene file): navigation agent sizes,
    // light, fog, frame rate. Empty object when the file has none.
    const nlohmann::json& settings() const { return *settings_; }
    nlohmann::json& settings() { return *settings_; }

    // --- run by the engine ---
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroyQueue();  // deferred and due delayed destruction
    void DestroyAll();           // scene unload: every object
    // True while the scene is being torn down: services may skip reports nobody will read.
    bool unloading() const { return unloading_; }
    bool IsAlive(const GameObject* g) const;
    int IndexOf(const GameObject& g) const { return g.sceneIndex_; }  // position in objects()
    // Puts objects() in hierarchy order from `root` (parents before children, siblings in order);
    // compiled templates keep their objects so.
    void OrderAsHierarchy(GameObject& root);

    // A pooled object and its children leave (or rejoin) every per-frame list; set by ObjectPool
    // around an object that is inactive.
    void SetAsleep(GameObject& root, bool asleep);

    // Moves a root object (with its children) into this scene.
    void Adopt(GameObject* root);

    // While suspended, new objects stay inactive so a whole file can be built before Awake runs.
    void SuspendActivation() { ++activationSuspended_; }
    void ResumeActivation(const std::vector<GameObject*>& roots);

    // Called by GameObject and Component as objects change.
    void OnTagChanged(GameObject& g, const std::string& oldTag);
    void RegisterHooks(Component& c);
    void UnregisterHooks(Component& c);
    void QueueStart(Component& c);

private:
    friend class GameObject;
    friend class ContentLoader;
    friend class SceneManager;
    void Unlink(GameObject* g);
    void Link(GameObject* g);  // into the object list and the tag index
    void IndexTag(GameObject& g);
    void UnindexTag(GameObject& g);
    void DestroyNow(GameObject* g);
    void CompactLists();

    std::string name_;
    int buildIndex_;
    int activationSuspended_ = 0;
    bool unloading_ = false;
    std::string path_;
    std::vector<GameObject*> objects_;                     // owned: deleted by DestroyNow
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tags_;
    std::vector<Component*> lists_[3];                     // Update, FixedUpdate, LateUpdate
    bool listsDirty_ = false;
    std::vector<Component*> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_, objectScratch_;
    std::vector<Ref<Component>> componentDestroyQueue_, componentScratch_;
    std::vector<GameObject*> teardownOrder_, teardownStack_;  // DestroyNow's lists, kept between calls
    struct Delayed { Ref<GameObject> obj; double at; };
    std::vector<Delayed> delayed_;
    ServiceSet services_;
    std::unique_ptr<nlohmann::json> settings_;
};

}  // namespace engine
