// The real gameplay scene at level 1: the first wave appears on the city's nav-mesh far from the
// robot, comes and shoots it; enemies killed by "ReceiveDamage" count on the score line until the
// level's score task is done.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "enemies/EnemyHealthManager.h"
#include "enemies/Enemy_Wave_Spawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/ui/Text.h"
#include "player/GamePlayManager.h"
#include "player/HealthManager.h"
#include "player/Transformation.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

// Loads the GamePlay scene by name and runs one frame before looking up the form switcher and the
// spawner. The scene is reached through the scene manager, since loading changes which one is
// active.
class GameplayFight : public ::testing::Test {
protected:
    GameplayFight() {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        Time::timeScale = 1.f;
        Random::InitState(1);
        t.engine().scenes().SetBuildList({"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
        // ASSERT macros cannot be used in a constructor, so a failed load is recorded here and the
        // tests check the pointers they need before using them.
        EXPECT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
        Step();
        forms = scene().FindObjectOfType<Transformation>();
        if (!forms) {
            // A scene whose form switcher is not laid out yet: one naming the robot stands in.
            forms = scene().CreateObject("Transformation")->AddComponent<Transformation>();
            forms->currentPlayer = GameObject::Find("Player");
        }
        // Taken once: if the player changed form later, this would still point to the first one.
        robot = forms->currentPlayer.get();
        spawner = scene().FindObjectOfType<Enemy_Wave_Spawner>();
    }
    ~GameplayFight() override { Time::timeScale = 1.f; }
    Scene& scene() { return *t.engine().scenes().activeScene(); }
    void Step(int n = 1) { t.Step(n, 1.f / 60.f); }
    // Enemies of the waves (traffic cars are enemies too, but not spawned).
    std::vector<EnemyHealthManager*> WaveEnemies() {
        // Built afresh from the live objects on each call, so use the pointers at once rather than
        // keeping them over frames. Enemies whose dead flag is set can still be in the list until
        // their destruction is requested.
        std::vector<EnemyHealthManager*> out;
        for (GameObject* g : scene().objects())
            if (g->activeInHierarchy() && !g->destroyRequested())
                if (auto* h = g->GetComponent<EnemyHealthManager>(); h && !h->TrafficCar) out.push_back(h);
        return out;
    }

    testkit::TestEngine t;
    testkit::LogCapture log;
    Transformation* forms = nullptr;
    GameObject* robot = nullptr;
    Enemy_Wave_Spawner* spawner = nullptr;
};

// Watches 1200 frames, 20 seconds of game time, without killing anything. Placement is checked
// once per enemy, while the nearest distance is tracked over the whole run.
TEST_F(GameplayFight, TheFirstWaveAppearsOnTheMeshFarAwayThenComesAndShoots) {
    ASSERT_NE(robot, nullptr);
    ASSERT_NE(spawner, nullptr);
    auto* health = robot->GetComponent<HealthManager>();
    ASSERT_NE(health, nullptr);
    const float fullHealth = health->playerHealth;
    std::set<EnemyHealthManager*> seen;
    float nearest = 1e9f;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        for (EnemyHealthManager* e : WaveEnemies()) {
            Vector3 p = e->transform().position();
            float d = Vec3::Distance(p, robot->transform().position());
            // insert reports true only the first time a pointer is added, so this block runs once
            // per enemy. The set compares addresses and never reads through them.
            if (seen.insert(e).second) {
                // Checked on the frame it appears, before it has moved.
                EXPECT_GE(d, 70.f);
                NavMeshHit hit;
                // The search reaches 1 unit around the enemy, and -1 has all bits set, so no area
                // is masked out.
                EXPECT_TRUE(NavMesh::SamplePosition(p, 1.f, -1, hit)) << "on the nav-mesh";
            }
            nearest = std::min(nearest, d);
        }
        Step();
    }
    EXPECT_GE(int(seen.size()), 2) << "a wave has two to four enemies, 6 s apart";
    EXPECT_LT(nearest, 40.f) << "they come";
    EXPECT_LT(health->playerHealth, fullHealth) << "and shoot";
}

// Kills enemies one at a time and collects each new text of the score line, then checks the
// collected texts as a rising series. Objectives is noted first, because its change is what ends
// the loop.
TEST_F(GameplayFight, KillsCountOnTheScoreLineUntilTheScoreTaskIsDone) {
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->scoreText.get(), nullptr);
    auto* gp = spawner->GetComponent<GamePlayManager>();
    ASSERT_NE(gp, nullptr);
    const int target = gp->LevelPoints.at(0);
    std::string of = "/";  // appended: GCC 12 warns (wrongly) about "/" + std::string here
    of += std::to_string(target);
    EXPECT_EQ(spawner->scoreText->text, "Score: 0" + of);
    std::vector<std::string> lines{spawner->scoreText->text};
    const int objectives = GameManager::Instance().Objectives;
    ASSERT_GE(objectives, 1);
    // Gives up after 600 passes of one second each, so a score task that never completes fails the
    // checks below instead of hanging the test.
    for (int s = 0; s < 600 && GameManager::Instance().Objectives == objectives; ++s) {
        // One kill a second, as a player would make them.
        for (EnemyHealthManager* e : WaveEnemies())
            if (!e->dead) {
                // The break that follows limits a pass to one kill, so two scores cannot merge
                // into one change of the line.
                e->gameObject().SendMessage("ReceiveDamage", Value(10000.f));
                break;
            }
        // Read straight after the kill, before more frames run. Unchanged text is skipped, because
        // a pass without a kill would otherwise add a duplicate that the strictly rising check
        // rejects.
        if (lines.back() != spawner->scoreText->text) lines.push_back(spawner->scoreText->text);
        Step(60);
    }
    // The starting line plus one for each of two kills makes three.
    ASSERT_GE(lines.size(), 3u) << "at least two kills before the target";
    EXPECT_EQ(lines.front(), "Score: 0" + of);
    EXPECT_NE(lines.back().find(of), std::string::npos);
    int last = -1;
    for (const auto& l : lines) {
        // "Score: " is 7 characters long, so "Score: 140/500" leaves "140/500", and stoi stops at
        // the slash and gives 140. Starting last at -1 lets the first score of 0 pass.
        int score = std::stoi(l.substr(7));
        EXPECT_GT(score, last) << "the score only counts up: " << l;
        last = score;
    }
    EXPECT_GE(last, target) << "the line shows the score that reached the target";
    EXPECT_EQ(GameManager::Instance().Objectives, objectives - 1) << "the level's score task is done";
    // The session score is back at 0 while the last collected line still shows the score that
    // reached the target.
    EXPECT_EQ(GameManager::Instance().currentScore, 0) << "and the score starts again";
}

}  // namespace
