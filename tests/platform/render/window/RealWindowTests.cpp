// Opens a real GL window (Xvfb or SDL's offscreen driver on Mesa's software GL), draws the fixture
// scene of lit, textured models, reads the frame back and checks that it shows the scene.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/app/QualitySettings.h"
#include "platform/app/Screen.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Window.h"
#include "testkit/TestKit.h"
#include "WindowFixture.h"

namespace {

using namespace engine;

std::string ShotPath(const std::string& stem) {
    const char* dir = std::getenv("IRONHORN_BIN_DIR");
    const char* name = std::getenv("IRONHORN_SHOT_NAME");
    return std::string(dir ? dir : std::filesystem::temp_directory_path().string()) + "/" + stem + "_" +
           (name ? name : "run") + ".png";
}

struct Rgb {
    int r, g, b;
};

class RealWindow : public WindowFixture {
protected:
    void SetUp() override {
        OpenWindow("Ironhorn render test");
        if (IsSkipped() || HasFatalFailure()) return;
        Scene& s = engine_->scenes().CreateScene("Lit");
        ContentLoader::LoadScene(s, "scenes/Lit.json");
    }
    // Median colour of the 5 x 5 pixels around a screen point (pixels from the bottom-left).
    Rgb At(const std::vector<unsigned char>& rgba, int w, int h, Vector3 screen) const {
        std::vector<int> r, g, b;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int x = std::clamp(int(screen.x) + dx, 0, w - 1);
                int row = std::clamp(h - 1 - int(screen.y) + dy, 0, h - 1);
                const unsigned char* p = &rgba[(size_t(row) * w + x) * 4];
                r.push_back(p[0]);
                g.push_back(p[1]);
                b.push_back(p[2]);
            }
        for (auto* v : {&r, &g, &b}) std::nth_element(v->begin(), v->begin() + 12, v->end());
        return {r[12], g[12], b[12]};
    }
};

TEST_F(RealWindow, DrawsTheLitTexturedSceneWithFewDrawCalls) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    for (int frame = 0; frame < 3; ++frame) {
        engine_->Frame(1.f / 60.f);
        if (frame == 2) {
            ASSERT_TRUE(renderer_->ReadPixels(rgba, w, h));
        }
        window_->Swap();
    }
    ASSERT_TRUE(renderer_->ready());
    ASSERT_EQ(w, Screen::width());
    ASSERT_EQ(h, Screen::height());
    std::string path = ShotPath("render_window");
    ASSERT_TRUE(Texture2D::WritePng(path, w, h, rgba.data())) << path;
    std::printf("screenshot: %s (%s, %s)\n", path.c_str(), window_->glRenderer().c_str(), window_->videoDriver().c_str());

    std::set<int> colours;
    for (size_t i = 0; i < rgba.size(); i += 4) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 1000u) << "a lit, textured, fogged scene has many shades";

    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The crate's centre: wood brown (red over green over blue).
    Rgb crate = At(rgba, w, h, cam->WorldToScreenPoint({2.4f, 0.5f, 0.6f}));
    EXPECT_GT(crate.r, crate.g) << crate.r << "," << crate.g << "," << crate.b;
    EXPECT_GT(crate.g, crate.b) << crate.r << "," << crate.g << "," << crate.b;
    EXPECT_GT(crate.r, 60);
    // The robot's torso: red and yellow stripes, little blue.
    Rgb torso = At(rgba, w, h, cam->WorldToScreenPoint({0.f, 1.3f, 0.f}));
    EXPECT_GT(torso.r, 120) << torso.r << "," << torso.g << "," << torso.b;
    EXPECT_LT(torso.b, torso.r / 2);
    // Grass in front of the robot: green first.
    Rgb grass = At(rgba, w, h, cam->WorldToScreenPoint({0.f, 0.f, -2.5f}));
    EXPECT_GT(grass.g, grass.r) << grass.r << "," << grass.g << "," << grass.b;
    EXPECT_GT(grass.g, grass.b);
    // The sky is the camera's background colour (0.55, 0.7, 0.9).
    Rgb sky = At(rgba, w, h, {float(w) / 2, float(h) - 3, 0});
    EXPECT_NEAR(sky.r, 140, 3);
    EXPECT_NEAR(sky.g, 179, 3);
    EXPECT_NEAR(sky.b, 230, 3);

    // A crate beyond the fog's end (90 m) shows the fog colour (0.62, 0.72, 0.85), not its own.
    Rgb far = At(rgba, w, h, cam->WorldToScreenPoint({0.f, 2.f, 84.f}));
    EXPECT_NEAR(far.r, 158, 4);
    EXPECT_NEAR(far.g, 184, 4);
    EXPECT_NEAR(far.b, 217, 4);
    // The aim line across the ground in front of the robot: red.
    Rgb line = At(rgba, w, h, cam->WorldToScreenPoint({1.f, 0.05f, -2.f}));
    EXPECT_GT(line.r, 150) << line.r << "," << line.g << "," << line.b;
    EXPECT_LT(line.g, 90);

    const RenderService::FrameStats& st = renderer_->lastFrame();
    EXPECT_GT(st.shadowDrawCalls, 0);
    // Three crates share one draw, the two arms and the two legs one each.
    EXPECT_LT(st.drawCalls, 25) << st.drawCalls;
    EXPECT_GT(st.visibleRenderers, 8);
}

TEST_F(RealWindow, ResizingTheWindowResizesTheScreenAndTheFrame) {
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    SDL_SetWindowSize(window_->sdl(), 800, 600);
    // The window manager answers with resize events; the loop hands them to the window.
    for (int i = 0; i < 50 && Screen::width() != 800; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) window_->HandleEvent(e);
        window_->RefreshSize();
        SDL_Delay(10);
    }
    ASSERT_EQ(Screen::width(), 800);
    ASSERT_EQ(Screen::height(), 600);
    engine_->Frame(1.f / 60.f);
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer_->ReadPixels(rgba, w, h));
    window_->Swap();
    EXPECT_EQ(w, 800);
    Camera* cam = Camera::main();
    Rgb torso = At(rgba, w, h, cam->WorldToScreenPoint({0.f, 1.3f, 0.f}));
    EXPECT_GT(torso.r, 120) << "the robot is still where the new projection puts it";
}

TEST_F(RealWindow, FogGoesByEachPixelsDistanceNotByTheCornersOfALargeTriangle) {
    // One quad of 600 x 600 m just above the ground: its corners are far beyond the fog's end
    // (90 m), but the ground just in front of the camera is near and must keep its own colour.
    Scene& s = *engine_->scenes().activeScene();
    GameObject* big = s.CreateObject("Big Plane");
    big->transform().SetPosition({0.f, 0.03f, 0.f});
    big->transform().SetLocalScale({60.f, 1.f, 60.f});
    auto* r = big->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Plane();
    r->materialAssets = {Assets::Load<Material>("models/Crate.gltf#Crate")};
    r->Awake();
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    for (int frame = 0; frame < 2; ++frame) {
        engine_->Frame(1.f / 60.f);
        if (frame == 1) {
            ASSERT_TRUE(renderer_->ReadPixels(rgba, w, h));
        }
        window_->Swap();
    }
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Rgb near = At(rgba, w, h, cam->WorldToScreenPoint({0.5f, 0.03f, -4.f}));
    EXPECT_GT(near.r, near.b) << "wood, not the blue fog: " << near.r << "," << near.g << "," << near.b;
    EXPECT_LT(near.b, 150) << near.r << "," << near.g << "," << near.b;
}

TEST_F(RealWindow, MoreCopiesOfAMeshAndMaterialAddInstancesNotDrawCalls) {
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    RenderService::FrameStats before = renderer_->lastFrame();
    auto crate = Assets::Load<Model>("models/Crate.gltf");
    Scene& s = *engine_->scenes().activeScene();
    for (int i = 0; i < 200; ++i) {
        GameObject* g = crate->Instantiate(s);
        g->transform().SetPosition({float(i % 20) * 1.5f - 15.f, 0.5f, 6.f + float(i / 20) * 1.5f});
    }
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    const RenderService::FrameStats& after = renderer_->lastFrame();
    EXPECT_EQ(after.drawCalls, before.drawCalls);
    EXPECT_GT(after.triangles, before.triangles + 150 * 12);
    EXPECT_GT(after.visibleRenderers, before.visibleRenderers + 150);
}

TEST_F(RealWindow, TransparentSurfacesBlendOverWhatIsBehindThem) {
    Camera* cam = Camera::main();
    auto torsoColour = [&] {
        engine_->Frame(1.f / 60.f);
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer_->ReadPixels(rgba, w, h));
        window_->Swap();
        return At(rgba, w, h, cam->WorldToScreenPoint({0.f, 1.3f, 0.f}));
    };
    Rgb bare = torsoColour();
    GameObject* pane = engine_->scenes().activeScene()->CreateObject("Blue Glass");
    // On the line of sight from the camera to the torso, 60 % of the way.
    Vector3 eye = cam->transform().position();
    pane->transform().SetPosition(eye + (Vector3(0.f, 1.3f, 0.f) - eye) * 0.6f);
    pane->transform().SetEulerAngles({-90, 0, 0});  // the plane's face turned towards the camera
    pane->transform().SetLocalScale({0.1f, 1, 0.1f});
    auto* r = pane->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Plane();
    auto glass = std::make_shared<Material>("Glass");
    glass->transparent = true;
    glass->lit = false;
    glass->color = {0, 0, 1, 0.5f};
    r->SetSharedMaterial(glass);
    Rgb seen = torsoColour();
    EXPECT_TRUE(r->isVisible);
    EXPECT_LT(seen.r, bare.r - 40) << bare.r << " -> " << seen.r;  // half the torso shows through
    EXPECT_GT(seen.r, 40);
    EXPECT_GT(seen.b, bare.b + 60) << bare.b << " -> " << seen.b;
}

TEST_F(RealWindow, NearFirstOrderAndTheLateSkyDrawTheSameImageAndShadeFewerFragments) {
    Scene& s = *engine_->scenes().activeScene();
    s.GetService<RenderSettings>().sky = true;
    // A row of crates going away from the camera (at z = -7.5, looking at +z): each hides the next.
    auto crate = Assets::Load<Model>("models/Crate.gltf");
    for (int i = 0; i < 5; ++i) crate->Instantiate(s)->transform().SetPosition({-1.2f, 0.5f, -4.f + 1.5f * float(i)});
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    struct Drawn {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        GLuint fragments = 0;  // that passed the depth test, shadow map included
        int drawCalls = 0;
    };
    // The same frame drawn again in each order.
    auto draw = [&](bool nearFirst) {
        Drawn d;
        renderer_->nearFirst = nearFirst;
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        renderer_->Render();
        glEndQuery(GL_SAMPLES_PASSED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &d.fragments);
        glDeleteQueries(1, &query);
        EXPECT_TRUE(renderer_->ReadPixels(d.rgba, d.w, d.h));
        d.drawCalls = renderer_->lastFrame().drawCalls;
        return d;
    };
    const Drawn byMaterial = draw(false), nearFirst = draw(true);
    ASSERT_EQ(nearFirst.rgba.size(), byMaterial.rgba.size());
    ASSERT_GT(nearFirst.rgba.size(), 0u);
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < nearFirst.rgba.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(nearFirst.rgba[i + c]) - int(byMaterial.rgba[i + c])));
        worst = std::max(worst, d);
        if (d > 2) ++differing;
    }
    const size_t pixels = nearFirst.rgba.size() / 4;
    EXPECT_LE(differing, pixels / 1000) << "worst channel difference " << worst;
    // The sky behind the scene no longer shades the pixels the scene covers, and hidden crate faces
    // are rejected by the depth test before they are shaded.
    EXPECT_LT(double(nearFirst.fragments), 0.8 * double(byMaterial.fragments))
        << nearFirst.fragments << " of " << byMaterial.fragments;
    EXPECT_EQ(nearFirst.drawCalls, byMaterial.drawCalls);
    EXPECT_LT(nearFirst.drawCalls, 26);
}

TEST_F(RealWindow, SurfacesOutsideTheShadowBoxSkipTheShadowMapAndLookTheSame) {
    Scene& s = *engine_->scenes().activeScene();
    // A row of crates 60 m ahead, well beyond the 40 m the shadows cover, before the fog's end.
    auto crate = Assets::Load<Model>("models/Crate.gltf");
    for (int i = 0; i < 4; ++i) crate->Instantiate(s)->transform().SetPosition({-3.f + 2.f * float(i), 0.5f, 60.f});
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    struct Drawn {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        int drawCalls = 0, shadowed = 0;
    };
    auto draw = [&](bool skip) {
        Drawn d;
        renderer_->skipShadowOutsideBox = skip;
        renderer_->Render();
        EXPECT_TRUE(renderer_->ReadPixels(d.rgba, d.w, d.h));
        d.drawCalls = renderer_->lastFrame().drawCalls;
        d.shadowed = renderer_->lastFrame().shadowedDrawCalls;
        return d;
    };
    const Drawn everywhere = draw(false), inBox = draw(true);
    ASSERT_EQ(inBox.rgba.size(), everywhere.rgba.size());
    ASSERT_GT(inBox.rgba.size(), 0u);
    size_t differing = 0;
    for (size_t i = 0; i < inBox.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(inBox.rgba[i + c]) - int(everywhere.rgba[i + c])) > 1) {
                ++differing;
                break;
            }
    EXPECT_EQ(differing, 0u);
    // The far crates draw apart from the near ones, without the map; what stands near the camera
    // still samples it.
    EXPECT_GT(inBox.drawCalls - inBox.shadowed, everywhere.drawCalls - everywhere.shadowed);
    EXPECT_GT(inBox.shadowed, 0);
    renderer_->skipShadowOutsideBox = true;
}

TEST_F(RealWindow, AMaterialWithoutATextureDrawsTheSameAsOverAWhiteTexture) {
    // An orange box in front of the robot, inside the shadow box, lit and fogged like the rest.
    Scene& s = *engine_->scenes().activeScene();
    GameObject* box = s.CreateObject("Orange Box");
    box->transform().SetPosition({-1.2f, 0.5f, -3.f});
    auto* r = box->AddComponent<MeshRenderer>();
    r->mesh = Primitives::Box();
    auto paint = std::make_shared<Material>("Paint");
    paint->color = {0.9f, 0.45f, 0.1f, 1.f};
    r->SetSharedMaterial(paint);
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    struct Drawn {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        int untextured = 0;
    };
    auto draw = [&] {
        Drawn d;
        renderer_->Render();
        EXPECT_TRUE(renderer_->ReadPixels(d.rgba, d.w, d.h));
        d.untextured = renderer_->lastFrame().untexturedDrawCalls;
        return d;
    };
    const Drawn bare = draw();
    paint->SetMainTexture(std::make_shared<Texture2D>(2, 2, Color::White()));
    const Drawn overWhite = draw();
    // Only the box changed programs; what it shows did not.
    EXPECT_EQ(bare.untextured, overWhite.untextured + 1);
    ASSERT_EQ(bare.rgba.size(), overWhite.rgba.size());
    ASSERT_GT(bare.rgba.size(), 0u);
    size_t differing = 0;
    for (size_t i = 0; i < bare.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(bare.rgba[i + c]) - int(overWhite.rgba[i + c])) > 1) {
                ++differing;
                break;
            }
    EXPECT_EQ(differing, 0u);
    Camera* cam = Camera::main();
    Rgb seen = At(bare.rgba, bare.w, bare.h, cam->WorldToScreenPoint({-1.2f, 0.5f, -3.5f}));
    EXPECT_GT(seen.r, seen.g + 40) << seen.r << "," << seen.g << "," << seen.b;
    EXPECT_GT(seen.g, seen.b + 20) << seen.r << "," << seen.g << "," << seen.b;
}

TEST_F(RealWindow, FlushingPartsOfTheFrameEarlyDrawsTheSameImage) {
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    struct Drawn {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        int flushes = 0;
    };
    auto draw = [&](int flushTriangles) {
        Drawn d;
        renderer_->flushTriangles = flushTriangles;
        renderer_->Render();
        EXPECT_TRUE(renderer_->ReadPixels(d.rgba, d.w, d.h));
        d.flushes = renderer_->lastFrame().flushes;
        return d;
    };
    const Drawn atSwap = draw(0), inParts = draw(100);
    EXPECT_EQ(atSwap.flushes, 0);
    // Flushed after every hundred triangles of the view (a crate has twelve) and after the view.
    EXPECT_GT(inParts.flushes, 2);
    EXPECT_LE(inParts.flushes, int(renderer_->lastFrame().triangles / 100) + 1);
    ASSERT_EQ(inParts.rgba.size(), atSwap.rgba.size());
    ASSERT_GT(inParts.rgba.size(), 0u);
    EXPECT_TRUE(inParts.rgba == atSwap.rgba);
}

TEST_F(RealWindow, TheLowestQualityLevelDrawsNoShadowMap) {
    QualitySettings::SetQualityLevel(0);
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    EXPECT_EQ(renderer_->lastFrame().shadowDrawCalls, 0);
    QualitySettings::SetQualityLevel(1);
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    EXPECT_GT(renderer_->lastFrame().shadowDrawCalls, 0);
}

TEST_F(RealWindow, AViewWithoutShadowsDrawsNoShadowMapOfItsOwn) {
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    const int one = renderer_->lastFrame().shadowDrawCalls;
    ASSERT_GT(one, 0);
    // A second view from the main camera's place, in a corner of the screen.
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    GameObject* g = engine_->scenes().activeScene()->CreateObject("Corner View");
    g->transform().SetPositionAndRotation(main->transform().position(), main->transform().rotation());
    auto* corner = g->AddComponent<Camera>();
    corner->rect = {0.f, 0.f, 0.3f, 0.3f};
    corner->depth = main->depth + 1.f;
    for (bool shadows : {true, false}) {
        corner->shadows = shadows;
        engine_->Frame(1.f / 60.f);
        window_->Swap();
        EXPECT_EQ(renderer_->lastFrame().shadowDrawCalls, shadows ? 2 * one : one) << "shadows " << shadows;
    }
}

TEST_F(RealWindow, OnlyRenderersInsideTheViewAreDrawn) {
    Scene& s = *engine_->scenes().activeScene();
    auto crate = Assets::Load<Model>("models/Crate.gltf");
    GameObject* behind = crate->Instantiate(s);
    behind->transform().SetPosition({0, 0.5f, -20});  // the camera stands at z = -7.5 looking at +z
    GameObject* ahead = crate->Instantiate(s);
    ahead->transform().SetPosition({0, 0.5f, 8});
    GameObject* hidden = crate->Instantiate(s);
    hidden->transform().SetPosition({1, 0.5f, 8});
    hidden->SetActive(false);
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    EXPECT_FALSE(behind->GetComponent<MeshRenderer>()->isVisible);
    EXPECT_TRUE(ahead->GetComponent<MeshRenderer>()->isVisible);
    EXPECT_FALSE(hidden->GetComponent<MeshRenderer>()->isVisible);
}

TEST_F(RealWindow, ScreenshotCommandWritesThePngAtTheEndOfTheFrame) {
    std::string path = ShotPath("render_screenshot_command");
    std::filesystem::remove(path);
    const ScriptHooks::Command* cmd = ScriptHooks::FindCommand("screenshot");
    ASSERT_NE(cmd, nullptr);
    CommandResult r = (*cmd)({path});
    EXPECT_TRUE(r.ok) << r.error;
    engine_->Frame(1.f / 60.f);
    window_->Swap();
    auto shot = Texture2D::LoadPng(path);
    EXPECT_EQ(shot->width(), Screen::width());
    EXPECT_EQ(shot->height(), Screen::height());
    EXPECT_EQ((*cmd)({}).error, "screenshot: expected one file name");
}

}  // namespace
