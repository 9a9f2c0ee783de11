// Which control a tap reaches: interactable switches, inactive objects, canvas groups, the topmost
// element, press and release over different controls, several fingers at once.
#include <gtest/gtest.h>

#include <functional>

#include "UiTestKit.h"

using namespace uitest;

namespace {

// Drives taps through the UI event system and checks which button, if one at all, counts a click.
// Taps are queued, either by the click command or by injecting pointer events, and take effect
// when the engine steps; the tests therefore queue, call Step and then read the counters.
// Positions are screen pixels with the canvas centre at (960, 540), so Accept spans x 860 to 1060
// and y 490 to 590. The fixture members are built in declaration order, and the later ones need
// the earlier: the canvas needs the scene, and Accept needs the canvas and the counter.
class ClickRouting : public ::testing::Test {
protected:
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    int clicks = 0;
    Button* accept = ui.MakeButton("Accept", canvas, {0, 0}, {200, 100}, &clicks);
};

}  // namespace

// Run only queues the tap and reports through waitFrames that one frame must pass before its
// effect can be read. The three extra steps would expose a tap that was delivered again.
TEST_F(ClickRouting, ClickCommandTapsTheButtonCentreAndTheClickLandsNextFrame) {
    ui.te.Step();
    CommandResult r = ui.Run("click", {"Canvas/Accept"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.waitFrames, 1);
    EXPECT_EQ(clicks, 0);
    ui.te.Step();
    EXPECT_EQ(clicks, 1);
    ui.te.Step(3);
    EXPECT_EQ(clicks, 1) << "one tap, one click";
}

// Each case changes one thing about a working button, then tries it twice: by the click command,
// which must name the obstacle, and by a bare tap, which must be ignored silently.
TEST_F(ClickRouting, BlockedButtonsTakeNoTapAndTheClickCommandSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(UiScene&, GameObject* canvas, Button* accept)> setup;
        const char* error;  // null: the click goes through
    };
    const Case cases[] = {
        {"not interactable", [](UiScene&, GameObject*, Button* b) { b->interactable = false; },
         "click: \"Canvas/Accept\" is not interactable"},
        {"button component disabled", [](UiScene&, GameObject*, Button* b) { b->SetEnabled(false); },
         "click: \"Canvas/Accept\" is not interactable"},
        {"inactive", [](UiScene&, GameObject*, Button* b) { b->gameObject().SetActive(false); },
         "click: \"Canvas/Accept\" is inactive"},
        {"parent group not interactable",
         [](UiScene&, GameObject* c, Button*) { c->AddComponent<CanvasGroup>()->interactable = false; },
         "click: \"Canvas/Accept\" is not interactable"},
        {"group that ignores a blocking parent",
         [](UiScene& ui, GameObject* c, Button* b) {
             c->AddComponent<CanvasGroup>()->interactable = false;
             // The button's own group cuts the chain to the canvas group, so the parent's
             // interactable = false no longer reaches it.
             b->gameObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
             (void)ui;
         },
         nullptr},
        {"covered by a panel drawn after it",
         [](UiScene& ui, GameObject* c, Button*) { ui.Element("Panel", c, {0, 0}, {400, 400})->AddComponent<Image>(); },
         "click: \"Canvas/Accept\" is covered by \"Canvas/Panel\""},
        {"covered by a panel that lets taps through",
         [](UiScene& ui, GameObject* c, Button*) {
             GameObject* p = ui.Element("Panel", c, {0, 0}, {400, 400});
             p->AddComponent<Image>();
             p->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         nullptr},
        {"covered by a label that is no tap target",
         [](UiScene& ui, GameObject* c, Button*) {
             ui.Element("Label", c, {0, 0}, {400, 400})->AddComponent<Text>()->raycastTarget = false;
         },
         nullptr},
        {"covered by a disabled picture",
         [](UiScene& ui, GameObject* c, Button*) {
             ui.Element("Panel", c, {0, 0}, {400, 400})->AddComponent<Image>()->SetEnabled(false);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case hides the fixture's members of the same names, so one case's
        // panels and groups cannot leak into the next.
        UiScene ui;
        GameObject* canvas = ui.MakeCanvas();
        int clicks = 0;
        Button* b = ui.MakeButton("Accept", canvas, {0, 0}, {200, 100}, &clicks);
        // Measured before setup runs, so the finger tap aims at the spot where the button stood,
        // even in the case that deactivates it.
        Vector2 centre = ui.CentreOf(&b->gameObject());
        c.setup(ui, canvas, b);
        ui.te.Step();

        CommandResult r = ui.Run("click", {"Canvas/Accept"});
        EXPECT_EQ(r.ok, c.error == nullptr) << c.what;
        if (c.error) {
            EXPECT_EQ(r.error, c.error) << c.what;
        }
        // Delivers the command's tap, if it was accepted, before the finger's tap is queued, so
        // the two are separate clicks.
        ui.te.Step();
        // A plain tap at the same point, as a finger would.
        ui.events().InjectTap(centre);
        ui.te.Step();
        // An open button counts two clicks, one from the command and one from the finger. A
        // blocked one must stay at 0 through both.
        EXPECT_EQ(clicks, c.error ? 0 : 2) << c.what;
    }
}

TEST_F(ClickRouting, ClickCommandOnAMissingObjectOrOneWithoutAButton) {
    ui.Element("Title", canvas, {0, 300}, {400, 80})->AddComponent<Text>();
    CommandResult missing = ui.Run("click", {"Canvas/Nope"});
    EXPECT_FALSE(missing.ok);
    // rfind with start position 0 can match only at the beginning, so this is a test for the
    // prefix.
    EXPECT_EQ(missing.error.rfind("click: ", 0), 0u) << missing.error;
    EXPECT_NE(missing.error.find("Canvas/Nope"), std::string::npos) << missing.error;
    CommandResult label = ui.Run("click", {"Canvas/Title"});
    EXPECT_EQ(label.error, "click: \"Canvas/Title\" has no button");
}

// Stacking is decided first by canvas sorting order and then by sibling order within a canvas. All
// three taps are queued before one Step, so each is resolved on its own in the same frame.
TEST_F(ClickRouting, TheTopmostElementTakesTheTap) {
    int under = 0, over = 0, onTop = 0;
    ui.MakeButton("Under", canvas, {600, 0}, {200, 200}, &under);
    ui.MakeButton("Over", canvas, {650, 0}, {200, 200}, &over);  // later sibling: drawn over "Under"
    // Canvases stack by sorting order, not by when they were made.
    GameObject* low = ui.MakeCanvas("Low", -5);
    int beneath = 0;
    ui.MakeButton("Beneath", low, {650, 0}, {200, 200}, &beneath);
    GameObject* high = ui.MakeCanvas("High", 10);
    ui.MakeButton("OnTop", high, {-600, 0}, {100, 100}, &onTop);
    ui.MakeButton("Covered", canvas, {-600, 0}, {100, 100}, nullptr);
    ui.te.Step();

    // Under spans x 1460 to 1660 and Over spans 1510 to 1710. The tap at 1585 lies in both, and
    // also in Beneath on the lower canvas; the one at 1490 lies in Under alone.
    ui.events().InjectTap({960 + 625, 540});  // where Under and Over overlap
    ui.events().InjectTap({960 + 530, 540});  // only Under
    ui.events().InjectTap({960 - 600, 540});  // OnTop over Covered
    ui.te.Step();
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(onTop, 1);
    // The command applies the same stacking across canvases and names the covering object by its
    // full path.
    EXPECT_EQ(ui.Run("click", {"Canvas/Covered"}).error, "click: \"Canvas/Covered\" is covered by \"High/OnTop\"");
}

// The label covers the button's middle, so the tap meets the text first and has to be passed up to
// the parent that holds the Button.
TEST_F(ClickRouting, ALabelInsideAButtonPassesTheTapToTheButton) {
    ui.Element("Label", &accept->gameObject(), {0, 0}, {180, 80})->AddComponent<Text>()->text = "Accept";
    ui.te.Step();
    ui.events().InjectTap({960, 540});
    ui.te.Step();
    EXPECT_EQ(clicks, 1);
}

// Three gestures of one finger share the counter, so the expected value carries over: 0 after the
// first, 1 after the second, still 1 after the third.
TEST_F(ClickRouting, AClickIsAReleaseOverTheControlThatTookThePress) {
    int other = 0;
    ui.MakeButton("Other", canvas, {400, 0}, {200, 100}, &other);
    ui.te.Step();
    Vector2 a{960, 540}, b{1360, 540}, outside{100, 100};

    ui.events().InjectPress(0, a);
    ui.events().InjectRelease(0, b);
    ui.te.Step();
    EXPECT_EQ(clicks, 0) << "released over another button";
    EXPECT_EQ(other, 0) << "that button never took the press";

    ui.events().InjectPress(0, a);
    ui.events().InjectMove(0, outside);
    ui.events().InjectMove(0, a);
    ui.events().InjectRelease(0, a);
    ui.te.Step();
    EXPECT_EQ(clicks, 1) << "slid off and back on before letting go";

    ui.events().InjectPress(0, a);
    // The press needs its own frame here. Queued together with the release, both would be handled
    // after interactable was switched off, and the case of a button disabled while held would go
    // untested.
    ui.te.Step();
    accept->interactable = false;  // switched off while held
    ui.events().InjectRelease(0, a);
    ui.te.Step();
    EXPECT_EQ(clicks, 1);
    // Refusing the click must still end the press, or the button would stay held after the finger
    // has left.
    EXPECT_FALSE(accept->pressed());
}

// Presses are tracked by pointer id, so one finger's release cannot complete or cancel another's
// press.
TEST_F(ClickRouting, EachFingerClicksWhatItPressed) {
    int other = 0;
    ui.MakeButton("Other", canvas, {400, 0}, {200, 100}, &other);
    ui.te.Step();
    Vector2 a{960, 540}, b{1360, 540};
    ui.events().InjectPress(0, a);
    ui.events().InjectPress(1, b);
    ui.te.Step();
    EXPECT_EQ(ui.events().pressedPointerCount(), 2);
    ui.events().InjectRelease(1, b);
    ui.te.Step();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(clicks, 0) << "the first finger is still down";
    // Finger 0 pressed Accept, so letting go over Other clicks neither. Finger 2 then taps Accept
    // in the same frame, which shows that the abandoned press does not block a new one.
    ui.events().InjectRelease(0, b);  // the first finger lets go over the other button
    ui.events().InjectPress(2, a);
    ui.events().InjectRelease(2, a);
    ui.te.Step();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(clicks, 1) << "only the third finger's tap clicks Accept";
}

TEST_F(ClickRouting, PressedAndDisabledTints) {
    ui.te.Step();
    EXPECT_EQ(accept->currentTint(), accept->normalColor);
    ui.events().InjectPress(0, {960, 540});
    ui.te.Step();
    EXPECT_EQ(accept->currentTint(), accept->pressedColor);
    ui.events().InjectRelease(0, {960, 540});
    ui.te.Step();
    EXPECT_EQ(accept->currentTint(), accept->normalColor);
    accept->interactable = false;
    // No Step comes before this check: the tint follows the interactable flag at once, while the
    // pressed tint above needs a frame to handle its event.
    EXPECT_EQ(accept->currentTint(), accept->disabledColor);
}

// Both taps wait in the queue when the first click deactivates the button. The target has to be
// looked up again for the second tap; one chosen for both beforehand would make the count 2.
TEST_F(ClickRouting, AListenerThatHidesItsOwnButtonEndsCleanly) {
    accept->onClick.AddListener([this] { accept->gameObject().SetActive(false); });
    ui.te.Step();
    ui.events().InjectTap({960, 540});
    ui.events().InjectTap({960, 540});  // the second tap finds the button gone
    ui.te.Step();
    EXPECT_EQ(clicks, 1);
}
