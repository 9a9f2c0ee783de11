// Setting a node's whole local pose in one call: the same result as the three single setters, and
// the children's world matrices follow.
#include <gtest/gtest.h>

#include <cmath>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

void ExpectNear(const Matrix4& a, const Matrix4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << "column " << c << " row " << r;
}

TEST(LocalPose, OneCallEqualsTheThreeSettersAndMovesTheChildren) {
    testkit::TestEngine t;
    Transform& a = t.scene().CreateObject("A")->transform();
    Transform& b = t.scene().CreateObject("B")->transform();
    Transform& childA = t.scene().CreateObject("ChildA", &a)->transform();
    Transform& childB = t.scene().CreateObject("ChildB", &b)->transform();
    childA.SetLocalPosition({0, 1, 0});
    childB.SetLocalPosition({0, 1, 0});
    (void)childA.position();  // cache the world matrices before the change
    (void)childB.position();

    const Vector3 p(1, 2, 3), s(2, 0.5f, 1);
    const Quaternion q = Quat::AngleAxis(90.f, {0, 0, 1}) * 3.f;  // not unit: stored normalised
    a.SetLocalPosition(p);
    a.SetLocalRotation(q);
    a.SetLocalScale(s);
    unsigned long long before = b.version();
    b.SetLocalTRS(p, q, s);
    EXPECT_GT(b.version(), before);
    EXPECT_NEAR(glm::length(b.localRotation()), 1.f, 1e-6f);
    ExpectNear(a.localToWorldMatrix(), b.localToWorldMatrix());
    ExpectNear(childA.localToWorldMatrix(), childB.localToWorldMatrix());
    // The child stands 1 up in its parent, turned 90 degrees about Z and scaled by 0.5 in Y.
    EXPECT_NEAR(std::fabs(childB.position().x - 1.f), 0.5f, 1e-5f);
    EXPECT_NEAR(childB.position().y, 2.f, 1e-5f);

    b.SetLocalPositionAndRotation({0, 0, 0}, Quaternion(1, 0, 0, 0));
    EXPECT_EQ(b.localScale(), s) << "scale is kept";
    EXPECT_NEAR(childB.position().y, 0.5f, 1e-5f);
}

}  // namespace
