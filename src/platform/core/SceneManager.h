// The build list of scenes (content/scenes/build.json) and scene loading by name or position.
// A load replaces the active scene at the end of the frame; objects marked to survive loads live
// in the persistent scene "DontDestroyOnLoad", which is never unloaded.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Scene.h"

namespace engine {

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // The ordered scene names; position i is build index i.
    void SetBuildList(std::vector<std::string> names);
    const std::vector<std::string>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;  // -1 when not listed

    // Builds a scene from its name (content/scenes/NAME.json by default). Tests replace it.
    using SceneFactory = std::function<std::unique_ptr<Scene>(const std::string& name, int buildIndex)>;
    void SetFactory(SceneFactory f) { factory_ = std::move(f); }

    // Requests: carried out at the end of the current frame. Unknown names log an error.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Progress reported over frames; the switch happens once progress reaches 0.9 and activation is allowed.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // Loads at once (start-up, tests). Returns false and keeps the current scene when it cannot load.
    bool LoadNow(const std::string& name);
    // Forgets a requested load that has not happened yet (its asynchronous operation never
    // finishes): for a caller that replaces the scene itself and must not be switched away from it.
    void CancelPendingLoad() { pending_.reset(); }

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // Loaded scenes in frame order: the persistent one, then the active one.
    const std::vector<Scene*>& loaded() const { return loaded_; }
    bool IsLoaded(const Scene* s) const;
    // A scene made in code (tests): replaces the active scene at once.
    Scene& CreateScene(const std::string& name);

    void MarkDontDestroyOnLoad(GameObject& g);

    // Tears every scene down, the persistent one included (engine shutdown).
    void UnloadAll();

    // Run by the engine at the end of each frame.
    void ProcessPendingLoads();
    bool hasPendingLoad() const { return pending_.has_value(); }

private:
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        int framesWaited = 0;
    };
    bool Activate(const std::string& name);
    void RefreshLoaded();

    std::vector<std::string> buildList_;
    SceneFactory factory_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Scene*> loaded_;
    std::optional<Pending> pending_;
};

// Game-facing shorthands on the current engine.
void Destroy(GameObject* obj, float delaySeconds = 0.f);
void Destroy(Component* c);
void DestroyImmediate(GameObject* obj);
void DontDestroyOnLoad(GameObject& obj);
GameObject* Instantiate(const SceneTemplate& tpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const SceneTemplate& tpl, Transform* parent = nullptr);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine
