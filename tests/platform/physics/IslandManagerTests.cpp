// The world's island manager numbers and files bodies as Bullet's own does while it walks only the
// objects that are not purely static: after the same step, running either one must leave every
// object and every union-find element the same, also once objects were removed (Bullet then moves
// its last object into the freed slot, and the numbering follows the array, not the additions).
#include <tuple>
#include <vector>

#include "PhysicsTestScene.h"
#include "platform/physics/BulletStepWorld.h"
#include "platform/physics/IslandManager.h"

namespace physics_test {
namespace {

using State = std::vector<std::tuple<int, int, float>>;  // island, solver slot, hit fraction

State ObjectsOf(btCollisionWorld& w) {
    State s;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w.getCollisionObjectArray()[i];
        s.emplace_back(o->getIslandTag(), o->getCompanionId(), o->getHitFraction());
    }
    return s;
}

std::vector<std::pair<int, int>> ElementsOf(btSimulationIslandManager& m) {
    std::vector<std::pair<int, int>> e;
    for (int i = 0; i < m.getUnionFind().getNumElements(); ++i)
        e.emplace_back(m.getUnionFind().getElement(i).m_id, m.getUnionFind().getElement(i).m_sz);
    return e;
}

class IslandManagerTest : public PhysicsTest {};

TEST_F(IslandManagerTest, NumbersAndFilesBodiesAsBulletsOwnWalkDoes) {
    // A row of blocks, balls dropped in stacks of two onto them (islands of several bodies), a
    // kinematic slab and a trigger riding on a ball.
    for (int i = 0; i < 12; ++i) Box("Block", {i * 3.f, 0.5f, 0}, {2, 1, 2});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 24; ++i) balls.push_back(&Ball("Ball", {(i / 2) * 3.f, 1.6f + (i % 2) * 1.05f, 0}, 0.5f)->gameObject());
    BoxCollider* slab = Box("Slab", {10, 3, 4}, {6, 0.5f, 2});
    slab->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* sensor = scene().CreateObject("Sensor");
    sensor->transform().SetParent(&balls[3]->transform(), false);
    auto* trigger = sensor->AddComponent<SphereCollider>();
    trigger->SetRadius(0.8f);
    trigger->SetTrigger(true);
    Step(5);
    // Take some out (the world's array fills their slots from its end, here static blocks added
    // late) and bring one back.
    for (int i = 0; i < 3; ++i) Box("LateBlock", {40.f + 3 * i, 0.5f, 0}, {2, 1, 2});
    Step();
    for (int i : {2, 9, 17}) balls[size_t(i)]->SetActive(false);
    balls[9]->SetActive(true);
    Step(20);

    BulletStepWorld& w = world().stepWorld();
    IslandManager& ours = w.islandManager();
    btDispatcher* d = w.getDispatcher();
    ours.IslandManager::updateActivationState(&w, d);
    ours.IslandManager::storeIslandActivationState(&w);
    const State objects = ObjectsOf(w);
    const auto elements = ElementsOf(ours);
    ours.btSimulationIslandManager::updateActivationState(&w, d);
    ours.btSimulationIslandManager::storeIslandActivationState(&w);
    EXPECT_EQ(objects, ObjectsOf(w));
    EXPECT_EQ(elements, ElementsOf(ours));
    EXPECT_EQ(int(elements.size()), 22);  // the balls still in the world, each numbered once
    int grouped = 0;  // balls sharing an island with another: the stacks were filed together
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = 0; j < elements.size(); ++j) grouped += i != j && elements[i].first == elements[j].first;
    EXPECT_GT(grouped, 0);
}

}  // namespace
}  // namespace physics_test
