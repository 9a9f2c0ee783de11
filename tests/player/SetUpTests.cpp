// The player set-up: skins by material name, the score target text and the spawn per level, in
// small scenes and in the game's own gameplay scene.
#include "PlayerKit.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/TemplatePools.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelInstance.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Text.h"
#include "player/GamePlayManager.h"
#include "player/PlayerRobotModel.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

// One row of the HasMarker table: a material's name, the marker looked for in it, and whether the
// marker must be found.
struct MarkerCase {
    const char* material;
    const char* marker;
    bool skinned;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// MarkerCase. Without it a failing row is printed as raw bytes instead of the two names.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.material << " / " << c.marker; }

class SkinMarker : public ::testing::TestWithParam<MarkerCase> {};

// The rows fix the edges of the match. "robot" fails because the underscore belongs to the marker,
// while "_robotic_plate" passes, so neither leading text nor an end of name after the marker is
// required.
TEST_P(SkinMarker, IsAPlainCaseSensitiveSubstringTest) {
    EXPECT_EQ(GamePlayManager::HasMarker(GetParam().material, GetParam().marker), GetParam().skinned);
}

INSTANTIATE_TEST_SUITE_P(Names, SkinMarker,
                         ::testing::Values(MarkerCase{"Armor_robot", "_robot", true},
                                           MarkerCase{"Armor_Robot", "_robot", false},
                                           MarkerCase{"robot", "_robot", false},
                                           MarkerCase{"_robotic_plate", "_robot", true},
                                           MarkerCase{"Hide_rhino", "_rhino", true},
                                           MarkerCase{"Hide_Rhino", "_rhino", false},
                                           MarkerCase{"Paint_car", "_car", true},
                                           MarkerCase{"Paint_CAR", "_car", false},
                                           MarkerCase{"Paint_car", "_robot", false}));

// The number is written without digit grouping, so 1000000 stays one run of digits, and a target
// of 0 still gives the full sentence instead of an empty label.
TEST(ScoreText, IsThePlainDecimalTarget) {
    EXPECT_EQ(GamePlayManager::ScoreText(1500), "Score 1500 points to complete level");
    EXPECT_EQ(GamePlayManager::ScoreText(0), "Score 0 points to complete level");
    EXPECT_EQ(GamePlayManager::ScoreText(1000000), "Score 1000000 points to complete level");
}

class SetUp : public playerkit::PlayerTest {
protected:
    // Every material starts with the `original` texture, so a slot that nobody dressed reads
    // "authored" and a dressed one reads the name of its new skin.
    std::shared_ptr<Material> Mat(const std::string& name) {
        auto m = std::make_shared<Material>(name);
        m->SetMainTexture(original);
        return m;
    }
    // Slot i gets a fresh material called names[i], so the slot numbers in the expectations are
    // positions in this list. The renderer sits on a child object, so a model is dressed only if
    // SpawnPlayer looks below the model's root.
    MeshRenderer* Dressed(GameObject* parent, std::vector<std::string> names) {
        GameObject* part = t.scene().CreateObject("Part", &parent->transform());
        auto* r = part->AddComponent<MeshRenderer>();
        std::vector<std::shared_ptr<Material>> mats;
        for (auto& n : names) mats.push_back(Mat(n));
        r->SetSharedMaterials(mats);
        return r;
    }
    std::shared_ptr<Texture2D> Tex(const char* name) {
        auto tex = std::make_shared<Texture2D>(2, 2);
        tex->name = name;
        return tex;
    }
    // Fills the three skin lists with textures named after their list and index. With robots = 3
    // the car list holds car0, car1 and car2, so the name of a drawn texture tells both which list
    // it came from and which index was used. `robots` must be greater than the CurrentPlayer of
    // the test.
    GamePlayManager* Manager(int robots) {
        GameObject* o = t.scene().CreateObject("GamePlayManager");
        auto* m = o->AddComponent<GamePlayManager>();
        for (int i = 0; i < robots; ++i) {
            m->RobotTextures.push_back(Tex(("robot" + std::to_string(i)).c_str()));
            m->DinoTetxt.push_back(Tex(("dino" + std::to_string(i)).c_str()));
            m->CarTexture.push_back(Tex(("car" + std::to_string(i)).c_str()));
        }
        return m;
    }
    // Initialised by calling a member function while the fixture is being built. That works
    // because Tex reads no other member; a Tex that used a member declared below this one would
    // read it before it exists.
    std::shared_ptr<Texture2D> original = Tex("authored");
};

// CurrentPlayer 1 selects index 1 in all three lists, hence robot1, dino1 and car1. SpawnPlayer is
// called directly with no frame stepped, so the result comes from that one call.
TEST_F(SetUp, EachModelTakesTheChosenRobotsSkinOnItsMarkedMaterialsOnly) {
    GameManager::Instance().CurrentPlayer = 1;
    GameManager::Instance().CurrentLevel = 1;
    GamePlayManager* m = Manager(3);
    auto* player = t.scene().CreateObject("Robot");
    auto* dino = t.scene().CreateObject("Dino");
    auto* car = t.scene().CreateObject("Car");
    auto* toDino = t.scene().CreateObject("RobotToDino");
    auto* toCar = t.scene().CreateObject("RobotToCar");
    m->Player = player;
    m->Dino = dino;
    m->Car = car;
    m->RobotToDino = toDino;
    m->RobotToCar = toCar;
    // One slot for each way to match or miss: the marker, the marker in the wrong case, no marker,
    // and the marker of another model.
    MeshRenderer* robotParts = Dressed(player, {"Armor_robot", "Armor_Robot", "Joint", "Paint_car"});
    MeshRenderer* dinoParts = Dressed(dino, {"Hide_rhino", "Armor_robot"});
    MeshRenderer* carParts = Dressed(car, {"Paint_car", "Glass"});
    // The two in-between models accept the markers of both their ends and ignore the third. Slot 0
    // carries two markers at once to fix which one takes precedence.
    MeshRenderer* dinoMix = Dressed(toDino, {"Mix_robot_rhino", "Body_robot", "Hide_rhino", "Paint_car"});
    MeshRenderer* carMix = Dressed(toCar, {"Body_robot", "Paint_car", "Hide_rhino"});
    // Held from before the spawn, so the shared asset can be compared with what the renderer draws
    // afterwards.
    auto shared = robotParts->sharedMaterials()[0];

    m->SpawnPlayer();

    // Reads the material the renderer really draws with, which after dressing is no longer the one
    // in sharedMaterials.
    auto tex = [](MeshRenderer* r, int slot) { return r->drawnMaterial(slot)->mainTexture()->name; };
    EXPECT_EQ(tex(robotParts, 0), "robot1");
    EXPECT_EQ(tex(robotParts, 1), "authored");  // capital R: not the marker
    EXPECT_EQ(tex(robotParts, 2), "authored");
    EXPECT_EQ(tex(robotParts, 3), "authored");  // a car material on the robot is not dressed
    EXPECT_EQ(tex(dinoParts, 0), "dino1");
    EXPECT_EQ(tex(dinoParts, 1), "authored");
    EXPECT_EQ(tex(carParts, 0), "car1");
    EXPECT_EQ(tex(carParts, 1), "authored");
    EXPECT_EQ(tex(dinoMix, 0), "dino1");  // both markers: the dino skin wins
    EXPECT_EQ(tex(dinoMix, 1), "robot1");
    EXPECT_EQ(tex(dinoMix, 2), "dino1");
    EXPECT_EQ(tex(dinoMix, 3), "authored");
    EXPECT_EQ(tex(carMix, 0), "robot1");
    EXPECT_EQ(tex(carMix, 1), "car1");
    EXPECT_EQ(tex(carMix, 2), "authored");
    // The renderer's own instance changed, not the shared material asset.
    EXPECT_EQ(shared->mainTexture()->name, "authored");
    EXPECT_NE(robotParts->drawnMaterial(0), shared.get());
}

// A dino0 skin is available and the material carries the right marker, so the model being inactive
// is the only thing that can keep "authored" on it.
TEST_F(SetUp, InactiveModelsKeepTheirAuthoredSkins) {
    GameManager::Instance().CurrentPlayer = 0;
    GamePlayManager* m = Manager(1);
    auto* dino = t.scene().CreateObject("Dino");
    MeshRenderer* parts = Dressed(dino, {"Hide_rhino"});
    dino->SetActive(false);
    m->Dino = dino;
    m->SpawnPlayer();
    EXPECT_EQ(parts->drawnMaterial(0)->mainTexture()->name, "authored");
}

// Unlike the skins, the trail gets a whole material and not a texture: the entry of bulletmat at
// CurrentPlayer, here index 2 of three.
TEST_F(SetUp, TheGunTrailTakesTheRobotsBulletMaterial) {
    GameManager::Instance().CurrentPlayer = 2;
    GamePlayManager* m = Manager(3);
    auto* gun = t.scene().CreateObject("Gun");
    auto* trail = gun->AddComponent<TrailRenderer>();
    m->bulletCannon = gun;
    for (const char* n : {"Trail0", "Trail1", "Trail2"}) m->bulletmat.push_back(std::make_shared<Material>(n));
    m->SpawnPlayer();
    EXPECT_EQ(trail->drawnMaterial(0)->name, "Trail2");
}

// A marker's pose and the level's target. Yaw comes before pitch here, whereas Quat::Euler takes
// pitch first.
struct SpawnCase {
    int level;
    Vector3 position;
    float yaw, pitch;
    int points;
};

// The parameter comes in through WithParamInterface because PlayerTest already is a test fixture;
// TestWithParam would bring in a second Test base.
class Spawn : public playerkit::PlayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(Spawn, TheRobotStandsAndFacesExactlyAsTheLevelsMarkerAndTheLabelShowsItsTarget) {
    const int level = GetParam();
    GameManager::Instance().CurrentLevel = level;
    GamePlayManager* m = t.scene().CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
    // All three markers exist whichever level is tested, and they differ in position, so picking a
    // neighbour's entry fails. Level 3 adds a pitch and a negative yaw, to show that the full
    // rotation is taken over and not just the heading, and a target of 0.
    const SpawnCase all[] = {{1, {1, 0, 2}, 0, 0, 500}, {2, {-5, 1, 40}, 90, 0, 1500}, {3, {7, 2, -3}, -135, 10, 0}};
    for (const SpawnCase& s : all) {
        GameObject* marker = t.scene().CreateObject("Spawn");
        marker->transform().SetPosition(s.position);
        marker->transform().SetRotation(Quat::Euler(s.pitch, s.yaw, 0));
        m->SpawnPoints.push_back(marker);
        m->LevelPoints.push_back(s.points);
    }
    m->RobotTextures.push_back(std::make_shared<Texture2D>(1, 1));
    GameObject* robot = t.scene().CreateObject("Robot");
    GameObject* dino = t.scene().CreateObject("Dino");
    // Away from every marker, so that being moved to any of them would show.
    dino->transform().SetPosition({50, 0, 50});
    m->Player = robot;
    m->Dino = dino;
    m->ins = t.scene().CreateObject("ins")->AddComponent<Text>();

    Step();  // SpawnPlayer runs when the manager starts

    // Levels count from 1 and the lists from 0: level 3 uses all[2].
    const SpawnCase& marker = all[level - 1];
    EXPECT_EQ(robot->transform().position(), marker.position);
    EXPECT_LT(Quat::Angle(robot->transform().rotation(), Quat::Euler(marker.pitch, marker.yaw, 0)), 1e-3f);
    EXPECT_EQ(m->ins->text, "Score " + std::to_string(marker.points) + " points to complete level");
    EXPECT_EQ(dino->transform().position(), Vector3(50, 0, 50));  // only the robot is moved
}

INSTANTIATE_TEST_SUITE_P(Levels, Spawn, ::testing::Values(1, 2, 3));

// The game's own gameplay scene: the chosen robot's model at the level's marker, its target shown.
class GameplayScene : public playerkit::PlayerTest, public ::testing::WithParamInterface<int> {
protected:
    // The build list is set before Load asks for "GamePlay" by name.
    GameplayScene() {
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
    // The scene loaded on `level` and started; its manager, null when either failed.
    GamePlayManager* Load(int level) {
        // The level must be set before the scene loads and steps, because the manager spawns the
        // robot for the current level when it starts.
        GameManager::Instance().CurrentLevel = level;
        if (!t.engine().scenes().LoadNow("GamePlay")) return nullptr;
        Step();
        return t.engine().scenes().activeScene()->FindObjectOfType<GamePlayManager>();
    }
};

TEST_P(GameplayScene, PutsTheChosenRobotAtTheLevelsSpawnMarker) {
    int level = GetParam();
    // Levels 1 to 6 give robots 0, 1, 2, 3, 0, 1, so each of the four models is used at least once
    // and the index stays inside RobotTextures.
    GameManager::Instance().CurrentPlayer = (level - 1) % 4;
    auto* manager = Load(level);
    ASSERT_NE(manager, nullptr);
    // The sizes are asserted first because the lines below index these lists with level - 1, up to
    // 5.
    ASSERT_EQ(manager->SpawnPoints.size(), 6u);
    ASSERT_EQ(manager->LevelPoints.size(), 6u);
    ASSERT_EQ(manager->RobotTextures.size(), 4u);
    GameObject* robot = manager->Player.get();
    ASSERT_NE(robot, nullptr);
    Transform& marker = manager->SpawnPoints[size_t(level - 1)]->transform();
    EXPECT_LT(Vec3::Distance(robot->transform().position(), marker.position()), 0.05f);
    EXPECT_LT(Quat::Angle(robot->transform().rotation(), marker.rotation()), 0.5f);
    EXPECT_EQ(manager->ins->text, GamePlayManager::ScoreText(manager->LevelPoints[size_t(level - 1)]));
    // The model is expected on the robot's first child, so the order of the children in the scene
    // matters here.
    auto* model = robot->transform().GetChild(0)->gameObject().GetComponent<ModelInstance>();
    ASSERT_NE(model, nullptr);
    // The path shows which model was loaded: level 6 plays robot 1 and must show Robot1.gltf.
    EXPECT_EQ(Assets::PathOf(model->model.get()),
              "models/robots/Robot" + std::to_string(GameManager::Instance().CurrentPlayer) + ".gltf");
    // Searching backwards from position 0 can match only at the start of the line, so a line of
    // any other level, such as a warning, fails the test.
    for (auto& l : log.lines()) EXPECT_TRUE(l.rfind("[info]", 0) == 0) << l;
}

INSTANTIATE_TEST_SUITE_P(Levels, GameplayScene, ::testing::Values(1, 2, 3, 4, 5, 6));

// The kills' effects and drops are made with the level, a wave's worth of each: the first kills of a
// fight take them from the pools, which do not grow (a copy built mid-fight is a hitch).
TEST_F(GameplayScene, TheFirstKillsTakeTheirEffectsAndDropsFromCopiesMadeWithTheLevel) {
    // A plain TEST_F on a fixture with a parameter: it runs once, on level 1, and must not call
    // GetParam.
    auto* manager = Load(1);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->Effects.size(), 2u);
    const int wave = manager->maxEnemy - 1;
    std::vector<std::pair<ObjectPool*, int>> pools;  // each kill template's pool and its copies
    for (const auto* tpl : {&manager->Effects[0], &manager->Effects[1], &manager->coin, &manager->healthPack}) {
        ObjectPool* pool = TemplatePools::For(*tpl);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->available(), wave) << Assets::PathOf(tpl->get());
        // The size is recorded before the first kill; comparing it afterwards shows whether the
        // pool had to build another copy.
        pools.emplace_back(pool, pool->size());
    }
    auto tpl = Assets::Load<SceneTemplate>("templates/enemies/EnemyRobot.json");
    const Vector3 at = manager->Player->transform().position() + Vector3(0, 0, 6);
    // The enemies stand 6 units along Z from the robot and 2 units apart: the first at X offset 0,
    // the second at 2, the third at 4.
    for (int i = 0; i < wave; ++i) {
        GameObject* enemy = Instantiate(*tpl, at + Vector3(float(i) * 2.f, 0, 0), Quat::Identity());
        ASSERT_NE(enemy, nullptr);
        // One frame for the new enemy to start before the damage arrives, and another after it for
        // the kill to play out.
        Step();
        enemy->SendMessage("ReceiveDamage", Value(1e9f));
        Step();
    }
    // Each kill takes one effect and one drop, so three kills would leave 6 copies out. Only the
    // total over the four pools is checked, since which drop a kill gives is left open. It holds
    // only while no copy has gone back to its pool.
    int out = 0;
    for (auto [pool, size] : pools) {
        EXPECT_EQ(pool->size(), size) << "a kill built a copy";
        out += pool->inUse();
    }
    EXPECT_EQ(out, 2 * wave) << "each kill showed an effect and dropped a coin or a health pack";
}

}  // namespace
