/*
 * Holds the objects of one scene, runs their components each frame and destroys them. Objects and
 * components remember their index in the scene's lists, so leaving a list takes no search, but
 * swap removal mixes the object order and lookups go by creation serial instead. Start runs from a
 * queue, the update passes skip what has not started, and Destroy only queues. ProcessDestroyQueue
 * later empties those queues and closes the gaps in the per-frame lists, so it must not run inside
 * an update pass. DestroyNow is where objects are deleted.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), settings_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

Scene::~Scene() { DestroyAll(); }

namespace {
uint64_t g_nextSerial = 1;  // creation order across scenes (objects move between them)
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto* g = new GameObject();
    g->name = std::move(name);
    g->scene_ = this;
    g->serial_ = g_nextSerial++;
    // Component 0 is the Transform; loops that start at 1 count on that to skip it.
    g->Attach(std::make_unique<Transform>(), &TypeOf<Transform>(), 0);
    Link(g);
    if (parent) {
        g->transform_->parent_ = parent;
        parent->children_.push_back(g->transform_);
    }
    g->RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
    return g;
}

// sceneIndex_ is the object's place in objects_, which IsAlive and Unlink check. An object from
// another scene must be unlinked there first, as its old index is overwritten here.
void Scene::Link(GameObject* g) {
    g->sceneIndex_ = int(objects_.size());
    objects_.push_back(g);
    IndexTag(*g);
}

void Scene::IndexTag(GameObject& g) {
    g.tagIndex_ = -1;
    if (g.tag_ == GameObject::kDefaultTag) return;
    auto& list = tags_[g.tag_];
    g.tagIndex_ = int(list.size());
    list.push_back(&g);
}

// Looks under the current tag, so it cannot serve after a tag change; OnTagChanged removes by the
// old name itself. The last entry fills the gap: taking A out of A, B, C leaves C, B, with C's
// index set to 0.
void Scene::UnindexTag(GameObject& g) {
    int i = g.tagIndex_;
    g.tagIndex_ = -1;
    if (i < 0) return;
    auto it = tags_.find(g.tag_);
    if (it == tags_.end()) return;
    auto& list = it->second;
    if (i >= int(list.size()) || list[i] != &g) return;
    list[i] = list.back();
    list[i]->tagIndex_ = i;
    list.pop_back();
}

// Suspensions nest: at a count of 2 this call only lowers it to 1, and the call that reaches 0
// refreshes its roots.
void Scene::ResumeActivation(const std::vector<GameObject*>& roots) {
    if (activationSuspended_ > 0) --activationSuspended_;
    if (activationSuspended_ > 0) return;
    for (GameObject* g : roots) {
        Transform* p = g->transform_->parent();
        g->RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
    }
}

namespace {
// Serials rise with creation, so sorting by them restores the order that swap removal has mixed
// up.
bool BySerial(const GameObject* a, const GameObject* b) { return a->creationSerial() < b->creationSerial(); }
}  // namespace

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* g : objects_)
        if (!g->transform_->parent()) out.push_back(g);
    std::sort(out.begin(), out.end(), BySerial);
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    GameObject* best = nullptr;
    for (GameObject* g : objects_)
        if (g->activeInHierarchy_ && g->name == name && !g->destroyRequested() && (!best || BySerial(g, best))) best = g;
    return best;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    if (unloading_) return nullptr;  // its tag index is no longer kept
    GameObject* best = nullptr;
    auto consider = [&](GameObject* g) {
        if (g->activeInHierarchy_ && !g->destroyRequested() && g->tag_ == tag && (!best || BySerial(g, best))) best = g;
    };
    if (tag == GameObject::kDefaultTag) {
        for (GameObject* g : objects_) consider(g);
        return best;
    }
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    for (GameObject* g : it->second) consider(g);
    return best;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    if (unloading_) return;
    // Sorting starts here, so what the caller already had in out keeps its place. Inactive objects
    // and ones waiting for destruction are included.
    size_t from = out.size();
    if (tag == GameObject::kDefaultTag) {
        for (GameObject* g : objects_)
            if (g->tag_ == tag) out.push_back(g);
    } else if (auto it = tags_.find(tag); it != tags_.end()) {
        out.insert(out.end(), it->second.begin(), it->second.end());
    }
    std::sort(out.begin() + std::ptrdiff_t(from), out.end(), BySerial);
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    FindGameObjectsWithTag(tag, out);
    return out;
}

void Scene::OnTagChanged(GameObject& g, const std::string& oldTag) {
    // Out of the old tag's list (the object still carries its new tag, so look the list up by name).
    if (int i = g.tagIndex_; i >= 0) {
        auto it = tags_.find(oldTag);
        if (it != tags_.end() && i < int(it->second.size()) && it->second[i] == &g) {
            auto& list = it->second;
            list[i] = list.back();
            list[i]->tagIndex_ = i;
            list.pop_back();
        }
        // Done after the swap, which writes i back into g when g was the last in the list.
        g.tagIndex_ = -1;
    }
    if (g.sceneIndex_ >= 0) IndexTag(g);
}

size_t Scene::perFrameCount() const {
    size_t n = 0;
    for (const auto& l : lists_)
        for (const Component* c : l) n += c != nullptr;
    return n;
}

// Bit k of hooks_ picks list k: 0 Update, 1 FixedUpdate, 2 LateUpdate, so a hooks_ of 5 joins
// lists 0 and 2. There is no check for a component already listed; a second call would enter it
// twice and lose the first index.
void Scene::RegisterHooks(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.hooks_ & (1u << k)) {
            c.listIndex_[k] = int(lists_[k].size());
            lists_[k].push_back(&c);
        }
    }
}

// Leaves null in the slot instead of erasing it, because an update pass may be walking the list by
// index and a shift would make it skip components. The Start queue is treated the same way. A
// repeated call does nothing.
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
        int i = c.startIndex_;
        if (i >= 0 && i < int(pendingStart_.size()) && pendingStart_[i] == &c) pendingStart_[i] = nullptr;
        c.startQueued_ = false;
        c.startIndex_ = -1;
    }
}

void Scene::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    c.startIndex_ = int(pendingStart_.size());
    pendingStart_.push_back(&c);
}

// Closes the gaps in order and renumbers: A, null, B becomes A, B, with B's index changed from 2
// to 1. An update pass running meanwhile would skip entries and read past the new end.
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
        // Cleared before the test below, so a component found inactive leaves the queue unstarted
        // and QueueStart can take it again.
        c->startQueued_ = false;
        c->startIndex_ = -1;
        if (!c->started_ && c->isActiveAndEnabled()) {
            // Set before Start, so QueueStart refuses the component if Start leads back to it.
            c->started_ = true;
            c->Start();
        }
        pendingStart_[i] = nullptr;
    }
    pendingStart_.erase(pendingStart_.begin(), pendingStart_.begin() + std::ptrdiff_t(std::min(n, pendingStart_.size())));
    // The rest moved down by the erased count: after 3 entries are erased, one at 4 is now at 1,
    // and UnregisterHooks needs the new index.
    for (size_t i = 0; i < pendingStart_.size(); ++i)
        if (Component* c = pendingStart_[i]) c->startIndex_ = int(i);
}

namespace {
// Tested just before each call, so a component that an earlier one in the same pass disabled or
// destroyed at once is skipped.
inline bool Runs(const Component* c) {
    return c && c->started() && c->enabled() && c->gameObject().activeInHierarchy();
}
}  // namespace

// The count is fixed at the start, so components registered during the pass wait for the next one,
// and access by index survives the list growing. RunUpdate and RunLateUpdate do the same.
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
        // destroyRequested stays false while the delay runs, so an earlier Destroy still takes
        // effect.
        delayed_.push_back({obj, Time::time + delaySeconds});
        return;
    }
    obj->destroyRequested_ = true;
    destroyQueue_.emplace_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyRequested()) return;
    if (c == c->gameObject_->transform_) {
        Destroy(c->gameObject_);
        return;
    }
    c->destroyRequested_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (!obj || !IsAlive(obj)) return;
    DestroyNow(obj);
}

// Reads the object's own index, so the pointer must not be to a deleted object. False means it is
// not linked in this scene.
bool Scene::IsAlive(const GameObject* g) const {
    return g && g->sceneIndex_ >= 0 && g->sceneIndex_ < int(objects_.size()) && objects_[g->sceneIndex_] == g;
}

void Scene::Unlink(GameObject* g) {
    int i = g->sceneIndex_;
    if (i >= 0 && i < int(objects_.size()) && objects_[i] == g) {
        // The last object fills the gap: O(1). Lookups that promise an order use creation serials.
        objects_[i] = objects_.back();
        objects_[i]->sceneIndex_ = i;
        objects_.pop_back();
    }
    g->sceneIndex_ = -1;
    if (!unloading_) UnindexTag(*g);  // an unloading scene drops its whole tag index at the end
    for (auto& c : g->components_) UnregisterHooks(*c);
}

// Works in passes over the whole hierarchy, parents before their children: OnDisable calls, then
// OnDestroy calls, then late children, then unlinking, then deletion. The objects thus still exist
// while the callbacks run. tearingDown_ makes a nested call for an object already going down
// return at once.
void Scene::DestroyNow(GameObject* g) {
    if (!IsAlive(g) || g->tearingDown_) return;
    g->destroyRequested_ = true;
    // Prototypes of templates may outlive the engine; they never started anything.
    Scheduler* sched = Engine::HasCurrent() ? &Engine::Current().scheduler() : nullptr;
    // Detach first so the parent no longer lists it; children go down with it.
    g->transform_->DetachFromParent();
    // The scene's kept lists serve this call and go back, room and all, at its end, so that a destroy
    // allocates nothing of its own once they have grown; a destroy run from a callback below finds
    // them taken and uses fresh ones.
    std::vector<GameObject*> order, stack;
    order.swap(teardownOrder_);
    stack.swap(teardownStack_);
    stack.push_back(g);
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
            if (sched) sched->StopOwner(c);
        }
    }
    for (GameObject* o : order) {
        for (size_t i = 1; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // A component whose Awake never ran, as in a pooled copy not yet spawned, gets no
            // OnDestroy.
            if (c->awoken_) c->OnDestroy();
            if (sched) sched->ForgetOwner(c);
        }
    }
    // Children made by those callbacks under a dying object go down with it, each through the
    // whole sequence of its own; none is left pointing at a deleted parent.
    for (GameObject* o : order) {
        auto& ch = o->transform_->children_;
        while (true) {
            // Searched from the start each round, since the nested destroy can change the child
            // list.
            auto it = std::find_if(ch.begin(), ch.end(), [](Transform* t) { return !t->gameObject().tearingDown_; });
            if (it == ch.end()) break;
            GameObject* late = &(*it)->gameObject();
            late->transform_->DetachFromParent();
            late->scene().DestroyNow(late);
        }
    }
    for (GameObject* o : order) {
        Unlink(o);
        for (auto& c : o->components_) c->MarkDead();
        o->MarkDead();
    }
    // Every object is unlinked and marked dead before the first delete, so references read null
    // and the scene's lists hold no freed pointer.
    for (GameObject* o : order) delete o;
    order.clear();
    // A nested call may have handed back a list already; the roomier one is kept.
    if (order.capacity() > teardownOrder_.capacity()) teardownOrder_.swap(order);
    if (stack.capacity() > teardownStack_.capacity()) teardownStack_.swap(stack);
}

// Each destroy queue is emptied in rounds, so what a callback adds to the queue being worked on
// goes in the same call. Components queued while objects are destroyed wait for the next call.
void Scene::ProcessDestroyQueue() {
    // Components first (their objects may stay), then objects, then delayed ones that are due.
    // Queues are swapped with scratch lists, so their room is kept from frame to frame.
    while (!componentDestroyQueue_.empty()) {
        componentScratch_.swap(componentDestroyQueue_);
        for (const Ref<Component>& ref : componentScratch_) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject* g = c->gameObject_;
            if (g->tearingDown_) continue;
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            Engine::Current().scheduler().ForgetOwner(c);
            // The object may have changed scene since the request, so its present scene removes
            // the hooks.
            g->scene_->UnregisterHooks(*c);
            c->MarkDead();
            auto& comps = g->components_;
            // The erase deletes the component, so it comes after the callbacks, the hooks and
            // MarkDead.
            comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
        }
        componentScratch_.clear();
    }
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].obj) {
            delayed_.erase(delayed_.begin() + std::ptrdiff_t(i));
        } else if (Time::time >= delayed_[i].at) {
            GameObject* g = delayed_[i].obj.get();
            delayed_.erase(delayed_.begin() + std::ptrdiff_t(i));
            g->scene().Destroy(g);
        } else {
            ++i;
        }
    }
    while (!destroyQueue_.empty()) {
        objectScratch_.swap(destroyQueue_);
        // An object may have moved to another scene since it was queued: it goes from where it is.
        for (const Ref<GameObject>& ref : objectScratch_)
            if (GameObject* g = ref.get()) g->scene().DestroyNow(g);
        objectScratch_.clear();
    }
    CompactLists();
}

// Repeats until no object is left, so ones made by callbacks during the unload go too. unloading_
// is set first: tag lookups then return nothing and Unlink stops maintaining the index.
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

// Puts objects_ in depth-first order with root first; root's whole hierarchy must be in this
// scene. Creation serials do not change, so lookups sorted by them do not either.
void Scene::OrderAsHierarchy(GameObject& root) {
    std::vector<GameObject*> order;
    order.reserve(objects_.size());
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        const auto& ch = o->transform_->children();
        // Pushed last to first, so the first child is popped first: for children A and B with C
        // under A, the order is root, A, C, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    // Objects outside root's hierarchy keep their relative order after it.
    for (GameObject* g : objects_)
        if (std::find(order.begin(), order.end(), g) == order.end()) order.push_back(g);
    objects_ = std::move(order);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = int(i);
}

void Scene::SetAsleep(GameObject& g, bool asleep) {
    // Only a change of state touches the hooks, as registering twice would list a component twice.
    // Children are visited either way, since their state may differ from the parent's.
    if (g.asleep_ != asleep) {
        g.asleep_ = asleep;
        for (auto& c : g.components_) {
            if (c.get() == g.transform_) continue;
            if (asleep) UnregisterHooks(*c);
            else RegisterHooks(*c);
        }
    }
    for (Transform* t : g.transform_->children()) SetAsleep(t->gameObject(), asleep);
}

// Moves root and everything under it here from its present scene, cutting it from its parent.
// Enabled components hear OnSceneLeaving before any object moves and OnSceneEntered once all have.
void Scene::Adopt(GameObject* root) {
    Scene* from = root->scene_;
    if (from == this || root->tearingDown_) return;
    std::vector<GameObject*> moving;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        moving.push_back(o);
        for (Transform* t : o->transform_->children()) stack.push_back(&t->gameObject());
    }
    // Out of the old scene's services first, while the components still belong to it.
    auto notify = [&](bool entering) {
        for (GameObject* o : moving)
            for (size_t i = 1; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (!c->enabledNotified_ || c->destroyRequested()) continue;
                if (entering) c->OnSceneEntered();
                else c->OnSceneLeaving();
            }
    };
    notify(false);
    root->transform_->DetachFromParent();
    std::vector<Component*> requeue;
    for (GameObject* o : moving) {
        requeue.clear();
        // Noted before Unlink, which clears the queued flag and would lose a Start still due.
        for (auto& c : o->components_)
            if (c->startQueued_) requeue.push_back(c.get());
        from->Unlink(o);
        o->scene_ = this;
        Link(o);
        // A sleeping object stays out of the per-frame lists until SetAsleep wakes it.
        if (!o->asleep_)
            for (auto& c : o->components_)
                if (c.get() != o->transform_) RegisterHooks(*c);
        for (Component* c : requeue) QueueStart(*c);
        // A destruction already asked for follows the object; so does a delayed one.
        if (o->destroyRequested_) destroyQueue_.emplace_back(o);
    }
    // Entries are picked by the scene their object is in now, and keep the due time they had.
    for (size_t i = 0; i < from->delayed_.size();) {
        GameObject* g = from->delayed_[i].obj.get();
        if (g && g->scene_ == this) {
            delayed_.push_back(from->delayed_[i]);
            from->delayed_.erase(from->delayed_.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    notify(true);
}

}  // namespace engine
