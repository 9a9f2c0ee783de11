/*
 * Recycles copies of weapon templates, so that a shot reuses an object where one is free. A copy
 * goes from the free list through Prepare and Activate to its user, and comes back through Release
 * or when a timed return falls due in AfterUpdate. The PoolMember on each copy carries the state
 * these steps share: its template, whether it is handed out, and its due time.
 */
#include "enemies/WeaponPool.h"

#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

using namespace engine;

WeaponPool::WeaponPool(Scene& scene) : scene_(scene) { live_.reserve(256); }

WeaponPool* WeaponPool::Current() {
    Scene* s = Engine::Current().scenes().activeScene();
    return s ? &s->GetService<WeaponPool>() : nullptr;
}

GameObject* WeaponPool::Build(const std::shared_ptr<SceneTemplate>& tpl) {
    // The free lists and PoolMember::source hold the bare template address, so the shared pointer
    // stored here keeps that address valid while copies exist.
    templates_.try_emplace(tpl.get(), tpl);
    GameObject* obj = nullptr;
    // While this flag is set, Release and ReleaseAfter do nothing. The new copy has no PoolMember
    // yet, so a release asked for by its own OnEnable would otherwise destroy it.
    building_ = true;
    try {
        obj = ContentLoader::Instantiate(scene_, *tpl, nullptr, nullptr, nullptr);
    } catch (const ContentError& e) {
        building_ = false;
        Log::Error(e.what());
        return nullptr;
    }
    building_ = false;
    if (!obj) return nullptr;
    auto* m = obj->AddComponent<PoolMember>();
    m->source = tpl.get();
    return obj;
}

GameObject* WeaponPool::Take(const std::shared_ptr<SceneTemplate>& tpl) {
    auto it = free_.find(tpl.get());
    if (it != free_.end()) {
        auto& list = it->second;
        while (!list.empty()) {
            GameObject* g = list.back().get();
            list.pop_back();
            if (g && !g->destroyRequested()) return g;
        }
    }
    GameObject* g = Build(tpl);
    if (g) g->SetActive(false);
    return g;
}

GameObject* WeaponPool::Prepare(const std::shared_ptr<SceneTemplate>& tpl, const Vector3& position,
                                const Quaternion& rotation) {
    WeaponPool* pool = Current();
    if (!tpl || !pool) return nullptr;
    GameObject* g = pool->Take(tpl);
    if (!g) return nullptr;
    g->transform().SetPositionAndRotation(position, rotation);
    return g;
}

void WeaponPool::Activate(GameObject* g, float lifetime) {
    if (!g) return;
    if (auto* m = g->GetComponent<PoolMember>()) {
        // Set before SetActive, because Return and ReleaseAfter ignore a copy that is not handed
        // out, and the copy's OnEnable may already ask for either.
        m->handedOut = true;
        m->returnAt = -1;
    }
    g->SetActive(true);
    if (lifetime > 0.f) ReleaseAfter(g, lifetime);
}

GameObject* WeaponPool::Spawn(const std::shared_ptr<SceneTemplate>& tpl, const Vector3& position,
                              const Quaternion& rotation, float lifetime) {
    GameObject* g = Prepare(tpl, position, rotation);
    Activate(g, lifetime);
    return g;
}

void WeaponPool::Prewarm(const std::shared_ptr<SceneTemplate>& tpl, int count) {
    WeaponPool* pool = Current();
    if (!tpl || !pool) return;
    auto& list = pool->free_[tpl.get()];
    list.reserve(list.size() + size_t(count));
    for (int i = 0; i < count; ++i) {
        GameObject* g = pool->Build(tpl);
        if (!g) return;
        g->SetActive(false);
        list.emplace_back(g);
    }
}

void WeaponPool::Return(GameObject* obj, PoolMember& m) {
    // A second release of the same copy stops here; listing it twice would give one object to two
    // users.
    if (!m.handedOut) return;
    m.handedOut = false;
    m.returnAt = -1;
    if (obj->transform().parent()) obj->transform().SetParent(nullptr, true);
    obj->SetActive(false);
    free_[m.source].emplace_back(obj);
}

void WeaponPool::Release(GameObject* obj) {
    if (!obj) return;
    auto* m = obj->GetComponent<PoolMember>();
    WeaponPool* pool = Current();
    if (pool && pool->building_) return;
    if (!m || !pool) {
        Destroy(obj);
        return;
    }
    pool->Return(obj, *m);
}

void WeaponPool::ReleaseAfter(GameObject* obj, float seconds) {
    if (!obj) return;
    auto* m = obj->GetComponent<PoolMember>();
    WeaponPool* pool = Current();
    if (pool && pool->building_) return;
    if (!m || !pool) {
        Destroy(obj, seconds);
        return;
    }
    if (!m->handedOut) return;
    bool listed = m->returnAt >= 0;
    // A copy already listed only gets a new due time: 2 seconds asked at time 10 give 12, and 3
    // asked at 11 move it to 14 without a second entry.
    m->returnAt = Time::time + seconds;
    if (!listed) pool->live_.emplace_back(obj);
}

bool WeaponPool::IsHandedOut(const GameObject& obj) {
    auto* m = obj.GetComponent<PoolMember>();
    return m && m->handedOut;
}
bool WeaponPool::IsPooled(const GameObject& obj) { return obj.GetComponent<PoolMember>() != nullptr; }

int WeaponPool::freeCount(const SceneTemplate* tpl) const {
    auto it = free_.find(tpl);
    return it == free_.end() ? 0 : int(it->second.size());
}

void WeaponPool::AfterUpdate(float) {
    // Swap-remove walk: returns are due in any order, and the list stays dense.
    for (size_t i = 0; i < live_.size();) {
        GameObject* g = live_[i].get();
        PoolMember* m = g ? g->GetComponent<PoolMember>() : nullptr;
        // An early release leaves its entry in the list until this walk, which drops it because
        // the copy is no longer handed out.
        bool drop = !m || !m->handedOut || m->returnAt < 0;
        if (!drop && Time::time >= m->returnAt) {
            Return(g, *m);
            drop = true;
        }
        if (drop) {
            // The last entry takes the freed slot, so i stays put and that entry is checked next.
            live_[i] = std::move(live_.back());
            live_.pop_back();
        } else {
            ++i;
        }
    }
}
