/*
 * Folds the loaded scenes into one running 64-bit hash per frame and writes it as a line of text.
 * Record does nothing until Open has succeeded, then takes hash and object count from one
 * StateHash pass, which reads the engine without changing it. The order of scenes and objects
 * counts: the same objects visited in another order give another hash.
 */
#include "FrameTrace.h"

#include <cinttypes>
#include <cstring>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace app {
namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        // XOR before multiply is the FNV-1a order; unsigned overflow wraps modulo 2^64.
        h ^= p[i];
        h *= kFnvPrime;
    }
}

// The value's raw bytes are hashed, so pass types without padding; 0.0 and -0.0 hash differently.
template <class T>
void Mix(uint64_t& h, const T& value) {
    Mix(h, &value, sizeof value);
}

}  // namespace

FrameTrace::~FrameTrace() {
    if (file_) std::fclose(file_);
}

bool FrameTrace::Open(const std::string& path, std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) error = "--trace " + path + ": " + std::strerror(errno);
    return file_ != nullptr;
}

uint64_t FrameTrace::StateHash(size_t* objects) {
    engine::Engine& e = engine::Engine::Current();
    uint64_t h = kFnvOffset;
    size_t count = 0;
    for (const engine::Scene* s : e.scenes().loaded())
        for (const engine::GameObject* g : s->objects()) {
            Mix(h, g->creationSerial());
            const bool active = g->activeInHierarchy();
            Mix(h, active);
            const engine::Vector3 p = g->transform().position();
            const engine::Quaternion q = g->transform().rotation();
            // Copied to a plain array so that exactly 28 bytes go in, whatever the vector types'
            // layout.
            const float f[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            Mix(h, f);
            ++count;
        }
    // The generator's next number stands for its whole state; drawn from a copy, so nothing changes.
    std::mt19937_64 next = e.randomGenerator();
    Mix(h, next());
    if (objects) *objects = count;
    return h;
}

void FrameTrace::Record() {
    if (!file_) return;
    size_t objects = 0;
    const uint64_t h = StateHash(&objects);
    const engine::Scene* scene = engine::Engine::Current().scenes().activeScene();
    std::fprintf(file_, "%lld %.4f %s %zu %016" PRIx64 "\n", engine::Time::frameCount, engine::Time::unscaledTime,
                 scene ? scene->name().c_str() : "-", objects, h);
}

}  // namespace app
