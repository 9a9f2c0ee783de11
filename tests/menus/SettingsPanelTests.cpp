// The settings panel: volumes, graphics quality and left-handed controls, kept in settings.json
// the moment they change and shown as stored when the panel opens; the left-handed HUD mirror.
#include <fstream>

#include <nlohmann/json.hpp>

#include "MenuTestKit.h"
#include "menus/GameSettingsPanel.h"
#include "menus/LeftHandedLayout.h"
#include "platform/app/QualitySettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/io/Settings.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"

namespace {

using namespace engine;
using menukit::MenuTest;

// The fixture builds a settings panel in code, and its tests compare three places that must agree:
// the widgets, settings.json and the running audio and quality services. Values are stored before
// Load when a test checks what the panel shows, and after it when a test checks what the panel
// saves. The later tests do without the fixture: one starts several engines in turn on one data
// folder, and the others lay out a few rectangles and check how they are mirrored.
class SettingsTest : public MenuTest {
public:
    SettingsTest() {
        builders["MainMenu"] = [](Scene& s) {
            GameObject* canvas = Canvas(s);
            GameObject* panel = Element(s, "Settings", canvas, {0, 0}, {1200, 800});
            auto* p = panel->AddComponent<GameSettingsPanel>();
            // Each name is paired with the address of the panel field it belongs to, so the same
            // code makes both sliders and stores each in its own field.
            for (auto [name, slider] : {std::pair{"Music", &p->MusicVolume}, std::pair{"Effects", &p->EffectsVolume}}) {
                auto* sl = Element(s, name, panel, {0, 0}, {600, 60})->AddComponent<Slider>();
                // With a range of 0 to 100 in whole steps, the slider's value is the stored
                // percentage: 35 in the file becomes a volume of 0.35.
                sl->maxValue = 100;
                sl->wholeNumbers = true;
                *slider = sl;
            }
            // The drop-down gets no options here; the panel has to fill them from the quality
            // names.
            p->GraphicsQuality = Element(s, "Quality", panel, {0, -100}, {400, 60})->AddComponent<Dropdown>();
            p->LeftHandedLabel = MakeText(s, "LeftHandedLabel", panel);
        };
    }
    GameSettingsPanel* Panel() { return Find<GameSettingsPanel>(); }
    // The file is read afresh on each call, so a test can compare it before and after a change.
    // Parsing throws if the file is missing or is not valid JSON.
    nlohmann::json File() { return nlohmann::json::parse(std::ifstream(te.dataDir() + "/settings.json")); }
};

TEST_F(SettingsTest, ChangesAreKeptInTheSettingsFileAtOnce) {
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    Panel()->MusicVolume->SetValue(35);
    Panel()->EffectsVolume->SetValue(80);
    Panel()->GraphicsQuality->SetValue(0);
    Panel()->ToggleLeftHanded();
    // No frame is stepped between the changes and this read, so a save put off to a later frame
    // would fail the test.
    nlohmann::json f = File();
    EXPECT_EQ(f["MusicVolume"], 35);
    EXPECT_EQ(f["EffectsVolume"], 80);
    EXPECT_EQ(f["GraphicsQuality"], 0);
    EXPECT_EQ(f["LeftHanded"], 1);
    EXPECT_FLOAT_EQ(te.engine().GetService<AudioSystem>().Volume(AudioGroup::Music), 0.35f);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(Panel()->LeftHandedLabel->text, "ON");
    Panel()->ToggleLeftHanded();
    EXPECT_EQ(File()["LeftHanded"], 0);
    EXPECT_EQ(Panel()->LeftHandedLabel->text, "OFF");
}

TEST_F(SettingsTest, TheStoredValuesShowWhenThePanelOpens) {
    Settings::SetInt("MusicVolume", 20);
    Settings::SetInt("EffectsVolume", 65);
    // Level 1 differs from the default of 2, so the drop-down cannot match by chance.
    Settings::SetInt("GraphicsQuality", 1);
    Settings::SetInt("LeftHanded", 1);
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    EXPECT_FLOAT_EQ(Panel()->MusicVolume->value, 20.f);
    EXPECT_FLOAT_EQ(Panel()->EffectsVolume->value, 65.f);
    EXPECT_EQ(Panel()->GraphicsQuality->value, 1);
    EXPECT_EQ(Panel()->GraphicsQuality->options.size(), QualitySettings::names().size());
    EXPECT_EQ(Panel()->GraphicsQuality->options[1].text, QualitySettings::names()[1]);
    EXPECT_EQ(Panel()->LeftHandedLabel->text, "ON");
}

TEST(QualityLevel, ComesBackFromTheSettingsInTheNextRun) {
    testkit::TempDir data;
    // Each engine is destroyed at the end of its pass, before the next one starts on the same
    // folder, as successive runs of the game would be.
    for (int run = 0; run < 2; ++run) {
        EngineConfig cfg;
        cfg.dataDir = data.path();
        Engine e(cfg);
        if (run == 0) {
            EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << "High until the player chooses";
            QualitySettings::SetQualityLevel(1);
        } else {
            EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
        }
    }
    // A stored level the game does not have is ignored.
    {
        EngineConfig cfg;
        cfg.dataDir = data.path();
        Engine e(cfg);
        // Writing the setting directly bypasses SetQualityLevel. It also replaces the 1 stored
        // earlier, so the next engine falls back to the default 2 and not to the player's last
        // choice.
        Settings::SetInt("GraphicsQuality", 9);
    }
    EngineConfig cfg;
    cfg.dataDir = data.path();
    Engine e(cfg);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST(LeftHanded, MirrorsTheControlsAcrossTheScreen) {
    testkit::TestEngine te;
    Scene& s = te.scene();
    GameObject* canvas = menukit::MenuTest::Canvas(s);
    GameObject* controls = menukit::MenuTest::Element(s, "Controls", canvas, {0, 0}, {0, 0});
    auto* cr = controls->GetComponent<RectTransform>();
    // The group is stretched over the whole canvas, so its children's anchors are fractions of the
    // full screen width.
    cr->anchorMin = {0, 0};
    cr->anchorMax = {1, 1};
    GameObject* stick = menukit::MenuTest::Element(s, "Joystick", controls, {250, 250}, {300, 300});
    auto* sr = stick->GetComponent<RectTransform>();
    sr->anchorMin = sr->anchorMax = {0, 0};
    GameObject* bar = menukit::MenuTest::Element(s, "Bar", controls, {40, 0}, {0, 100});
    auto* br = bar->GetComponent<RectTransform>();
    br->anchorMin = {0.1f, 0};
    br->anchorMax = {0.4f, 0};
    br->pivot = {0.25f, 0};
    // A control outside the group, listed on its own (the joystick every form shares).
    GameObject* shared = menukit::MenuTest::Element(s, "TransformButtons", canvas, {-170, -260}, {300, 140});
    auto* tr = shared->GetComponent<RectTransform>();
    tr->anchorMin = tr->anchorMax = {1, 1};
    auto* layout = s.CreateObject("LeftHandedLayout")->AddComponent<LeftHandedLayout>();
    // Objects under a root are mirrored but the root is not, while an object listed in controls is
    // mirrored itself.
    layout->roots = {controls};
    layout->controls = {shared};

    // The setting is stored as off so that the start leaves the layout alone and the Mirror calls
    // below are the only ones that move it.
    Settings::SetInt("LeftHanded", 0);
    te.Step();
    auto& ui = te.engine().GetService<UiLayout>();
    ui.Layout();
    EXPECT_NEAR(sr->screenRect().center().x, 250.f, 1e-3f) << "right-handed: left as authored";

    layout->Mirror();
    ui.Layout();
    EXPECT_NEAR(sr->screenRect().center().x, 1920.f - 250.f, 1e-3f);
    EXPECT_NEAR(sr->screenRect().center().y, 250.f, 1e-3f);
    // Each anchor x becomes 1 - x and the two change places, so 0.1 to 0.4 becomes 0.6 to 0.9;
    // without the swap the minimum would exceed the maximum. The pivot goes from 0.25 to 0.75 and
    // the offset changes sign.
    EXPECT_EQ(br->anchorMin.x, 0.6f);
    EXPECT_NEAR(br->anchorMax.x, 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(br->pivot.x, 0.75f);
    EXPECT_FLOAT_EQ(br->anchoredPosition.x, -40.f);
    // It was anchored to the right edge at -170, with its centre at 1750; mirrored, it sits 170
    // from the left.
    EXPECT_NEAR(tr->screenRect().center().x, 170.f, 1e-3f) << "the listed control too";
    EXPECT_FLOAT_EQ(cr->anchorMin.x, 0.f) << "the group itself stays";
    layout->Mirror();
    ui.Layout();
    EXPECT_NEAR(sr->screenRect().center().x, 250.f, 1e-3f) << "mirroring twice gives the original";
}

TEST(LeftHanded, AppliesAtStartWhenTheSettingIsOn) {
    testkit::TestEngine te;
    // The setting has to be stored before the first step, which is when the layout starts and
    // reads it. The test never calls Mirror itself.
    Settings::SetInt("LeftHanded", 1);
    Scene& s = te.scene();
    GameObject* canvas = menukit::MenuTest::Canvas(s);
    GameObject* stick = menukit::MenuTest::Element(s, "Joystick", canvas, {250, 250}, {300, 300});
    auto* sr = stick->GetComponent<RectTransform>();
    sr->anchorMin = sr->anchorMax = {0, 0};
    s.CreateObject("LeftHandedLayout")->AddComponent<LeftHandedLayout>()->roots = {canvas};
    te.Step();
    EXPECT_FLOAT_EQ(sr->anchorMin.x, 1.f);
    EXPECT_FLOAT_EQ(sr->anchoredPosition.x, -250.f);
}

}  // namespace
