#include "platform/core/Scene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto* g = new GameObject();
    g->name = std::move(name);
    g->scene_ = this;
    g->Attach(std::make_unique<Transform>(), &TypeOf<Transform>(), 0);
    g->sceneIndex_ = int(objects_.size());
    objects_.push_back(g);
    tags_[g->tag_].push_back(g);
    if (parent) {
        g->transform_->parent_ = parent;
        parent->children_.push_back(g->transform_);
    }
    g->RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
    return g;
}

void Scene::ResumeActivation(const std::vector<GameObject*>& roots) {
    if (activationSuspended_ > 0) --activationSuspended_;
    if (activationSuspended_ > 0) return;
    for (GameObject* g : roots) {
        Transform* p = g->transform_->parent();
        g->RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
    }
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* g : objects_)
        if (!g->transform_->parent()) out.push_back(g);
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    for (GameObject* g : objects_)
        if (g->activeInHierarchy_ && g->name == name && !g->destroyRequested()) return g;
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    if (unloading_) return nullptr;  // its tag index is no longer kept
    auto it = tags_.find(std::string(tag));
    if (it == tags_.end()) return nullptr;
    for (GameObject* g : it->second)
        if (g->activeInHierarchy_ && !g->destroyRequested()) return g;
    return nullptr;
}

const std::vector<GameObject*>& Scene::FindGameObjectsWithTag(std::string_view tag) const {
    static const std::vector<GameObject*> none;
    if (unloading_) return none;
    auto it = tags_.find(std::string(tag));
    return it == tags_.end() ? none : it->second;
}

void Scene::OnTagChanged(GameObject& g, const std::string& oldTag) {
    auto it = tags_.find(oldTag);
    if (it != tags_.end()) std::erase(it->second, &g);
    tags_[g.tag_].push_back(&g);
}

void Scene::RegisterHooks(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.hooks_ & (1u << k)) {
            c.listIndex_[k] = int(lists_[k].size());
            lists_[k].push_back(&c);
        }
    }
}

void Scene::UnregisterHooks(Component& c) {
    for (int k = 0; k < 3; ++k) {
        int i = c.listIndex_[k];
        if (i >= 0 && i < int(lists_[k].size()) && lists_[k][i] == &c) {
            lists_[k][i] = nullptr;
            listsDirty_ = true;
        }
        c.listIndex_[k] = -1;
    }
    if (c.startQueued_) {
        std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
        c.startQueued_ = false;
    }
}

void Scene::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void Scene::CompactLists() {
    if (!listsDirty_) return;
    for (int k = 0; k < 3; ++k) {
        auto& l = lists_[k];
        size_t w = 0;
        for (size_t r = 0; r < l.size(); ++r) {
            if (!l[r]) continue;
            l[r]->listIndex_[k] = int(w);
            l[w++] = l[r];
        }
        l.resize(w);
    }
    listsDirty_ = false;
}

void Scene::RunStarts() {
    // Components queued while Start runs wait for the next frame's start phase.
    size_t n = pendingStart_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (!c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
        pendingStart_[i] = nullptr;
    }
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + std::min(n, pendingStart_.size()));
}

namespace {
inline bool Runs(const Component* c) {
    return c && c->started() && c->enabled() && c->gameObject().activeInHierarchy();
}
}  // namespace

void Scene::RunFixedUpdate() {
    auto& l = lists_[1];
    for (size_t i = 0, n = l.size(); i < n; ++i)
        if (Component* c = l[i]; Runs(c)) c->FixedUpdate();
}
void Scene::RunUpdate() {
    auto& l = lists_[0];
    for (size_t i = 0, n = l.size(); i < n; ++i)
        if (Component* c = l[i]; Runs(c)) c->Update();
}
void Scene::RunLateUpdate() {
    auto& l = lists_[2];
    for (size_t i = 0, n = l.size(); i < n; ++i)
        if (Component* c = l[i]; Runs(c)) c->LateUpdate();
}

void Scene::Destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyRequested()) return;
    if (delaySeconds > 0.f) {
        delayed_.push_back({obj, Time::time + delaySeconds});
        return;
    }
    obj->destroyRequested_ = true;
    destroyQueue_.push_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyRequested()) return;
    if (c == c->gameObject_->transform_) {
        Destroy(c->gameObject_);
        return;
    }
    c->destroyRequested_ = true;
    componentDestroyQueue_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (!obj || !IsAlive(obj)) return;
    DestroyNow(obj);
}

bool Scene::IsAlive(const GameObject* g) const {
    return g && g->sceneIndex_ >= 0 && g->sceneIndex_ < int(objects_.size()) && objects_[g->sceneIndex_] == g;
}

void Scene::Unlink(GameObject* g) {
    int i = g->sceneIndex_;
    if (i >= 0 && i < int(objects_.size()) && objects_[i] == g) {
        if (unloading_) {
            // The whole scene is going: order no longer matters, so each removal is O(1).
            objects_[i] = objects_.back();
            objects_[i]->sceneIndex_ = i;
            objects_.pop_back();
        } else {
            // Creation order is kept (Find returns the first made).
            objects_.erase(objects_.begin() + i);
            for (int k = i; k < int(objects_.size()); ++k) objects_[k]->sceneIndex_ = k;
        }
    }
    g->sceneIndex_ = -1;
    if (!unloading_) {  // an unloading scene drops its whole tag index at the end
        auto it = tags_.find(g->tag_);
        if (it != tags_.end()) std::erase(it->second, g);
    }
    for (auto& c : g->components_) UnregisterHooks(*c);
}

void Scene::DestroyNow(GameObject* g) {
    if (!IsAlive(g) || g->tearingDown_) return;
    g->destroyRequested_ = true;
    Scheduler& sched = Engine::Current().scheduler();
    // Detach first so the parent no longer lists it; children go down with it.
    g->transform_->DetachFromParent();
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{g};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (Transform* t : o->transform_->children()) stack.push_back(&t->gameObject());
    }
    for (GameObject* o : order) o->tearingDown_ = true;
    for (GameObject* o : order) {
        o->destroyRequested_ = true;
        for (size_t i = 1; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
            sched.StopOwner(c);
        }
    }
    for (GameObject* o : order) {
        for (size_t i = 1; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) c->OnDestroy();
            sched.ForgetOwner(c);
        }
    }
    for (GameObject* o : order) {
        Unlink(o);
        for (auto& c : o->components_) c->MarkDead();
        o->MarkDead();
    }
    for (GameObject* o : order) delete o;
}

void Scene::ProcessDestroyQueue() {
    // Components first (their objects may stay), then objects, then delayed ones that are due.
    while (!componentDestroyQueue_.empty()) {
        auto queue = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : queue) {
            GameObject* g = c->gameObject_;
            if (!IsAlive(g)) continue;
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            Engine::Current().scheduler().ForgetOwner(c);
            UnregisterHooks(*c);
            c->MarkDead();
            auto& comps = g->components_;
            comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
        }
    }
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].obj) {
            delayed_.erase(delayed_.begin() + i);
        } else if (Time::time >= delayed_[i].at) {
            GameObject* g = delayed_[i].obj.get();
            delayed_.erase(delayed_.begin() + i);
            Destroy(g);
        } else {
            ++i;
        }
    }
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* g : queue)
            if (IsAlive(g)) DestroyNow(g);
    }
    CompactLists();
}

void Scene::DestroyAll() {
    unloading_ = true;
    while (!objects_.empty()) {
        GameObject* root = objects_.back();
        while (root->transform_->parent()) root = &root->transform_->parent()->gameObject();
        DestroyNow(root);
    }
    tags_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayed_.clear();
    pendingStart_.clear();
    for (auto& l : lists_) l.clear();
    // Services go last: components have left them in OnDisable / OnDestroy.
    services_.Clear();
}

void Scene::Adopt(GameObject* root) {
    Scene* from = root->scene_;
    if (from == this) return;
    root->transform_->DetachFromParent();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        std::vector<Component*> requeue;
        for (auto& c : o->components_)
            if (c->startQueued_) requeue.push_back(c.get());
        from->Unlink(o);
        o->scene_ = this;
        o->sceneIndex_ = int(objects_.size());
        objects_.push_back(o);
        tags_[o->tag_].push_back(o);
        for (auto& c : o->components_)
            if (c.get() != o->transform_) RegisterHooks(*c);
        for (Component* c : requeue) QueueStart(*c);
        for (Transform* t : o->transform_->children()) stack.push_back(&t->gameObject());
    }
}

}  // namespace engine
