/*
 * Checks how a camera maps world points to screen pixels and back, and which camera counts as the
 * main one. The fixture makes one camera per test at the origin, looking along +z, and the tests
 * change its pose, field of view, viewport rectangle or screen size before projecting. Expected
 * pixels assume a 1280 × 720 screen, counted from the bottom-left, unless a test sets another
 * size; z holds the distance along the view.
 */
#include "RenderTestScene.h"
#include "platform/render/Camera.h"

namespace render_test {
namespace {

using namespace engine;

class CameraTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The name alone does not tag the camera, and the main camera test relies on it being
        // untagged.
        cam_ = Make("Main Camera")->AddComponent<Camera>();
    }
    Camera* cam_ = nullptr;
};

// Compares each axis with a non-fatal check, so one failure still reports the other two.
void ExpectNear(const Vector3& got, const Vector3& want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

struct ProjectionCase {
    const char* what;
    float fov;
    Vector3 cameraAt, cameraEuler;
    Vector3 world;
    Vector3 screen;  // pixels from the bottom-left, depth
};

class ProjectionTable : public CameraTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(ProjectionTable, WorldPointsLandOnTheExpectedPixels) {
    const ProjectionCase& c = GetParam();
    cam_->fieldOfView = c.fov;
    cam_->transform().SetPosition(c.cameraAt);
    cam_->transform().SetEulerAngles(c.cameraEuler);
    ExpectNear(cam_->WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);
    // The way back is only checked for points in front of the camera, and in world units rather
    // than pixels, hence the tighter tolerance.
    if (c.screen.z > 0) ExpectNear(cam_->ScreenToWorldPoint(c.screen), c.world, 1e-3f, c.what);
}

const float t30 = std::tan(30.f * Mathf::Deg2Rad);
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectionTable,
    ::testing::Values(
        ProjectionCase{"centre", 60, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {640, 360, 10}},
        ProjectionCase{"top edge", 60, {0, 0, 0}, {0, 0, 0}, {0, 10 * t30, 10}, {640, 720, 10}},
        ProjectionCase{"right edge", 60, {0, 0, 0}, {0, 0, 0}, {10 * t30 * 1280.f / 720.f, 0, 10}, {1280, 360, 10}},
        ProjectionCase{"lower left quarter", 60, {0, 0, 0}, {0, 0, 0}, {-5 * t30 * 1280.f / 720.f, -5 * t30, 10}, {320, 180, 10}},
        ProjectionCase{"wider field of view", 90, {0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {640, 720, 10}},
        ProjectionCase{"camera turned right", 60, {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {640, 360, 10}},
        ProjectionCase{"camera moved and pitched down", 60, {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {640, 360, 10}},
        ProjectionCase{"depth is the distance along the view", 60, {1, 2, 3}, {0, 0, 0}, {1, 2, 7}, {640, 360, 4}}),
    [](const auto& info) {
        // Test names may not contain spaces, so these become underscores; the texts must stay
        // unique.
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    EXPECT_NEAR(cam_->WorldToScreenPoint({0, 0, -5}).z, -5.f, 1e-4);
    EXPECT_NEAR(cam_->WorldToViewportPoint({0, 0, 20}).x, 0.5f, 1e-5);
}

TEST_F(CameraTest, ScreenPointRayStartsOnTheNearPlaneAndPassesThroughThePixel) {
    cam_->transform().SetPosition({0, 1, 0});
    Ray centre = cam_->ScreenPointToRay({640, 360, 0});
    ExpectNear(centre.origin, {0, 1, cam_->nearClipPlane}, 1e-4f, "origin");
    ExpectNear(centre.direction, {0, 0, 1}, 1e-5f, "direction");

    Vector3 target{3, -1, 12};
    Vector3 pixel = cam_->WorldToScreenPoint(target);
    Ray r = cam_->ScreenPointToRay(pixel);
    // Measured from the ray's own origin on the near plane, which lies on the same line from the
    // camera to the target.
    Vector3 toTarget = glm::normalize(target - r.origin);
    ExpectNear(r.direction, toTarget, 1e-4f, "through the pixel");
}

TEST_F(CameraTest, ViewportRectMovesProjectionsIntoItsPartOfTheScreen) {
    // The right half spans pixels 640 to 1280, so its centre is at 960 and its aspect is 640 /
    // 720.
    cam_->rect = {0.5f, 0.f, 0.5f, 1.f};  // right half
    Vector3 p = cam_->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(p.x, 960.f, 0.05f);
    EXPECT_NEAR(p.y, 360.f, 0.05f);
    EXPECT_NEAR(cam_->aspect(), 640.f / 720.f, 1e-5);
}

TEST_F(CameraTest, ProjectionFollowsTheScreenSize) {
    Screen::SetSize(800, 600);
    // The field of view is vertical, so the same point stays on the top edge, now at 600, whatever
    // the width.
    Vector3 p = cam_->WorldToScreenPoint({0, 10 * t30, 10});
    EXPECT_NEAR(p.x, 400.f, 0.05f);
    EXPECT_NEAR(p.y, 600.f, 0.05f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    Camera* other = Make("Minimap Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam_);  // none tagged: the first enabled one
    other->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), other);
    // An inactive object takes its camera out of the choice even though it is tagged, so the
    // untagged one is used again.
    other->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), cam_);
    cam_->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace render_test
