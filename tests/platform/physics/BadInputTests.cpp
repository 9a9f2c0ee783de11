/*
 * Gives physics shapes, positions, velocities, queries and settings it cannot use, and checks that
 * they are refused with a message while the rest carries on. The tests on bodies set up a scene,
 * step it and then count exact log lines; a count of 1 after several steps also shows that a
 * warning is not repeated. Unusable shapes share one table-driven test, and separate tests put a
 * bad value right and look for the collider with a ray or let its body move. The settings tests
 * look up layers by name and read small JSON files written to a temporary directory.
 */
#include <cmath>
#include <fstream>

#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class BadInputTest : public PhysicsTest {
protected:
    // Built after the PhysicsTest base, so messages from the base's constructor are not in it and
    // the exact line counts below cover the tests' own work.
    testkit::LogCapture log;
    // Casts straight down for 20 units, so from y = 10 it reaches y = -10. Triggers and all layers
    // are included, so a collider that was wrongly kept cannot go unnoticed for being a trigger.
    bool HitsAt(const Vector3& from) {
        RaycastHit hit;
        return world().Raycast(from, {0, -1, 0}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Collide);
    }
};

struct ShapeCase {
    // Names the game object and, through the last argument of the instantiation, the test case
    // too. It must therefore be unique in the table and use only characters that googletest
    // accepts in a test name.
    const char* object;
    std::function<void(GameObject&)> build;
    const char* warning;
};

class BadShapeTable : public BadInputTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BadShapeTable, IsRefusedWithAWarningNamingTheObject) {
    GameObject* g = Make(GetParam().object, {0, 0, 0});
    GetParam().build(*g);
    // Three steps, with one warning expected: a refused shape must not complain again on every
    // step.
    Step(3);
    EXPECT_EQ(log.Count(GetParam().warning), 1) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_FALSE(HitsAt({0, 10, 0}));
}

const float kNaN = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Cases, BadShapeTable,
    ::testing::Values(
        ShapeCase{"Crate", [](GameObject& g) { g.AddComponent<BoxCollider>()->SetSize({0, 1, 1}); },
                  "[warning] Physics: BoxCollider on \"Crate\": size (0, 1, 1) must be above 0 on every axis; the collider is left out"},
        ShapeCase{"Flat", [](GameObject& g) {
                      // The warning reports the size after scaling: a box of 1 x 1 x 1 under this
                      // scale becomes (1, 0, 1). A sound size on a flattened object is refused
                      // just the same.
                      g.transform().SetLocalScale({1, 0, 1});
                      g.AddComponent<BoxCollider>();
                  },
                  "[warning] Physics: BoxCollider on \"Flat\": size (1, 0, 1) must be above 0 on every axis; the collider is left out"},
        ShapeCase{"Ball", [](GameObject& g) { g.AddComponent<SphereCollider>()->SetRadius(-1.f); },
                  "[warning] Physics: SphereCollider on \"Ball\": radius -1 must be above 0; the collider is left out"},
        ShapeCase{"Pill", [](GameObject& g) { g.AddComponent<CapsuleCollider>()->SetHeight(0.f); },
                  "[warning] Physics: CapsuleCollider on \"Pill\": height 0 must be above 0; the collider is left out"},
        ShapeCase{"Sideways", [](GameObject& g) { g.AddComponent<CapsuleCollider>()->SetDirection(3); },
                  "[warning] Physics: CapsuleCollider on \"Sideways\": direction 3 must be 0 (X), 1 (Y) or 2 (Z); the collider is left out"},
        ShapeCase{"Lost", [](GameObject& g) { g.AddComponent<SphereCollider>()->SetCenter({0, kNaN, 0}); },
                  "[warning] Physics: SphereCollider on \"Lost\": center (0, nan, 0) is not finite; the collider is left out"},
        ShapeCase{"Ground", [](GameObject& g) {
                      // Three vertices allow the indices 0 to 2. One index past them empties the
                      // whole mesh, not just the triangle that uses it.
                      g.AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
                  },
                  "[warning] Physics: MeshCollider on \"Ground\": index 3 is past the 3 vertices; the mesh is left empty"}),
    [](const auto& info) { return std::string(info.param.object); });

TEST_F(BadInputTest, RefusedBoxWorksOnceItsSizeIsMended) {
    BoxCollider* box = Box("Crate", {0, 0, 0}, {1, -2, 1});
    Step();
    EXPECT_FALSE(HitsAt({0, 10, 0}));
    box->SetSize({1, 2, 1});
    // There is no step between the new size and the ray, so the setter itself has to bring the
    // collider back for queries.
    EXPECT_TRUE(HitsAt({0, 10, 0}));
    // The one line is the refusal of the size -2. Mending the box logs nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(BadInputTest, RefusedColliderOfABodyJoinsItsBodyOnceMended) {
    GameObject* g = Make("Crate", {0, 5, 0});
    auto* box = g->AddComponent<BoxCollider>();
    // The size is spoiled before the Rigidbody is added, so the body starts out without a usable
    // shape and has to take the collider in later.
    box->SetSize({0, 1, 1});
    auto* rb = g->AddComponent<Rigidbody>();
    // Kinematic keeps the body at y = 5 while the ray looks for its collider. Gravity gets its
    // turn when this is switched off below.
    rb->isKinematic = true;
    Step();
    box->SetSize({1, 1, 1});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody(), rb);
    rb->isKinematic = false;
    Step(5);
    EXPECT_LT(g->transform().position().y, 5.f);  // the body carries its mended collider down
}

TEST_F(BadInputTest, NonFinitePositionLeavesTheBodyWhereItWasWithOneWarning) {
    Floor();
    SphereCollider* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    SphereCollider* other = Ball("Other", {4, 3, 0}, 0.5f);
    Step(5);
    ball->transform().SetPosition({kNaN, 0, 0});
    Step(5);
    // Infinity follows NaN without a valid position in between, so the single warning expected
    // below covers both.
    ball->transform().SetPosition({std::numeric_limits<float>::infinity(), 0, 0});
    Step(5);
    EXPECT_EQ(log.Count("[warning] Physics: \"Ball\" has a non-finite position or rotation; its Rigidbody stays where it was"), 1);
    EXPECT_TRUE(Mathf::IsFinite(BodyOf(ball)->position()));
    EXPECT_TRUE(HitsAt({0, 10, 0}));
    // The other ball started at y = 3 and has kept falling: one bad transform must not stop the
    // simulation for the rest.
    EXPECT_LT(other->transform().position().y, 3.f);  // the world goes on
    // A finite position is accepted again without any reset, and the body moves to it.
    ball->transform().SetPosition({1, 0.5f, 0});
    Step(5);
    EXPECT_NEAR(ball->transform().position().x, 1.f, 1e-3);
}

TEST_F(BadInputTest, NonFiniteVelocitiesForcesAndCastsAreRefused) {
    SphereCollider* ball = Ball("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = BodyOf(ball);
    // Without gravity nothing else acts on the ball, so its velocity can be compared with zero
    // exactly after the steps.
    rb->useGravity = false;
    Step();
    rb->SetVelocity({kNaN, 0, 0});
    rb->AddForce({0, kNaN, 0}, ForceMode::Impulse);
    rb->AddExplosionForce(kNaN, {0, 0, 0}, 5.f);
    Step(3);
    EXPECT_EQ(rb->velocity(), Vector3(0.f));
    EXPECT_EQ(log.Count("[warning] Physics: Rigidbody on \"Ball\": velocity (nan, 0, 0) is not finite; ignored"), 1);
    EXPECT_EQ(log.Count("[warning] Physics: Rigidbody on \"Ball\": force (0, nan, 0) is not finite; ignored"), 1);
    EXPECT_EQ(log.Count("[warning] Physics: Rigidbody on \"Ball\": explosion with non-finite values; ignored"), 1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({kNaN, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::SphereCast({0, 0, -5}, 0.5f, {0, kNaN, 1}, hit));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, kNaN).empty());
    // A zero direction is finite, so it counts as a query that hits nothing and not as bad input.
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}, hit));  // no direction: no hit, no warning
    EXPECT_EQ(log.Count("[warning] Physics: Raycast with a non-finite origin, direction or distance; no hit"), 1);
    EXPECT_EQ(log.Count("[warning] Physics: SphereCast with a non-finite origin, direction or distance; no hit"), 1);
    EXPECT_EQ(log.Count("[warning] Physics: OverlapSphere with a non-finite position or radius; nothing found"), 1);
    // Three refusals from the body and three from the queries. The total proves that the zero
    // direction added no line.
    EXPECT_EQ(log.lines().size(), 6u);
}

TEST_F(BadInputTest, NonPositiveMassFallsBackWithAWarning) {
    SphereCollider* ball = Ball("Ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = BodyOf(ball);
    rb->useGravity = false;
    // This is a plain field, so the assignment itself checks nothing. The value is looked at by
    // the time the step is done, and the fallback is written back into the field.
    rb->mass = 0.f;
    Step();
    EXPECT_EQ(rb->mass, 1.f);
    EXPECT_EQ(log.Count("[warning] Physics: Rigidbody on \"Ball\": mass 0 must be above 0; using 1"), 1);
    rb->AddForce({3, 0, 0}, ForceMode::Impulse);
    // An impulse changes velocity by impulse / mass, here 3 / 1 = 3, and the change can be read
    // before the next step. It shows that the fallback mass is the one in use.
    EXPECT_NEAR(rb->velocity().x, 3.f, 1e-5);
}

// ---------------------------------------------------------------- layer settings

TEST(PhysicsSettingsTest, GameLayersComeFromTheContentFile) {
    testkit::TestEngine te;
    EXPECT_EQ(LayerMask::NameToLayer("LooseBody"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("EnemyVehicle"), 11);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerMask::LayerToName(10), "Enemy");
    // Capturing starts after the lookups above, so the warning checked below comes from GetMask.
    testkit::LogCapture log;
    // The unknown name adds no bit and does not spoil the others: 1024 | 2048 = 3072.
    EXPECT_EQ(LayerMask::GetMask({"Enemy", "EnemyVehicle", "Nothing"}), (1 << 10) | (1 << 11));
    EXPECT_TRUE(log.Contains("[warning] Physics: no layer is named \"Nothing\""));
}

TEST(PhysicsSettingsTest, FileSetsNamesGravityAndIgnoredPairs) {
    testkit::TempDir dir;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before FromFile opens it.
    std::ofstream(dir.File("physics.json"))
        << R"({"gravity": [0, -20, 0], "layers": {"9": "Ghost"}, "ignoredLayerPairs": [["Ghost", "Default"], [3, 3]]})";
    // The first path is the one that is read. The second is the name that messages give the file,
    // as the errors in the next test show.
    PhysicsSettings s = PhysicsSettings::FromFile(dir.File("physics.json"), "content/physics.json");
    EXPECT_EQ(s.gravity, Vector3(0, -20, 0));
    EXPECT_EQ(s.layerNames[9], "Ghost");
    // A pair listed once holds in both orders, and may be given by name or by number. [3, 3] stops
    // layer 3 from meeting itself, while 9 still meets 9 because only its pair with 0 is listed.
    EXPECT_FALSE(s.LayersCollide(0, 9));
    EXPECT_FALSE(s.LayersCollide(9, 0));
    EXPECT_FALSE(s.LayersCollide(3, 3));
    EXPECT_TRUE(s.LayersCollide(9, 9));
    EXPECT_TRUE(s.LayersCollide(0, 3));
}

TEST(PhysicsSettingsTest, BadFileIsAnErrorAndEveryLayerCollides) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"layers": {"40": "Far"}})", "[error] content/physics.json: \"layers\": \"40\" is not a layer number 0 to 31; every layer collides with every other"},
        {R"({"ignoredLayerPairs": [["Enemy", "Nobody"]]})", "[error] content/physics.json: \"ignoredLayerPairs\"[0]: expected two layer names or numbers 0 to 31; every layer collides with every other"},
        {R"({"gravity": [0, "down", 0]})", "[error] content/physics.json: \"gravity\": expected [x, y, z]; every layer collides with every other"},
    };
    for (const Case& c : cases) {
        testkit::TempDir dir;
        std::ofstream(dir.File("physics.json")) << c.text;
        testkit::LogCapture log;
        PhysicsSettings s = PhysicsSettings::FromFile(dir.File("physics.json"), "content/physics.json");
        // Exactly one line per file, naming the entry at fault. The settings that come back are
        // still usable, with the default gravity and with layers 10 and 11 colliding.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.error}) << c.text;
        EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0));
        EXPECT_TRUE(s.LayersCollide(10, 11));
    }
}

}  // namespace
}  // namespace physics_test
