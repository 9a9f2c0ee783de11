// Shared set-up of the animation tests: an engine on the animation fixtures, the arm rig built as
// scene objects, controllers from JSON text and clips built in code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TestKit.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/Avatar.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace animtest {

using namespace engine;

inline constexpr float kFrame = 1.f / 60.f;

// The engine of one test, with the animation loaders registered and the fixtures as content.
class AnimEngine : public testkit::TestEngine {
public:
    AnimEngine() : testkit::TestEngine(testkit::FixturePath("animation")) {
        static bool registered = false;
        if (!registered) {
            RegisterAnimationTypes();
            registered = true;
        }
        Assets::ClearCache();
        Time::timeScale = 1.f;
    }
    ~AnimEngine() { Time::timeScale = 1.f; }
};

// The rig of models/Rig.gltf as objects: Character / Hips / Spine / UpperArm.L / LowerArm.L / Hand.L.
struct Rig {
    GameObject* character = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* upperArm = nullptr;
    Transform* lowerArm = nullptr;
    Transform* hand = nullptr;
    Animator* animator = nullptr;
};

inline Rig MakeRig(Scene& scene, std::shared_ptr<AnimatorController> controller, const std::string& name = "Character") {
    Rig r;
    r.character = scene.CreateObject(name);
    auto child = [&](const char* n, Transform* parent, Vector3 p) {
        Transform* t = &scene.CreateObject(n, parent)->transform();
        t->SetLocalPosition(p);
        return t;
    };
    r.hips = child("Hips", &r.character->transform(), {0, 1, 0});
    r.spine = child("Spine", r.hips, {0, 0.2f, 0});
    r.upperArm = child("UpperArm.L", r.spine, {0.2f, 0.1f, 0});
    r.lowerArm = child("LowerArm.L", r.upperArm, {0.3f, 0, 0});
    r.hand = child("Hand.L", r.lowerArm, {0.3f, 0, 0});
    auto avatar = std::make_shared<Avatar>();
    avatar->root = "Hips";
    avatar->bones[size_t(HumanBodyBones::LeftUpperArm)] = "UpperArm.L";
    avatar->bones[size_t(HumanBodyBones::LeftLowerArm)] = "LowerArm.L";
    avatar->bones[size_t(HumanBodyBones::LeftHand)] = "Hand.L";
    r.animator = r.character->AddComponent<Animator>();
    r.animator->avatar = avatar;
    r.animator->controller = std::move(controller);
    return r;
}

inline std::shared_ptr<AnimatorController> Controller(const std::string& json) {
    return AnimatorController::FromJson(json);
}

// A clip that holds one node's rotation about `axis` at `degrees` for `length` seconds,
// registered under `path` so controllers can name it.
inline std::shared_ptr<AnimationClip> HoldRotation(const std::string& path, const std::string& node, Vector3 axis,
                                                   float degrees, float length = 1.f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = path;
    AnimationClip::Channel ch;
    ch.node = node;
    ch.path = AnimationClip::Path::Rotation;
    ch.times = {0.f, length};
    Quaternion q = Quat::AngleAxis(degrees, axis);
    for (int k = 0; k < 2; ++k) ch.values.insert(ch.values.end(), {q.x, q.y, q.z, q.w});
    clip->channels.push_back(ch);
    clip->ComputeLength();
    Assets::Put<AnimationClip>(path, clip);
    return clip;
}

// Degrees of rotation about Y of a local rotation (the arm's swing in the tests).
inline float YawDegrees(const Quaternion& q) {
    Vector3 f = q * Vector3(1, 0, 0);
    return -std::atan2(f.z, f.x) * Mathf::Rad2Deg;
}

}  // namespace animtest
