// Steady particles, trails and lines allocate nothing per frame, once their buffers have grown; nor
// do animated skinned meshes, their posed bounds and CPU-skinned copies.

#include "AllocationCounter.h"
#include "RenderTestScene.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {
// Shared by the tests below and created paused, so that start-up and scene building are not
// counted. Each test resets and resumes it around its measured frames, then pauses it before the
// checks.
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

namespace render_test {
namespace {

using namespace engine;

// Circles at radius 2 and height 1, at 3 radians a second, so the trail on the same object keeps
// gaining new points while old ones expire.
class Spin : public Component {
public:
    void Update() override {
        float t = float(Time::time);
        transform().SetPosition({std::cos(t * 3.f) * 2.f, 1.f, std::sin(t * 3.f) * 2.f});
    }
    FIELDS(Spin)
};

class Hits : public Component {
public:
    int count = 0;
    // Kept between calls and reserved in Awake, so that the test's own list does not allocate
    // during the measured frames.
    std::vector<ParticleCollisionEvent> events;
    void Awake() override { events.reserve(64); }
    void OnParticleCollision(GameObject& other) override {
        ++count;
        if (auto* ps = GetComponent<ParticleSystem>()) ps->GetCollisionEvents(other, events);
    }
    FIELDS(Hits)
};

TEST_F(RenderTest, SteadyParticlesTrailsAndLinesAllocateNothing) {
    GameObject* wall = Make("Wall", {0, 0, 6});
    wall->layer = 10;
    wall->AddComponent<BoxCollider>()->SetSize({20, 20, 1});
    GameObject* gun = Make("Gun");
    gun->SetActive(false);
    auto* ps = gun->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 40.f;
    // Ten particles at 0.5 s and ten more 0.2 s later, on top of the steady 40 a second.
    ps->emission.bursts = {{0.5f, 10, 2, 0.2f}};
    ps->duration = 1.f;
    // The wall's near face is 5.5 units away, so particles get there in about half a second, well
    // within their one-second life.
    ps->startSpeed = 12.f;
    ps->startLifetime = 1.f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->sizeOverLifetime = ps->colorOverLifetime = true;
    ps->gravityModifier = 0.3f;
    ps->collision.enabled = true;
    // The mask has one bit per layer: bit 10 matches the wall's layer 10.
    ps->collision.collidesWith = 1 << 10;
    auto* hits = gun->AddComponent<Hits>();
    gun->SetActive(true);
    GameObject* sword = Make("Sword");
    sword->AddComponent<Spin>();
    sword->AddComponent<TrailRenderer>()->time = 0.3f;
    auto* line = Make("Aim")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);

    RunFor(3.f);  // buffers reach their steady sizes
    g_counter.Reset();
    g_counter.Resume();
    for (int i = 0; i < 120; ++i) {
        // Moving the end point each frame gives the line changed geometry to draw, so reuse of an
        // unchanged line cannot hide an allocation.
        line->SetPosition(1, sword->transform().position());
        Step();
    }
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    // Without hits and live particles, a count of zero would prove nothing about the collision
    // path.
    EXPECT_GT(hits->count, 0) << "the particles did reach the wall";
    EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(RenderTest, AnimatedSkinnedMeshesAllocateNothing) {
    RegisterAnimationTypes();
    auto model = Assets::Load<Model>("models/Bender.gltf");
    auto controller = AnimatorController::FromJson(R"({"clips": {"Sway": {"path": "models/Bender.gltf#Sway", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Sway", "clip": "Sway"}]}]})");
    std::vector<SkinnedMeshRenderer*> herd;
    for (int i = 0; i < 8; ++i) {
        GameObject* root = model->Instantiate(scene());
        root->transform().SetPosition({float(i) * 2.f, 0, 0});
        auto* a = root->AddComponent<Animator>();
        a->controller = controller;
        // Speeds run from 0.7 to 1.4, so the eight copies drift into different poses.
        a->speed = 0.7f + 0.1f * float(i);
        herd.push_back(root->GetComponentInChildren<SkinnedMeshRenderer>());
    }
    // Declared outside the frame function so that their capacity is reused; inside it, they would
    // allocate on every call.
    std::vector<Vector3> positions, normals;
    Bounds b;
    float reach = 0.f;
    auto frame = [&] {
        Step();
        for (SkinnedMeshRenderer* r : herd) {
            // A failed ASSERT returns from the lambda only, so the frames after it still run.
            ASSERT_TRUE(r->WorldBounds(b));
            r->SkinVertices(positions, &normals);
            reach = std::max(reach, b.extents.x);
        }
    };
    // Warm-up: buffers grow here, before counting starts.
    for (int i = 0; i < 30; ++i) frame();
    g_counter.Reset();
    g_counter.Resume();
    for (int i = 0; i < 120; ++i) frame();
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    EXPECT_EQ(positions.size(), herd[0]->mesh->vertices.size());
    EXPECT_GT(reach, 0.6f) << "the herd swayed out of its upright width";
}

}  // namespace
}  // namespace render_test
