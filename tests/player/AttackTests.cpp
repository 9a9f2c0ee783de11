// Basic attacks: arming at state entry, one hit per armed swing, the enemy-layer filter, records
// and hit boxes found by name and body part, and the damage message reaching the struck object.
#include "CombatTestKit.h"

namespace combatkit {
namespace {

// Follows a melee attack from the held fire button to the damage the struck enemy receives.
// Pressing it takes the animator into an attack state, whose entry arms a hit box, and the first
// accepted contact sets the controller's target and sends the damage. Each swing test takes one
// step before any input, then advances in small steps and reads the enemy's probe, the target and
// the box flags. The index, damage and clip tests question the controller directly, without a
// swing.
class AttackTest : public CombatTest {};

TEST_F(AttackTest, AHeldPunchDealsTheAttacksDamageAndSetsHitOnTheEnemy) {
    Robot r = MakeRobot();
    Enemy e = MakeEnemy("Enemy", {0, 1, 1});
    Step();
    Virtual().Press("FireBullets");
    // The state starts in the animation phase; the hit box joins physics and touches the enemy in the
    // following fixed step.
    for (int i = 0; i < 6 && e.probe->received.empty(); ++i) Step();
    // Comparing the whole list checks the count as well as the amount: a second hit in that step
    // would give {25, 25}.
    ASSERT_EQ(e.probe->received, std::vector<float>{25.f});
    EXPECT_EQ(r.controller->Target.get(), e.object);
    EXPECT_TRUE(e.animator->GetBool("Hit")) << "a basic hit sets the struck enemy's Hit trigger";
    EXPECT_FALSE(r.Box(ColliderType::RightHand)->Attack) << "the swing is spent by its one hit";
}

TEST_F(AttackTest, OneSwingThroughTwoEnemiesDamagesOnlyTheFirstItTouches) {
    Robot r = MakeRobot();
    Enemy first = MakeEnemy("First", {0, 1, 1});
    // Three units to the side keeps this enemy out of the first contact until the test moves it
    // in.
    Enemy second = MakeEnemy("Second", {3, 1, 1});
    Step();
    Virtual().Press("FireBullets");
    for (int i = 0; i < 6 && first.probe->received.empty(); ++i) Step();
    ASSERT_EQ(first.probe->received.size(), 1u);
    // Letting go first matters: with fire still held, a new attack state could arm the box again
    // and rightly hit the second enemy.
    Virtual().Release("FireBullets");
    // The second enemy walks into the same swing while its state still runs.
    second.object->transform().SetPosition({0, 1, 1.1f});
    Step(4);
    // Without this check the empty list below could pass merely because the swing had already
    // ended.
    ASSERT_EQ(r.animator->GetCurrentAnimatorStateInfo(0).name(), "Melee1") << "still the same swing";
    EXPECT_TRUE(second.probe->received.empty());
    EXPECT_EQ(r.controller->Target.get(), first.object);
}

TEST_F(AttackTest, TwoEnemiesInsideTheBoxAtOnceTakeOneHitBetweenThem) {
    Robot r = MakeRobot();
    Enemy a = MakeEnemy("A", {0.1f, 1, 1});
    Enemy b = MakeEnemy("B", {-0.1f, 1, 1});
    Step();
    Virtual().Press("FireBullets");
    Step(5);
    Virtual().Release("FireBullets");
    // Which of the two is struck is left open, so only the sum of both lists is checked.
    EXPECT_EQ(a.probe->received.size() + b.probe->received.size(), 1u);
}

TEST_F(AttackTest, HoldingFireThroughSeveralAttackStatesArmsTheHitBoxAtEachEntry) {
    Robot r = MakeRobot();
    Enemy e = MakeEnemy("Enemy", {0, 1, 1});
    Step();
    Virtual().Press("FireBullets");
    int entries = 0;
    bool inAttack = false;
    for (int i = 0; i < 150; ++i) {  // 2.5 s: Melee1 (0.5 s) and back, again and again
        Step();
        bool now = r.animator->GetCurrentAnimatorStateInfo(0).name() == "Melee1";
        // Counts only the change into the state: Melee1 read as no, yes, yes, no, yes gives two
        // entries, not three.
        if (now && !inAttack) ++entries;
        inAttack = now;
    }
    Virtual().Release("FireBullets");
    // 40 steps are about 0.67 s, longer than the 0.5 s state, so a swing entered on the last
    // counted frame can still land its hit and end before the checks.
    Step(40);
    // The equality below would also hold for zero entries and zero hits, so several entries are
    // required first.
    ASSERT_GE(entries, 3);
    EXPECT_EQ(int(e.probe->received.size()), entries) << "one hit per entry, each armed anew";
    EXPECT_FALSE(r.controller->HitBox[0]->enabled())
        << "the hit box is off once the attack state is left";
}

struct LayerCase {
    int enemyLayer;       // the enemy object's layer
    int controllerLayer;  // PlayerController.EnemyLayer
    bool hit;
};

class EnemyLayerFilter : public CombatTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(EnemyLayerFilter, OnlyObjectsOnTheEnemyLayerAreHit) {
    const LayerCase c = GetParam();
    Robot r = MakeRobot();
    r.controller->EnemyLayer = c.controllerLayer;
    Enemy e = MakeEnemy("Enemy", {0, 1, 1}, c.enemyLayer);
    Step();
    Virtual().Press("FireBullets");
    // A fixed number of steps, since a refused contact never fills the list and gives no event to
    // wait for.
    Step(8);
    EXPECT_EQ(!e.probe->received.empty(), c.hit);
    EXPECT_EQ(r.controller->Target.get() == e.object, c.hit) << "a refused contact leaves the target alone";
}

// With the controller on 10, layers 0, 9 and 11 are refused. The last two rows set it to 11 and
// the answers swap, so the field decides and not a fixed layer.
INSTANTIATE_TEST_SUITE_P(Layers, EnemyLayerFilter,
                         ::testing::Values(LayerCase{10, 10, true}, LayerCase{0, 10, false}, LayerCase{11, 10, false},
                                           LayerCase{9, 10, false}, LayerCase{11, 11, true}, LayerCase{10, 11, false}));

TEST_F(AttackTest, SwordStrikesUseTheSwordRecordAndItsHitBox) {
    Robot r = MakeRobot();
    // Chosen before the press, so the first swing already uses the sword.
    r.controller->Attack = PlayerController::AttackType::Sword;
    Enemy e = MakeEnemy("Enemy", {0, 1, 1});
    Step();
    Virtual().Press("FireBullets");
    for (int i = 0; i < 6 && e.probe->received.empty(); ++i) Step();
    EXPECT_EQ(e.probe->received, std::vector<float>{40.f});
    EXPECT_EQ(r.Box(ColliderType::Sword)->DamageAmount, 40.f);
    EXPECT_EQ(r.Box(ColliderType::RightHand)->DamageAmount, 5.f) << "other hit boxes keep their own figure";
}

TEST_F(AttackTest, HitBoxesAreOffUntilAnAttackStateSwitchesOneOn) {
    Robot r = MakeRobot();
    Step();
    ASSERT_EQ(r.controller->HitBox.size(), 4u);
    ASSERT_EQ(r.controller->HitBoxDamageCache.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(r.controller->HitBox[i]->enabled());
        EXPECT_EQ(&r.controller->HitBox[i]->gameObject(), &r.controller->HitBoxDamageCache[i]->gameObject())
            << "the two lists line up index by index";
    }
    Virtual().Press("FireBullets");
    Step(2);
    EXPECT_TRUE(r.controller->HitBox[0]->enabled()) << "Melee1 strikes with the right hand";
    // Index 2 is the sword's box, so a punch leaves it off.
    EXPECT_FALSE(r.controller->HitBox[2]->enabled());
}

struct IndexCase {
    ColliderType type;
    int index;
};

class GiveIndexByType : public CombatTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(GiveIndexByType, FindsTheFirstHitBoxOfTheBodyPartOrZero) {
    Robot r = MakeRobot();
    Step();
    EXPECT_EQ(r.controller->GiveIndex(GetParam().type), GetParam().index);
}

// The first four rows give each box's place in the list. The robot has no box for the last two
// parts and they get 0, the same answer as the right hand, so a caller cannot tell a missing part
// from the first box.
INSTANTIATE_TEST_SUITE_P(BodyParts, GiveIndexByType,
                         ::testing::Values(IndexCase{ColliderType::RightHand, 0}, IndexCase{ColliderType::LeftKick, 1},
                                           IndexCase{ColliderType::Sword, 2}, IndexCase{ColliderType::Base, 3},
                                           IndexCase{ColliderType::LeftHand, 0}, IndexCase{ColliderType::RightKick, 0}));

TEST_F(AttackTest, GiveIndexOfAStateMatchesItsNameAndFallsBackToTheFirstRecord) {
    Robot r = MakeRobot();
    Step();
    // The state info holds pointers to its names, so these strings must be locals that outlive it.
    const std::string sword = "Sword1", swordPath = "Base Layer.Sword1", other = "Idle", empty;
    AnimatorStateInfo info;
    info.stateName = &sword;
    info.statePath = &swordPath;
    EXPECT_EQ(r.controller->GiveIndex(info), 1);
    info.stateName = &other;
    info.statePath = &empty;
    EXPECT_EQ(r.controller->GiveIndex(info), 0);
}

TEST_F(AttackTest, DamageGoesOnlyToAnExistingTarget) {
    Robot r = MakeRobot();
    Enemy e = MakeEnemy("Enemy", {5, 0, 0});
    Step();
    r.controller->GiveDamage(10);  // never aimed at anything: nothing to send to
    r.controller->Target = e.object;
    r.controller->GiveDamage(10);
    // The single 10 also shows that the first call went nowhere, although the enemy already stood
    // in the scene.
    EXPECT_EQ(e.probe->received, std::vector<float>{10.f});
    GameObject* noReceiver = scene().CreateObject("Crate");
    r.controller->Target = noReceiver;
    r.controller->GiveDamage(10);  // an object without a receiver ignores the message
    scene().Destroy(e.object);
    r.controller->Target = e.object;
    // The step lets the destruction take effect. Nobody clears the target, yet it then reads empty
    // and the last call has nothing to send to.
    Step();
    r.controller->GiveDamage(10);
    EXPECT_FALSE(r.controller->Target) << "the target reads empty once destroyed";
}

TEST_F(AttackTest, ClipOverridesSwapTheRobotsOwnClipsIntoTheSharedController) {
    Robot r = MakeRobot();
    auto later = SwingClip("Model", 0.8f);
    // Appended before the first step, so the record is there when the clips are swapped, and the
    // earlier records keep their indices for the checks below.
    r.controller->BaseAttackAnimationOverrideController.push_back(
        {PlayerController::AnimationNameAttack::Melee1, ColliderType::RightHand, later, 30.f});
    Step();
    EXPECT_EQ(r.animator->GetClip("Melee1"), later.get()) << "a later record for the same name wins";
    EXPECT_EQ(r.animator->GetClip("Special2"), r.controller->SpecialAnimationOverrideController[1].Clip.get());
    EXPECT_EQ(r.animator->GetClip("Sword1"), r.controller->BaseAttackAnimationOverrideController[1].Clip.get());
}

}  // namespace
}  // namespace combatkit
