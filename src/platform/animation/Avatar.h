// The rig description of a model: which node is the root-motion root and which nodes are the
// humanoid bones the hand IK works on. Loaded from JSON (content path, e.g. "rigs/Robot.json"):
//   {"root": "Hips", "bones": {"LeftUpperArm": "Arm.L", "LeftLowerArm": "Forearm.L", ...}}
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/Reflection.h"

namespace engine {

enum class HumanBodyBones {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LastBone
};

class Avatar {
public:
    // Node whose translation and yaw become root motion; empty: the clips carry no root motion.
    std::string root;
    // Node name of each humanoid bone; empty where the model has none.
    std::array<std::string, size_t(HumanBodyBones::LastBone)> bones;

    const std::string& BoneName(HumanBodyBones b) const { return bones[size_t(b)]; }

    // Parses the JSON text; throws ContentError naming the bad member.
    static std::shared_ptr<Avatar> FromJson(const std::string& text);
};

}  // namespace engine

ENUM_NAMES(engine::HumanBodyBones, Hips, Spine, Chest, Neck, Head, LeftUpperArm, LeftLowerArm, LeftHand,
           RightUpperArm, RightLowerArm, RightHand, LeftUpperLeg, LeftLowerLeg, LeftFoot, RightUpperLeg,
           RightLowerLeg, RightFoot)
