// Enemy behaviour: wander, chase and attack by the distance to the player's current form.
#include "EnemyTestKit.h"

#include "platform/core/Time.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

// Checks how one robot enemy reacts to the player's distance, with a detection radius of 30 and an
// attack radius of 10. SetUp builds the pair and caches the enemy's components; a test then moves
// the player with PlaceAt and either calls ai->Update() for a single decision or advances frames
// with Step and Run so that movement and timers take part. Agent speed, the stopped flag and the
// animator bools carry over between calls, so tests preset them to tell a fresh write from a value
// left alone.
class RobotAI : public EnemyTest {
protected:
    void SetUp() override {
        Ground(60.f);
        player = PlayerForm("Robot", {0, 0, 0});
        enemy = EnemyRobot({20, 0, 0}, /*detection=*/30.f, /*attack=*/10.f);
        ai = enemy->GetComponent<Robot_AI>();
        agent = enemy->GetComponent<NavMeshAgent>();
        anim = enemy->GetComponent<Animator>();
        Step();
    }
    // Moves the player so that it stands `d` units from the enemy along x.
    void PlaceAt(float d) {
        // The offset is from where the enemy stands now, so once the enemy has moved the distance
        // no longer holds and the player must be placed again.
        player->transform().SetPosition(enemy->transform().position() + Vector3(d, 0, 0));
    }
    GameObject *player = nullptr, *enemy = nullptr;
    Robot_AI* ai = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* anim = nullptr;
};

struct RadiusCase {
    float distance;
    bool stopped, run, shoot;
    float speed;  // agent speed after the frame; 0: left as it was
    const char* what;
};

TEST_F(RobotAI, TheDistanceToThePlayerPicksWanderChaseOrAttack) {
    const RadiusCase cases[] = {
        {30.f, false, false, false, 0.f, "exactly the detection radius wanders"},
        {29.9f, false, true, false, 13.f, "just inside it chases at 13"},
        {10.f, false, true, false, 13.f, "exactly the attack radius still chases"},
        {9.9f, true, true, true, 0.f, "inside the attack radius stops and shoots, Run left as it was"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 1 is neither the chase speed 13 nor the wander speed 3.5, so reading 1 afterwards proves
        // that Update left the speed alone.
        agent->speed = 1.f;
        agent->isStopped = false;
        anim->SetBool("Run", true);  // a chase went before each case
        anim->SetBool("Shoot", false);
        PlaceAt(c.distance);
        ai->Update();
        EXPECT_EQ(agent->isStopped, c.stopped);
        EXPECT_EQ(anim->GetBool("Run"), c.run);
        EXPECT_EQ(anim->GetBool("Shoot"), c.shoot);
        EXPECT_FLOAT_EQ(agent->speed, c.speed > 0 ? c.speed : 1.f);
    }
}

TEST_F(RobotAI, AChaseHeadsForThePlayersCurrentPosition) {
    PlaceAt(20.f);
    Step();
    EXPECT_NEAR(agent->destination().x, player->transform().position().x, 1e-3f);
    Vector3 start = enemy->transform().position();
    Run(0.5f);
    EXPECT_GT(enemy->transform().position().x, start.x + 1.f) << "the agent runs towards the player";
}

TEST_F(RobotAI, TheWanderTimerFreezesWhileThePlayerIsNearAndKeepsWhatItGathered) {
    ai->wanderTimer = 2.f;
    PlaceAt(50.f);
    ai->timer = 0.f;
    Run(1.5f);  // 1.5 s gathered outside
    EXPECT_NEAR(ai->timer, 1.5f, 0.02f);
    PlaceAt(20.f);  // chase band: frozen
    // The 10 units down to the attack radius take about 0.8 s at 13 units a second, so the freeze
    // has to hold through the attack as well as the chase.
    Run(5.f);
    EXPECT_NEAR(ai->timer, 1.5f, 0.02f);
    PlaceAt(50.f);
    // Replaces the 13 left by the chase, so that the change to 3.5 marks the moment a wander
    // destination is set.
    agent->speed = 1.f;
    // 1.5 + 0.4 = 1.9 s, just short of the 2 s limit; the 0.2 s after it bring the sum to 2.1 s
    // and restart the timer.
    Run(0.4f);
    EXPECT_FLOAT_EQ(agent->speed, 1.f) << "no wander destination before 2 s in all";
    Run(0.2f);
    EXPECT_FLOAT_EQ(agent->speed, 3.5f) << "the wander destination comes at 2 s, counting the time before the chase";
    EXPECT_LT(ai->timer, 0.2f);
}

TEST_F(RobotAI, WanderingNeverClearsTheStoppedStateOfAnAttack) {
    ai->wanderTimer = 0.5f;
    PlaceAt(5.f);
    Step();
    ASSERT_TRUE(agent->isStopped);
    PlaceAt(45.f);  // straight out past the detection radius, skipping the chase band
    Vector3 held = enemy->transform().position();
    Run(2.f);
    EXPECT_TRUE(agent->isStopped);
    // The chase in SetUp left 13 and an attack doesn't change the speed, so 3.5 can only come from
    // wandering.
    EXPECT_FLOAT_EQ(agent->speed, 3.5f) << "it keeps receiving wander destinations";
    EXPECT_NEAR(Vec3::Distance(enemy->transform().position(), held), 0.f, 0.05f);
    EXPECT_FALSE(anim->GetBool("Run"));
    EXPECT_FALSE(anim->GetBool("Shoot"));
    PlaceAt(20.f);
    Step();
    EXPECT_FALSE(agent->isStopped) << "a chase moves it again";
}

TEST_F(RobotAI, EnemiesRetargetOnTheFrameAfterAFormSwitch) {
    GameObject* car = PlayerForm("Car", enemy->transform().position() + Vector3(0, 0, -20), "PlayerCar");
    PlaceAt(20.f);
    Step();
    EXPECT_NEAR(agent->destination().x, player->transform().position().x, 1e-3f);
    SwitchTo(car);
    // Pulls the two forms far apart, so a destination still taken from the old form would miss the
    // car's position by much more than 0.5.
    player->transform().SetPosition({-50, 0, 50});  // the robot form is out of reach now
    Step();
    EXPECT_NEAR(agent->destination().z, car->transform().position().z, 0.5f);
    EXPECT_NEAR(agent->destination().x, car->transform().position().x, 0.5f);
}

TEST_F(RobotAI, AVehicleEnemyNeverTouchesAnimationParameters) {
    ai->Is_Bike = true;
    // Both start true because wandering would clear both and a chase would clear Shoot, so either
    // write would show.
    anim->SetBool("Run", true);
    anim->SetBool("Shoot", true);
    for (float d : {50.f, 20.f, 5.f, 50.f}) {
        PlaceAt(d);
        ai->Update();
        EXPECT_TRUE(anim->GetBool("Run"));
        EXPECT_TRUE(anim->GetBool("Shoot"));
    }
    PlaceAt(5.f);
    ai->Update();
    EXPECT_TRUE(agent->isStopped) << "it still stops in attack range";
}

TEST_F(RobotAI, LeavingAnAttackSetsTheBoolsByWhereThePlayerWent) {
    struct Case {
        float to;
        bool run, shoot;
    } cases[] = {{50.f, false, false}, {20.f, true, false}};
    for (const auto& c : cases) {
        PlaceAt(5.f);
        anim->SetBool("Run", true);
        ai->Update();
        ASSERT_TRUE(anim->GetBool("Shoot"));
        PlaceAt(c.to);
        ai->Update();
        EXPECT_EQ(anim->GetBool("Run"), c.run) << c.to;
        EXPECT_EQ(anim->GetBool("Shoot"), c.shoot) << c.to;
    }
}

TEST_F(RobotAI, RandomNavSpherePointsLieOnTheMeshWithinReach) {
    for (int i = 0; i < 20; ++i) {
        Vector3 p = Robot_AI::RandomNavSphere({0, 0, 0}, 10.f, -1);
        EXPECT_NEAR(p.y, 0.f, 0.5f);
        // Twice the requested radius of 10, which leaves room for a random point being moved when
        // it is snapped to the mesh.
        EXPECT_LE(glm::length(Vector3(p.x, 0, p.z)), 20.f);
    }
    Vector3 off = Robot_AI::RandomNavSphere({500, 0, 500}, 5.f, -1);
    EXPECT_FALSE(Mathf::IsFinite(off)) << "no mesh point: the sample's own nothing-found position";
}

}  // namespace
