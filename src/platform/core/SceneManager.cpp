/*
 * Switches between scenes while a persistent scene stays loaded beside the active one. Load
 * requests are checked against the build list and parked in a single pending slot, which
 * ProcessPendingLoads empties by calling Activate. Activate builds the next scene asleep, tears
 * the old one down and then wakes the new objects. RefreshLoaded has to follow a change of
 * active_, because loaded_ holds raw pointers. The free functions at the end route calls to an
 * object's own scene or through the current engine.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneTemplate.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    factory_ = [](const std::string& name, int buildIndex) {
        auto scene = std::make_unique<Scene>(name, buildIndex);
        // Built without waking, because the outgoing scene still exists at this point; Activate
        // resumes activation later.
        ContentLoader::LoadScene(*scene, "scenes/" + name + ".json", /*activate=*/false);
        return scene;
    };
    RefreshLoaded();
}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
    if (active_) {
        // The destructor also comes through here, so the notice is skipped when no engine is
        // current.
        if (Engine::HasCurrent()) Engine::Current().NotifySceneUnloading(*active_);
        active_.reset();
    }
    if (persistent_) persistent_->DestroyAll();
    // Dropped after the teardown, so a load requested by a dying object goes too.
    pending_.reset();
    RefreshLoaded();
}

void SceneManager::SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }

// A name listed twice answers its first position.
int SceneManager::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return int(i);
    return -1;
}

bool SceneManager::IsLoaded(const Scene* s) const {
    for (Scene* l : loaded_)
        if (l == s) return true;
    return false;
}

void SceneManager::RefreshLoaded() {
    loaded_.clear();
    if (persistent_) loaded_.push_back(persistent_.get());
    if (active_) loaded_.push_back(active_.get());
}

void SceneManager::LoadScene(const std::string& name) {
    if (BuildIndexOf(name) < 0) {
        Log::Error("Scene \"" + name + "\" is not in the build list");
        return;
    }
    // Replaces an earlier request, so the last one before the end of the frame wins. The null
    // operation means no progress phase.
    pending_ = Pending{name, nullptr, 0};
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        Log::Error("No scene at build index " + std::to_string(buildIndex));
        return;
    }
    pending_ = Pending{buildList_[buildIndex], nullptr, 0};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    if (BuildIndexOf(name) < 0) {
        Log::Error("Scene \"" + name + "\" is not in the build list");
        // Already done, so a caller waiting on isDone is not left hanging; an earlier pending
        // request stays.
        op->isDone = true;
        return op;
    }
    pending_ = Pending{name, op, 0};
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
        Log::Error("No scene at build index " + std::to_string(buildIndex));
        auto op = std::make_shared<AsyncOperation>();
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(buildList_[buildIndex]);
}

Scene& SceneManager::CreateScene(const std::string& name) {
    if (active_) {
        // Out of the loaded list before it goes, as in a load.
        std::unique_ptr<Scene> old = std::move(active_);
        RefreshLoaded();
        // active_ is already null here, but the old scene is still whole for whoever hears this.
        Engine::Current().NotifySceneUnloading(*old);
        old.reset();
    }
    active_ = std::make_unique<Scene>(name, BuildIndexOf(name));
    RefreshLoaded();
    Engine::Current().NotifySceneLoaded(*active_);
    return *active_;
}

bool SceneManager::Activate(const std::string& name) {
    // The new scene's objects are built first without waking them, so bad content keeps the
    // current scene; then the outgoing scene goes, and only then the new objects wake up.
    // What the outgoing scene can spare goes first, so that the two side by side fit in the memory
    // play needed (if the next scene fails, the current one simply rebuilds its spares on demand).
    if (active_) active_->serviceSet().ForEach([](Service& s) { s.BeforeSceneReplaced(); });
    std::unique_ptr<Scene> next;
    try {
        // A ContentError leaves active_ untouched. Other exceptions pass to the caller, also
        // before the scenes are swapped.
        next = factory_(name, BuildIndexOf(name));
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return false;
    }
    // Until next moves in, activeScene() answers null, so a parentless Instantiate during the
    // teardown returns null.
    std::unique_ptr<Scene> old = std::move(active_);
    RefreshLoaded();
    if (old) {
        Engine::Current().NotifySceneUnloading(*old);
        old.reset();
    }
    active_ = std::move(next);
    RefreshLoaded();
    // Runs after active_ is set, so code woken here finds the new scene through activeScene().
    active_->ResumeActivation(active_->rootObjects());
    // The scene's own services hear it first (a nav-mesh builds once every object is awake).
    Scene& scene = *active_;
    scene.serviceSet().ForEach([&](Service& s) { s.OnSceneLoaded(scene); });
    Engine::Current().NotifySceneLoaded(*active_);
    return true;
}

bool SceneManager::LoadNow(const std::string& name) {
    // An empty build list lets any name through.
    if (BuildIndexOf(name) < 0 && !buildList_.empty()) {
        Log::Error("Scene \"" + name + "\" is not in the build list");
        return false;
    }
    return Activate(name);
}

void SceneManager::ProcessPendingLoads() {
    if (!pending_) return;
    if (pending_->op) {
        // Asynchronous loads show progress over a few frames before the switch.
        auto& op = *pending_->op;
        ++pending_->framesWaited;
        if (op.progress < 0.9f) {
            // The first three calls report 0.3, 0.6 and 0.9; the fourth passes the test above and
            // can switch.
            op.progress = std::min(0.9f, 0.3f * float(pending_->framesWaited));
            return;
        }
        if (!op.allowSceneActivation) return;
    }
    // Emptied before Activate, which wakes new objects: a load they request lands in the free slot
    // and waits for the next call.
    Pending p = std::move(*pending_);
    pending_.reset();
    Activate(p.name);
    if (p.op) {
        p.op->progress = 1.f;
        p.op->isDone = true;
    }
}

void SceneManager::MarkDontDestroyOnLoad(GameObject& g) {
    // Adopt takes a root, so marking a child moves its whole tree.
    GameObject* root = &g;
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    persistent_->Adopt(root);
}

void Destroy(GameObject* obj, float delaySeconds) {
    if (obj) obj->scene().Destroy(obj, delaySeconds);
}
void Destroy(Component* c) {
    if (c) c->scene().Destroy(c);
}
void DestroyImmediate(GameObject* obj) {
    if (obj) obj->scene().DestroyImmediate(obj);
}
void DontDestroyOnLoad(GameObject& obj) { Engine::Current().scenes().MarkDontDestroyOnLoad(obj); }

// The parent decides the scene, so a copy under a persistent object is made in the persistent
// scene. Null comes back when there is no scene or the content is bad, so callers must check.
GameObject* Instantiate(const SceneTemplate& tpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    Scene* scene = parent ? &parent->scene() : Engine::Current().scenes().activeScene();
    if (!scene) return nullptr;
    try {
        return ContentLoader::Instantiate(*scene, tpl, parent, &position, &rotation);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

GameObject* Instantiate(const SceneTemplate& tpl, Transform* parent) {
    Scene* scene = parent ? &parent->scene() : Engine::Current().scenes().activeScene();
    if (!scene) return nullptr;
    try {
        return ContentLoader::Instantiate(*scene, tpl, parent, nullptr, nullptr);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

}  // namespace engine
