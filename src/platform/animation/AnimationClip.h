// Keyframed node motion read from a glTF 2.0 animation: translation, rotation and scale channels
// by node name. Sampled by the Animator in the frame's animation phase; immutable once loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class AnimationClip {
public:
    enum class Path { Translation, Rotation, Scale };
    enum class Interpolation { Linear, Step, CubicSpline };

    struct Channel {
        std::string node;  // name of the animated node (bone)
        Path path = Path::Translation;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<float> times;   // seconds, ascending
        std::vector<float> values;  // per key: 3 floats (xyz) or 4 (quaternion xyzw); CubicSpline
                                    // stores in-tangent, value, out-tangent per key
        int timesGroup = -1;  // channels of a clip with equal `times` share a group (set by
                              // ComputeLength); -1: shares with none
        int width() const { return path == Path::Rotation ? 4 : 3; }

        // Where clip time t falls among the keys; channels of one group can share it.
        struct Cursor {
            size_t key = 0;       // the key at or before t
            float u = 0.f;        // 0..1 towards the next key
            float span = 0.f;     // seconds to the next key
            bool between = false; // false: t is at or past an end, hold `key`
        };
        Cursor Locate(float t) const;
        // The channel's value at clip time t (seconds), held at the ends.
        Vector3 SampleVector(float t) const { return SampleVector(Locate(t)); }
        Quaternion SampleRotation(float t) const { return SampleRotation(Locate(t)); }
        Vector3 SampleVector(const Cursor& c) const;
        Quaternion SampleRotation(const Cursor& c) const;  // linear and step keys must be unit quaternions
        void NormalizeKeys();  // makes rotation keys unit length (a zero key becomes identity)
    };

    std::string name;
    float length = 0.f;  // seconds, >= 0: the last key time of any channel
    std::vector<Channel> channels;

    // Index of the channel animating `node` along `path`, or -1.
    int FindChannel(const std::string& node, Path path) const;
    // Recomputes `length` and the channels' time groups (after building a clip in code).
    void ComputeLength();

    // Reads the animation named `animation` (empty: the file's first) from a .gltf or .glb file.
    // Throws ContentError with the reason when the file or the animation is missing or malformed.
    static std::shared_ptr<AnimationClip> LoadGltf(const std::string& fullPath, const std::string& animation);
};

}  // namespace engine
