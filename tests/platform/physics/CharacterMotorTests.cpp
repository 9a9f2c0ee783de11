// The character motor: walls stop it, curbs under the step offset are stepped onto, slopes over the
// limit are not climbed, jumps land, root motion and scripted velocity both collide.
#include <cmath>

#include "PhysicsTestScene.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/Avatar.h"
#include "platform/core/Assets.h"
#include "platform/physics/CharacterMotor.h"

namespace physics_test {
namespace {

// Tests share one pattern: build the level from boxes, put motors in it with Character, set a
// walking velocity once and step, since the motor keeps that velocity until it is changed. A step
// is 0.02 s, so a motor set to 2 m/s covers 0.04 m a step in the open, and the step counts and
// distances below are chosen from that.
class CharacterMotorTest : public PhysicsTest {
protected:
    // A 1.8 m capsule of radius 0.4 standing with its feet at `feet`; with a kinematic body or without.
    CharacterMotor* Character(const Vector3& feet, bool body) {
        GameObject* g = Make("Hero", feet);
        g->AddComponent<CallbackLog>()->lines = &calls;
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        // Half the height, so the capsule's lowest point lies at the object's origin and Feet can
        // simply return the transform's position.
        capsule->SetCenter({0, 0.9f, 0});
        if (body) g->AddComponent<Rigidbody>();
        return g->AddComponent<CharacterMotor>();
    }
    Vector3 Feet(CharacterMotor* m) { return m->transform().position(); }
    // A box whose top face slopes up by `degrees` towards +X, meeting the floor at x = `foot`.
    void Ramp(float degrees, float foot, float z = 0.f) {
        // A positive turn about +Z carries +X towards +Y, which makes the face rise towards +X.
        Quaternion q = Quat::AngleAxis(degrees, {0, 0, 1});
        Vector3 onTop = q * Vector3(-5, 0.5f, 0);  // a point of the top face, 5 m from its middle
        // Taking the turned offset away from the foot puts that point of the face exactly at
        // (foot, 0). The box is 20 m long, so 5 m of the face run on below the floor and 15 m rise
        // above it, leaving no gap at the foot.
        BoxCollider* b = Box("Ramp", Vector3(foot, 0, z) - onTop, {20, 1, 10});
        b->transform().SetRotation(q);
    }
};

// The loops over this run the same scene first without a body and then with one; the value is
// printed on failure to tell the passes apart.
const bool kWithAndWithoutBody[] = {false, true};

TEST_F(CharacterMotorTest, StandsOnTheFloorAndReportsTheGround) {
    Floor();
    for (bool body : kWithAndWithoutBody) {
        // The two passes stand 5 m apart because the first character is still there during the
        // second. The drop takes about 0.32 s of the 1.2 s stepped.
        CharacterMotor* m = Character({body ? 5.f : 0.f, 0.5f, 0}, body);  // dropped from half a metre
        Step(60);
        EXPECT_TRUE(m->isGrounded()) << body;
        // At rest the motor hovers a skin width above the surface, so both the feet height and the
        // probe distance settle at that value and not at zero.
        EXPECT_NEAR(Feet(m).y, m->skinWidth, 0.01f) << body;
        EXPECT_NEAR(m->groundDistance(), m->skinWidth, 0.01f) << body;
        EXPECT_NEAR(m->groundNormal().y, 1.f, 1e-3f) << body;
        // A null collider has to end the test here, as the next line dereferences it.
        ASSERT_NE(m->groundCollider(), nullptr);
        EXPECT_EQ(m->groundCollider()->gameObject().name, "Floor");
        // Exactly zero: gravity must not build up speed while the motor stands.
        EXPECT_EQ(m->verticalSpeed(), 0.f);
    }
}

TEST_F(CharacterMotorTest, WalkingIntoAWallStopsAtTheWall) {
    Floor();
    Box("Wall", {3, 1.5f, 0}, {1, 3, 6});  // face at x = 2.5
    for (bool body : kWithAndWithoutBody) {
        CharacterMotor* m = Character({0, 0, body ? 1.f : -1.f}, body);
        m->SetMoveVelocity({2, 0, 0});
        // Two seconds would carry it 4 m in the open, well past the wall.
        Step(100);
        EXPECT_NEAR(Feet(m).x, 2.5f - 0.4f - m->skinWidth, 0.02f) << body;
        // The tolerance above could let the capsule reach slightly into the face; this bound, 2.5
        // less the radius, does not.
        EXPECT_LT(Feet(m).x, 2.1f) << body;
        EXPECT_NEAR(Feet(m).y, m->skinWidth, 0.01f) << body;
        EXPECT_TRUE(m->collisionFlags() & CharacterMotor::Sides) << body;
        EXPECT_TRUE(m->isGrounded());
        EXPECT_NEAR(m->velocity().x, 0.f, 1e-3f) << "no progress into the wall";
        // Removed so that the next pass has only the floor and the wall to meet.
        m->gameObject().SetActive(false);
    }
}

TEST_F(CharacterMotorTest, WalkingAtAWallSlidesAlongIt) {
    Floor();
    Box("Wall", {3, 1.5f, 0}, {1, 3, 20});
    CharacterMotor* m = Character({0, 0, 0}, true);
    m->SetMoveVelocity({2, 0, 2});
    Step(100);
    EXPECT_LT(Feet(m).x, 2.1f);
    // Unhindered it would cover 4 m along z, so at most half a metre may be lost to sliding. The
    // wall reaches to z = 10, which keeps its end out of the way.
    EXPECT_GT(Feet(m).z, 3.5f) << "the part along the wall is kept";
}

TEST_F(CharacterMotorTest, StepsOntoCurbsBelowTheStepOffsetOnly) {
    struct Case {
        float curb;  // height, units
        bool climbs;
    } cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {1.f, false}};
    Floor();
    // Each curb in a lane of its own, 20 m apart; curb fronts at x = 2.
    CharacterMotor* motors[4];
    for (int i = 0; i < 4; ++i) {
        const float z = 20.f * i;
        // Centred at half its height, the curb stands on the floor with its top at y = curb.
        Box("Curb", {7, cases[i].curb / 2, z}, {10, cases[i].curb, 10});
        // Alternating the body gives one climbing and one blocked lane with it, and one of each
        // without.
        motors[i] = Character({0, 0, z}, i % 2 == 1);
        motors[i]->stepOffset = 0.3f;
        motors[i]->SetMoveVelocity({2, 0, 0});
    }
    Step(100);
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        CharacterMotor* m = motors[i];
        if (c.climbs) {
            // The axis is a full metre past the curb's front, so the capsule stands on top and is
            // not just leaning on the edge.
            EXPECT_GT(Feet(m).x, 3.f) << c.curb;
            EXPECT_NEAR(Feet(m).y, c.curb + m->skinWidth, 0.01f) << c.curb;
            EXPECT_TRUE(m->isGrounded()) << c.curb;
        } else {
            EXPECT_LT(Feet(m).x, 2.f - 0.4f + 0.01f) << c.curb;
            EXPECT_NEAR(Feet(m).y, m->skinWidth, 0.01f) << c.curb;
        }
        // Neither climbing nor being blocked may push the motor sideways out of its lane.
        EXPECT_NEAR(Feet(m).z, 20.f * i, 1e-3f) << c.curb;
    }
}

TEST_F(CharacterMotorTest, WalksUpSlopesUnderTheLimitAndNotUpSteeperOnes) {
    struct Case {
        float degrees;
        bool climbs;
    } cases[] = {{20.f, true}, {35.f, true}, {55.f, false}, {70.f, false}};
    Floor();
    CharacterMotor* motors[4];
    for (int i = 0; i < 4; ++i) {
        const float z = 20.f * i;
        Ramp(cases[i].degrees, 2.f, z);
        // The limit of 45 lies between the second and third slope; as with the curbs, a climbing
        // and a blocked lane each run with and without a body.
        motors[i] = Character({0, 0, z}, i % 2 == 0);
        motors[i]->slopeLimit = 45.f;
        motors[i]->SetMoveVelocity({2, 0, 0});
    }
    Step(100);  // two seconds: 4 m of walking
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        CharacterMotor* m = motors[i];
        if (c.climbs) {
            // The capsule's bottom rests above the slope under its axis by r (1 / cos a - 1).
            const float a = glm::radians(c.degrees);
            EXPECT_GT(Feet(m).x, 3.f) << c.degrees;
            // For example, at x = 3 on the 35 degree slope: 1 × 0.700 + 0.4 × 0.221, about 0.79.
            EXPECT_NEAR(Feet(m).y, (Feet(m).x - 2.f) * std::tan(a) + 0.4f * (1.f / std::cos(a) - 1.f), 0.04f)
                << c.degrees;
            EXPECT_TRUE(m->isGrounded()) << c.degrees;
            EXPECT_NEAR(m->groundNormal().y, std::cos(glm::radians(c.degrees)), 0.02f) << c.degrees;
        } else {
            EXPECT_LT(Feet(m).y, 0.35f) << c.degrees << ": not above the foot of the slope by more than a step";
            // A ball of radius r touching both floor and face has its centre r tan(a / 2) before
            // the foot, about 0.21 m at 55 degrees, so a blocked motor's axis stays short of x =
            // 2.
            EXPECT_LT(Feet(m).x, 2.f) << c.degrees;
        }
    }
}

TEST_F(CharacterMotorTest, SteepGroundUnderfootIsSlidDownNotStoodOn) {
    Floor();
    // slopeLimit is left at its default, so the test holds only while that default is below 60
    // degrees.
    Ramp(60.f, 0.f);
    CharacterMotor* m = Character({2, 3.8f, 0}, false);  // above the face, which is about 3.5 m high here
    Step(150);
    EXPECT_LT(Feet(m).x, 0.1f) << "slid off the slope towards its foot";
    EXPECT_LT(Feet(m).y, 0.3f);
}

TEST_F(CharacterMotorTest, JumpLeavesTheGroundAndLandsWithTheGroundCheck) {
    Floor();
    CharacterMotor* m = Character({0, 0, 0}, true);
    // Let it settle first, so that the jump starts from a grounded motor.
    Step(10);
    ASSERT_TRUE(m->isGrounded());
    m->Jump(5.f);
    Step(10);  // 0.2 s up
    EXPECT_FALSE(m->isGrounded());
    // Rising at 5 m/s against gravity gives about 5 × 0.2 - 9.81 × 0.2² / 2 = 0.8 m by now, with
    // some 3 m/s left.
    EXPECT_GT(Feet(m).y, 0.6f);
    EXPECT_GT(m->verticalSpeed(), 0.f);
    EXPECT_NEAR(m->groundDistance(), Feet(m).y, 0.05f) << "the probe sees the floor below";
    float peak = 0.f;
    bool landed = false;
    // Ends at the first grounded step. The whole flight lasts about 2 × 5 / 9.81 = 1.02 s, or 51
    // steps, so the limit of 100 is reached only if it never lands. The top comes after about 25
    // steps, inside this loop.
    for (int i = 0; i < 100 && !landed; ++i) {
        Step();
        peak = std::max(peak, Feet(m).y);
        landed = m->isGrounded();
    }
    EXPECT_TRUE(landed);
    // v² / 2g, about 1.27 m.
    EXPECT_NEAR(peak, 25.f / (2 * 9.81f), 0.12f) << "rises as far as the speed carries it";
    EXPECT_NEAR(Feet(m).y, m->skinWidth, 0.01f);
    EXPECT_TRUE(m->collisionFlags() & CharacterMotor::Below);
    EXPECT_EQ(m->verticalSpeed(), 0.f);
}

TEST_F(CharacterMotorTest, JumpUnderACeilingStopsRising) {
    Floor();
    Box("Ceiling", {0, 2.5f, 0}, {10, 0.2f, 10});  // underside at 2.4: half a metre above the head
    CharacterMotor* m = Character({0, 0, 0}, false);
    Step(5);
    m->Jump(8.f);  // would rise over 3 m in the open
    float top = 0.f;
    for (int i = 0; i < 100; ++i) {
        Step();
        top = std::max(top, Feet(m).y);
    }
    // The head is 1.8 m above the feet and must stay under the ceiling's underside.
    EXPECT_LT(top + 1.8f, 2.4f);
    // Shows that the jump came close to the ceiling, so the bound above was really put to the
    // test.
    EXPECT_GT(top, 0.4f);
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(CharacterMotorTest, WalksOffALedgeAndFalls) {
    Box("Roof", {0, 4.5f, 0}, {4, 1, 4});  // top at 5, edge at x = 2
    Floor();
    CharacterMotor* m = Character({0, 5.f, 0}, false);
    m->SetMoveVelocity({2, 0, 0});
    Step(25);  // half a second: still on the roof
    EXPECT_NEAR(Feet(m).y, 5.f + m->skinWidth, 0.01f);
    // The axis passes the edge after one second, and a 5 m fall takes about another second; 2.5 s
    // in all leave time to land.
    Step(100);
    EXPECT_LT(Feet(m).y, 0.05f);
    EXPECT_GT(Feet(m).x, 2.5f);
    EXPECT_TRUE(m->isGrounded());
}

TEST_F(CharacterMotorTest, IgnoredPairsAndLayersThatDoNotCollideLetItThrough) {
    struct Case {
        const char* what;
        // Layer 13 is set below not to meet layer 0, while 12 still does. The first case is the
        // control that shows the wall blocks by default.
        int wallLayer;
        bool ignorePair, passes;
    } cases[] = {{"plain wall", 12, false, false}, {"ignored pair", 12, true, true}, {"layers apart", 13, false, true}};
    Floor();
    world().IgnoreLayerCollision(0, 13);
    CharacterMotor* motors[3];
    for (int i = 0; i < 3; ++i) {
        const float z = 20.f * i;
        BoxCollider* wall = Box("Wall", {3, 1.5f, z}, {1, 3, 6}, false, cases[i].wallLayer);
        motors[i] = Character({0, 0, z}, i == 1);
        // The ignored pair is made of colliders, so it is the motor's capsule that is registered,
        // before the first step.
        if (cases[i].ignorePair) world().IgnoreCollision(*motors[i]->gameObject().GetComponent<CapsuleCollider>(), *wall);
        motors[i]->SetMoveVelocity({2, 0, 0});
    }
    Step(150);
    // Three seconds allow 6 m. The wall fills x 2.5 to 3.5, so only a motor that went through it
    // can be past 4; a blocked one stays near 2.1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Feet(motors[i]).x > 4.f, cases[i].passes) << cases[i].what;
}

TEST_F(CharacterMotorTest, WithABodyItEntersTriggersAndMakesTheBodyKinematicWhileEnabled) {
    Floor();
    Box("Zone", {3, 1, 0}, {1, 2, 4}, true);
    CharacterMotor* m = Character({0, 0, 0}, true);
    Rigidbody* rb = m->gameObject().GetComponent<Rigidbody>();
    m->SetMoveVelocity({2, 0, 0});
    // The capsule's back leaves the zone at x = 3.5 + 0.4 = 3.9, which takes 98 steps at 0.04 m
    // each. A shorter run would miss the exit report.
    Step(100);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_GT(Feet(m).x, 3.5f) << "triggers do not block";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Hero enter Zone"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Hero exit Zone"), calls.end());
    m->SetEnabled(false);
    Step();
    EXPECT_FALSE(rb->isKinematic) << "the body is handed back as it was authored";
}

TEST_F(CharacterMotorTest, PushedOutOfABoxPlacedOverIt) {
    Floor();
    CharacterMotor* m = Character({0, 0, 0}, true);
    Step(5);
    Box("Crate", {0.9f, 0.5f, 0}, {1, 1, 1});  // overlaps the capsule by 0.2 m
    Step(5);
    std::vector<Collider*> touching;
    // The sphere is 1 cm thinner than the capsule, so a side that merely touches does not count,
    // and its lowest point is 0.11 m above the feet, clear of the floor.
    world().OverlapSphere(Feet(m) + Vector3(0, 0.5f, 0), 0.39f, touching, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    for (Collider* c : touching) EXPECT_NE(c->gameObject().name, "Crate");
    EXPECT_LT(Feet(m).x, 0.4f - 0.39f);
}

TEST_F(CharacterMotorTest, RootMotionOfItsAnimatorCollidesWithTheWall) {
    Floor();
    Box("Wall", {0, 1.5f, 3}, {6, 3, 1});  // face at z = 2.5
    // A walk that carries the root 2 m forward each second, looping.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "test/MotorWalk";
    AnimationClip::Channel ch;
    ch.node = "Hips";
    ch.path = AnimationClip::Path::Translation;
    ch.times = {0.f, 1.f};
    // One x, y, z triple per key time. The height stays at 1, matching the hips' own position, so
    // only z carries motion.
    ch.values = {0, 1, 0, 0, 1, 2};
    clip->channels.push_back(ch);
    clip->ComputeLength();
    // Stored under the path that the controller's JSON names, so the clip needs no file on disk.
    Assets::Put<AnimationClip>("test/MotorWalk", clip);
    CharacterMotor* m = Character({0, 0, 0}, true);
    GameObject& hero = m->gameObject();
    // The name has to match both the channel's node and the avatar's root for the clip's movement
    // to count as root motion.
    Transform& hips = scene().CreateObject("Hips", &hero.transform())->transform();
    hips.SetLocalPosition({0, 1, 0});
    auto* animator = hero.AddComponent<Animator>();
    animator->avatar = std::make_shared<Avatar>();
    animator->avatar->root = "Hips";
    animator->controller = AnimatorController::FromJson(
        R"({"clips": {"Walk": {"path": "test/MotorWalk", "loop": true}},
            "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})");
    animator->applyRootMotion = true;
    te.Step(30, 1.f / 60.f);  // half a second at 60 fps over 50 Hz physics: about 1 m
    EXPECT_NEAR(Feet(m).z, 1.f, 0.1f) << "moved by the clip";
    // Two more seconds would bring it to about 5 m in the open. The clip also loops here, and the
    // wrap back to its first key must not pull the character back.
    te.Step(120, 1.f / 60.f);
    EXPECT_NEAR(Feet(m).z, 2.5f - 0.4f - m->skinWidth, 0.02f) << "stopped by the wall";
    // The travel is taken out of the bone and given to the object; left in both, it would move the
    // hips twice.
    EXPECT_NEAR(hips.localPosition().z, 0.f, 1e-4f) << "the root stays in place under the object";
}

}  // namespace
}  // namespace physics_test
