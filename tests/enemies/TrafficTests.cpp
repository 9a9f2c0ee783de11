// Street traffic: a car drives its loop of road points in order, turns into each leg at the corners,
// comes round again, keeps driving whatever stands in its way, and stops when it is destroyed; its
// minimap dot goes at once and the whole vehicle is hidden one second later.
#include <algorithm>
#include <cmath>

#include "EnemyTestKit.h"

#include "enemies/WaypointDriver.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MinimapMarker.h"
#include "session/GameManager.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

// Shortest distance from p to the closed polyline through `loop`, on the ground plane.
float DistanceToLoop(const Vector3& p, const std::vector<Vector3>& loop) {
    float best = INFINITY;
    for (size_t i = 0; i < loop.size(); ++i) {
        Vector3 a = loop[i], b = loop[(i + 1) % loop.size()];
        a.y = b.y = 0.f;
        Vector3 q(p.x, 0.f, p.z);
        Vector3 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0.f ? std::clamp(glm::dot(q - a, ab) / len2, 0.f, 1.f) : 0.f;
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

float Perimeter(const std::vector<Vector3>& loop) {
    float sum = 0.f;
    for (size_t i = 0; i < loop.size(); ++i) sum += glm::length(loop[(i + 1) % loop.size()] - loop[i]);
    return sum;
}

class Traffic : public EnemyTest {
protected:
    void SetUp() override {
        Manager({200});
        spawner->SetEnabled(true);  // no enemy types: it only counts kills
    }
    // A traffic vehicle laid out as the templates lay it out: the driver on the root, the health and
    // the map dot on the hull two levels down.
    struct Car {
        GameObject* root = nullptr;
        WaypointDriver* driver = nullptr;
        EnemyHealthManager* health = nullptr;
        MinimapMarker* marker = nullptr;
    };
    Car MakeCar(std::vector<Vector3> loop, int start = 0, float speed = 12.f, bool step = true) {
        Car c;
        c.root = scene().CreateObject("Traffic");
        GameObject* body = scene().CreateObject("Body", &c.root->transform());
        GameObject* hull = scene().CreateObject("Hull", &body->transform());
        hull->SetTag("EnemyCar");
        hull->layer = 11;
        c.driver = c.root->AddComponent<WaypointDriver>();
        c.driver->Waypoints = std::move(loop);
        c.driver->StartIndex = start;
        c.driver->Speed = speed;
        // Solid and kinematic, as the templates make it.
        hull->AddComponent<BoxCollider>()->SetSize({1.95f, 1.7f, 4.3f});
        auto* rb = hull->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        c.health = hull->AddComponent<EnemyHealthManager>();
        c.health->TrafficCar = true;
        c.health->Health = c.health->TotalHealth = 50.f;
        c.marker = hull->AddComponent<MinimapMarker>();
        if (step) Step();
        return c;
    }
};

struct LoopCase {
    std::vector<Vector3> loop;
    int start;
    const char* what;
};

TEST_F(Traffic, ACarDrivesItsLoopInOrderTurnsAtTheCornersAndComesRound) {
    const LoopCase cases[] = {
        {{{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}}, 0, "a square block, right-angle corners"},
        {{{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}}, 2, "the same block, starting at its third point"},
        {{{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}}, -1, "a start index below 0 wraps to the last point"},
        // A road's end: two lanes 7 apart joined by a U-turn through a point 6 beyond them.
        {{{3.5f, 0, -18}, {3.5f, 0, 60}, {0, 0, 66}, {-3.5f, 0, 60}, {-3.5f, 0, -18}, {0, 0, -24}}, 0,
         "a U-turn at each end of a road"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = int(c.loop.size());
        Car car = MakeCar(c.loop, c.start);
        const int start = ((c.start % n) + n) % n;
        // Placed on its start point, facing the next one.
        const Vector3 firstLeg = c.loop[size_t((start + 1) % n)] - c.loop[size_t(start)];
        EXPECT_LT(Vec3::Distance(car.root->transform().position(), c.loop[size_t(start)]), 0.3f);
        EXPECT_GT(glm::dot(car.root->transform().forward(), Vec3::Normalized(firstLeg)), 0.99f);

        std::vector<int> reached;
        std::vector<float> at;  // seconds after the start of each arrival
        int was = car.driver->current;
        float farthest = 0.f;
        const float lap = Perimeter(c.loop) / car.driver->Speed;  // seconds at full speed
        const float toFirst = glm::length(firstLeg) / car.driver->Speed;
        const int frames = int(1.15f * (lap + toFirst) * 60.f);
        for (int f = 1; f <= frames; ++f) {
            Step();
            if (car.driver->current != was) {
                reached.push_back(was);
                at.push_back(float(f) / 60.f);
                was = car.driver->current;
            }
            farthest = std::max(farthest, DistanceToLoop(car.root->transform().position(), c.loop));
            EXPECT_NEAR(car.root->transform().position().y, 0.f, 1e-4f) << "it keeps the road's height";
        }
        // Every point in order, then round to the first again; a lap takes hardly longer than at
        // full speed throughout, so it does not circle a point it missed.
        ASSERT_GE(int(reached.size()), n + 1) << "reached " << testing::PrintToString(reached);
        for (int k = 0; k <= n; ++k) EXPECT_EQ(reached[size_t(k)], (start + 1 + k) % n) << "arrival " << k;
        EXPECT_LT(at[size_t(n)] - at[0], 1.1f * lap);
        EXPECT_LT(farthest, 3.f) << "the corners are cut by a little, not overshot into the next block";
    }
}

TEST_F(Traffic, AfterACornerTheCarDrivesAlongTheNewLeg) {
    const std::vector<Vector3> loop{{0, 0, 0}, {60, 0, 0}, {60, 0, 60}, {0, 0, 60}};
    Car car = MakeCar(loop);
    // From the start, driving +x; the first corner is at (60, 0, 0), 5 s away at 12 units a second.
    Run(2.5f);
    EXPECT_GT(glm::dot(car.root->transform().forward(), Vector3(1, 0, 0)), 0.999f) << "midway along the first leg";
    Run(5.0f);  // past the corner, midway up the second leg
    EXPECT_EQ(car.driver->current, 2);
    EXPECT_GT(glm::dot(car.root->transform().forward(), Vector3(0, 0, 1)), 0.99f) << "turned onto the second leg";
    EXPECT_NEAR(car.root->transform().position().x, 60.f, 2.f);
}

TEST_F(Traffic, NothingInTheRoadStopsACarOnlyItsDeath) {
    const std::vector<Vector3> loop{{0, 0, 0}, {80, 0, 0}, {80, 0, 10}, {0, 0, 10}};
    std::vector<Vector3> farLoop = loop;  // a road of its own far off, same shape
    for (auto& p : farLoop) p.z += 200.f;
    Car free = MakeCar(loop, 0, 12.f, false);  // both start in the same frame
    Car blocked = MakeCar(farLoop);
    // A solid wall across the second car's road at x = 30.
    GameObject* wall = scene().CreateObject("Wall");
    wall->transform().SetPosition({30, 1, 200});
    wall->AddComponent<BoxCollider>()->SetSize({1, 4, 6});
    Run(4.f);
    // The car is moved along its loop, not pushed by physics: the wall changes nothing.
    EXPECT_NEAR(blocked.root->transform().position().x, free.root->transform().position().x, 0.01f);
    EXPECT_GT(blocked.root->transform().position().x, 40.f) << "it has driven through the wall's place";

    blocked.health->ReceiveDamage(1000.f);
    const Vector3 where = blocked.root->transform().position();
    const Vector3 freeWhere = free.root->transform().position();
    Run(0.9f);  // dead and showing
    EXPECT_LT(Vec3::Distance(blocked.root->transform().position(), where), 1e-4f) << "a dead car stops where it is";
    EXPECT_GT(Vec3::Distance(free.root->transform().position(), freeWhere), 5.f) << "the other one drives on";
}

TEST_F(Traffic, ALoopWithoutLegsLeavesTheCarWhereItStands) {
    struct Case {
        std::vector<Vector3> loop;
        Vector3 placed, expected;
        const char* what;
    } cases[] = {
        {{}, {5, 0, 5}, {5, 0, 5}, "no points: it stays where it was put"},
        {{{10, 0, 0}}, {5, 0, 5}, {10, 0, 0}, "one point: put there, and it stays"},
        {{{10, 0, 0}, {10, 0, 0}}, {5, 0, 5}, {10, 0, 0}, "two equal points: nowhere to go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = scene().CreateObject("Parked");
        g->transform().SetPosition(c.placed);
        auto* d = g->AddComponent<WaypointDriver>();
        d->Waypoints = c.loop;
        Run(2.f);
        EXPECT_LT(Vec3::Distance(g->transform().position(), c.expected), 1e-4f);
        scene().DestroyImmediate(g);
    }
}

TEST_F(Traffic, ADestroyedCarLosesItsMapDotAtOnceAndItsVehicleASecondLater) {
    Car car = MakeCar({{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}});
    ASSERT_TRUE(car.marker->shown());
    Run(1.f);
    car.health->gameObject().SendMessage("ReceiveDamage", Value(1000.f));
    EXPECT_TRUE(car.health->dead);
    EXPECT_FALSE(car.marker->shown()) << "the dot is off the map in the frame of the death";
    EXPECT_EQ(GameManager::Instance().currentScore, 0 + car.health->scoreReward);
    EXPECT_EQ(spawner->enemies_killed, 1) << "a traffic car counts as a kill";
    Run(0.9f);
    EXPECT_TRUE(car.root->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(car.root->activeSelf()) << "the whole vehicle, two levels above the hull, is hidden";
}

// The game's own traffic templates: they drive, carry a dot of a colour no enemy or player uses,
// and lose it when destroyed.
TEST_F(Traffic, TheGamesTrafficCarsCarryTheirOwnMapDotAndLoseItWhenDestroyed) {
    auto dotColour = [](const char* path) {
        auto tpl = Assets::Load<SceneTemplate>(path);
        tpl->Compile();
        for (const auto& o : tpl->prototype().objects())
            if (auto* m = o->GetComponent<MinimapMarker>()) return m->color;
        ADD_FAILURE() << path << " has no minimap marker";
        return Color{};
    };
    auto apart = [](Color a, Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.4f;
    };
    const Color others[] = {dotColour("templates/enemies/EnemyRobot.json"), dotColour("templates/enemies/EnemyCar.json"),
                            dotColour("templates/enemies/EnemyHeavy.json"), dotColour("templates/player-forms/Car.json")};
    for (const char* path : {"templates/enemies/TrafficTaxi.json", "templates/enemies/TrafficBlue.json",
                             "templates/enemies/TrafficWhite.json"}) {
        SCOPED_TRACE(path);
        const Color own = dotColour(path);
        for (const Color& o : others) EXPECT_TRUE(apart(own, o)) << "a colour of its own on the map";

        auto tpl = Assets::Load<SceneTemplate>(path);
        GameObject* vehicle = engine::Instantiate(*tpl, {0, 0, 0}, Quat::Identity());
        ASSERT_NE(vehicle, nullptr);
        Step();
        auto* health = vehicle->GetComponentInChildren<EnemyHealthManager>(true);
        auto* marker = vehicle->GetComponentInChildren<MinimapMarker>(true);
        ASSERT_NE(health, nullptr);
        ASSERT_NE(marker, nullptr);
        EXPECT_TRUE(health->TrafficCar);
        EXPECT_TRUE(marker->shown());
        const Vector3 before = vehicle->transform().position();
        Run(1.f);
        EXPECT_GT(Vec3::Distance(vehicle->transform().position(), before), 5.f) << "it drives";
        health->ReceiveDamage(10000.f);
        EXPECT_FALSE(marker->shown());
        Run(1.1f);
        EXPECT_FALSE(vehicle->activeSelf());
        scene().DestroyImmediate(vehicle);
    }
}

}  // namespace
