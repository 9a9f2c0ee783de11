// The turntable under each robot of the selection screen: it turns its model about the vertical
// axis at its rate, on game time, and only the robot on show turns; browsing shows the right model.
#include <gtest/gtest.h>

#include <cmath>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "menus/ModelTurntable.h"
#include "menus/Velk_PlayerSelection.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/ModelInstance.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace {

using namespace engine;

// Heading of the object's forward direction in the ground plane, degrees in (-180, 180]: 0 along +z,
// 90 along +x. A turn anticlockwise seen from above (about +y by the right-hand rule) raises it.
float Heading(const Transform& t) {
    Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * 180.f / 3.14159265f;
}
// The signed difference b - a, wrapped into (-180, 180].
float TurnBetween(float a, float b) {
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

struct TurnCase {
    float degreesPerSecond;
    float seconds;
    float timeScale;
    float turned;  // degrees the heading moves, wrapped into (-180, 180]
};
void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.degreesPerSecond << " deg/s for " << c.seconds << " s at time scale " << c.timeScale;
}

class TurntableRate : public ::testing::TestWithParam<TurnCase> {
protected:
    ~TurntableRate() override { Time::timeScale = 1.f; }
    testkit::TestEngine t;
};

TEST_P(TurntableRate, TurnsItsObjectByTheRateTimesTheGameTime) {
    const TurnCase& c = GetParam();
    GameObject* model = t.scene().CreateObject("Model");
    model->transform().SetEulerAngles({0, 200, 0});
    model->transform().SetPosition({1, 2, 3});
    model->AddComponent<ModelTurntable>()->DegreesPerSecond = c.degreesPerSecond;
    t.Step();  // the first frame starts it
    const float before = Heading(model->transform());
    Time::timeScale = c.timeScale;
    t.RunFor(c.seconds, 0.25f);  // quarter-second frames: exact in binary
    EXPECT_NEAR(TurnBetween(before, Heading(model->transform())), c.turned, 1e-2f);
    // Only the heading changes: it stays upright and in place.
    EXPECT_NEAR(model->transform().up().y, 1.f, 1e-5f);
    EXPECT_NEAR(glm::length(model->transform().position() - Vector3(1, 2, 3)), 0.f, 1e-5f);
}
INSTANTIATE_TEST_SUITE_P(Cases, TurntableRate,
                         ::testing::Values(TurnCase{35, 2, 1, 70},       // the selection screen's rate
                                           TurnCase{-90, 1, 1, -90},     // negative turns clockwise
                                           TurnCase{30, 1, 0.5f, 15},    // slow motion turns it slower
                                           TurnCase{35, 3, 0, 0},        // paused game time: no turn
                                           TurnCase{0, 2, 1, 0},
                                           TurnCase{120, 2, 1, -120}));  // 240 degrees: past a half turn

// The selection screen as authored: robot 0 turns on its stand; Next shows robot 1's own model,
// which turns from then on while robot 0 is hidden and stands still.
class SelectionTurntables : public ::testing::Test {
protected:
    SelectionTurntables() {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        SaveData::Instance.reset();
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
    ~SelectionTurntables() override {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    // The content path of the model under a robot's display object.
    static std::string ModelOf(const GameObject& robot) {
        for (Transform* c : robot.transform().children())
            if (auto* m = c->gameObject().GetComponent<ModelInstance>(); m && m->model) return Assets::PathOf(m->model.get());
        return {};
    }
    testkit::TestEngine t;
    testkit::LogCapture log;
};

TEST_F(SelectionTurntables, OnlyTheRobotOnShowTurnsAndBrowsingShowsItsOwnModel) {
    ASSERT_TRUE(t.engine().scenes().LoadNow("PlayerSelection"));
    t.Step();
    auto* ps = t.engine().scenes().activeScene()->FindObjectOfType<Velk_PlayerSelection>();
    ASSERT_NE(ps, nullptr);
    ASSERT_EQ(ps->Players.size(), 4u);
    std::vector<GameObject*> robots;
    for (auto& p : ps->Players) robots.push_back(p.PlayerObject.get());
    for (size_t i = 0; i < robots.size(); ++i) {
        ASSERT_NE(robots[i], nullptr);
        ASSERT_NE(robots[i]->GetComponent<ModelTurntable>(), nullptr) << i;
        EXPECT_EQ(ModelOf(*robots[i]), "models/robots/Robot" + std::to_string(i) + ".gltf");
    }
    const float rate = robots[0]->GetComponent<ModelTurntable>()->DegreesPerSecond;
    ASSERT_GT(rate, 0.f);

    for (int shown = 0; shown < 4; ++shown) {
        SCOPED_TRACE("robot " + std::to_string(shown));
        if (shown > 0) ps->Next();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(robots[size_t(i)]->activeInHierarchy(), i == shown) << i;
        std::vector<float> before;
        for (GameObject* r : robots) before.push_back(Heading(r->transform()));
        t.RunFor(1.f, 0.25f);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(TurnBetween(before[size_t(i)], Heading(robots[size_t(i)]->transform())), i == shown ? rate : 0.f,
                        1e-2f)
                << i;
    }
    // Back to the first robot: its model shows again and turns on from where it stopped.
    for (int k = 0; k < 3; ++k) ps->Previous();
    EXPECT_TRUE(robots[0]->activeInHierarchy());
    EXPECT_FALSE(robots[3]->activeInHierarchy());
    const float before = Heading(robots[0]->transform());
    t.RunFor(1.f, 0.25f);
    EXPECT_NEAR(TurnBetween(before, Heading(robots[0]->transform())), rate, 1e-2f);
}

}  // namespace
