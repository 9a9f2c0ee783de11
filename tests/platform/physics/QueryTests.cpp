/*
 * Checks rays, sphere casts and overlap queries against a row of three unit cubes on the z axis,
 * one of them a trigger and one on a layer of its own. The fixture builds the row and steps once,
 * and the tests then vary mask, trigger choice, reach and shape so that a different cube should
 * answer. Some go through the physics world directly, others through the static Physics functions,
 * which also supply default arguments. Tests that need more objects place them well off the axis
 * or step again after adding them.
 */
#include <limits>

#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {
protected:
    // Front faces lie at z 2.5 (Zone), 4.5 (Near) and 9.5 (Far). Only Near is on layer 10, so 1 <<
    // 10 picks it and ~(1 << 10) leaves it out. The step comes last so that physics has taken in
    // all three before a query runs.
    void SetUp() override {
        near_ = Box("Near", {0, 0, 5}, {1, 1, 1}, false, 10);
        far_ = Box("Far", {0, 0, 10}, {1, 1, 1}, false, 0);
        zone_ = Box("Zone", {0, 0, 3}, {1, 1, 1}, true, 0);
        Step();
    }
    BoxCollider *near_ = nullptr, *far_ = nullptr, *zone_ = nullptr;
};

struct RayCase {
    const char* what;
    int mask;
    QueryTriggerInteraction triggers;
    float maxDistance;
    const char* hitName;  // null: no hit
    float distance;
};

// QueryTest already derives from the gtest base class, so only the parameter interface is added
// here; TestWithParam would bring in that base a second time.
class RaycastTable : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTable, ReportsTheClosestColliderTheMaskAndTriggerChoiceAllow) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    bool got = world().Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    // Without a hit there is nothing to compare, so the row's distance is not read.
    if (!c.hitName) {
        EXPECT_FALSE(got) << c.what;
        return;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(hit.gameObject()->name, c.hitName) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.what;
    // The ray starts at the origin and runs along z with unit length, so the hit point's z equals
    // the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3) << c.what;
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTable,
    ::testing::Values(RayCase{"triggers reported", Physics::AllLayers, QueryTriggerInteraction::Collide, 100, "Zone", 2.5f},
                      RayCase{"triggers skipped", Physics::AllLayers, QueryTriggerInteraction::Ignore, 100, "Near", 4.5f},
                      RayCase{"enemy layer masked out", ~(1 << 10), QueryTriggerInteraction::Ignore, 100, "Far", 9.5f},
                      RayCase{"only the enemy layer", 1 << 10, QueryTriggerInteraction::Collide, 100, "Near", 4.5f},
                      RayCase{"too short", Physics::AllLayers, QueryTriggerInteraction::Ignore, 4.4f, nullptr, 0},
                      RayCase{"empty mask", 0, QueryTriggerInteraction::Collide, 100, nullptr, 0}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in these names, and they must be
        // unique. Only spaces are replaced, so a new row's text must hold no other punctuation.
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(QueryTest, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    near_->gameObject().layer = PhysicsSettings::kIgnoreRaycastLayer;
    // Zone stands in front of the others; with it gone the answer depends on the layer mask alone
    // and not on the default trigger choice.
    zone_->SetEnabled(false);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, far_);
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotReportIt) {
    RaycastHit hit;
    // Starts at the centre of Near, so the first face the ray may report is Far's.
    ASSERT_TRUE(world().Raycast({0, 0, 5}, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, far_);
}

TEST_F(QueryTest, GroundRayFromInsideACapsuleFindsTheGroundNotTheCapsule) {
    Box("Ground", {30, -0.5f, 0}, {10, 1, 10});
    GameObject* robot = Make("Robot", {30, 0, 0});
    auto* capsule = robot->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    robot->AddComponent<Rigidbody>()->isKinematic = true;
    Step();
    RaycastHit hit;
    // The ray starts 0.1 above the ground inside the capsule's lower end and reaches down to y =
    // -0.2. Reporting the capsule would make a robot stand on itself.
    ASSERT_TRUE(world().Raycast({30, 0.1f, 0}, {0, -1, 0}, hit, 0.3f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    EXPECT_NEAR(hit.distance, 0.1f, 1e-4);
    // From outside, the capsule is hit as usual.
    ASSERT_TRUE(world().Raycast({30, 5, 0}, {0, -1, 0}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3);
}

TEST_F(QueryTest, RayNamesTheColliderOfABodyThatItHits) {
    GameObject* g = Make("Robot", {3, 0, 0});
    auto* feet = g->AddComponent<SphereCollider>();
    auto* torso = g->AddComponent<BoxCollider>();
    torso->SetCenter({0, 2, 0});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Step();
    RaycastHit hit;
    // Passes at the torso's height and meets its face at 3 - 0.5 = 2.5; the ray at y = 0 further
    // down must name the other collider of the same body.
    ASSERT_TRUE(world().Raycast({0, 2, 0}, {1, 0, 0}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, torso);
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3);
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {1, 0, 0}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, feet);
}

TEST_F(QueryTest, SphereCastCatchesWhatARayPassesBy) {
    // A ray along x = 0.9 misses "Near" (its side is at x = 0.5); a sphere of radius 0.5 grazes it.
    RaycastHit hit;
    EXPECT_FALSE(world().Raycast({0.9f, 0, 0}, {0, 0, 1}, hit, 7, 1 << 10, QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(world().SphereCast({0.9f, 0, 0}, 0.5f, {0, 0, 1}, hit, 7, 1 << 10, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, near_);
    // The sphere's centre passes 0.4 beside Near's edge, so it touches when still sqrt(0.25 -
    // 0.16) = 0.3 short of the face, after about 4.2. A head-on cast would stop at 4.0.
    EXPECT_GT(hit.distance, 4.5f - 0.5f);
    EXPECT_LT(hit.distance, 4.6f);
}

TEST_F(QueryTest, SphereCastSkipsCollidersItStartsIn) {
    // The headroom check of a crouching robot: cast up from inside its own capsule, find the ceiling.
    GameObject* robot = Make("Robot", {20, 0, 0});
    auto* capsule = robot->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    robot->AddComponent<Rigidbody>()->isKinematic = true;
    Box("Ceiling", {20, 2.5f, 0}, {4, 0.2f, 4});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(world().SphereCast({20, 0.25f, 0}, 0.25f, {0, 1, 0}, hit, 3, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Ceiling");
    // Distance is how far the centre travels: the ceiling's underside is at 2.4, the start at
    // 0.25, and the sphere touches one radius early, giving 1.9.
    EXPECT_NEAR(hit.distance, 2.4f - 0.25f - 0.25f, 0.02f);
    // After 1.5 the sphere's top is only at 0.25 + 1.5 + 0.25 = 2.0, below the ceiling, and the
    // capsule around it must not be reported instead.
    EXPECT_FALSE(world().SphereCast({20, 0.25f, 0}, 0.25f, {0, 1, 0}, hit, 1.5f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
}

TEST_F(QueryTest, OverlapSphereListsEachTouchedColliderOnceWithinMaskAndTriggerChoice) {
    // Sorting makes the checks independent of the order in which colliders are found. Duplicates
    // stay in, so a collider listed twice fails the comparison.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().name);
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 1.f)), (std::vector<std::string>{"Near", "Zone"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 1.f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Near"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 4}, 1.f, ~(1 << 10))), (std::vector<std::string>{"Zone"}));
    // Spans z 3.6 to 4.4, inside the gap between Zone's end at 3.5 and Near's start at 4.5.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 4}, 0.4f).empty());
    // Starts out filled to show that the call replaces the contents: if it appended, Far would
    // appear twice.
    std::vector<Collider*> reused{far_};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 7.5f}, 3.f, reused), 2);
    EXPECT_EQ(names(reused), (std::vector<std::string>{"Far", "Near"}));
}

TEST_F(QueryTest, OverlapBoxAndCapsuleFindWhatTheirShapesTouch) {
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().name);
        std::sort(n.begin(), n.end());
        return n;
    };
    using V = std::vector<std::string>;
    // Near spans z 4.5..5.5, Zone 2.5..3.5, Far 9.5..10.5 (all 1 m cubes on the z axis).
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 4}, {0.2f, 0.2f, 0.6f})), (V{"Near", "Zone"}));
    // The sizes are half extents: 0.4 reaches z 3.6 to 4.4 and stays in the gap, while 0.6 above
    // reaches 3.4 to 4.6 and touches both.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 4}, {0.2f, 0.2f, 0.4f})), V{});
    // The same thin box turned a quarter about Y lies across the axis and touches nothing.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 4}, {0.2f, 0.2f, 0.6f}, Quat::AngleAxis(90, {0, 1, 0}))), V{});
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 4}, {0.2f, 0.2f, 0.6f}, Quaternion(1, 0, 0, 0), Physics::AllLayers,
                                        QueryTriggerInteraction::Ignore)),
              V{"Near"});
    // Reaches z -2.4 to 10.4 and so covers the whole row; the mask alone drops Near.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 4}, {2, 2, 6.4f}, Quaternion(1, 0, 0, 0), ~(1 << 10))), (V{"Far", "Zone"}));
    // A capsule from the zone to the far block, thin enough to fit between them only when short.
    EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 3}, {0, 0, 10}, 0.1f)), (V{"Far", "Near", "Zone"}));
    // The radius adds to both ends: 0.2 gives z 3.55 to 4.45, which fits the gap, and 0.3 below
    // gives 3.45 to 4.55, which touches both neighbours.
    EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 3.75f}, {0, 0, 4.25f}, 0.2f)), V{});
    EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 3.75f}, {0, 0, 4.25f}, 0.3f)), (V{"Near", "Zone"}));
    // Ends at one point: a sphere.
    EXPECT_EQ(names(Physics::OverlapCapsule({0, 0, 4}, {0, 0, 4}, 0.6f)), (V{"Near", "Zone"}));
    // Along X, beside the row: nothing; then crossing it.
    EXPECT_EQ(names(Physics::OverlapCapsule({1, 0, 5}, {3, 0, 5}, 0.4f)), V{});
    EXPECT_EQ(names(Physics::OverlapCapsule({-1, 0, 5}, {1, 0, 5}, 0.1f)), V{"Near"});
    std::vector<Collider*> reused{far_};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 5}, {0.1f, 0.1f, 0.1f}, reused), 1);
    EXPECT_EQ(names(reused), V{"Near"});
    // The same vector still holds Near from the call before, which must be gone afterwards.
    EXPECT_EQ(Physics::OverlapCapsuleNonAlloc({0, 0, 10}, {0, 0, 11}, 0.1f, reused), 1);
    EXPECT_EQ(names(reused), V{"Far"});
}

TEST_F(QueryTest, OverlapBoxAndCapsuleRefuseBadShapes) {
    // Every comparison with NaN is false, so a test such as "size <= 0" lets it through; it needs
    // a check of its own or one written the other way round.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The boxes sit at Near's centre, where a valid one finds it, so an empty result comes from
    // refusing the shape and not from missing.
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 5}, {0, 1, 1}).empty());
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 5}, {-1, 1, 1}).empty());
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 5}, {nan, 1, 1}).empty());
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 5}, {1, 1, 1}, Quaternion(0, 0, 0, 0)).empty());
    EXPECT_TRUE(Physics::OverlapCapsule({0, 0, 5}, {0, 0, 6}, 0.f).empty());
    EXPECT_TRUE(Physics::OverlapCapsule({0, 0, nan}, {0, 0, 6}, 1.f).empty());
    // Tiny but valid sizes still work.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 5}, {0.01f, 0.01f, 0.01f}).size(), 1u);
}

TEST_F(QueryTest, QueriesSeeATransformMovedThisFrameOnceSynced) {
    far_->transform().SetPosition({0, 0, 20});
    RaycastHit hit;
    // No step runs after the move, so this call alone brings the new place into the physics world.
    // Far's face is then at 19.5 instead of 9.5, and the mask keeps Near out of the way.
    world().SyncTransforms();
    ASSERT_TRUE(world().Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1 << 10), QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3);
}

}  // namespace
}  // namespace physics_test
