/*
 * Turns a scene document into a prototype scene and stamps copies of it into live scenes. Compile
 * runs on first use, and the public entry points go through it. CloneInto makes objects, then
 * components, then copies fields; RestoreInto writes the prototype's state back over an existing
 * copy. Both depend on one rule: an object's index in the prototype equals its index in made,
 * which lets PrototypeMap redirect references to the copy.
 */
#include "platform/core/SceneTemplate.h"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/FieldCopy.h"
#include "platform/core/Scene.h"

namespace engine {

SceneTemplate::SceneTemplate(std::string contentPath, nlohmann::json doc)
    : path_(std::move(contentPath)), doc_(std::make_unique<nlohmann::json>(std::move(doc))) {}
SceneTemplate::~SceneTemplate() = default;

void SceneTemplate::Compile() const {
    if (prototype_) return;
    // A failed compile is remembered: later calls throw the same message without compiling again.
    if (!error_.empty()) throw ContentError(error_);
    auto proto = std::make_unique<Scene>(path_, -1);
    try {
        ContentLoader::CompileTemplate(path_, *doc_, *proto);
    } catch (const ContentError& e) {
        error_ = e.what();
        throw;
    }
    prototype_ = std::move(proto);
    // Once the prototype stands, the JSON is no longer read, so its memory is released.
    doc_.reset();
}

const Scene& SceneTemplate::prototype() const {
    Compile();
    return *prototype_;
}

namespace {
// Prototype objects are kept in hierarchy order, so an object's index in its scene is its index in
// the copy; a component's index on its object is the same on the copy.
class PrototypeMap final : public CloneMap {
public:
    PrototypeMap(const Scene& proto, const std::vector<GameObject*>& made) : proto_(proto), made_(made) {}
    GameObject* Map(GameObject* original) const override {
        // A reference to something outside the prototype stays as it is, shared by the copies.
        if (&original->scene() != &proto_) return original;
        size_t i = size_t(proto_.IndexOf(*original));
        return i < made_.size() ? made_[i] : nullptr;
    }
    Component* Map(Component* original) const override {
        GameObject* from = &original->gameObject();
        GameObject* to = Map(from);
        if (to == from) return original;
        if (!to) return nullptr;
        const auto& a = from->components();
        const auto& b = to->components();
        for (size_t k = 0; k < a.size() && k < b.size(); ++k)
            if (a[k].get() == original) return b[k].get();
        return nullptr;
    }

private:
    const Scene& proto_;
    const std::vector<GameObject*>& made_;
};
}  // namespace

GameObject* SceneTemplate::CloneInto(Scene& scene) const {
    Compile();
    const auto& src = prototype_->objects();
    std::vector<GameObject*> made;
    made.reserve(src.size());
    try {
        for (const GameObject* s : src) {
            const Transform* sp = s->transform().parent();
            // The parent's copy exists by now: with root 0, child 1 and grandchild 2, the last
            // looks up made[1].
            Transform* parent = sp ? &made[size_t(prototype_->IndexOf(sp->gameObject()))]->transform() : nullptr;
            GameObject* g = scene.CreateObject(s->name, parent);
            made.push_back(g);
            g->CopyStateFrom(*s);
        }
        // Every component exists before any field is copied: a reference may point at a later one.
        for (size_t i = 0; i < src.size(); ++i) {
            const auto& comps = src[i]->components();
            // Starts at 1 because the first component comes with CreateObject, which keeps indices
            // equal on both sides.
            for (size_t k = 1; k < comps.size(); ++k) {
                const Component& sc = *comps[k];
                Component* c = sc.type().create ? sc.type().create(*made[i]) : nullptr;
                if (!c) throw ContentError(Assets::DisplayPath(path_) + ": component " + sc.type().name + " cannot be made");
            }
        }
        PrototypeMap map(*prototype_, made);
        for (size_t i = 0; i < src.size(); ++i) {
            const auto& from = src[i]->components();
            const auto& to = made[i]->components();
            for (size_t k = 1; k < from.size() && k < to.size(); ++k) to[k]->CopyStateFrom(*from[k], map);
        }
    } catch (...) {
        // Removes the half-built copy through its root, then passes the same exception on. made is
        // empty if the first CreateObject threw.
        if (!made.empty()) scene.DestroyImmediate(made.front());
        throw;
    }
    return made.front();
}

namespace {
// Pairs prototype objects with the copy's in hierarchy order, the prototype's children matched with
// the copy's first children; false when a prototype object has no counterpart.
bool Pair(const GameObject& proto, GameObject& copy, std::vector<GameObject*>& out) {
    out.push_back(&copy);
    const auto& pc = proto.transform().children();
    const auto& cc = copy.transform().children();
    if (cc.size() < pc.size()) return false;
    for (size_t i = 0; i < pc.size(); ++i)
        if (!Pair(pc[i]->gameObject(), cc[i]->gameObject(), out)) return false;
    return true;
}

// Types are compared by address. Components added after the prototype's are allowed, a missing or
// swapped one is not.
bool SameComponents(const GameObject& proto, const GameObject& copy) {
    const auto& a = proto.components();
    const auto& b = copy.components();
    if (b.size() < a.size()) return false;
    for (size_t k = 1; k < a.size(); ++k)
        if (b[k]->destroyRequested() || &a[k]->type() != &b[k]->type()) return false;
    return true;
}
}  // namespace

bool SceneTemplate::RestoreInto(GameObject& root, std::vector<GameObject*>& made) const {
    Compile();
    const auto& src = prototype_->objects();
    made.clear();
    // The checks come before the first write, so a false return leaves the objects unchanged,
    // though made may be partly filled.
    if (src.empty() || !Pair(*src.front(), root, made) || made.size() != src.size()) return false;
    for (size_t i = 0; i < src.size(); ++i)
        if (made[i]->destroyRequested() || !SameComponents(*src[i], *made[i])) return false;
    PrototypeMap map(*prototype_, made);
    for (size_t i = 0; i < src.size(); ++i) {
        GameObject& g = *made[i];
        // If a child is off and the prototype has it on, the flag goes back to off so that
        // SetActive(true) sees a real change. The root keeps its own flag.
        const bool wasActive = g.activeSelf_;
        g.CopyStateFrom(*src[i]);
        g.activeSelf_ = wasActive;  // flipped through SetActive below, so the hierarchy follows
        if (i > 0) g.SetActive(src[i]->activeSelf_);
        const auto& from = src[i]->components();
        const auto& to = g.components();
        // Needs no bound on to: SameComponents has shown it is at least as long as from.
        for (size_t k = 1; k < from.size(); ++k) to[k]->CopyStateFrom(*from[k], map);
    }
    return true;
}

}  // namespace engine
