// Cost of the animation phase: 200 animators on 20-bone rigs, each blending a walk/idle tree by a
// damped float, crossing events and cross-fading into an attack now and then. Reports µs per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

using namespace engine;

namespace {

constexpr int kBones = 20;
constexpr int kKeys = 31;  // a key every 1/30 s of a one-second clip

std::string BoneName(int i) { return "Bone" + std::to_string(i); }

// A clip that turns every bone a little about its own axis and moves the first bone forward.
std::shared_ptr<AnimationClip> MakeClip(const std::string& path, float amplitude, float travel) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = path;
    for (int b = 0; b < kBones; ++b) {
        AnimationClip::Channel ch;
        ch.node = BoneName(b);
        ch.path = AnimationClip::Path::Rotation;
        for (int k = 0; k < kKeys; ++k) {
            float t = float(k) / (kKeys - 1);
            ch.times.push_back(t);
            Quaternion q = Quat::AngleAxis(amplitude * std::sin(6.2831853f * t + b), {float(b % 3 == 0), float(b % 3 == 1), float(b % 3 == 2)});
            ch.values.insert(ch.values.end(), {q.x, q.y, q.z, q.w});
        }
        clip->channels.push_back(ch);
    }
    AnimationClip::Channel root;
    root.node = BoneName(0);
    root.times = {0.f, 1.f};
    root.values = {0, 1, 0, 0, 1, travel};
    clip->channels.push_back(root);
    clip->ComputeLength();
    Assets::Put<AnimationClip>(path, clip);
    return clip;
}

class Footsteps : public Component {
public:
    int steps = 0;
    void Step() { ++steps; }
    FIELDS(Footsteps)
    METHODS(Footsteps, Step)
};

struct World {
    Engine engine;
    Scene* scene = nullptr;
    std::vector<Animator*> animators;

    World() : engine(EngineConfig{}) {
        Log::SetStderr(false);
        scene = &engine.scenes().CreateScene("Bench");
        MakeClip("bench/Idle", 5.f, 0.f);
        MakeClip("bench/Walk", 25.f, 1.5f);
        MakeClip("bench/Attack", 60.f, 0.2f);
        auto controller = AnimatorController::FromJson(R"({
          "parameters": [{"name": "Forward", "type": "float"}, {"name": "Attack", "type": "trigger"}],
          "clips": {"Idle": {"path": "bench/Idle", "loop": true},
                    "Walk": {"path": "bench/Walk", "loop": true,
                             "events": [{"time": 0.25, "function": "Step"}, {"time": 0.75, "function": "Step"}]},
                    "Attack": {"path": "bench/Attack"}},
          "layers": [{"name": "Base Layer", "states": [
            {"name": "Move", "blendTree": {"parameter": "Forward",
               "motions": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]},
             "transitions": [{"to": "Attack", "duration": 0.15, "conditions": [{"parameter": "Attack", "mode": "If"}]}]},
            {"name": "Attack", "clip": "Attack",
             "transitions": [{"to": "Move", "hasExitTime": true, "exitTime": 0.9, "duration": 0.2}]}]}]})");
        auto avatar = std::make_shared<Avatar>();
        avatar->root = BoneName(0);
        for (int i = 0; i < 200; ++i) {
            GameObject* g = scene->CreateObject("Enemy" + std::to_string(i));
            g->transform().SetPosition({float(i % 20) * 2.f, 0, float(i / 20) * 2.f});
            // A spine of 8 bones with two 6-bone limbs hanging off its middle.
            std::vector<Transform*> bones;
            for (int b = 0; b < kBones; ++b) {
                Transform* parent = b == 0 ? &g->transform() : b == 8 || b == 14 ? bones[4] : bones[b - 1];
                Transform* t = &scene->CreateObject(BoneName(b), parent)->transform();
                t->SetLocalPosition({b >= 8 ? 0.1f : 0.f, 0.15f, 0.f});
                bones.push_back(t);
            }
            auto* a = g->AddComponent<Animator>();
            a->controller = controller;
            a->avatar = avatar;
            a->applyRootMotion = true;
            g->AddComponent<Footsteps>();
            animators.push_back(a);
        }
        for (int f = 0; f < 120; ++f) Step(f);  // warm-up: set-up, first transitions
    }
    void Step(long frame) {
        for (size_t i = 0; i < animators.size(); ++i) {
            float target = ((frame / 90 + long(i)) % 2) ? 1.f : 0.2f;
            animators[i]->SetFloat("Forward", target, 0.1f, 1.f / 60.f);
            if ((frame + long(i) * 7) % 150 == 0) animators[i]->SetTrigger("Attack");
        }
    }
};

World& TheWorld() {
    static World w;
    return w;
}

// Only the animation phase, as the engine runs it.
void BM_AnimationPhase200x20(benchmark::State& state) {
    World& w = TheWorld();
    auto& system = w.scene->GetService<AnimationSystem>();
    long frame = 1000;
    for (auto _ : state) {
        w.Step(frame++);
        system.Animate(1.f / 60.f);
    }
    state.counters["animators"] = double(system.count());
}
BENCHMARK(BM_AnimationPhase200x20)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the same scene (animation is nearly all of it).
void BM_FullFrame200x20(benchmark::State& state) {
    World& w = TheWorld();
    long frame = 5000;
    for (auto _ : state) {
        w.Step(frame++);
        w.engine.Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_FullFrame200x20)->Unit(benchmark::kMicrosecond);

// Set-up of 200 animators on fresh copies of the rig: what spawning a wave of characters pays in
// the first animation phase (binding clips, avatar and layers to the bones). Reports µs per wave.
void BM_SetUp200x20(benchmark::State& state) {
    World& w = TheWorld();
    Animator* model = w.animators.front();
    std::vector<Animator*> wave;
    for (auto _ : state) {
        state.PauseTiming();
        Scene& scene = *w.scene;
        wave.clear();
        for (int i = 0; i < 200; ++i) {
            GameObject* g = scene.CreateObject("Spawned");
            std::vector<Transform*> bones;
            for (int b = 0; b < kBones; ++b) {
                Transform* parent = b == 0 ? &g->transform() : b == 8 || b == 14 ? bones[4] : bones[b - 1];
                bones.push_back(&scene.CreateObject(BoneName(b), parent)->transform());
            }
            auto* a = g->AddComponent<Animator>();
            a->controller = model->controller;
            a->avatar = model->avatar;
            wave.push_back(a);
        }
        state.ResumeTiming();
        for (Animator* a : wave) a->Animate(1.f / 60.f);
        state.PauseTiming();
        for (Animator* a : wave) DestroyImmediate(&a->gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetUp200x20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
