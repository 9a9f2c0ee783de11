// The UI drawn by OpenGL into a real window (under Xvfb, or SDL's offscreen EGL driver without an
// X server), read back and saved as ui_screenshot.png in the build folder, then checked pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "UiTestKit.h"
#include "platform/core/ContentLoader.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/UiRenderer.h"

using namespace uitest;

namespace {

struct Rgb {
    int r, g, b;
};

class GlWindow {
public:
    GlWindow(int w, int h) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("ui test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context) error = SDL_GetError();
    }
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

}  // namespace

TEST(UiScreenshot, FixtureCanvasDrawsTextFilledImageAndButtons) {
    const int W = 1280, H = 720;
    GlWindow win(W, H);
    if (!win.context) GTEST_SKIP() << "no GL window here: " << win.error;

    UiScene ui{testkit::FixturePath("ui")};
    ContentLoader::LoadScene(ui.te.scene(), "scenes/Screenshot.json");
    ui.te.Step();
    ASSERT_TRUE(ui.Run("click", {"Canvas/Attack"}).ok);  // the drop-down list open over the canvas
    ui.te.Step();

    glViewport(0, 0, W, H);
    glClearColor(0.1f, 0.1f, 0.1f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    UiRenderer renderer;
    renderer.Draw(W, H);
    glFinish();
    std::vector<unsigned char> px(size_t(W) * H * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    renderer.ReleaseGl();

    const char* bin = std::getenv("IRONHORN_BIN_DIR");  // set by CTest; elsewhere the temp folder
    std::string file = (bin ? std::string(bin) : std::filesystem::temp_directory_path().string()) + "/ui_screenshot.png";
    stbi_flip_vertically_on_write(1);  // GL rows start at the bottom
    EXPECT_NE(stbi_write_png(file.c_str(), W, H, 4, px.data(), W * 4), 0) << file;
    stbi_flip_vertically_on_write(0);

    auto at = [&](Vector2 p) {
        size_t i = (size_t(p.y) * W + size_t(p.x)) * 4;
        return Rgb{px[i], px[i + 1], px[i + 2]};
    };
    auto expectNear = [&](Vector2 p, Rgb want, const char* what) {
        Rgb got = at(p);
        EXPECT_NEAR(got.r, want.r, 3) << what;
        EXPECT_NEAR(got.g, want.g, 3) << what;
        EXPECT_NEAR(got.b, want.b, 3) << what;
    };
    auto rect = [&](const char* path) {
        std::string err;
        GameObject* g = FindObjectByPath(path, err);
        EXPECT_NE(g, nullptr) << err;
        return g ? g->GetComponent<RectTransform>()->screenRect() : ScreenRect{};
    };

    ScreenRect accept = rect("Canvas/Accept"), locked = rect("Canvas/Locked"), bar = rect("Canvas/HealthBack");
    expectNear({accept.x + 8, accept.y + 8}, {0x2e, 0x7d, 0x32}, "interactable button in its own colour");
    // Not interactable: tinted 0.78 at half opacity over the 0.1 grey background.
    expectNear({locked.x + 8, locked.y + 8}, {int(0.5f * 0x15 * 0.78f + 0.5f * 25.5f + 0.5f),
                                              int(0.5f * 0x65 * 0.78f + 0.5f * 25.5f + 0.5f),
                                              int(0.5f * 0xc0 * 0.78f + 0.5f * 25.5f + 0.5f)},
               "disabled button tinted and faded");
    expectNear({bar.x + bar.width * 0.25f, bar.center().y}, {0xe5, 0x39, 0x35}, "the filled half of the bar");
    expectNear({bar.x + bar.width * 0.75f, bar.center().y}, {0x30, 0x30, 0x30}, "the empty half shows its back");

    // The cooldown shade sweeps three quarters clockwise from the top: the top-left quarter is the
    // one not reached yet.
    ScreenRect special = rect("Canvas/Special");
    Rgb uncovered = at({special.x + special.width * 0.25f, special.y + special.height * 0.75f});
    Rgb covered = at({special.x + special.width * 0.75f, special.y + special.height * 0.25f});
    EXPECT_NEAR(uncovered.r, 0x5e, 3) << "top-left: the quarter the sweep has not reached";
    EXPECT_LT(covered.r, 0x5e / 2) << "bottom-right: under the cooldown shade";

    // Text: the label's letters are white on the green button; the title has white and yellow glyphs.
    auto count = [&](ScreenRect r, auto pred) {
        int n = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x) n += pred(at({float(x), float(y)}));
        return n;
    };
    int white = count(accept, [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; });
    EXPECT_GT(white, 300) << "the label \"Accept\" is drawn";
    ScreenRect title = rect("Canvas/Title");
    EXPECT_GT(count(title, [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; }), 1000) << "IRONHORN";
    EXPECT_GT(count(title, [](Rgb c) { return c.r > 230 && c.g > 190 && c.b < 40; }), 200) << "the yellow score";

    // The sprite shows its orange and blue cells; the open list shows its three options below it.
    ScreenRect attack = rect("Canvas/Attack");
    std::set<int> cells;
    count(attack, [&](Rgb c) {
        if (c.r == 255 && c.g == 140 && c.b == 0) cells.insert(1);
        if (c.r == 20 && c.g == 40 && c.b == 120) cells.insert(2);
        return 0;
    });
    EXPECT_EQ(cells.size(), 2u) << "both checker colours";
    auto* d = GameObject::Find("Attack")->GetComponent<Dropdown>();
    ScreenRect lastOption = d->OptionRect(2);
    expectNear({lastOption.x + 3, lastOption.y + 3}, {255, 255, 255}, "the open list's last row");
}
