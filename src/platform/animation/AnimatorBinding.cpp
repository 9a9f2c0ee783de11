/*
 * Matches the node names of one rig against a controller's layer masks, avatar and clips, and
 * keeps the answers as indices. Describe flattens the transform tree into a Shape, and For looks
 * that shape up among the controller's bindings before it builds a new one. A build runs in a
 * fixed order, because later stages read what earlier ones filled: nodes by name, layer masks,
 * root and human bones, then clip maps. Map can be called again for a further clip and appends to
 * the same bone tables, which all holders of the binding share.
 */
#include "platform/animation/AnimatorBinding.h"

#include <cmath>
#include <functional>

#include "platform/animation/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {

// Heading of the rotated forward axis in degrees: 0 while it still points along +Z, 90 when it is
// turned to +X. The height f.y is ignored.
float YawOf(const Quaternion& q) {
    Vector3 f = q * Vector3(0, 0, 1);
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

}  // namespace

AnimatorBinding::Shape AnimatorBinding::Describe(Transform& root, std::vector<Transform*>& nodes) {
    Shape shape;
    nodes.clear();
    struct Open {
        Transform* t;
        int parent;
    };
    // A node gets its index when it is popped, after its parent, so a parent's index is always
    // smaller than its children's. The mask walk in For relies on that.
    std::vector<Open> stack{{&root, -1}};
    std::hash<std::string> hashName;
    size_t h = 1469598103934665603ull;
    while (!stack.empty()) {
        Open o = stack.back();
        stack.pop_back();
        int index = int(nodes.size());
        nodes.push_back(o.t);
        // The animated object's own name is left out: spawned copies are often numbered.
        shape.names.push_back(index == 0 ? std::string() : o.t->gameObject().name);
        shape.parents.push_back(o.parent);
        h = (h ^ hashName(shape.names.back())) * 1099511628211ull;
        // The + 1 turns the first node's parent of -1 into 0. The hash is only a quick first test:
        // Shape's operator== still compares parents and names.
        h = (h ^ size_t(o.parent + 1)) * 1099511628211ull;
        const auto& kids = o.t->children();
        // Pushed in reverse so that the first child is popped first. Children A (with a child A1)
        // and B give the parents -1, 0, 1, 0.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, index});
    }
    shape.hash = h;
    return shape;
}

std::shared_ptr<AnimatorBinding> AnimatorBinding::For(const AnimatorController& c, const std::shared_ptr<Avatar>& avatar,
                                                      Shape&& shape, const std::string& rootName) {
    // Avatars made in code rather than loaded are equal by what they name.
    auto sameAvatar = [&](const std::shared_ptr<Avatar>& other) {
        if (other == avatar) return true;
        return other && avatar && other->root == avatar->root && other->bones == avatar->bones;
    };
    // On a hit nothing is rebuilt, so the mask warnings below are logged once per binding, not
    // once per animator.
    for (const auto& b : c.bindings)
        if (b->shape_ == shape && sameAvatar(b->avatar_)) return b;

    auto b = std::make_shared<AnimatorBinding>();
    b->avatar_ = avatar;
    b->shape_ = std::move(shape);
    const size_t n = b->shape_.names.size();
    // Clips, masks and the avatar name nodes below the animated object, never the object itself
    // (its motion is root motion); the first node of a name wins.
    for (size_t i = 1; i < n; ++i) b->nodeByName_.emplace(b->shape_.names[i], int(i));
    b->nodeBone_.assign(n, -1);

    // Layer masks: a layer without one drives every node.
    b->nodeLayers_.assign(n, 0u);
    for (size_t l = 0; l < c.layers.size(); ++l) {
        const AnimatorLayer& layer = c.layers[l];
        // The loader refuses more than 32 layers, which keeps this shift inside the 32-bit masks.
        const uint32_t bit = 1u << l;
        if (!layer.masked) {
            for (auto& m : b->nodeLayers_) m |= bit;
            continue;
        }
        auto missing = [&](const std::string& name) {
            Log::Warning("layer \"" + layer.name + "\": the mask names \"" + name + "\", which the rig below \"" +
                         rootName + "\" lacks");
        };
        for (const auto& name : layer.maskNodes) {
            int node = b->NodeNamed(name);
            if (node < 0) missing(name);
            else b->nodeLayers_[size_t(node)] |= bit;
        }
        for (const auto& name : layer.maskTrees) {
            int top = b->NodeNamed(name);
            if (top < 0) {
                missing(name);
                continue;
            }
            // Depth first: the subtree of `top` is the run of nodes after it whose chain reaches it.
            b->nodeLayers_[size_t(top)] |= bit;
            // With parents -1, 0, 1, 0 and top 1, node 2 climbs to 1 and is taken; node 3 climbs
            // to 0, which ends the run.
            for (size_t i = size_t(top) + 1; i < n; ++i) {
                int p = b->shape_.parents[i];
                while (p > top) p = b->shape_.parents[size_t(p)];
                if (p != top) break;
                b->nodeLayers_[i] |= bit;
            }
        }
    }

    b->humanNodes_.assign(size_t(HumanBodyBones::LastBone), -1);
    if (avatar) {
        // Must come before the clips are mapped: Map recognises root channels by comparing with
        // rootBone_.
        int root = b->NodeNamed(avatar->root);
        if (root >= 0) b->rootBone_ = b->BoneOfNode(root);
        for (size_t h = 0; h < b->humanNodes_.size(); ++h) b->humanNodes_[h] = b->NodeNamed(avatar->bones[h]);
    }
    for (const auto& slot : c.clips) b->Map(slot.clip);
    c.bindings.push_back(b);
    return b;
}

int AnimatorBinding::NodeNamed(const std::string& name) const {
    // Without this an unset avatar bone could match a node whose name is empty.
    if (name.empty()) return -1;
    auto it = nodeByName_.find(name);
    return it == nodeByName_.end() ? -1 : it->second;
}

// Copies the node's layer bits when the bone is made, so the masks must be complete before the
// first call.
int AnimatorBinding::BoneOfNode(int node) {
    int& bone = nodeBone_[size_t(node)];
    if (bone < 0) {
        bone = int(boneNodes_.size());
        boneNodes_.push_back(node);
        boneLayers_.push_back(nodeLayers_[size_t(node)]);
    }
    return bone;
}

const AnimatorBinding::ClipMap* AnimatorBinding::Map(const std::shared_ptr<AnimationClip>& clip) {
    if (!clip) return nullptr;
    for (const auto& m : maps_)
        if (m->clip == clip) return m.get();
    auto m = std::make_unique<ClipMap>();
    m->clip = clip;
    for (size_t ci = 0; ci < clip->channels.size(); ++ci) {
        const auto& ch = clip->channels[ci];
        int node = NodeNamed(ch.node);
        int bone = node >= 0 ? BoneOfNode(node) : -1;
        m->bones.push_back(bone);
        Vector4 ref(0.f);
        if (ch.path == AnimationClip::Path::Rotation) {
            Quaternion q = ch.SampleRotation(0.f);
            ref = {q.x, q.y, q.z, q.w};
        } else {
            ref = Vector4(ch.SampleVector(0.f), 0.f);
        }
        m->reference.push_back(ref);
        // The first test matters when there is no root: rootBone_ is then -1 too and would match
        // channels the rig lacks.
        if (bone < 0 || bone != rootBone_) continue;
        if (ch.path == AnimationClip::Path::Translation) {
            m->rootT = int(ci);
            m->rootStart = ch.SampleVector(0.f);
        } else if (ch.path == AnimationClip::Path::Rotation) {
            m->rootR = int(ci);
            m->rootStartYaw = YawOf(ch.SampleRotation(0.f));
        }
    }
    maps_.push_back(std::move(m));
    return maps_.back().get();
}

}  // namespace engine
