// A small level for navigation tests: an engine of its own (so two can share a data directory),
// one scene, helpers to lay out nav-mesh sources and agents, and fixed 1/60 s frames.
#pragma once

#include <memory>
#include <string>

#include "TestKit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSource.h"

namespace navtest {

class NavLevel {
public:
    explicit NavLevel(const std::string& dataDir, const std::string& sceneName = "Level") {
        engine::EngineConfig cfg;
        cfg.contentDir = testkit::RepoContentDir();
        cfg.dataDir = dataDir;
        engine_ = std::make_unique<engine::Engine>(cfg);
        engine_->scenes().CreateScene(sceneName);
    }

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return *engine_->scenes().activeScene(); }
    engine::NavMesh& nav() { return scene().GetService<engine::NavMesh>(); }

    // A box of nav-mesh geometry centred at `center`.
    engine::GameObject* Block(const std::string& name, engine::Vector3 center, engine::Vector3 size,
                              engine::NavArea area = engine::NavArea::Walkable) {
        engine::GameObject* g = scene().CreateObject(name);
        g->transform().SetPosition(center);
        auto* s = g->AddComponent<engine::NavMeshSource>();
        s->size = size;
        s->area = area;
        return g;
    }
    // Flat walkable ground, top face at y = 0, spanning -half..half on x and z.
    engine::GameObject* Ground(float half) { return Block("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }
    // A wall 4 units high standing on the ground.
    engine::GameObject* Wall(const std::string& name, engine::Vector3 footCenter, engine::Vector3 footSize) {
        return Block(name, footCenter + engine::Vector3(0, 2, 0), {footSize.x, 4, footSize.z},
                     engine::NavArea::NotWalkable);
    }
    engine::NavMeshAgent* Agent(const std::string& name, engine::Vector3 at) {
        engine::GameObject* g = scene().CreateObject(name);
        g->transform().SetPosition(at);
        return g->AddComponent<engine::NavMeshAgent>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1.f / 60.f);
    }
    // Frames until `done` holds or `seconds` have passed; true when it held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < int(seconds * 60.f); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

private:
    std::unique_ptr<engine::Engine> engine_;
};

inline float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    return glm::distance(engine::Vector3(a.x, 0, a.z), engine::Vector3(b.x, 0, b.z));
}

}  // namespace navtest
