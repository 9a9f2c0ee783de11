// How one controller's clips, avatar and layer masks meet one rig, the tree of named nodes below an
// Animator. Worked out by the first Animator on such a rig, in its set-up, and shared by every later
// one with the same controller, avatar and rig shape: a spawned character matches no names. It only
// grows when a clip it has not met (an override) is bound; bones are appended, never reordered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Avatar.h"
#include "platform/core/Math.h"

namespace engine {

class AnimatorController;
class Transform;

class AnimatorBinding {
public:
    // The nodes below an Animator: its own object first (index 0, its name left out), then its
    // descendants depth first, children in order. Two rigs of one shape bind alike.
    struct Shape {
        std::vector<std::string> names;
        std::vector<int> parents;  // index of each node's parent, -1 for node 0
        size_t hash = 0;
        bool operator==(const Shape& o) const { return hash == o.hash && parents == o.parents && names == o.names; }
    };
    // Walks the tree below `root` into `nodes` (same order as the shape) and describes it.
    static Shape Describe(Transform& root, std::vector<Transform*>& nodes);

    // One clip on this rig.
    struct ClipMap {
        std::shared_ptr<AnimationClip> clip;
        std::vector<int> bones;          // bone index per channel, -1 where the rig has no such node
        std::vector<Vector4> reference;  // per channel, its value at clip time 0 (xyz, or a quaternion
                                         // xyzw): the pose an additive layer adds the difference from
        int rootT = -1, rootR = -1;      // channels of the root-motion root
        Vector3 rootStart{0.f};          // root translation at clip time 0
        float rootStartYaw = 0.f;        // degrees
    };

    // The binding of `controller` and `avatar` (may be null) to a rig of `shape`: one made before
    // for the same three, or a new one kept by the controller. `objectName` names the animated
    // object in warnings about the rig.
    static std::shared_ptr<AnimatorBinding> For(const AnimatorController& controller,
                                                const std::shared_ptr<Avatar>& avatar, Shape&& shape,
                                                const std::string& objectName);

    const Shape& shape() const { return shape_; }
    int boneCount() const { return int(boneNodes_.size()); }
    int boneNode(int bone) const { return boneNodes_[size_t(bone)]; }  // node index of a bone
    // Bit l set: layer l drives the bone (its mask names it, or the layer has no mask).
    uint32_t boneLayers(int bone) const { return boneLayers_[size_t(bone)]; }
    int rootBone() const { return rootBone_; }  // -1: no root-motion root
    int humanNode(HumanBodyBones b) const { return humanNodes_[size_t(b)]; }  // node index, or -1
    // The channel map of `clip` (null: none); made the first time the clip is met here.
    const ClipMap* Map(const std::shared_ptr<AnimationClip>& clip);

private:
    int NodeNamed(const std::string& name) const;
    int BoneOfNode(int node);  // appends a bone for the node when it has none yet

    std::shared_ptr<Avatar> avatar_;
    Shape shape_;
    std::unordered_map<std::string, int> nodeByName_;  // first node of each name, depth first
    std::vector<uint32_t> nodeLayers_;                 // per node: the layers whose masks let it through
    std::vector<int> nodeBone_;                        // per node: its bone, or -1
    std::vector<int> boneNodes_;
    std::vector<uint32_t> boneLayers_;
    int rootBone_ = -1;
    std::vector<int> humanNodes_;
    std::vector<std::unique_ptr<ClipMap>> maps_;  // stable addresses: animators keep pointers
};

}  // namespace engine
