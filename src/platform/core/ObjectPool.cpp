/*
 * Hands out and takes back copies of a template, or of what a factory builds, so that most spawns
 * make nothing new. Each copy has a slot in slots_, carries its pool and slot number itself, and
 * has that number in free_ while it sleeps. Take pops a number, or calls Build, and prepares the
 * copy; Wake activates it; Return puts it to sleep and frees the number. Scenes hold the objects,
 * so a slot's reference can read null and is tested before use.
 */
#include "platform/core/ObjectPool.h"

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/Time.h"

namespace engine {

ObjectPool::ObjectPool(std::shared_ptr<const SceneTemplate> tpl, int prewarm, Scene* scene)
    : template_(std::move(tpl)), scene_(scene) {
    Engine::Current().AddPool(this);
    Prewarm(prewarm);
}

ObjectPool::ObjectPool(Factory factory, int prewarm, Scene* scene) : factory_(std::move(factory)), scene_(scene) {
    Engine::Current().AddPool(this);
    Prewarm(prewarm);
}

ObjectPool::~ObjectPool() {
    // Sleeping copies go with the pool; spawned ones live on and are destroyed by Despawn.
    for (Slot& s : slots_) {
        GameObject* g = s.obj.get();
        if (!g) continue;
        // With the link cut, Despawn destroys a copy that outlives the pool instead of calling
        // into a pool that is gone.
        g->pool_ = nullptr;
        g->poolSlot_ = -1;
        if (!s.out) engine::Destroy(g);
    }
    if (Engine::HasCurrent()) Engine::Current().RemovePool(this);
}

Scene& ObjectPool::HomeScene() {
    SceneManager& sm = Engine::Current().scenes();
    if (!scene_ || !sm.IsLoaded(scene_)) scene_ = sm.activeScene() ? sm.activeScene() : &sm.persistentScene();
    return *scene_;
}

GameObject* ObjectPool::Build() {
    Scene& scene = HomeScene();
    // Built with activation held back, then switched off: nothing wakes before its first Spawn.
    scene.SuspendActivation();
    GameObject* g = nullptr;
    if (template_) {
        // Caught here so that ResumeActivation below still runs and the suspend count stays
        // balanced.
        try {
            g = ContentLoader::Instantiate(scene, *template_, nullptr, nullptr, nullptr);
        } catch (const ContentError& e) {
            Log::Error(e.what());
        }
    } else if (factory_) {
        g = factory_(scene);
    }
    if (g) g->SetActive(false);
    scene.ResumeActivation({});
    if (!g) return nullptr;
    int index = -1;
    // Fills a slot whose object is gone before adding one. Slot numbers must not shift, since
    // objects and free_ hold them.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].obj) {
            index = int(i);
            break;
        }
    if (index < 0) {
        index = int(slots_.size());
        slots_.emplace_back();
        free_.reserve(slots_.capacity());
    }
    slots_[index] = {g, 0.0, false};
    g->pool_ = this;
    g->poolSlot_ = index;
    scene.SetAsleep(*g, true);
    return g;
}

void ObjectPool::Prewarm(int count, bool awaken) {
    for (int i = 0; i < count; ++i) {
        GameObject* g = Build();
        if (!g) return;
        // Runs before the number enters free_, so a Spawn made from an Awake cannot hand out this
        // same copy.
        if (awaken) Awaken(*g);
        free_.push_back(g->poolSlot_);
    }
}

void ObjectPool::Awaken(GameObject& g) {
    // By index: an Awake may add components or children (they are awoken in turn).
    const auto& comps = g.components();
    for (size_t i = 1; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->awoken_ || c->destroyRequested()) continue;
        c->awoken_ = true;
        c->Awake();
    }
    const auto& children = g.transform().children();
    for (size_t i = 0; i < children.size(); ++i) Awaken(children[i]->gameObject());
}

GameObject* ObjectPool::Spawn(const Vector3& position, const Quaternion& rotation, float lifetimeSeconds,
                              Transform* parent) {
    GameObject* g = Take(position, rotation, parent);
    Wake(g, lifetimeSeconds);
    return g;
}

GameObject* ObjectPool::Take(const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* g = nullptr;
    // The last copy returned is the first handed out; numbers of destroyed ones are dropped on the
    // way.
    while (!g && !free_.empty()) {
        int index = free_.back();
        free_.pop_back();
        g = slots_[index].obj.get();  // null when someone destroyed it while it slept
        if (g && g->destroyRequested()) g = nullptr;
    }
    if (!g) g = Build();
    if (!g) return nullptr;
    Slot& s = slots_[g->poolSlot_];
    s.out = true;
    s.returnAt = 0.0;
    // Read before used is set: false on the first hand-out, true from the second on, which decides
    // the restore and OnReuse.
    const bool reuse = s.used;
    s.used = true;
    if (reuse && restoreOnReuse_ && template_ && !template_->RestoreInto(*g, restoreScratch_))
        Log::Warning("ObjectPool: \"" + g->name + "\" no longer matches its template; handed out as it is");
    if (parent) g->transform().SetParent(parent, false);
    // The restore comes before this and the parent is already set, so the caller's world pose is
    // the one that holds, and OnReuse sees it.
    g->transform().SetPositionAndRotation(position, rotation);
    if (reuse) Reuse(*g);
    return g;
}

void ObjectPool::Reuse(GameObject& g) {
    // Walks by index: a handler may add components or children (they are not visited).
    const auto& comps = g.components();
    for (size_t i = 1, n = comps.size(); i < n && i < comps.size(); ++i)
        if (!comps[i]->destroyRequested()) comps[i]->OnReuse();
    const auto& children = g.transform().children();
    for (size_t i = 0, n = children.size(); i < n && i < children.size(); ++i) Reuse(children[i]->gameObject());
}

void ObjectPool::Wake(GameObject* g, float lifetimeSeconds) {
    if (!g || g->pool_ != this || g->destroyRequested()) return;
    Slot& s = slots_[g->poolSlot_];
    if (!s.out) return;
    g->scene().SetAsleep(*g, false);
    g->SetActive(true);
    // After OnEnable, so a lifetime given here wins over one the object asked for itself.
    if (lifetimeSeconds > 0.f) ReturnAfter(g, lifetimeSeconds);
}

void ObjectPool::ReturnAfter(GameObject* obj, float seconds) {
    if (!obj || obj->pool_ != this) return;
    Slot& s = slots_[obj->poolSlot_];
    // A returnAt of 0 means no lifetime, so at least 1e-6 is added: even 0 seconds asked at time 0
    // gives a value above 0.
    if (s.out) s.returnAt = Time::time + double(std::max(seconds, 1e-6f));
}

bool ObjectPool::IsOut(const GameObject& obj) const {
    return obj.pool_ == this && obj.poolSlot_ >= 0 && slots_[size_t(obj.poolSlot_)].out;
}

void ObjectPool::Return(GameObject* obj) {
    if (!obj) return;
    if (obj->pool_ != this) {
        Log::Error("ObjectPool: \"" + obj->name + "\" does not belong to this pool");
        return;
    }
    Slot& s = slots_[obj->poolSlot_];
    if (!s.out || obj->destroyRequested()) return;
    // Cleared before Sleep, so a Return called from OnDisable stops at the test above.
    s.out = false;
    s.returnAt = 0;
    Sleep(*obj);
    // A callback of OnDisable may have destroyed it; then it is simply gone from the pool.
    if (!s.obj || obj->destroyRequested()) return;
    // References to it from its time out (a target, a pickup) now read as gone; the pool's own
    // is made anew.
    obj->Renew();
    s.obj = obj;
    // Done last, so a Spawn from OnDisable cannot get this copy while it is still being put away.
    free_.push_back(obj->poolSlot_);
}

void ObjectPool::Sleep(GameObject& g) {
    g.SetActive(false);
    // Off its parent, or destroying the parent would take the sleeping copy with it.
    if (g.transform().parent()) g.transform().SetParent(nullptr, false);
    g.scene().SetAsleep(g, true);
}

void ObjectPool::ReturnExpired(double now) {
    // Goes by index and fetches the slot anew each round, since a callback may spawn and grow
    // slots_.
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.out || s.returnAt <= 0 || now < s.returnAt) continue;
        if (GameObject* g = s.obj.get()) Return(g);
        else s.out = false;
    }
}

// With 5 asleep and a keep of 2 it destroys 3; a negative keep counts as 0.
void ObjectPool::Trim(int keep) {
    int asleep = available();
    while (asleep > std::max(keep, 0) && !free_.empty()) {
        const int index = free_.back();
        free_.pop_back();
        GameObject* g = slots_[size_t(index)].obj.get();
        slots_[size_t(index)] = {};
        if (!g) continue;  // destroyed by someone else while it slept
        g->pool_ = nullptr;
        g->poolSlot_ = -1;
        engine::DestroyImmediate(g);
        --asleep;
    }
}

// free_ can still hold numbers of destroyed copies, so only slots with a live object count.
int ObjectPool::available() const {
    return int(std::count_if(free_.begin(), free_.end(), [this](int i) { return bool(slots_[i].obj); }));
}

int ObjectPool::inUse() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.out && s.obj; }));
}

void Despawn(GameObject* obj) {
    if (!obj) return;
    if (ObjectPool* p = obj->pool()) p->Return(obj);
    else Destroy(obj);
}

// A pooled object given 0 seconds or less goes back at the next expiry check; any other goes
// straight to the destroy queue.
void DespawnAfter(GameObject* obj, float seconds) {
    if (!obj) return;
    if (ObjectPool* p = obj->pool()) p->ReturnAfter(obj, seconds);
    else Destroy(obj, seconds);
}

bool IsHandedOut(const GameObject& obj) {
    const ObjectPool* p = obj.pool();
    return p && p->IsOut(obj);
}

// False for an object without a pool, so this is not simply the opposite of IsHandedOut.
bool IsParked(const GameObject& obj) {
    const ObjectPool* p = obj.pool();
    return p && !p->IsOut(obj);
}

}  // namespace engine
