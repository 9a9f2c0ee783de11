/*
 * Turns the JSON text of a controller into parameters, clip slots and layers that refer to each
 * other by index, and stops with a ContentError naming the place at the first mistake. FromJson
 * drives the readers in dependency order: parameters, then clips, then layers, since states and
 * conditions look up names read before them. Within a layer the state names come first, then the
 * state contents, then the transitions. The small helpers at the top do the type checks for the
 * readers, and the Find methods at the end serve both the loader and later lookups by name.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <initializer_list>

#include "platform/animation/AnimatorBinding.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Assets.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Builds messages such as `layer "Base": has no states`; an empty `where` stands for the top level
// of the document. Being noreturn lets EventArgument end on this call without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    throw ContentError(where.empty() ? why : where + ": " + why);
}

// Turns a misspelt key into an error where it would otherwise be ignored and the default used. It
// also refuses anything but an object, so the readers call it before they look up members.
void CheckMembers(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) Fail(where, "expected an object");
    for (auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            Fail(where, "unknown member \"" + key + "\"");
    }
}

// The fallback stands in for a missing key only; an explicit null or a value of the wrong type is
// an error. The checks are needed because the library's get converts between numbers: 2.7 read as
// an int would become 2.
template <class T>
T Get(const json& j, const char* key, T fallback, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // bool has to be tested first, because is_arithmetic_v is true for it as well and would demand
    // a number.
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) Fail(where, std::string("\"") + key + "\": expected true or false");
    } else if constexpr (std::is_same_v<T, int>) {
        if (!it->is_number_integer()) Fail(where, std::string("\"") + key + "\": expected an integer");
    } else if constexpr (std::is_arithmetic_v<T>) {
        // Whole numbers pass too, so a float member may be written as 1 or 1.0.
        if (!it->is_number()) Fail(where, std::string("\"") + key + "\": expected a number");
    } else {
        if (!it->is_string()) Fail(where, std::string("\"") + key + "\": expected a string");
    }
    return it->get<T>();
}

// A missing key, a value that is not a string and an empty string all fail alike, so callers can
// use the result as a name without testing it.
std::string RequireString(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        Fail(where, std::string("\"") + key + "\": expected a name");
    return it->get<std::string>();
}

const json& RequireArray(const json& j, const char* key, const std::string& where) {
    // Static because it is returned by reference and must outlive the call. A missing list thus
    // reads as an empty one, and callers that need at least one entry test for that themselves.
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_array()) Fail(where, std::string("\"") + key + "\": expected an array");
    return *it;
}

void ReadParameters(AnimatorController& c, const json& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& p = list[i];
        std::string where = "parameter " + std::to_string(i);
        CheckMembers(p, where, {"name", "type", "default"});
        AnimatorParameter out;
        out.name = RequireString(p, "name", where);
        where = "parameter \"" + out.name + "\"";
        // `out` is appended at the end of the pass, so this lookup sees the earlier parameters
        // only and cannot find the entry itself.
        if (c.FindParameter(out.name) >= 0) Fail(where, "named twice");
        // A missing type arrives as an empty string and fails in the last branch below.
        std::string type = Get<std::string>(p, "type", "", where);
        if (type == "float") out.type = AnimatorParameterType::Float;
        else if (type == "int") out.type = AnimatorParameterType::Int;
        else if (type == "bool") out.type = AnimatorParameterType::Bool;
        else if (type == "trigger") out.type = AnimatorParameterType::Trigger;
        else Fail(where, "\"type\": expected float, int, bool or trigger");
        // The declared type decides how the default is read: an int with the default 1.5 is
        // refused, while a float with the default 1 is accepted.
        if (out.type == AnimatorParameterType::Float) out.defaultFloat = Get<float>(p, "default", 0.f, where);
        else if (out.type == AnimatorParameterType::Int) out.defaultInt = Get<int>(p, "default", 0, where);
        else if (out.type == AnimatorParameterType::Bool) out.defaultBool = Get<bool>(p, "default", false, where);
        else if (p.contains("default")) Fail(where, "a trigger has no default");
        c.parameters.push_back(std::move(out));
    }
}

Value EventArgument(const json& j, const std::string& where) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    // Tested before is_number, which is true for integers as well: 3 becomes an int argument and
    // 3.0 a float.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    Fail(where, "\"argument\": expected an int, a float or a string");
}

void ReadClips(AnimatorController& c, const json& clips) {
    if (!clips.is_object()) Fail("clips", "expected an object of named clips");
    // nlohmann::json walks an object's keys in sorted order, so a slot's index follows its name
    // and not its place in the text. Get an index from FindClip, never by counting entries.
    for (auto& [name, authored] : clips.items()) {
        std::string where = "clip \"" + name + "\"";
        ClipSlot slot;
        slot.name = name;
        // A clip is written as a path, as null for a slot without a clip, or as an object with
        // loop and events. `path` points at whichever value holds the path, so one check below
        // serves the three forms.
        const json* path = &authored;
        if (authored.is_object()) {
            CheckMembers(authored, where, {"path", "loop", "events"});
            slot.loop = Get<bool>(authored, "loop", false, where);
            auto it = authored.find("path");
            // Static because `path` still points at it after this block has ended.
            static const json null;
            path = it == authored.end() ? &null : &*it;
            const json& events = RequireArray(authored, "events", where);
            for (size_t i = 0; i < events.size(); ++i) {
                std::string ew = where + ", event " + std::to_string(i);
                CheckMembers(events[i], ew, {"time", "function", "argument"});
                AnimationEvent e;
                e.time = Get<float>(events[i], "time", 0.f, ew);
                // Written as a negated comparison so that NaN would be refused along with negative
                // times; the range checks further down use the same form.
                if (!(e.time >= 0.f)) Fail(ew, "\"time\": expected seconds >= 0");
                e.function = RequireString(events[i], "function", ew);
                if (auto a = events[i].find("argument"); a != events[i].end()) e.argument = EventArgument(*a, ew);
                slot.events.push_back(std::move(e));
            }
            // Puts events in time order while those at the same time keep their authored order:
            // 0.5, 0.2, 0.5 becomes 0.2 followed by the two 0.5 events as written.
            std::stable_sort(slot.events.begin(), slot.events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        if (path->is_string()) {
            try {
                slot.clip = Assets::Load<AnimationClip>(path->get<std::string>());
            } catch (const ContentError& e) {
                // Thrown again with the slot's name in front, so the message tells which clip
                // entry asked for the asset.
                Fail(where, e.what());
            }
        } else if (!path->is_null()) {
            Fail(where, "expected a clip path, null or an object with \"path\"");
        }
        c.clips.push_back(std::move(slot));
    }
}

AnimatorCondition ReadCondition(const AnimatorController& c, const json& j, const std::string& where) {
    CheckMembers(j, where, {"parameter", "mode", "threshold"});
    AnimatorCondition out;
    std::string name = RequireString(j, "parameter", where);
    // The condition keeps the parameter's index, so the parameter list must be complete before any
    // layer is read and must not be reordered afterwards.
    out.parameter = c.FindParameter(name);
    if (out.parameter < 0) Fail(where, "no parameter \"" + name + "\"");
    // The default If suits bools and triggers only. An int or float condition without a mode
    // therefore fails the `fits` test below.
    std::string mode = Get<std::string>(j, "mode", "If", where);
    static const std::pair<const char*, AnimatorConditionMode> modes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    auto m = std::find_if(std::begin(modes), std::end(modes), [&](auto& e) { return mode == e.first; });
    if (m == std::end(modes)) Fail(where, "\"mode\": expected If, IfNot, Greater, Less, Equals or NotEqual");
    out.mode = m->second;
    out.threshold = Get<float>(j, "threshold", 0.f, where);
    using T = AnimatorParameterType;
    using M = AnimatorConditionMode;
    T type = c.parameters[out.parameter].type;
    // A bool takes If and IfNot, a trigger If alone, a float Greater and Less, and an int the four
    // comparisons. Equals on a float is refused, for example.
    bool fits = (type == T::Bool && (out.mode == M::If || out.mode == M::IfNot)) ||
                (type == T::Trigger && out.mode == M::If) ||
                (type == T::Float && (out.mode == M::Greater || out.mode == M::Less)) ||
                (type == T::Int && out.mode != M::If && out.mode != M::IfNot);
    if (!fits) Fail(where, "mode " + mode + " does not apply to parameter \"" + name + "\"");
    return out;
}

// Needs every state name of `layer` to be present already, because the destination is stored as an
// index into layer.states. A transition therefore cannot lead into another layer.
AnimatorTransition ReadTransition(const AnimatorController& c, const AnimatorLayer& layer, const json& j,
                                  const std::string& where, bool fromAnyState) {
    // canTransitionToSelf is a member of any-state transitions only. On an ordinary transition it
    // is an unknown member and an error, so the read below yields false there.
    if (fromAnyState)
        CheckMembers(j, where, {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"});
    else
        CheckMembers(j, where, {"to", "conditions", "hasExitTime", "exitTime", "duration", "offset"});
    AnimatorTransition t;
    std::string to = RequireString(j, "to", where);
    auto it = std::find_if(layer.states.begin(), layer.states.end(), [&](const AnimatorState& s) { return s.name == to; });
    if (it == layer.states.end()) Fail(where, "no state \"" + to + "\" in the layer");
    t.destination = int(it - layer.states.begin());
    t.hasExitTime = Get<bool>(j, "hasExitTime", false, where);
    t.exitTime = Get<float>(j, "exitTime", 1.f, where);
    t.duration = Get<float>(j, "duration", 0.f, where);
    t.offset = Get<float>(j, "offset", 0.f, where);
    t.canTransitionToSelf = Get<bool>(j, "canTransitionToSelf", false, where);
    // The units differ: exitTime and offset are normalised, duration is in seconds. An exitTime of
    // 1.5 is accepted, whereas offset has to stay within 0..1.
    if (!(t.exitTime >= 0.f)) Fail(where, "\"exitTime\": expected a normalised time >= 0");
    if (!(t.duration >= 0.f)) Fail(where, "\"duration\": expected seconds >= 0");
    if (!(t.offset >= 0.f && t.offset <= 1.f)) Fail(where, "\"offset\": expected 0..1");
    const json& conds = RequireArray(j, "conditions", where);
    for (size_t i = 0; i < conds.size(); ++i)
        t.conditions.push_back(ReadCondition(c, conds[i], where + ", condition " + std::to_string(i)));
    // An exitTime alone does not count, since hasExitTime defaults to false: a transition giving
    // only "to" and "exitTime" is refused here.
    if (t.conditions.empty() && !t.hasExitTime) Fail(where, "needs a condition or an exit time");
    return t;
}

// Only checks. The probe is dropped at the end, and what the state keeps is the authored JSON.
void CheckBehaviour(const BehaviourDef& authored, const std::string& where) {
    const BehaviourRegistry::Entry* entry = BehaviourRegistry::Find(authored.type);
    if (!entry) Fail(where, "no behaviour type \"" + authored.type + "\"");
    // Reading a probe instance now turns misspelt or mistyped fields into a load error.
    auto probe = entry->create();
    LoadContext ctx;
    ctx.file = authored.type;  // errors read "...: TYPE: no field ..." 
    try {
        // The authored object still contains "type", which selects the class and is not one of its
        // fields, so it is named to the reader separately.
        FieldReader reader(authored.fields, ctx, {"type"});
        entry->readFields(*probe, reader);
        reader.CheckAllUsed();
        for (auto& fix : ctx.fixups) fix({});  // behaviours live in no scene: no object references
    } catch (const ContentError& e) {
        Fail(where, e.what());
    }
}

// Fills a local layer and appends it as the last step. The duplicate check by name therefore sees
// earlier layers only, and a failure leaves no partial layer in the controller.
void ReadLayer(AnimatorController& c, const json& j, size_t index) {
    std::string where = "layer " + std::to_string(index);
    CheckMembers(j, where, {"name", "weight", "ikPass", "blending", "mask", "defaultState", "states", "anyState"});
    AnimatorLayer layer;
    layer.name = RequireString(j, "name", where);
    where = "layer \"" + layer.name + "\"";
    if (c.FindLayer(layer.name) >= 0) Fail(where, "named twice");
    // AnimatorBinding keeps one bit per layer in a uint32_t, so a 33rd layer would have no bit.
    if (index >= 32) Fail(where, "a controller has at most 32 layers");
    std::string blending = Get<std::string>(j, "blending", "override", where);
    if (blending == "additive") layer.blending = AnimatorLayerBlending::Additive;
    else if (blending != "override") Fail(where, "\"blending\": expected override or additive");
    if (index == 0 && layer.blending == AnimatorLayerBlending::Additive)
        Fail(where, "the base layer cannot be additive: there is no pose below it to add to");
    if (auto m = j.find("mask"); m != j.end()) {
        std::string mw = where + ", mask";
        CheckMembers(*m, mw, {"nodes", "trees"});
        // The presence of "mask" sets this, even when both lists are empty. Such a layer drives no
        // node, while a layer without a mask drives them all.
        layer.masked = true;
        // Both lists get the same checks and are written through the pointer into `layer`. The
        // names are not compared with a rig here; AnimatorBinding::For does that and warns about
        // those it cannot find.
        for (auto [key, out] : {std::pair{"nodes", &layer.maskNodes}, std::pair{"trees", &layer.maskTrees}}) {
            const json& names = RequireArray(*m, key, mw);
            for (size_t i = 0; i < names.size(); ++i) {
                if (!names[i].is_string() || names[i].get<std::string>().empty())
                    Fail(mw, std::string("\"") + key + "\" " + std::to_string(i) + ": expected a node name");
                out->push_back(names[i].get<std::string>());
            }
        }
    }
    // Out-of-range weights are pulled into 0..1 and not reported: 1.5 loads as 1.
    layer.weight = std::clamp(Get<float>(j, "weight", 1.f, where), 0.f, 1.f);
    // Unless the file says otherwise, only the base layer gets an IK pass.
    layer.ikPass = Get<bool>(j, "ikPass", index == 0, where);
    const json& states = RequireArray(j, "states", where);
    if (states.empty()) Fail(where, "has no states");
    // Names first, so transitions may point forward.
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState s;
        s.name = RequireString(states[i], "name", where + ", state " + std::to_string(i));
        // State names are looked up with the first match winning, so a second state of the same
        // name could never be a destination.
        for (const auto& other : layer.states)
            if (other.name == s.name) Fail(where, "state \"" + s.name + "\" named twice");
        s.path = layer.name + "." + s.name;
        layer.states.push_back(std::move(s));
    }
    for (size_t i = 0; i < states.size(); ++i) {
        const json& sj = states[i];
        // This reference stays valid because layer.states no longer grows after the first pass.
        AnimatorState& s = layer.states[i];
        std::string sw = where + ", state \"" + s.name + "\"";
        CheckMembers(sj, sw, {"name", "clip", "blendTree", "speed", "transitions", "behaviours"});
        s.speed = Get<float>(sj, "speed", 1.f, sw);
        if (!(s.speed >= 0.f)) Fail(sw, "\"speed\": expected >= 0");
        // Having neither is accepted; such a state simply names no motion.
        if (sj.contains("clip") && sj.contains("blendTree")) Fail(sw, "has both a clip and a blend tree");
        if (sj.contains("clip")) {
            std::string clip = RequireString(sj, "clip", sw);
            s.clip = c.FindClip(clip);
            if (s.clip < 0) Fail(sw, "no clip named \"" + clip + "\"");
        } else if (auto bt = sj.find("blendTree"); bt != sj.end()) {
            std::string bw = sw + ", blend tree";
            CheckMembers(*bt, bw, {"parameter", "motions"});
            std::string param = RequireString(*bt, "parameter", bw);
            s.blendParameter = c.FindParameter(param);
            // The -1 of a failed lookup has to be caught first, before it could be used as an
            // index.
            if (s.blendParameter < 0 || c.parameters[s.blendParameter].type != AnimatorParameterType::Float)
                Fail(bw, "no float parameter \"" + param + "\"");
            const json& motions = RequireArray(*bt, "motions", bw);
            if (motions.empty()) Fail(bw, "has no motions");
            for (size_t m = 0; m < motions.size(); ++m) {
                std::string mw = bw + ", motion " + std::to_string(m);
                CheckMembers(motions[m], mw, {"clip", "threshold"});
                BlendMotion bm;
                std::string clip = RequireString(motions[m], "clip", mw);
                bm.clip = c.FindClip(clip);
                if (bm.clip < 0) Fail(mw, "no clip named \"" + clip + "\"");
                bm.threshold = Get<float>(motions[m], "threshold", 0.f, mw);
                s.blend.push_back(bm);
            }
            // Keeps the motions in ascending threshold order whatever order they were written in:
            // 6, 0, 2 becomes 0, 2, 6. Motions with equal thresholds keep their authored order.
            std::stable_sort(s.blend.begin(), s.blend.end(),
                             [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
        }
        const json& behaviours = RequireArray(sj, "behaviours", sw);
        for (size_t b = 0; b < behaviours.size(); ++b) {
            std::string bw = sw + ", behaviour " + std::to_string(b);
            if (!behaviours[b].is_object()) Fail(bw, "expected an object with \"type\"");
            BehaviourDef authored;
            authored.type = RequireString(behaviours[b], "type", bw);
            // The whole object is kept, "type" included, so CheckBehaviour tests the same JSON
            // that the state stores.
            authored.fields = behaviours[b];
            CheckBehaviour(authored, bw);
            s.behaviours.push_back(std::move(authored));
        }
    }
    // Transitions once every state of the layer is known.
    for (size_t i = 0; i < states.size(); ++i) {
        // The same index fits both lists because the first pass appended exactly one state per
        // entry, in order.
        const json& trs = RequireArray(states[i], "transitions", where);
        for (size_t t = 0; t < trs.size(); ++t)
            layer.states[i].transitions.push_back(ReadTransition(
                c, layer, trs[t], where + ", state \"" + layer.states[i].name + "\", transition " + std::to_string(t), false));
    }
    const json& any = RequireArray(j, "anyState", where);
    for (size_t t = 0; t < any.size(); ++t)
        layer.anyStateTransitions.push_back(
            ReadTransition(c, layer, any[t], where + ", any-state transition " + std::to_string(t), true));
    // Without "defaultState" the first authored state is used; states[0] exists because an empty
    // list was refused above.
    std::string def = Get<std::string>(j, "defaultState", layer.states[0].name, where);
    auto it = std::find_if(layer.states.begin(), layer.states.end(), [&](const AnimatorState& s) { return s.name == def; });
    if (it == layer.states.end()) Fail(where, "\"defaultState\": no state \"" + def + "\"");
    layer.defaultState = int(it - layer.states.begin());
    c.layers.push_back(std::move(layer));
}

}  // namespace

// A linear search for an exact, case-sensitive match that gives the index or -1. The loader uses
// it to resolve names and also to detect duplicates.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// A slot whose clip is null is still found, so states may refer to a slot that has no clip of its
// own.
int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return int(i);
    return -1;
}

// The layer comes in as an index, so it is range-checked and a bad one gives -1 like an unknown
// name. The result is only meaningful within that layer.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= int(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return int(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text) {
    // With exceptions switched off the parser returns a discarded value on a syntax error, which
    // lets it be reported as a ContentError like the other mistakes.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) Fail("", "not valid JSON");
    CheckMembers(j, "", {"parameters", "clips", "layers"});
    auto c = std::make_shared<AnimatorController>();
    // Parameters and clips must be loaded before the layers, which resolve both by name. If any
    // reader throws, the half-filled controller is released with `c` and the caller gets nothing.
    ReadParameters(*c, RequireArray(j, "parameters", ""));
    if (auto it = j.find("clips"); it != j.end()) ReadClips(*c, *it);
    const json& layers = RequireArray(j, "layers", "");
    if (layers.empty()) Fail("", "\"layers\": needs at least the base layer");
    for (size_t i = 0; i < layers.size(); ++i) ReadLayer(*c, layers[i], i);
    return c;
}

}  // namespace engine
