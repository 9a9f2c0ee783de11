#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <tiny_gltf.h>

#include "platform/animation/GltfAccessor.h"
#include "platform/core/Assets.h"

namespace engine {

namespace {

// Index of the key at or before t (times non-empty, t inside the key range).
size_t KeyBefore(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return size_t(it - times.begin()) - 1;
}

// Hermite blend of glTF cubic-spline keys k and k+1 for component c of a w-wide value.
float CubicComponent(const AnimationClip::Channel& ch, size_t k, float u, float dt, int c) {
    const int w = ch.width();
    const float* a = &ch.values[(k * 3) * w];
    const float* b = &ch.values[((k + 1) * 3) * w];
    float p0 = a[w + c], m0 = a[2 * w + c] * dt;  // value and out-tangent of key k
    float p1 = b[w + c], m1 = b[c] * dt;           // value and in-tangent of key k+1
    float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 + (u3 - u2) * m1;
}

// The raw w-wide value of key k (the middle triple for cubic splines).
const float* KeyValue(const AnimationClip::Channel& ch, size_t k) {
    const int w = ch.width();
    return ch.interpolation == AnimationClip::Interpolation::CubicSpline ? &ch.values[(k * 3 + 1) * w]
                                                                        : &ch.values[k * w];
}

float ReadNormalized(const unsigned char* p, int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max(float(*reinterpret_cast<const int8_t*>(p)) / 127.f, -1.f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return float(*p) / 255.f;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, p, 2);
            return std::max(float(s) / 32767.f, -1.f);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return float(s) / 65535.f;
        }
        default: return 0.f;
    }
}

// An accessor without a buffer view reads as zeros, so nothing in the file bounds its count: more
// keys than this (hours of keys at 60 a second) are refused rather than allocated.
constexpr size_t kMaxKeysWithoutData = size_t(1) << 20;

// Reads an accessor of `components` numbers per element into out; throws on malformed data.
void ReadAccessor(const tinygltf::Model& model, int index, int components, std::vector<float>& out,
                  const std::string& where) {
    if (index < 0 || index >= int(model.accessors.size())) throw ContentError(where + ": no accessor " + std::to_string(index));
    const auto& acc = model.accessors[index];
    if (acc.sparse.isSparse) throw ContentError(where + ": sparse accessors are not supported");
    if (tinygltf::GetNumComponentsInType(acc.type) != components)
        throw ContentError(where + ": accessor " + std::to_string(index) + " has the wrong element type");
    bool floatData = acc.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    bool normalizedInts = acc.normalized && acc.componentType != TINYGLTF_COMPONENT_TYPE_INT &&
                          acc.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    if (!floatData && !normalizedInts)
        throw ContentError(where + ": accessor " + std::to_string(index) + " is neither float nor normalised");
    const int compSize = tinygltf::GetComponentSizeInBytes(acc.componentType);
    if (acc.bufferView < 0) {
        // All zeros by the format's rule; without bytes behind it the count is still the file's, so
        // it is held to what a clip's keys can reasonably be before anything is allocated for it.
        if (acc.count > kMaxKeysWithoutData)
            throw ContentError(where + ": accessor " + std::to_string(index) + " has no data for its count");
        out.assign(acc.count * components, 0.f);
        return;
    }
    size_t stride = 0;
    const unsigned char* bytes = GltfAccessorBytes(model, acc, size_t(compSize) * components, stride);
    if (!bytes) throw ContentError(where + ": accessor " + std::to_string(index) + " reads past its buffer");
    out.resize(acc.count * components);
    for (size_t e = 0; e < acc.count; ++e)
        for (int c = 0; c < components; ++c)
            out[e * components + c] = ReadNormalized(bytes + e * stride + c * compSize, acc.componentType);
}

bool SkipImages(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;  // clips never need the model's textures
}

}  // namespace

AnimationClip::Channel::Cursor AnimationClip::Channel::Locate(float t) const {
    Cursor c;
    if (t <= times.front()) return c;
    if (t >= times.back()) {
        c.key = times.size() - 1;
        return c;
    }
    c.key = KeyBefore(times, t);
    c.span = times[c.key + 1] - times[c.key];
    c.u = c.span > 0 ? (t - times[c.key]) / c.span : 0.f;
    c.between = true;
    return c;
}

Vector3 AnimationClip::Channel::SampleVector(const Cursor& c) const {
    const size_t k = c.key;
    if (!c.between || interpolation == Interpolation::Step) {
        const float* v = KeyValue(*this, k);
        return {v[0], v[1], v[2]};
    }
    const float u = c.u;
    if (interpolation == Interpolation::CubicSpline)
        return {CubicComponent(*this, k, u, c.span, 0), CubicComponent(*this, k, u, c.span, 1),
                CubicComponent(*this, k, u, c.span, 2)};
    const float* a = KeyValue(*this, k);
    const float* b = KeyValue(*this, k + 1);
    return {a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u};
}

Quaternion AnimationClip::Channel::SampleRotation(const Cursor& c) const {
    const size_t k = c.key;
    if (!c.between || interpolation == Interpolation::Step) {
        const float* v = KeyValue(*this, k);
        return glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
    }
    const float u = c.u;
    if (interpolation == Interpolation::CubicSpline) {
        Quaternion q(CubicComponent(*this, k, u, c.span, 3), CubicComponent(*this, k, u, c.span, 0),
                     CubicComponent(*this, k, u, c.span, 1), CubicComponent(*this, k, u, c.span, 2));
        float len = glm::length(q);
        return len > 0 ? q / len : Quat::Identity();
    }
    const float* ka = KeyValue(*this, k);
    const float* kb = KeyValue(*this, k + 1);
    Quaternion a(ka[3], ka[0], ka[1], ka[2]), b(kb[3], kb[0], kb[1], kb[2]);  // unit keys
    float d = glm::dot(a, b);
    if (d < 0.f) {
        b = -b;
        d = -d;
    }
    // Between keys less than ~36 degrees apart a normalised lerp stays within 0.06 degrees of the
    // spherical path (and is exact at the ends and the middle) for a fraction of its cost.
    if (d > 0.95f) return glm::normalize(a * (1.f - u) + b * u);
    return glm::normalize(glm::slerp(a, b, u));
}

void AnimationClip::Channel::NormalizeKeys() {
    for (size_t i = 0; i + 3 < values.size(); i += 4) {
        float len = std::sqrt(values[i] * values[i] + values[i + 1] * values[i + 1] + values[i + 2] * values[i + 2] +
                              values[i + 3] * values[i + 3]);
        if (len <= 0.f) {
            values[i] = values[i + 1] = values[i + 2] = 0.f;
            values[i + 3] = 1.f;
            continue;
        }
        for (int c = 0; c < 4; ++c) values[i + c] /= len;
    }
}

int AnimationClip::FindChannel(const std::string& node, Path path) const {
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].path == path && channels[i].node == node) return int(i);
    return -1;
}

void AnimationClip::ComputeLength() {
    length = 0.f;
    for (size_t i = 0; i < channels.size(); ++i) {
        auto& c = channels[i];
        if (!c.times.empty()) length = std::max(length, c.times.back());
        c.timesGroup = int(i);
        for (size_t j = 0; j < i; ++j)
            if (channels[j].times == c.times) {
                c.timesGroup = channels[j].timesGroup;
                break;
            }
    }
}

namespace {

// The glTF file clips were last read from. A controller's clips and a form's overrides name many
// clips of one file one after another; parsing the file once for all of them, rather than once per
// clip, is most of a scene's load time. Kept while the file on disk is unchanged.
struct ParsedFile {
    std::string path;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
    std::shared_ptr<const tinygltf::Model> model;
};

std::shared_ptr<const tinygltf::Model> ReadGltf(const std::string& fullPath) {
    static std::mutex lock;
    static ParsedFile last;
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(fullPath, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(fullPath, ec);
    std::lock_guard<std::mutex> hold(lock);
    if (!ec && last.path == fullPath && last.written == written && last.size == size) return last.model;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImages, nullptr);
    auto model = std::make_shared<tinygltf::Model>();
    std::string err, warn;
    bool binary = fullPath.size() >= 4 && fullPath.compare(fullPath.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(model.get(), &err, &warn, fullPath)
                     : loader.LoadASCIIFromFile(model.get(), &err, &warn, fullPath);
    if (!ok) {
        last = {};
        throw ContentError(err.empty() ? "cannot read the glTF file" : err);
    }
    last.path = ec ? std::string() : fullPath;  // a file whose date cannot be read is not kept
    last.written = written;
    last.size = size;
    last.model = std::move(model);
    return last.model;  // shared: a reader keeps its file while another thread reads the next
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::LoadGltf(const std::string& fullPath, const std::string& animation) {
    const std::shared_ptr<const tinygltf::Model> file = ReadGltf(fullPath);
    const tinygltf::Model& model = *file;

    const tinygltf::Animation* anim = nullptr;
    for (const auto& a : model.animations)
        if (animation.empty() || a.name == animation) {
            anim = &a;
            break;
        }
    if (!anim)
        throw ContentError(animation.empty() ? std::string("the file has no animation")
                                             : "no animation named \"" + animation + "\"");

    auto clip = std::make_shared<AnimationClip>();
    clip->name = anim->name;
    for (size_t ci = 0; ci < anim->channels.size(); ++ci) {
        const auto& ch = anim->channels[ci];
        std::string where = "animation \"" + anim->name + "\", channel " + std::to_string(ci);
        Channel out;
        if (ch.target_path == "translation") out.path = Path::Translation;
        else if (ch.target_path == "rotation") out.path = Path::Rotation;
        else if (ch.target_path == "scale") out.path = Path::Scale;
        else continue;  // morph weights: nothing a skeleton pose uses
        if (ch.target_node < 0 || ch.target_node >= int(model.nodes.size()))
            throw ContentError(where + ": no target node");
        out.node = model.nodes[ch.target_node].name;
        if (out.node.empty()) out.node = "node" + std::to_string(ch.target_node);
        if (ch.sampler < 0 || ch.sampler >= int(anim->samplers.size())) throw ContentError(where + ": no sampler");
        const auto& s = anim->samplers[ch.sampler];
        if (s.interpolation == "STEP") out.interpolation = Interpolation::Step;
        else if (s.interpolation == "CUBICSPLINE") out.interpolation = Interpolation::CubicSpline;
        else out.interpolation = Interpolation::Linear;
        ReadAccessor(model, s.input, 1, out.times, where);
        ReadAccessor(model, s.output, out.width(), out.values, where);
        size_t perKey = size_t(out.width()) * (out.interpolation == Interpolation::CubicSpline ? 3 : 1);
        if (out.times.empty() || out.values.size() != out.times.size() * perKey)
            throw ContentError(where + ": key times and values do not match");
        if (!std::is_sorted(out.times.begin(), out.times.end()))
            throw ContentError(where + ": key times are not ascending");
        // glTF is right-handed and models load mirrored in X (render/Model.cpp): clips follow, or
        // they would pose a loaded model's nodes back into glTF's space. Positions negate x,
        // rotations (x, y, z, w) negate y and z; tangents of cubic keys are mirrored the same way.
        if (out.path == Path::Translation)
            for (size_t k = 0; k < out.values.size(); k += 3) out.values[k] = -out.values[k];
        if (out.path == Path::Rotation)
            for (size_t k = 0; k < out.values.size(); k += 4) {
                out.values[k + 1] = -out.values[k + 1];
                out.values[k + 2] = -out.values[k + 2];
            }
        if (out.path == Path::Rotation && out.interpolation != Interpolation::CubicSpline) out.NormalizeKeys();
        clip->channels.push_back(std::move(out));
    }
    clip->ComputeLength();
    return clip;
}

}  // namespace engine
