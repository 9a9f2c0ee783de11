/*
 * Runs a layered animation state machine for one object and writes the resulting pose to its
 * bones. Setup turns the controller into runtime arrays that are indexed in parallel with it, and
 * Ready runs it lazily from nearly every public call. Each Animate first moves all layers' states
 * and transitions, which queues events and gathers root motion, then samples the layers from the
 * base up into per-bone accumulators. The pose is written next, then root motion is applied, then
 * hand IK bends the arms on top. Events are only queued during the frame; DispatchEvents delivers
 * them in a separate call. Handlers can change or destroy the animator, so the order of steps and
 * the liveness checks matter.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {

// Whole clip cycles counted in one frame for events and root motion; a longer frame (a tiny clip,
// a huge time step) drops the oldest cycles rather than flooding the object with calls.
constexpr long kMaxCyclesPerFrame = 4;

// Heading in degrees, found by turning the forward axis and ignoring its height. A quarter turn
// about y takes (0,0,1) to (1,0,0), and atan2(1, 0) gives 90. Tilt is ignored, so Yaw(YawOf(q))
// rebuilds q only when q is a pure turn about y.
float YawOf(const Quaternion& q) {
    Vector3 f = q * Vector3(0, 0, 1);
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}
Quaternion Yaw(float degrees) { return glm::angleAxis(degrees * Mathf::Deg2Rad, Vector3(0, 1, 0)); }

const char* KindName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

Vector4 AsVec(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
// Rotations are summed as plain vectors, so the length has to be brought back to 1 here. When
// opposite rotations cancel to almost nothing there is no direction left to normalize, and the
// identity is returned instead of a division by zero.
Quaternion AsQuat(const Vector4& v) {
    float len = glm::length(v);
    return len > 1e-8f ? Quaternion(v.w / len, v.x / len, v.y / len, v.z / len) : Quaternion(1, 0, 0, 0);
}

}  // namespace

Animator::Animator() { events_.reserve(8); }
Animator::~Animator() = default;

void Animator::OnEnable() {
    scene().GetService<AnimationSystem>().Add(this);
}

void Animator::OnDisable() {
    // Uses the lookup that may return null, so disabling does nothing when the scene has no such
    // service.
    if (auto* s = scene().FindService<AnimationSystem>()) s->Remove(this);
}

void Animator::OnReuse() {
    if (rewindOnReuse) Rewind();
}

// Puts the run state back to the controller's defaults without rebuilding bindings or behaviours.
// It works on bound_, not controller: a controller swapped in since then gets its own fresh state
// from Setup.
void Animator::Rewind() {
    if (!bound_) return;  // not set up yet: it starts from the entry states anyway
    const AnimatorController& c = *bound_;
    for (size_t i = 0; i < params_.size() && i < c.parameters.size(); ++i)
        params_[i] = {c.parameters[i].defaultFloat, c.parameters[i].defaultInt, c.parameters[i].defaultBool, 0.f};
    for (size_t l = 0; l < layers_.size() && l < c.layers.size(); ++l) {
        const float weight = l == 0 ? 1.f : c.layers[l].weight;
        // Clearing the whole record also clears the entered flag, so the next UpdateLayer enters
        // the default state again and its behaviours get OnStateEnter. No OnStateExit is sent for
        // the state that was playing.
        layers_[l] = {};
        layers_[l].weight = weight;
        layers_[l].current.state = c.layers[l].defaultState;
    }
    for (auto& goal : ik_) goal = {};
    // Drops saved arm rotations, so the next frame does not put back a pose from before the
    // rewind.
    for (auto& undo : ikUndo_) undo.pending = false;
    deltaPosition_ = deltaLocal_ = Vector3(0.f);
    deltaRotation_ = Quaternion(1, 0, 0, 0);
    rootYaw_ = 0.f;
    events_.clear();
}

// ---------------------------------------------------------------- set-up

bool Animator::Ready() const {
    if (!controller) return false;
    // Const getters may also trigger the set-up, hence the cast. While Animate runs, a swapped
    // controller has to wait: the layer code holds references into layers_ and the bone arrays
    // that Setup would reassign under it. Until then calls keep answering from the old bound_.
    if (bound_ != controller && !animating_) const_cast<Animator*>(this)->Setup();
    return bound_ != nullptr;
}

void Animator::Setup() {
    // Assigned first, so that a Ready() call made further down, for instance from a behaviour's
    // Awake, sees matching pointers and does not start a second set-up.
    bound_ = controller;
    const AnimatorController& c = *bound_;
    params_.assign(c.parameters.size(), {});
    for (size_t i = 0; i < params_.size(); ++i) {
        params_[i].f = c.parameters[i].defaultFloat;
        params_[i].i = c.parameters[i].defaultInt;
        params_[i].b = c.parameters[i].defaultBool;
    }
    layers_.assign(c.layers.size(), {});
    for (size_t l = 0; l < layers_.size(); ++l) {
        // The base layer has nothing below it to mix with, so it gets full weight whatever the
        // controller says.
        layers_[l].weight = l == 0 ? 1.f : c.layers[l].weight;
        layers_[l].current.state = c.layers[l].defaultState;
    }

    std::vector<Transform*> nodes;
    AnimatorBinding::Shape shape = AnimatorBinding::Describe(transform(), nodes);
    // The binding refers to transforms by their position in this node list. It must be filled
    // before SyncBones and the human bone lookup, and its order must not change afterwards.
    subtree_.assign(nodes.begin(), nodes.end());
    binding_ = AnimatorBinding::For(c, avatar, std::move(shape), gameObject().name);
    bones_.clear();
    SyncBones();
    rootBone_ = binding_->rootBone();
    for (size_t b = 0; b < humanBones_.size(); ++b) {
        int node = binding_->humanNode(HumanBodyBones(b));
        humanBones_[b] = node >= 0 ? subtree_[size_t(node)].get() : nullptr;
    }
    // Mapping a clip can make the binding add bones, and BindSlot therefore calls SyncBones again
    // after each one.
    slots_.assign(c.clips.size(), nullptr);
    for (size_t s = 0; s < slots_.size(); ++s) BindSlot(int(s));
    for (const auto& o : overrides)
        if (c.FindClip(o.name) < 0 && FirstWarning(o.name))
            Log::Warning("Animator on \"" + gameObject().name + "\": no clip named \"" + o.name + "\" to override");

    // Behaviours of all layers lie in one flat list. Each state owns a begin/end range in it, and
    // layerStateBase_ says where a layer's states start: if layer 0 has 3 states, layer 1 starts
    // at 3 and its state 2 is entry 5. Enter and Leave rely on this layout.
    behaviours_.clear();
    stateBehaviours_.clear();
    layerStateBase_.clear();
    for (const auto& layer : c.layers) {
        layerStateBase_.push_back(int(stateBehaviours_.size()));
        for (const auto& state : layer.states) {
            int begin = int(behaviours_.size());
            for (const auto& authored : state.behaviours) {
                const BehaviourRegistry::Entry* entry = BehaviourRegistry::Find(authored.type);
                if (!entry) continue;  // the controller's loader has already reported it
                auto b = entry->create();
                LoadContext ctx;
                ctx.file = authored.type;
                try {
                    FieldReader reader(authored.fields, ctx, {"type"});
                    entry->readFields(*b, reader);
                } catch (const ContentError& e) {
                    // A bad field is reported but the behaviour is still added, with whatever
                    // values had been read before the error.
                    Log::Error(std::string("Animator on \"") + gameObject().name + "\": " + e.what());
                }
                behaviours_.push_back(std::move(b));
            }
            stateBehaviours_.emplace_back(begin, int(behaviours_.size()));
        }
    }
    // Awake waits until every behaviour and range exists, so one may already query or set things
    // on this animator.
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->Awake(*this);
}

// Appends only the bones the binding has gained since the last call; existing entries keep their
// index and their rest pose. The rest pose is the local transform at the moment the bone is added,
// and blending falls back to it where no clip covers the bone.
void Animator::SyncBones() {
    for (int i = int(bones_.size()); i < binding_->boneCount(); ++i) {
        Bone b;
        if (Transform* t = subtree_[size_t(binding_->boneNode(i))].get()) {
            b.transform = t;
            b.restPosition = t->localPosition();
            b.restRotation = t->localRotation();
            b.restScale = t->localScale();
        }
        // Added even when the transform is gone, because bones_ must stay index for index in step
        // with the binding.
        bones_.push_back(b);
    }
}

void Animator::BindSlot(int slot) {
    const ClipSlot& def = bound_->clips[slot];
    const std::shared_ptr<AnimationClip>* clip = &def.clip;
    for (const auto& o : overrides)
        if (o.name == def.name) clip = &o.clip;  // the last entry for a name wins
    slots_[slot] = binding_->Map(*clip);
    SyncBones();
}

// Returns true once per key for the life of the animator, so a call repeated each frame logs a
// single line. Parameters, clip names and the IK keys share the list: a name already reported for
// one cause stays silent for another.
bool Animator::FirstWarning(std::string_view key) const {
    for (const auto& w : warned_)
        if (w == key) return false;
    warned_.emplace_back(key);
    return true;
}

// ---------------------------------------------------------------- parameters

int Animator::Param(std::string_view name, AnimatorParameterType type) const {
    if (!Ready()) {
        if (FirstWarning({}))
            Log::Warning("Animator on \"" + gameObject().name + "\": no controller");
        return -1;
    }
    // The shared gate of the setters and getters: it yields an index only if the name exists with
    // exactly the requested type. Otherwise it warns once and returns -1, which makes setters do
    // nothing and getters return false or zero.
    int i = bound_->FindParameter(name);
    if (i < 0) {
        if (FirstWarning(name))
            Log::Warning("Animator on \"" + gameObject().name + "\": no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    AnimatorParameterType actual = bound_->parameters[i].type;
    if (actual != type) {
        if (FirstWarning(name))
            Log::Warning("Animator on \"" + gameObject().name + "\": parameter \"" + std::string(name) + "\" is a " +
                         KindName(actual) + ", not a " + KindName(type));
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) params_[i].b = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int); i >= 0) params_[i].i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float); i >= 0) {
        params_[i].f = value;
        // The damped overload keeps its velocity between calls; clearing it here lets a later
        // damped change start from rest instead of carrying on an old motion.
        params_[i].velocity = 0.f;
    }
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    int i = Param(name, AnimatorParameterType::Float);
    if (i < 0) return;
    ParamRun& p = params_[i];
    if (dampTime <= 0.f) {
        p.f = value;
        p.velocity = 0.f;
        return;
    }
    // With no time passed the value and its velocity stay as they are.
    if (deltaTime <= 0.f) return;
    p.f = Mathf::SmoothDamp(p.f, value, p.velocity, dampTime, deltaTime);
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) params_[i].b = false;
}
bool Animator::GetBool(std::string_view name) const {
    // A trigger reads as a bool too: set until a transition consumes it or it is reset.
    if (Ready())
        if (int i = bound_->FindParameter(name); i >= 0 && bound_->parameters[i].type == AnimatorParameterType::Trigger)
            return params_[i].b;
    int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && params_[i].b;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? params_[i].i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? params_[i].f : 0.f;
}
bool Animator::HasParameter(std::string_view name) const { return Ready() && bound_->FindParameter(name) >= 0; }

// ---------------------------------------------------------------- states

float Animator::SlotLength(int slot) const {
    const AnimationClip* clip = slots_[slot] ? slots_[slot]->clip.get() : nullptr;
    return clip && clip->length > 0.f ? clip->length : 1.f;  // a slot without motion counts as one second
}

// Resolves a state to at most two weighted clips whose weights sum to 1. Below the first or above
// the last threshold the end clip plays alone, and a state with neither clip nor blend entries
// yields 0. The thresholds have to be in ascending order for the search to work.
int Animator::Motions(const AnimatorState& s, Motion out[2]) const {
    if (s.clip >= 0) {
        out[0] = {s.clip, 1.f};
        return 1;
    }
    const auto& m = s.blend;
    if (m.empty()) return 0;
    float v = params_[s.blendParameter].f;
    if (m.size() == 1 || v <= m.front().threshold) {
        out[0] = {m.front().clip, 1.f};
        return 1;
    }
    if (v >= m.back().threshold) {
        out[0] = {m.back().clip, 1.f};
        return 1;
    }
    for (size_t i = 0; i + 1 < m.size(); ++i) {
        if (v >= m[i + 1].threshold) continue;
        float span = m[i + 1].threshold - m[i].threshold;
        // Position between the two neighbouring thresholds. With thresholds 0, 2 and 6 and a value
        // of 3, the pair is 2 and 6: u = (3 - 2) / 4 = 0.25, so the weights are 0.75 and 0.25.
        float u = span > 0.f ? (v - m[i].threshold) / span : 1.f;
        out[0] = {m[i].clip, 1.f - u};
        out[1] = {m[i + 1].clip, u};
        return 2;
    }
    out[0] = {m.back().clip, 1.f};
    return 1;
}

// Length in seconds, averaged by blend weight: 1.0 s at 0.75 and 0.6 s at 0.25 give 0.9 s. Blended
// clips share one normalized time and so stay in step. The result is always above zero, because
// AdvanceState divides by it.
float Animator::StateLength(const AnimatorState& s) const {
    Motion m[2];
    int n = Motions(s, m);
    float len = 0.f;
    for (int k = 0; k < n; ++k) len += m[k].weight * SlotLength(m[k].slot);
    return len > 0.f ? len : 1.f;
}

bool Animator::SlotLoops(const AnimatorState& s) const {
    // A blend tree has one loop setting for exit times and state info, taken from its first
    // motion; sampling and events still use each clip's own flag.
    if (s.clip >= 0) return bound_->clips[s.clip].loop;
    return !s.blend.empty() && bound_->clips[s.blend.front().clip].loop;
}

AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorState& s = bound_->layers[layer].states[p.state];
    // Points at the controller's own strings, so the info must not be kept longer than the
    // controller.
    info.stateName = &s.name;
    info.statePath = &s.path;
    info.layer = layer;
    info.normalizedTime = p.time;
    info.length = StateLength(s);
    info.speed = s.speed;
    info.loop = SlotLoops(s);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!Ready() || layer < 0 || layer >= int(layers_.size())) return {};
    return Info(layer, layers_[layer].current);
}

bool Animator::IsInTransition(int layer) const {
    return Ready() && layer >= 0 && layer < int(layers_.size()) && layers_[layer].fading;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    return Ready() ? bound_->FindLayer(layerName) : -1;
}

int Animator::layerCount() const { return Ready() ? int(layers_.size()) : 0; }

float Animator::GetLayerWeight(int layer) const {
    if (!Ready() || layer < 0 || layer >= int(layers_.size())) return 0.f;
    return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is refused as well as bad indices, since the base layer is always blended at full
    // weight.
    if (!Ready() || layer <= 0 || layer >= int(layers_.size())) return;
    layers_[layer].weight = Mathf::Clamp01(weight);
}

void Animator::Enter(int layer, int state, float normalizedTime) {
    LayerRun& L = layers_[layer];
    L.current.state = state;
    // Both times start equal, so the first step covers only what is played after entry. The fresh
    // flag makes that step include events lying exactly on the entry time, which would otherwise
    // be missed.
    L.current.time = L.current.prevTime = normalizedTime;
    L.current.fresh = true;
    auto [begin, end] = stateBehaviours_[layerStateBase_[layer] + state];
    if (begin == end) return;
    AnimatorStateInfo info = Info(layer, L.current);
    for (int i = begin; i < end; ++i) behaviours_[i]->OnStateEnter(*this, info, layer);
}

// Has to run before Enter overwrites the current state, because the info handed to the behaviours
// describes the state being left and the time it had reached.
void Animator::Leave(int layer) {
    const Playing& p = layers_[layer].current;
    auto [begin, end] = stateBehaviours_[layerStateBase_[layer] + p.state];
    if (begin == end) return;
    AnimatorStateInfo info = Info(layer, p);
    for (int i = begin; i < end; ++i) behaviours_[i]->OnStateExit(*this, info, layer);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    using M = AnimatorConditionMode;
    // All conditions must hold. An empty list holds at once, so a transition without conditions
    // depends on its exit time alone.
    for (const auto& c : t.conditions) {
        const ParamRun& p = params_[c.parameter];
        bool isFloat = bound_->parameters[c.parameter].type == AnimatorParameterType::Float;
        float v = isFloat ? p.f : float(p.i);
        bool ok = false;
        switch (c.mode) {
            case M::If: ok = p.b; break;
            case M::IfNot: ok = !p.b; break;
            case M::Greater: ok = v > c.threshold; break;
            case M::Less: ok = v < c.threshold; break;
            // The threshold is stored as a float even for integer parameters, so it is rounded
            // before the comparison: 2.6 compares as 3.
            case M::Equals: ok = p.i == int(std::lround(c.threshold)); break;
            case M::NotEqual: ok = p.i != int(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears only the triggers named by the transition that was taken; others remain set until used or
// reset. Parameters are shared by all layers, so a trigger used by a lower layer is already gone
// when the layers above are checked in the same frame.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const auto& c : t.conditions)
        if (bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, const Playing& p, bool loop) const {
    if (!t.hasExitTime) return true;
    // With exit time 0.75, a step from 1.70 to 1.80 gives floor(1.05) = 1 against floor(0.95) = 0,
    // so it passes. The next step, 1.80 to 1.90, gives 1 against 1 and fails. Conditions that
    // become true later therefore wait for the next cycle. An exit time of 1 or more is instead a
    // plain minimum that stays reached.
    if (loop && t.exitTime < 1.f)  // once per cycle, in the frame that crosses it
        return std::floor(p.time - t.exitTime) > std::floor(p.prevTime - t.exitTime);
    return p.time >= t.exitTime;
}

// Moves one layer forward by one frame: first entry if needed, then the fade and the state times,
// then at most one new transition. Layer weight plays no part, so a layer at weight 0 still
// changes states and fires events.
void Animator::UpdateLayer(int layer, float dt) {
    LayerRun& L = layers_[layer];
    const AnimatorLayer& def = bound_->layers[layer];
    if (!L.entered) {
        L.entered = true;
        Enter(layer, def.defaultState, 0.f);
    }
    float wCur = 1.f;
    if (L.fading) {
        L.fadeElapsed += dt;
        // Share of the incoming state: 0.05 s into a 0.2 s fade gives 0.25, and the outgoing state
        // gets the remaining 0.75.
        wCur = L.fadeDuration > 0.f ? Mathf::Clamp01(L.fadeElapsed / L.fadeDuration) : 1.f;
    }
    AdvanceState(layer, L.current, wCur, dt);
    if (L.fading) {
        AdvanceState(layer, L.previous, 1.f - wCur, dt);
        // A fade that ends in this frame falls through, so the next transition can begin without
        // losing a frame.
        if (L.fadeElapsed >= L.fadeDuration) L.fading = false;
        else return;  // no new transition while the previous state fades out
    }

    const AnimatorState& s = def.states[L.current.state];
    const bool loop = SlotLoops(s);
    const AnimatorTransition* take = nullptr;
    // Any-state transitions are tried before the state's own, and within a list the first match
    // wins, so the authored order is the priority. Exit times are measured on the current state in
    // both cases.
    for (const auto& t : def.anyStateTransitions) {
        if (t.destination == L.current.state && !t.canTransitionToSelf) continue;
        if (ExitTimeReached(t, L.current, loop) && ConditionsHold(t)) {
            take = &t;
            break;
        }
    }
    if (!take)
        for (const auto& t : s.transitions)
            if (ExitTimeReached(t, L.current, loop) && ConditionsHold(t)) {
                take = &t;
                break;
            }
    if (!take) return;
    // Triggers are cleared before the behaviours run, so that a trigger set inside OnStateExit or
    // OnStateEnter survives for a later transition.
    ConsumeTriggers(*take);
    Leave(layer);
    if (take->duration > 0.f) {
        // The outgoing state is copied with its time and keeps playing during the fade, although
        // its OnStateExit has already been sent. With zero duration nothing is copied and the
        // switch is a hard cut.
        L.previous = L.current;
        L.fading = true;
        L.fadeElapsed = 0.f;
        L.fadeDuration = take->duration;
    }
    Enter(layer, take->destination, take->offset);
}

void Animator::AdvanceState(int layer, Playing& p, float weight, float dt) {
    const AnimatorState& s = bound_->layers[layer].states[p.state];
    const bool fresh = p.fresh;
    p.fresh = false;
    p.prevTime = p.time;
    // Time counts cycles, not seconds, and is not wrapped: 2.25 is a quarter into the third pass.
    // For a 2 s state at speed 1.5, a step of 0.1 s adds 0.1 * 1.5 / 2 = 0.075.
    p.time += dt * s.speed / StateLength(s);
    // Checked after the time has moved, so a state with no weight keeps its clock running but
    // gives no events or root motion.
    if (weight <= 0.f) return;
    Motion m[2];
    int n = Motions(s, m);
    if (n == 0) return;
    // A blend tree's events come from its strongest motion only, so a walk/run blend steps once.
    int strongest = (n == 2 && m[1].weight > m[0].weight) ? 1 : 0;
    QueueEvents(m[strongest].slot, p.prevTime, p.time, fresh);
    // Only the base layer moves the object; upper layers would otherwise add their travel a second
    // time.
    if (layer == 0)
        for (int k = 0; k < n; ++k) AddRootMotion(m[k].slot, p.prevTime, p.time, weight * m[k].weight);
}

// Queues the events in the half-open span after from up to and including to, so an event on a
// frame boundary fires in one frame only; inclusive also admits the start. The stored pointers
// lead into the controller's clip data, which must stay alive until DispatchEvents is done.
void Animator::QueueEvents(int slot, float from, float to, bool inclusive) {
    const ClipSlot& def = bound_->clips[slot];
    if (def.events.empty()) return;
    const double L = SlotLength(slot);
    const double a = double(from) * L, b = double(to) * L;
    auto crossed = [&](double t) { return (inclusive ? t >= a : t > a) && t <= b; };
    if (def.loop) {
        long c0 = long(std::floor(a / L)), c1 = long(std::floor(b / L));
        if (c1 - c0 > kMaxCyclesPerFrame) c0 = c1 - kMaxCyclesPerFrame;
        // Tests every event at its time in each touched cycle. For a 2 s clip going from 0.9 to
        // 1.3 the span is 1.8 to 2.6 s: an event at 0.5 s misses in cycle 0 and fires in cycle 1,
        // at 2.5 s.
        for (long c = c0; c <= c1; ++c)
            for (const auto& e : def.events)
                if (crossed(double(c) * L + e.time)) events_.push_back(&e);
    } else {  // a finished clip holds its last pose: nothing after its end is crossed again
        const double ac = std::min(a, L), bc = std::min(b, L);
        for (const auto& e : def.events)
            if ((inclusive ? e.time >= ac : e.time > ac) && e.time <= bc) events_.push_back(&e);
    }
}

// Adds the travel and turn that one clip makes between two normalized times to this frame's
// totals. Contributions are weighted sums: 1 unit at 0.75 and 2 units at 0.25 move the object by
// 1.25.
void Animator::AddRootMotion(int slot, float from, float to, float weight) {
    if (rootBone_ < 0 || weight <= 0.f) return;
    const SlotRun r = slots_[slot];
    if (!r || (r->rootT < 0 && r->rootR < 0)) return;
    const float L = SlotLength(slot);
    const AnimationClip::Channel* T = r->rootT >= 0 ? &r->clip->channels[r->rootT] : nullptr;
    const AnimationClip::Channel* R = r->rootR >= 0 ? &r->clip->channels[r->rootR] : nullptr;
    Vector3 total(0.f);
    float turned = 0.f;  // degrees, accumulated over the segments
    // One stretch of clip time inside a cycle: the root's horizontal travel, seen from the root's
    // own heading at the stretch's start, then turned by what the root has turned so far.
    auto segment = [&](float x, float y) {
        float yaw0 = R ? YawOf(R->SampleRotation(x)) : 0.f;
        if (T) {
            Vector3 d = T->SampleVector(y) - T->SampleVector(x);
            d.y = 0.f;
            total += Yaw(turned) * (Yaw(-yaw0) * d);
        }
        if (R) turned += Mathf::DeltaAngle(yaw0, YawOf(R->SampleRotation(y)));
    };
    const double a = double(from) * L, b = double(to) * L;
    if (!bound_->clips[slot].loop) {
        float x = float(std::clamp(a, 0.0, double(L))), y = float(std::clamp(b, 0.0, double(L)));
        if (y > x) segment(x, y);
    } else {
        long c0 = long(std::floor(a / L)), c1 = long(std::floor(b / L));
        if (c1 - c0 > kMaxCyclesPerFrame) c0 = c1 - kMaxCyclesPerFrame;
        for (long c = c0; c <= c1; ++c) {
            // Cuts the span at cycle ends, so the jump from the clip's last key back to its first
            // is never counted as travel. For a 2 s clip and a span of 1.8 to 2.2 s, cycle 0
            // yields 1.8 to 2.0 and cycle 1 yields 0 to 0.2.
            float x = float(std::max(a - double(c) * L, 0.0)), y = float(std::min(b - double(c) * L, double(L)));
            if (y > x) segment(x, y);
        }
    }
    // The total was measured relative to the root's own heading; this turns it to the heading the
    // clip starts with, in the space of the root bone's parent. ApplyRootMotion takes it from
    // there to world space.
    deltaLocal_ += weight * (Yaw(r->rootStartYaw) * total);
    rootYaw_ += weight * turned;
}

// ---------------------------------------------------------------- pose

void Animator::SampleState(int layer, const Playing& p, float weight) {
    if (weight <= 0.f) return;
    const AnimatorState& s = bound_->layers[layer].states[p.state];
    const bool additive = bound_->layers[layer].blending == AnimatorLayerBlending::Additive;
    // Each bone carries a bit mask of the layers allowed to move it, with bit 0 for the base
    // layer.
    const uint32_t layerBit = 1u << layer;
    const AnimatorBinding& binding = *binding_;
    Motion m[2];
    int n = Motions(s, m);
    for (int k = 0; k < n; ++k) {
        const SlotRun r = slots_[m[k].slot];
        if (!r) continue;
        const float L = SlotLength(m[k].slot);
        float t = p.time * L;
        // Looping clips wrap: 5 s into a 2 s clip is 5 - 2 * 2 = 1 s. Others stop at their length
        // and so hold the last pose.
        t = bound_->clips[m[k].slot].loop ? t - std::floor(t / L) * L : std::min(t, L);
        const float w = weight * m[k].weight;
        const bool extract = applyRootMotion;
        int group = -1;  // channels sharing key times share the key search
        AnimationClip::Channel::Cursor at;
        for (size_t ci = 0; ci < r->bones.size(); ++ci) {
            int bi = r->bones[ci];
            if (bi < 0 || !(binding.boneLayers(bi) & layerBit)) continue;  // unbound, or masked out
            Bone& bone = bones_[bi];
            const auto& ch = r->clip->channels[ci];
            // The key position found for the previous channel is reused while the group stays the
            // same, so sharing only helps channels that follow one another. A negative group is
            // always searched afresh.
            if (ch.timesGroup < 0 || ch.timesGroup != group) {
                at = ch.Locate(t);
                group = ch.timesGroup;
            }
            const Vector4& ref = r->reference[ci];
            switch (ch.path) {
                case AnimationClip::Path::Translation: {
                    Vector3 v = ch.SampleVector(at);
                    // Horizontal travel goes to the object as root motion, so the bone is held at
                    // its starting x and z or it would move twice. Height stays in the pose.
                    if (extract && bi == rootBone_) v = {r->rootStart.x, v.y, r->rootStart.z};
                    if (additive) v -= Vector3(ref);
                    bone.accP += w * v;
                    bone.wP += w;
                    break;
                }
                case AnimationClip::Path::Rotation: {
                    Quaternion q = ch.SampleRotation(at);
                    // Likewise removes the turn about y by bringing the heading back to the clip's
                    // starting one, while pitch and roll remain.
                    if (extract && bi == rootBone_) q = Yaw(r->rootStartYaw - YawOf(q)) * q;
                    Vector4 v;
                    if (additive) {
                        // The turn from the clip's first frame, in the bone's own frame; kept on the
                        // identity's side so that deltas of several motions average sensibly.
                        v = AsVec(glm::inverse(AsQuat(ref)) * q);
                        if (v.w < 0.f) v = -v;
                    } else {
                        v = AsVec(q);
                        // q and -q are the same rotation, but summing them would cancel out; the
                        // sign is chosen to match what has been gathered so far.
                        if (bone.wQ > 0.f && glm::dot(bone.accQ, v) < 0.f) v = -v;
                    }
                    bone.accQ += w * v;
                    bone.wQ += w;
                    break;
                }
                case AnimationClip::Path::Scale: {
                    Vector3 v = ch.SampleVector(at);
                    if (additive) v -= Vector3(ref);
                    bone.accS += w * v;
                    bone.wS += w;
                    break;
                }
            }
        }
    }
}

void Animator::SampleLayer(int layer) {
    // The accumulators belong to one layer and start empty, while the out values and set flags
    // carry over from the layers below. Animate clears those flags once per frame.
    for (auto& b : bones_) {
        b.accP = b.accS = Vector3(0.f);
        b.accQ = Vector4(0.f);
        b.wP = b.wQ = b.wS = 0.f;
    }
    const LayerRun& L = layers_[layer];
    // Must match the fade share computed in UpdateLayer, so that pose, events and root motion
    // agree on the weights. In the frame a fade starts it is 0, and the outgoing pose is still
    // shown in full.
    const float wCur = L.fading && L.fadeDuration > 0.f ? Mathf::Clamp01(L.fadeElapsed / L.fadeDuration) : 1.f;
    SampleState(layer, L.current, wCur);
    if (L.fading) SampleState(layer, L.previous, 1.f - wCur);

    const float lw = layer == 0 ? 1.f : L.weight;
    if (lw <= 0.f) return;
    if (bound_->layers[layer].blending == AnimatorLayerBlending::Additive) {
        // The weighted change of the layer's motions goes on top of the pose below; motion weight
        // the layer leaves uncovered adds nothing.
        for (auto& b : bones_) {
            if (b.wP > 0.f) {
                b.outP = (b.setP ? b.outP : b.restPosition) + lw * b.accP;
                b.setP = true;
            }
            if (b.wS > 0.f) {
                b.outS = (b.setS ? b.outS : b.restScale) + lw * b.accS;
                b.setS = true;
            }
            if (b.wQ > 0.f) {
                const Vector4 identity(0, 0, 0, 1);
                // Uncovered weight is filled with the identity: at a total of 0.4, 0.6 of no turn
                // is mixed in. Without it, normalizing would stretch a partial delta to its full
                // turn.
                Vector4 delta = b.accQ + (1.f - std::min(b.wQ, 1.f)) * identity;
                Quaternion d = AsQuat(identity * (1.f - lw) + lw * AsVec(AsQuat(delta)));
                // Multiplied on the right because the delta is expressed in the bone's own frame.
                b.outQ = glm::normalize((b.setQ ? b.outQ : b.restRotation) * d);
                b.setQ = true;
            }
        }
        return;
    }
    for (auto& b : bones_) {
        // Motion weight a layer's clips leave uncovered falls back to what lies below: the rest
        // pose under the base layer, the lower layers' pose under the others.
        if (b.wP > 0.f) {
            Vector3 below = b.setP ? b.outP : b.restPosition;
            // Mixes by coverage and layer weight together. With 2 below and a clip value of 6 at
            // weight 0.5, accP is 3; at full layer weight the result is 2 + (3 - 0.5 * 2) = 4,
            // halfway between them.
            b.outP = below + lw * (b.accP - b.wP * below);
            b.setP = true;
        }
        if (b.wS > 0.f) {
            Vector3 below = b.setS ? b.outS : b.restScale;
            b.outS = below + lw * (b.accS - b.wS * below);
            b.setS = true;
        }
        if (b.wQ > 0.f) {
            Vector4 below = AsVec(b.setQ ? b.outQ : b.restRotation);
            if (glm::dot(below, b.accQ) < 0.f) below = -below;
            // The same mix as for positions, done on vectors and normalized by AsQuat. The sign
            // flip above keeps both ends on the same side, so the blend takes the shorter way.
            b.outQ = AsQuat(below * (1.f - lw * b.wQ) + lw * b.accQ);
            b.setQ = true;
        }
    }
}

void Animator::WritePose() {
    for (auto& b : bones_) {
        Transform* t = b.transform.get();
        if (!t || !(b.setP || b.setQ || b.setS)) continue;
        // Parts that no clip animates are written back unchanged, so values set by other code
        // survive. Bones without any animated part are skipped altogether.
        t->SetLocalTRS(b.setP ? b.outP : t->localPosition(), b.setQ ? b.outQ : t->localRotation(),
                       b.setS ? b.outS : t->localScale());
    }
}

// Turns the gathered motion into world deltas, offers them to OnAnimatorMove handlers, and moves
// the object itself only if none took over. Returns false when a handler destroyed this animator;
// the caller must then leave at once.
bool Animator::ApplyRootMotion() {
    deltaPosition_ = Vector3(0.f);
    deltaRotation_ = Quaternion(1, 0, 0, 0);
    if (rootBone_ >= 0)
        if (Transform* root = bones_[rootBone_].transform.get(); root && root->parent()) {
            const Transform* parent = root->parent();
            // A w of 0 applies the parent's rotation and scale but not its position, as befits an
            // offset.
            deltaPosition_ = Vector3(parent->localToWorldMatrix() * Vector4(deltaLocal_, 0.f));
            Quaternion pr = parent->rotation();
            // Re-expresses the turn about the parent's up axis as a world rotation, which can be
            // multiplied in front of the object's own.
            deltaRotation_ = glm::normalize(pr * Yaw(rootYaw_) * glm::inverse(pr));
        }
    // A component whose class overrides OnAnimatorMove takes the motion over.
    // The handler may destroy this object at once: nothing of it is touched once `self` reads null.
    Ref<Animator> self(this);
    bool taken = false;
    const auto& comps = gameObject().components();
    // Walks by index and reads the size anew each time, since a handler may add or remove
    // components.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c == this || !(c->hooks() & HookAnimatorMove) || !c->isActiveAndEnabled()) continue;
        taken = true;
        c->OnAnimatorMove();
        if (!self) return false;
    }
    if (applyRootMotion && !taken) {
        Transform& t = transform();
        t.SetPosition(t.position() + deltaPosition_);
        if (rootYaw_ != 0.f) t.SetRotation(glm::normalize(deltaRotation_ * t.rotation()));
    }
    return true;
}

Vector3 Animator::deltaPosition() const { return deltaPosition_; }
Quaternion Animator::deltaRotation() const { return deltaRotation_; }

// ---------------------------------------------------------------- IK

void Animator::RunIK() {
    bool any = false;
    for (const auto& l : bound_->layers) any = any || l.ikPass;
    if (!any) return;
    // Weights last for one frame only: a handler has to set them again each time or the hand
    // returns to the animation. Goal positions and rotations are kept.
    for (auto& g : ik_) g.positionWeight = g.rotationWeight = 0.f;
    const auto& comps = gameObject().components();
    for (size_t l = 0; l < bound_->layers.size(); ++l) {
        if (!bound_->layers[l].ikPass) continue;
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c != this && (c->hooks() & HookAnimatorIK) && c->isActiveAndEnabled()) c->OnAnimatorIK(int(l));
        }
    }
    static constexpr HumanBodyBones chains[2][3] = {
        {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
        {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand}};
    for (int side = 0; side < 2; ++side) {
        const IKGoal& g = ik_[side];
        if (g.positionWeight <= 0.f && g.rotationWeight <= 0.f) continue;
        Transform* upper = humanBones_[size_t(chains[side][0])].get();
        Transform* lower = humanBones_[size_t(chains[side][1])].get();
        Transform* hand = humanBones_[size_t(chains[side][2])].get();
        if (!upper || !lower || !hand) {
            if (FirstWarning(side == 0 ? "#ik-left" : "#ik-right"))
                Log::Warning("Animator on \"" + gameObject().name + "\": the rig names no " +
                             (side == 0 ? "left" : "right") + " arm for hand IK");
            continue;
        }
        IKUndo& undo = ikUndo_[side];
        Transform* chain[3] = {upper, lower, hand};
        for (int k = 0; k < 3; ++k) {
            undo.bones[k] = chain[k];
            // Saved before the solver touches the arm, so that UndoIK can restore the animated
            // pose in the next frame.
            undo.local[k] = chain[k]->localRotation();
        }
        undo.pending = true;
        if (g.positionWeight > 0.f) {
            // Partial weight moves the target, not the solved pose: at 0.5 the hand reaches for
            // the midpoint between its animated place and the goal.
            Vector3 target = hand->position() + (g.position - hand->position()) * g.positionWeight;
            SolveTwoBoneIK(*upper, *lower, *hand, target, -transform().up());
        }
        // Comes after the solve, since turning the upper and lower arm carries the hand along and
        // would spoil a rotation set earlier.
        if (g.rotationWeight > 0.f) hand->SetRotation(glm::slerp(hand->rotation(), g.rotation, g.rotationWeight));
    }
}

// Takes back last frame's IK before the new pose is written. Otherwise an arm bone whose rotation
// no clip animates would keep the bend, and each frame's solve would start from the previous
// result.
void Animator::UndoIK() {
    for (auto& undo : ikUndo_) {
        if (!undo.pending) continue;
        undo.pending = false;
        for (int k = 0; k < 3; ++k)
            if (Transform* t = undo.bones[k].get()) t->SetLocalRotation(undo.local[k]);
    }
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& p) { ik_[size_t(goal)].position = p; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& q) { ik_[size_t(goal)].rotation = q; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) { ik_[size_t(goal)].positionWeight = Mathf::Clamp01(w); }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) { ik_[size_t(goal)].rotationWeight = Mathf::Clamp01(w); }
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return ik_[size_t(goal)].position; }
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return ik_[size_t(goal)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[size_t(goal)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[size_t(goal)].rotationWeight; }

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    // LastBone marks the end of the enum and is not a bone. The result is also null when the rig
    // has no such bone.
    if (!Ready() || bone == HumanBodyBones::LastBone) return nullptr;
    return humanBones_[size_t(bone)].get();
}

// ---------------------------------------------------------------- overrides

void Animator::SetOverride(const std::string& name, std::shared_ptr<AnimationClip> clip) {
    // Older entries of that name go first, leaving one entry per name. It is stored even without a
    // controller, and Setup then picks it up through BindSlot.
    std::erase_if(overrides, [&](const ClipOverride& o) { return o.name == name; });
    overrides.push_back({name, std::move(clip)});
    if (!Ready()) return;
    int slot = bound_->FindClip(name);
    if (slot < 0) {
        if (FirstWarning(name))
            Log::Warning("Animator on \"" + gameObject().name + "\": no clip named \"" + name + "\" to override");
        return;
    }
    // Takes effect at once, also for a state that is playing; its normalized time is kept, so a
    // clip of another length continues at the same fraction.
    BindSlot(slot);
}

// Returns the clip actually in use, so an override is seen here instead of the controller's own
// clip. The caller does not own it.
const AnimationClip* Animator::GetClip(std::string_view slotName) const {
    if (!Ready()) return nullptr;
    int slot = bound_->FindClip(slotName);
    return slot < 0 || !slots_[slot] ? nullptr : slots_[slot]->clip.get();
}

// ---------------------------------------------------------------- the frame

void Animator::Animate(float deltaTime) {
    if (!Ready()) return;
    animating_ = true;
    // A negative speed counts as 0: the animator pauses rather than playing backwards.
    const float dt = deltaTime * std::max(speed, 0.f);
    deltaLocal_ = Vector3(0.f);
    rootYaw_ = 0.f;
    // All state changes come before any sampling, so the pose uses each layer's final weights and
    // parameters for the frame, including changes made by behaviours.
    for (size_t l = 0; l < layers_.size(); ++l) UpdateLayer(int(l), dt);
    for (auto& b : bones_) b.setP = b.setQ = b.setS = false;
    for (size_t l = 0; l < layers_.size(); ++l) SampleLayer(int(l));
    // Has to precede WritePose, or the saved rotations would overwrite the new pose of the arms.
    UndoIK();
    WritePose();
    // Returns without resetting animating_, because even that member no longer exists.
    if (!ApplyRootMotion()) return;  // an OnAnimatorMove destroyed this object
    RunIK();
    animating_ = false;
}

// Delivers what Animate queued, in queue order. Handlers run outside the layer loops here, so a
// controller they swap in can be set up at once.
void Animator::DispatchEvents() {
    if (events_.empty()) return;
    // A handler may swap the controller or destroy this object: keep the events' owner alive and
    // stop as soon as this animator is gone or switched off.
    std::shared_ptr<AnimatorController> keep = bound_;
    // Nothing of this object may be touched once `self` reads null.
    Ref<Animator> self(this);
    const size_t n = events_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!self) return;
        // Events left over when a handler switches the animator off are dropped by the clear
        // below, not delivered once it is enabled again.
        if (!isActiveAndEnabled()) break;
        const AnimationEvent* e = events_[i];
        gameObject().SendMessage(e->function, e->argument);
    }
    if (self) events_.clear();
}

}  // namespace engine
