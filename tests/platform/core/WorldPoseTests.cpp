// Setting a transform's world position and rotation in one call: it stores exactly what the two
// single setters store, under parents that are moved, turned and scaled, and its children follow.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

struct ParentCase {
    const char* name;
    bool hasParent;
    Vector3 position;
    Vector3 eulerDegrees;
    Vector3 scale;
};

class WorldPoseTable : public ::testing::TestWithParam<ParentCase> {};

TEST_P(WorldPoseTable, OneCallStoresWhatTheTwoSettersStoreAndMovesTheChildren) {
    const ParentCase& c = GetParam();
    testkit::TestEngine t;
    auto make = [&](const char* name) {
        Transform* parent = nullptr;
        if (c.hasParent) {
            parent = &t.scene().CreateObject("Parent")->transform();
            parent->SetLocalTRS(c.position, Quat::Euler(c.eulerDegrees), c.scale);
        }
        Transform& node = t.scene().CreateObject(name, parent)->transform();
        node.SetLocalPosition({0.5f, -1.f, 2.f});
        Transform& child = t.scene().CreateObject("Child", &node)->transform();
        child.SetLocalPosition({0, 1, 0});
        (void)child.position();  // the child's world matrix is cached before the move
        return std::pair<Transform*, Transform*>{&node, &child};
    };
    auto [two, twoChild] = make("TwoSetters");
    auto [one, oneChild] = make("OneCall");

    const Vector3 p(3.f, 4.f, -5.f);
    const Quaternion q = Quat::Euler({10.f, 200.f, -35.f}) * 2.f;  // not unit: stored normalised
    two->SetRotation(q);
    two->SetPosition(p);
    const unsigned long long before = one->version();
    one->SetPositionAndRotation(p, q);

    EXPECT_GT(one->version(), before) << "a move others can notice";
    // Bit for bit: physics and navigation write poses this way and must see the values the single
    // setters would give.
    EXPECT_EQ(one->localPosition(), two->localPosition());
    EXPECT_EQ(one->localRotation(), two->localRotation());
    EXPECT_NEAR(glm::distance(one->position(), p), 0.f, 1e-4f);
    EXPECT_NEAR(Quat::Angle(one->rotation(), glm::normalize(q)), 0.f, 0.05f);
    EXPECT_EQ(oneChild->position(), twoChild->position()) << "the child's cached matrix was refreshed";
    EXPECT_NEAR(glm::distance(oneChild->position(), one->TransformPoint({0, 1, 0})), 0.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Parents, WorldPoseTable,
    ::testing::Values(ParentCase{"NoParent", false, {}, {}, {1, 1, 1}},
                      ParentCase{"MovedParent", true, {10, -2, 7}, {0, 0, 0}, {1, 1, 1}},
                      ParentCase{"TurnedParent", true, {1, 2, 3}, {30, 45, 60}, {1, 1, 1}},
                      ParentCase{"TurnedAndScaledParent", true, {-4, 0, 9}, {0, 90, 15}, {2, 0.5f, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
