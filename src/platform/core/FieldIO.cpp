/*
 * Does the parts of field reading and writing that need no templates. The reading functions check
 * each JSON value as they take it and fail through LoadContext, which keeps the current position
 * so that the ContentError can name it. References cannot be resolved while objects are still
 * being built, so reading queues fix-ups on the context, to be run in order once all of them
 * exist. The value, float and path helpers serve the writing side.
 */
#include "platform/core/FieldIO.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/ContentLoader.h"
#include "platform/core/SceneTemplate.h"

namespace engine {

void CompileReferencedTemplate(const SceneTemplate& tpl) {
    if (!ContentLoader::IsCompiling(tpl.path())) tpl.Compile();
}

// Parts that are unset are left out, and a negative id means there is none to show. Names in
// fieldPath carry their own quotes, so a nested field comes out as "door"."slots"[2].
std::string LoadContext::Where() const {
    std::string w = file;
    if (objectId >= 0) w += ": object \"" + objectName + "\" (id " + std::to_string(objectId) + ")";
    else if (!objectName.empty()) w += ": object \"" + objectName + "\"";
    if (!component.empty()) w += ", component " + component;
    if (!fieldPath.empty()) {
        w += ", field ";
        for (size_t i = 0; i < fieldPath.size(); ++i) w += (i ? "." : "") + fieldPath[i];
    }
    return w;
}

void LoadContext::PushIndex(size_t i) {
    std::string& p = fieldPath.back();
    p.push_back('[');
    p.append(std::to_string(i));
    p.push_back(']');
}
void LoadContext::PopIndex() {
    std::string& p = fieldPath.back();
    // Cuts only the innermost index: "grid"[1][3] becomes "grid"[1].
    p.erase(p.rfind('['));
}

nlohmann::ordered_json ValueJson(const Value& v) {
    using J = nlohmann::ordered_json;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return ShortestFloat(*f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* g = std::get_if<Ref<GameObject>>(&v)) return *g ? J(ObjectPath(**g)) : J(nullptr);
    return nullptr;
}

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return double(f);
    char buf[32];
    // Given a float, to_chars writes the fewest digits that read back as the same float; parsing
    // them as a double gives 0.1 where a plain cast of 0.1f gives 0.10000000149.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

void LoadContext::Fail(const std::string& why) const { throw ContentError(Where() + ": " + why); }

FieldReader::FieldReader(const nlohmann::json& obj, LoadContext& ctx, std::vector<std::string> reserved)
    : obj_(obj), ctx_(ctx), reserved_(std::move(reserved)) {}

void FieldReader::CheckAllUsed() const {
    size_t reserved = 0;
    for (auto& r : reserved_)
        if (obj_.contains(r)) ++reserved;
    // The count settles the usual case without a search: with two reserved members present and one
    // field taken, an object of three members passes and a fourth member starts the search below.
    if (used_ + reserved >= obj_.size()) return;
    // Name the first member that no field took.
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
        if (std::find(reserved_.begin(), reserved_.end(), it.key()) != reserved_.end()) continue;
        bool known = false;
        for (auto& n : seen_)
            if (n == it.key()) known = true;
        if (!known) ctx_.Fail("no field \"" + it.key() + "\"");
    }
}

void FieldReader::ReadListener(const nlohmann::json& j, PersistentListener& out) {
    Expect(j.is_object() && j.contains("target") && j.contains("component") && j.contains("method"),
           "a listener {\"target\": ID, \"component\": TYPE, \"method\": NAME}");
    // A misspelt member would drop silently what it says (an argument never passed).
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "dynamic" &&
            it.key() != "arg")
            ctx_.Fail("unknown listener member \"" + it.key() + "\" (target, component, method, arg, dynamic)");
    Read(j["component"], out.component);
    Read(j["method"], out.method);
    if (auto d = j.find("dynamic"); d != j.end()) Read(*d, out.dynamic);
    if (auto a = j.find("arg"); a != j.end()) {
        // Integers are tested before numbers, because is_number is true for both: 5 stays an int
        // and 5.0 becomes a float.
        if (a->is_boolean()) out.argument = a->get<bool>();
        else if (a->is_number_integer()) {
            int i = 0;
            ReadInteger(*a, i);
            out.argument = i;
        }
        else if (a->is_number()) out.argument = a->get<float>();
        else if (a->is_string()) out.argument = a->get<std::string>();
        else if (!a->is_null()) ctx_.Fail("a listener argument is a bool, number, string or null");
    }
    // Must come before the check below is queued, so that the target's own fix-up runs first and
    // the check finds it resolved.
    Read(j["target"], out.target);
    // Once the target is resolved (fix-ups run in order): it must have the component and the method.
    std::string where = ctx_.Where();
    // The fix-ups hold addresses inside the listener, so it must stay in place until they have
    // run. The position is kept as text because ctx_ has moved on by then.
    PersistentListener* l = &out;
    ctx_.fixups.push_back([l, where](const std::unordered_map<long long, GameObject*>&) {
        GameObject* t = l->target.get();
        if (!t) return;  // no target authored: nothing to call
        Component* c = t->GetComponentByTypeName(l->component);
        if (!c) throw ContentError(where + ": the target \"" + t->name + "\" has no component " + l->component);
        if (!c->type().methods.Find(l->method))
            throw ContentError(where + ": " + l->component + " has no method \"" + l->method + "\"");
    });
}

void ReadColor(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        // Two hex digits make one channel: "#ff8000" gives 1, 128/255 (about 0.502) and 0, with
        // alpha 1 as there is no fourth pair. The check above leaves stoi only valid digits.
        auto byte = [&](int i) { return float(std::stoi(s.substr(size_t(i) * 2, 2), nullptr, 16)) / 255.f; };
        out = {byte(0), byte(1), byte(2), s.size() == 8 ? byte(3) : 1.f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4) ||
        !std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); }))
        ctx.Fail("expected a colour [r, g, b] or [r, g, b, a] (0..1) or \"#rrggbb\"");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
}

std::string ObjectPath(const GameObject& g) {
    std::string p = g.name;
    // Each parent is put in front: Leaf, then Child/Leaf, then Root/Child/Leaf.
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

}  // namespace engine
