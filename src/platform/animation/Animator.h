// Plays an AnimatorController on its object: parameters, states and cross-fades, the pose of the
// bones below it, root motion, hand IK and animation events. AnimationSystem runs every enabled
// Animator of the scene in the frame's animation phase (after sequences, before LateUpdate), or with
// updateMode AnimatePhysics in each fixed step before physics.
//
// Root motion: with applyRootMotion the avatar's root node keeps its start place and yaw, and its
// clip motion (horizontal translation and yaw) becomes deltaPosition / deltaRotation. After the pose
// is sampled, OnAnimatorMove runs on every enabled component of the object whose class overrides it;
// such a component takes the motion over, otherwise the Animator moves its own object by it. Without applyRootMotion the root node plays its motion in place and the deltas are
// still reported, never applied.
//
// States: a transition leaves its source state at once (OnStateExit) and makes the destination the
// current state (OnStateEnter, always after that exit); the source only fades out of the pose over
// the blend duration. While a layer fades no new transition starts; set triggers wait.
//
// Events: crossed clip times are queued while the animators of the scene are posed and sent once
// all of them are done. A blend tree sends the events of its strongest motion only; a state that
// is fading out still sends its own (an effect it switched on is switched off on time).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorBinding.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorStateInfo.h"
#include "platform/animation/Avatar.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace engine {

enum class AvatarIKGoal { LeftHand, RightHand };
// When an Animator poses its bones: Normal in the frame's animation phase; AnimatePhysics in every
// fixed step before physics, so root motion reaches a CharacterMotor in the same step and hit boxes
// on bones are tested against the pose the step was made with.
enum class AnimatorUpdateMode { Normal, AnimatePhysics };

class Animator : public Component {
public:
    // Replaces the clip of the controller's slot `name` (a later entry for the same name wins).
    struct ClipOverride {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        FIELDS(ClipOverride, name, clip)
    };

    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<Avatar> avatar;  // root-motion root and humanoid bones; optional
    float speed = 1.f;               // playback multiplier, >= 0 (negative plays as 0)
    bool applyRootMotion = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    std::vector<ClipOverride> overrides;
    // Handed out again by a pool: back to every layer's entry state with the parameters at their
    // defaults, as a fresh copy starts (a pooled character that died comes back alive).
    bool rewindOnReuse = false;

    Animator();
    ~Animator() override;

    // --- parameters (a name the controller lacks, or of another kind, logs one warning) ---
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    // Moves the float towards `value` like a critically damped spring: dampTime seconds (>= 0) to
    // settle, stepped by deltaTime seconds (normally the frame time).
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // --- states ---
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;  // the previous state is still fading out
    int layerCount() const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when the controller has no such layer
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // 0..1; the base layer always weighs 1

    // --- root motion of the last animation phase (see the header note) ---
    Vector3 deltaPosition() const;     // world units
    Quaternion deltaRotation() const;  // world rotation change

    // --- clip overrides ---
    void SetOverride(const std::string& name, std::shared_ptr<AnimationClip> clip);
    const AnimationClip* GetClip(std::string_view slotName) const;  // the clip a slot plays now

    // --- hand IK: goals set in OnAnimatorIK; weights fall back to 0 at the start of each IK pass ---
    void SetIKPosition(AvatarIKGoal goal, const Vector3& worldPosition);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& worldRotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);  // 0..1
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);  // 0..1
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnReuse() override;
    // Back to the entry states with default parameters, no fade, no root motion left (rewindOnReuse).
    void Rewind();
    void OnSceneLeaving() override { OnDisable(); }  // a scene move: out of the old scene's animation
    void OnSceneEntered() override { OnEnable(); }   // and into the new scene's

    // --- run by AnimationSystem ---
    void Animate(float deltaTime);  // state machine, pose, root motion, IK; events are queued
    void DispatchEvents();          // sends the queued events, in the order they were crossed

    FIELDS(Animator, controller, avatar, speed, applyRootMotion, overrides, updateMode, rewindOnReuse)

private:
    struct Playing {
        int state = -1;
        float time = 0.f;      // normalised
        float prevTime = 0.f;  // normalised, before this frame's advance
        bool fresh = true;     // entered since the last advance: its entry time counts for events
    };
    struct LayerRun {
        Playing current, previous;
        bool fading = false;
        float fadeElapsed = 0.f, fadeDuration = 0.f;  // seconds
        float weight = 1.f;
        bool entered = false;
    };
    struct ParamRun {
        float f = 0.f;
        int i = 0;
        bool b = false;  // bools and triggers
        float velocity = 0.f;  // damping state of a float
    };
    // Per controller slot: its clip (after overrides) as bound to this rig, shared; null: no clip.
    using SlotRun = const AnimatorBinding::ClipMap*;
    struct Bone {
        Ref<Transform> transform;
        Vector3 restPosition{0.f}, restScale{1.f};
        Quaternion restRotation{1, 0, 0, 0};
        // Accumulation of the layer being sampled, then the pose of the frame.
        Vector3 accP{0.f}, accS{0.f};
        Vector4 accQ{0.f};
        float wP = 0, wQ = 0, wS = 0;
        Vector3 outP{0.f}, outS{1.f};
        Quaternion outQ{1, 0, 0, 0};
        bool setP = false, setQ = false, setS = false;
    };
    struct Motion {
        int slot = -1;
        float weight = 0.f;
    };
    struct IKGoal {
        Vector3 position{0.f};
        Quaternion rotation{1, 0, 0, 0};
        float positionWeight = 0.f, rotationWeight = 0.f;
    };

    bool Ready() const;  // sets up on first use or after the controller changed
    void Setup();
    void BindSlot(int slot);
    void SyncBones();  // takes up bones the shared binding gained since
    int Param(std::string_view name, AnimatorParameterType type) const;
    bool FirstWarning(std::string_view key) const;  // true once per key
    float SlotLength(int slot) const;

    int Motions(const AnimatorState& s, Motion out[2]) const;
    float StateLength(const AnimatorState& s) const;
    bool SlotLoops(const AnimatorState& s) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    void Enter(int layer, int state, float normalizedTime);
    void Leave(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    bool ExitTimeReached(const AnimatorTransition& t, const Playing& p, bool loop) const;
    void UpdateLayer(int layer, float dt);
    void AdvanceState(int layer, Playing& p, float weight, float dt);
    void QueueEvents(int slot, float from, float to, bool inclusive);
    void AddRootMotion(int slot, float from, float to, float weight);
    void SampleLayer(int layer);
    void SampleState(int layer, const Playing& p, float weight);
    void WritePose();
    bool ApplyRootMotion();  // false when an OnAnimatorMove destroyed this object
    void RunIK();
    void UndoIK();

    std::shared_ptr<AnimatorController> bound_;  // the controller the runtime state was built for
    std::shared_ptr<AnimatorBinding> binding_;   // bound_ on this rig, shared with its other users
    std::vector<ParamRun> params_;
    std::vector<LayerRun> layers_;
    std::vector<SlotRun> slots_;
    std::vector<Bone> bones_;
    std::vector<Ref<Transform>> subtree_;  // the object and its descendants, depth first (the binding's nodes)
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
    std::vector<std::pair<int, int>> stateBehaviours_;  // per state (layers in order): [begin, end)
    std::vector<int> layerStateBase_;
    int rootBone_ = -1;
    std::array<Ref<Transform>, size_t(HumanBodyBones::LastBone)> humanBones_;
    std::array<IKGoal, 2> ik_;
    // The arm pose before the last IK solve, put back before the next frame's pose so a solve
    // never outlives the pass that asked for it (bones no clip animates would keep it otherwise).
    struct IKUndo {
        std::array<Ref<Transform>, 3> bones;
        std::array<Quaternion, 3> local;
        bool pending = false;
    };
    std::array<IKUndo, 2> ikUndo_;
    Vector3 deltaPosition_{0.f};
    Quaternion deltaRotation_{1, 0, 0, 0};
    float rootYaw_ = 0.f;  // degrees of this frame's root-motion turn, about the root's parent up
    std::vector<const AnimationEvent*> events_;  // crossed this frame, pending dispatch (point into bound_)
    Vector3 deltaLocal_{0.f};  // this frame's root motion in the root node's parent space
    bool animating_ = false;   // inside Animate: a controller swap waits for the next frame
    mutable std::vector<std::string> warned_;
};

}  // namespace engine

ENUM_NAMES(engine::AvatarIKGoal, LeftHand, RightHand)
ENUM_NAMES(engine::AnimatorUpdateMode, Normal, AnimatePhysics)
