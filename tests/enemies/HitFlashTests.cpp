// A struck enemy glows for a moment of real time, on its own meshes only, and never stays lit.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "enemies/HitFlash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Sets up one enemy with its mesh on a child object, and a second, unrelated mesh that shares the
// same material. A flash that changed the shared material itself would show on both.
class HitFlashTest : public ::testing::Test {
protected:
    testkit::TestEngine t;
    std::shared_ptr<Material> paint = std::make_shared<Material>("Paint");
    GameObject* enemy = nullptr;
    MeshRenderer *body = nullptr, *twin = nullptr;
    HitFlash* flash = nullptr;
    void SetUp() override {
        paint->color = {0.5f, 0.25f, 0.2f, 1.f};
        enemy = t.scene().CreateObject("Enemy");
        body = t.scene().CreateObject("Body", &enemy->transform())->AddComponent<MeshRenderer>();
        body->SetSharedMaterial(paint);
        // Another enemy drawn with the same paint must not light up with this one.
        twin = t.scene().CreateObject("OtherEnemy")->AddComponent<MeshRenderer>();
        twin->SetSharedMaterial(paint);
        flash = enemy->AddComponent<HitFlash>();
        flash->flashColor = {2.f, 2.f, 3.f, 1.f};
        t.Step(1, kFrame);
    }
    // Compares pointers, not colours: the mesh counts as lit while slot 0 draws anything other
    // than the shared paint.
    bool Lit() const { return body->drawnMaterial(0) != paint.get(); }
};

TEST_F(HitFlashTest, AHitBrightensTheEnemysMeshesForAMomentOfRealTime) {
    enemy->SendMessage("ReceiveDamage", 30.f);
    ASSERT_TRUE(Lit());
    // The paint is multiplied by the flash colour channel by channel: 0.5 x 2 = 1, 0.25 x 2 = 0.5,
    // 0.2 x 3 = 0.6, and alpha stays 1.
    EXPECT_EQ(body->drawnMaterial(0)->color, (Color{1.f, 0.5f, 0.6f, 1.f}));
    EXPECT_EQ(paint->color, (Color{0.5f, 0.25f, 0.2f, 1.f})) << "the shared paint is untouched";
    EXPECT_EQ(twin->drawnMaterial(0), paint.get());
    Time::timeScale = 0.f;  // a frozen game still ends the flash
    // Stops 0.03 s short of the end; the next run of 0.05 s then goes about 0.02 s past it.
    t.RunFor(flash->flashSeconds - 0.03f, kFrame);
    EXPECT_TRUE(Lit());
    t.RunFor(0.05f, kFrame);
    // Put back before the last checks. Only EXPECT is used while time is frozen, so a failure
    // there cannot leave the test early and skip this line.
    Time::timeScale = 1.f;
    EXPECT_FALSE(Lit());
    EXPECT_FALSE(flash->flashing());
}

// Hits come at 0 and about 0.08 s. At about 0.16 s the glow must still be on, and at about 0.22 s
// it must be gone, so the second hit restarts the time rather than adding to it.
TEST_F(HitFlashTest, AQuickSecondHitLastsItsFullTime) {
    enemy->SendMessage("ReceiveDamage", 10.f);
    t.RunFor(0.08f, kFrame);
    enemy->SendMessage("ReceiveDamage", 10.f);
    t.RunFor(0.08f, kFrame);  // past the first flash's end
    EXPECT_TRUE(Lit()) << "the second hit's glow goes on";
    t.RunFor(0.06f, kFrame);
    EXPECT_FALSE(Lit());
}

TEST_F(HitFlashTest, AnEnemySwitchedOffMidFlashComesBackUnlit) {
    enemy->SendMessage("ReceiveDamage", 10.f);
    ASSERT_TRUE(Lit());
    enemy->SetActive(false);
    // No frame runs between switching off and this check, so the flash has to end in the
    // switch-off itself and not in a later update.
    EXPECT_FALSE(Lit());
    enemy->SetActive(true);
    t.RunFor(0.5f, kFrame);
    EXPECT_FALSE(Lit());
    enemy->SendMessage("ReceiveDamage", 10.f);
    EXPECT_TRUE(Lit()) << "and flashes again on the next hit";
}

}  // namespace
