// The per-frame state hash of `--trace`: the same world gives the same hash, and any move, switch,
// new object or random draw changes it.
#include <gtest/gtest.h>

#include "FrameTrace.h"
#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace {

// Takes the state hash of a one-object world, then changes one thing at a time and compares.
// Position, rotation and the active flag are put back after each change, and the hash must return
// to its first value. The random draw and the second object come last because they are not undone.
TEST(FrameTrace, TheHashFollowsPositionsRotationsActivityObjectsAndTheRandomSequence) {
    testkit::TestEngine t;
    engine::GameObject* a = t.scene().CreateObject("A");
    a->transform().SetPosition({1.f, 2.f, 3.f});
    size_t objects = 0;
    const uint64_t start = app::FrameTrace::StateHash(&objects);
    EXPECT_EQ(objects, 1u);
    EXPECT_EQ(app::FrameTrace::StateHash(), start) << "reading the state changes nothing";

    // A tiny step that a float can still hold at 3, so the hash must not round positions coarsely.
    a->transform().SetPosition({1.f, 2.f, 3.0001f});
    const uint64_t moved = app::FrameTrace::StateHash();
    EXPECT_NE(moved, start);
    a->transform().SetPosition({1.f, 2.f, 3.f});
    EXPECT_EQ(app::FrameTrace::StateHash(), start) << "back where it was, the same hash";

    a->transform().SetRotation(engine::Quaternion(engine::Vector3(0.f, 0.5f, 0.f)));
    EXPECT_NE(app::FrameTrace::StateHash(), start);
    a->transform().SetRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(app::FrameTrace::StateHash(), start);

    a->SetActive(false);
    EXPECT_NE(app::FrameTrace::StateHash(), start);
    a->SetActive(true);
    EXPECT_EQ(app::FrameTrace::StateHash(), start);

    engine::Random::Range(0, 10);
    const uint64_t drawn = app::FrameTrace::StateHash();
    EXPECT_NE(drawn, start) << "a random draw moves the generator on";

    t.scene().CreateObject("B");
    // Compared with the hash after the draw: against `start` the draw alone would make the values
    // differ.
    EXPECT_NE(app::FrameTrace::StateHash(&objects), drawn);
    EXPECT_EQ(objects, 2u);
}

}  // namespace
