// An animation state machine as authored (JSON under content/controllers/): parameters, named
// clip slots with their events, layers of states and transitions. Shared by every Animator that
// uses it and never changed at run time; each Animator keeps its own parameter values and states.
//
//   {"parameters": [{"name": "Forward", "type": "float"}, {"name": "Hit", "type": "trigger"}],
//    "clips": {"Walk": {"path": "models/Robot.gltf#Walk", "loop": true,
//                       "events": [{"time": 0.25, "function": "LeftFoot"}]},
//              "Special1": {"path": null}},
//    "layers": [{"name": "Base Layer", "defaultState": "Grounded",
//                "states": [{"name": "Grounded", "blendTree": {"parameter": "Forward",
//                              "motions": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]},
//                            "transitions": [{"to": "Punch", "conditions": [{"parameter": "Melee", "mode": "If"}],
//                                             "duration": 0.1}]},
//                           {"name": "Punch", "clip": "Punch", "behaviours": [{"type": "AttackBehaviour"}]}],
//                "anyState": [{"to": "Dead", "conditions": [{"parameter": "Dead", "mode": "If"}]}]},
//               {"name": "Aim", "weight": 0, "blending": "override",
//                "mask": {"nodes": ["Spine"], "trees": ["Chest"]},
//                "states": [{"name": "Aim", "clip": "AimPose"}]}]}
//
// Layers are applied in order over the base layer, each by its weight (set at run time with
// Animator::SetLayerWeight). A layer's "mask" names the nodes it drives: "nodes" each drive only
// that node, "trees" drive the node and everything below it; a layer without a mask drives every
// node its clips animate. "blending": "override" (the default) replaces the pose below by the
// layer's by its weight; "additive" adds each clip's change from its own first frame on top of it
// (a lean or a recoil over any gait). The base layer always overrides; at most 32 layers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Value.h"

namespace engine {

class AnimatorBinding;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
// If / IfNot test a bool (If also a trigger); Greater / Less an int or float; Equals / NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;
};

struct AnimatorTransition {
    int destination = 0;  // state index in the same layer
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.f;   // normalised time of the source state, >= 0; below 1 on a loop: each cycle
    float duration = 0.f;   // seconds of cross-fade, >= 0
    float offset = 0.f;     // normalised time the destination starts at, 0..1
    bool canTransitionToSelf = false;  // any-state transitions only: may restart the current state
};

// A call made when playback crosses a clip time: `function` is sent as a message to the
// animated object's components with `argument`.
struct AnimationEvent {
    float time = 0.f;  // seconds of clip time, 0..clip length
    std::string function;
    Value argument;
};

// A named place for a clip; states refer to slots, and an Animator's overrides replace the clip
// of a slot by its name. Loop flag and events belong to the slot and stay when the clip is replaced.
struct ClipSlot {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be empty: nothing plays until overridden
    bool loop = false;
    std::vector<AnimationEvent> events;  // ascending time
};

struct BlendMotion {
    int clip = 0;  // slot index
    float threshold = 0.f;
};

struct BehaviourDef {
    std::string type;
    nlohmann::json fields;  // the authored member values
};

struct AnimatorState {
    std::string name;
    std::string path;  // "Layer.State"
    int clip = -1;     // slot index for a single-clip state; -1 with a blend tree or no motion
    int blendParameter = -1;           // float parameter of a one-dimensional blend tree
    std::vector<BlendMotion> blend;    // ascending threshold
    float speed = 1.f;                 // >= 0
    std::vector<AnimatorTransition> transitions;
    std::vector<BehaviourDef> behaviours;
};

enum class AnimatorLayerBlending { Override, Additive };

struct AnimatorLayer {
    std::string name;
    float weight = 1.f;    // 0..1; the base layer always counts as 1
    bool ikPass = false;   // OnAnimatorIK(layer) runs for this layer (default on for the base layer)
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    bool masked = false;                 // false: drives every node
    std::vector<std::string> maskNodes;  // nodes driven on their own
    std::vector<std::string> maskTrees;  // nodes driven with everything below them
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<ClipSlot> clips;
    std::vector<AnimatorLayer> layers;
    // The rigs animated with this controller so far (see AnimatorBinding); filled by Animators.
    mutable std::vector<std::shared_ptr<AnimatorBinding>> bindings;

    int FindParameter(std::string_view name) const;
    int FindClip(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    int FindLayer(std::string_view name) const;  // -1 when none

    // Parses a controller; clip paths load through Assets. Throws ContentError naming the member.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& text);
};

}  // namespace engine
