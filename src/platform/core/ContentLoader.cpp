/*
 * Builds game objects from JSON, directly into a scene or into a template's prototype, which is
 * then cloned for each use. BuildObjects creates all entries before it links parents and runs the
 * queued fixups, because an entry may name an id that comes later. A LoadContext travels along so
 * that errors can name the file, object, component and field being read. Activation is suspended
 * while objects are half built. Templates may include others, and a stack of the paths being
 * compiled catches cycles.
 */
#include "platform/core/ContentLoader.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/TypeRegistry.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using IdMap = std::unordered_map<long long, GameObject*>;

// Paths of the templates being compiled, outermost first.
std::vector<std::string>& Compiling() {
    static std::vector<std::string> paths;
    return paths;
}
// With a, b, c on the stack and b met again, the result is "b -> c -> b"; the entries before the
// first b are not part of the cycle.
std::string CompileChain(const std::string& again) {
    std::string chain;
    auto& c = Compiling();
    auto first = std::find(c.begin(), c.end(), again);
    for (auto it = first; it != c.end(); ++it) chain += *it + " -> ";
    return chain + again;
}
// The destructor also runs when a compile throws. A path left on the stack would make the next
// attempt look like a cycle.
struct CompileScope {
    explicit CompileScope(const std::string& path) { Compiling().push_back(path); }
    ~CompileScope() { Compiling().pop_back(); }
};

Json ReadJsonFile(const std::string& contentPath) {
    std::ifstream in(Assets::FullPath(contentPath), std::ios::binary);
    if (!in) throw ContentError(Assets::DisplayPath(contentPath) + ": no such file");
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions off, a syntax error yields a discarded value, which becomes a ContentError
    // naming the file.
    Json doc = Json::parse(ss.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) throw ContentError(Assets::DisplayPath(contentPath) + ": not valid JSON");
    if (!doc.is_object()) throw ContentError(Assets::DisplayPath(contentPath) + ": expected a JSON object");
    return doc;
}

void ApplyTransform(const Json& o, GameObject& g, LoadContext& ctx) {
    FieldReader r(o, ctx);
    // Starting from the current values lets a template instance keep the position and scale its
    // entry leaves out.
    Vector3 p = g.transform().localPosition(), s = g.transform().localScale();
    Vector3 e(0);
    bool hasRot = o.contains("rotation");
    if (o.contains("position")) {
        ctx.fieldPath = {"\"position\""};
        r.Read(o["position"], p);
    }
    if (hasRot) {
        ctx.fieldPath = {"\"rotation\""};
        r.Read(o["rotation"], e);
    }
    if (o.contains("scale")) {
        ctx.fieldPath = {"\"scale\""};
        r.Read(o["scale"], s);
    }
    ctx.fieldPath.clear();
    g.transform().SetLocalPosition(p);
    // Written only when given: e starts at zero and would otherwise reset a template's rotation.
    if (hasRot) g.transform().SetLocalRotation(Quat::Euler(e));
    g.transform().SetLocalScale(s);
}

void ReadComponentFields(const Json& cj, Component& c, LoadContext& ctx) {
    const TypeInfo& t = c.type();
    ctx.component = t.name;
    // These two members are handled outside readFields, so they are named here to keep
    // CheckAllUsed from reporting them.
    FieldReader r(cj, ctx, {"type", "enabled"});
    if (t.readFields) t.readFields(&c, r);
    r.CheckAllUsed();
    if (auto e = cj.find("enabled"); e != cj.end()) {
        if (!e->is_boolean()) ctx.Fail("\"enabled\" must be true or false");
        // Applied after the fields, so a switch made here finds the authored values in place.
        c.SetEnabled(e->get<bool>());
    }
    ctx.component.clear();
}

GameObject* BuildObjects(Scene& scene, const Json& doc, LoadContext& ctx, std::vector<GameObject*>& roots);

// One object entry: either a plain object or a template instance.
GameObject* BuildEntry(Scene& scene, const Json& o, LoadContext& ctx, IdMap& ids,
                       std::vector<std::pair<GameObject*, long long>>& parents) {
    if (!o.is_object()) ctx.Fail("each entry of \"objects\" is an object");
    // The context is filled before the id is checked, so an entry with a bad id can still be
    // reported by name; -1 means no id is known.
    ctx.objectId = -1;
    ctx.objectName = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "GameObject";
    if (!o.contains("id") || !o["id"].is_number_integer()) ctx.Fail("an object needs an integer \"id\"");
    long long id = o["id"].get<long long>();
    ctx.objectId = id;
    if (ids.count(id)) ctx.Fail("the id is used twice");

    static const std::set<std::string> known = {"id", "name", "tag", "layer", "active", "parent", "position",
                                                "rotation", "scale", "components", "template", "overrides"};
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.count(it.key())) ctx.Fail("unknown member \"" + it.key() + "\"");

    GameObject* g = nullptr;
    if (auto t = o.find("template"); t != o.end()) {
        if (!t->is_string()) ctx.Fail("\"template\" must be a content path");
        std::string path = t->get<std::string>();
        // Caught here, the error points at the including object. CompileTemplate repeats the test
        // for compiles that start elsewhere.
        if (ContentLoader::IsCompiling(path)) ctx.Fail("the template \"" + path + "\" includes itself: " + CompileChain(path));
        std::shared_ptr<SceneTemplate> tpl;
        try {
            tpl = Assets::Load<SceneTemplate>(path);
        } catch (const ContentError& e) {
            // Reports the loader's reason again with this file and object as the place that asked
            // for the template.
            ctx.Fail(e.what());
        }
        // Its own errors name its own file and object.
        g = tpl->CloneInto(scene);
        // objectName falls back to "GameObject", so without this test an unnamed instance would
        // lose the name of its template's root.
        if (o.contains("name")) g->name = ctx.objectName;
    } else {
        g = scene.CreateObject(ctx.objectName);
    }
    ids[id] = g;

    if (auto tag = o.find("tag"); tag != o.end()) {
        if (!tag->is_string()) ctx.Fail("\"tag\" must be a string");
        g->SetTag(tag->get<std::string>());
    }
    if (auto layer = o.find("layer"); layer != o.end()) {
        // Read wide: a huge number must not wrap into the range.
        bool ok = layer->is_number_integer() &&
                  (layer->is_number_unsigned() ? layer->get<unsigned long long>() <= 31
                                               : layer->get<long long>() >= 0 && layer->get<long long>() <= 31);
        // For example 4294967299, cut to 32 bits, would pass as layer 3.
        if (!ok) ctx.Fail("\"layer\" must be an integer 0..31, got " + layer->dump());
        g->layer = int(layer->get<long long>());
    }
    if (auto a = o.find("active"); a != o.end()) {
        if (!a->is_boolean()) ctx.Fail("\"active\" must be true or false");
        g->SetActive(a->get<bool>());
    }
    ApplyTransform(o, *g, ctx);

    if (auto comps = o.find("components"); comps != o.end()) {
        if (!comps->is_array()) ctx.Fail("\"components\" must be an array");
        for (const Json& cj : *comps) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("each component needs a \"type\"");
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* info = TypeRegistry::Find(type);
            // A registered type without a create function cannot be built from data and gets the
            // same error as an unknown name.
            if (!info || !info->create) ctx.Fail("unknown component type \"" + type + "\"");
            Component* c = g->AddComponent(*info);
            ReadComponentFields(cj, *c, ctx);
        }
    }
    // Handled after "components", so an override can also reach a component this entry has just
    // added.
    if (auto ov = o.find("overrides"); ov != o.end()) {
        if (!ov->is_object()) ctx.Fail("\"overrides\" must map component types to fields");
        for (auto it = ov->begin(); it != ov->end(); ++it) {
            Component* c = g->GetComponentByTypeName(it.key());
            if (!c) ctx.Fail("the template has no component " + it.key() + " to override");
            if (!it->is_object()) ctx.Fail("overrides of " + it.key() + " must be an object");
            ReadComponentFields(*it, *c, ctx);
        }
    }
    if (auto p = o.find("parent"); p != o.end() && !p->is_null()) {
        if (!p->is_number_integer()) ctx.Fail("\"parent\" must be an object id or null");
        // Only noted for now, since the parent may stand later in the array.
        parents.emplace_back(g, p->get<long long>());
    }
    // Cleared so that a later failure is not blamed on this object.
    ctx.objectId = -1;
    ctx.objectName.clear();
    return g;
}

// Builds every object of a scene or template document; returns the first root.
GameObject* BuildObjects(Scene& scene, const Json& doc, LoadContext& ctx, std::vector<GameObject*>& roots) {
    auto objs = doc.find("objects");
    if (objs == doc.end() || !objs->is_array()) ctx.Fail("expected an \"objects\" array");
    // Ids are local to one document: each call has its own map, so a template may use the same
    // numbers as the scene that includes it.
    IdMap ids;
    std::vector<std::pair<GameObject*, long long>> parents;
    std::vector<GameObject*> created;
    for (const Json& o : *objs) created.push_back(BuildEntry(scene, o, ctx, ids, parents));
    for (auto& [child, pid] : parents) {
        auto it = ids.find(pid);
        if (it == ids.end()) {
            // BuildEntry has cleared the context, so the child's name is put back for the message.
            ctx.objectName = child->name;
            ctx.Fail("no parent object with id " + std::to_string(pid));
        }
        // Transforms in the file are relative to the parent, so the local values are kept.
        child->transform().SetParent(&it->second->transform(), /*worldPositionStays=*/false);
    }
    // Fixups queued while fields were read need the complete id map, so they wait until every
    // entry exists.
    for (auto& fix : ctx.fixups) fix(ids);
    ctx.fixups.clear();
    // Tested after linking, in document order: for objects 1, 2 (parent 1) and 3, the roots are 1
    // and 3, and 1 is returned. An empty array gives null.
    for (GameObject* g : created)
        if (!g->transform().parent()) roots.push_back(g);
    return roots.empty() ? nullptr : roots.front();
}

}  // namespace

void ContentLoader::LoadScene(Scene& scene, const std::string& contentPath, bool activate) {
    Json doc = ReadJsonFile(contentPath);
    scene.path_ = contentPath;
    if (auto s = doc.find("settings"); s != doc.end()) {
        if (!s->is_object()) throw ContentError(Assets::DisplayPath(contentPath) + ": \"settings\" must be an object");
        scene.settings() = *s;
    }
    LoadContext ctx;
    ctx.file = Assets::DisplayPath(contentPath);
    std::vector<GameObject*> roots;
    scene.SuspendActivation();
    try {
        BuildObjects(scene, doc, ctx, roots);
    } catch (...) {
        // Ends the suspension with no roots to wake, then removes the partly built objects before
        // the error goes on to the caller.
        scene.ResumeActivation({});
        scene.DestroyAll();
        throw;
    }
    // With activate false the scene stays suspended, and the caller has to resume it.
    if (activate) scene.ResumeActivation(roots);
}

GameObject* ContentLoader::Instantiate(Scene& scene, const SceneTemplate& tpl, Transform* parent,
                                       const Vector3* position, const Quaternion* rotation) {
    tpl.Compile();  // bad content throws here, before anything is made
    scene.SuspendActivation();
    GameObject* root = nullptr;
    try {
        root = tpl.CloneInto(scene);
    } catch (...) {
        scene.ResumeActivation({});
        throw;
    }
    // The parent comes first because rotation and position are world values. With a plain parent
    // at x = 10 and a position of x = 12, the root ends at 12; set before parenting, 12 would be
    // kept as the local value and the root would land at 22.
    if (parent) root->transform().SetParent(parent, false);
    if (rotation) root->transform().SetRotation(*rotation);
    if (position) root->transform().SetPosition(*position);
    // Resumed last, so the hooks that run on waking see the final parent and pose.
    scene.ResumeActivation({root});
    return root;
}

void ContentLoader::CompileTemplate(const std::string& contentPath, const Json& doc, Scene& prototype) {
    if (IsCompiling(contentPath))
        throw ContentError(Assets::DisplayPath(contentPath) + ": the template includes itself: " + CompileChain(contentPath));
    // Pushed only after the test above, which would otherwise find this very path.
    CompileScope scope(contentPath);
    LoadContext ctx;
    ctx.file = Assets::DisplayPath(contentPath);
    std::vector<GameObject*> roots;
    prototype.SuspendActivation();  // for good: a prototype never wakes
    GameObject* root = BuildObjects(prototype, doc, ctx, roots);
    if (!root) ctx.Fail("a template needs one root object");
    // Further roots become children of the first, so a clone has a single root. Their local values
    // stay as written and now count from that root.
    for (size_t i = 1; i < roots.size(); ++i) roots[i]->transform().SetParent(&root->transform(), false);
    prototype.OrderAsHierarchy(*root);
}

bool ContentLoader::IsCompiling(const std::string& contentPath) {
    auto& c = Compiling();
    return std::find(c.begin(), c.end(), contentPath) != c.end();
}

// Has to run before a template is loaded from a file, as LoadErased throws for a type with no
// loader.
void ContentLoader::RegisterCoreAssets() {
    Assets::RegisterLoader<SceneTemplate>([](const std::string& contentPath, const std::string& fullPath) {
        (void)fullPath;
        if (!Assets::Exists(contentPath)) throw ContentError("no template \"" + contentPath + "\"");
        Json doc = ReadJsonFile(contentPath);
        // The parsed document moves into the template; Instantiate has it compiled before any
        // clone is made.
        return std::make_shared<SceneTemplate>(contentPath, std::move(doc));
    });
}

}  // namespace engine
