// A click handler that queues more input (a tap on another control) is safe: the new input is
// handed out in the next frame's poll, none is lost.
#include <gtest/gtest.h>

#include "UiTestKit.h"

using namespace uitest;

namespace {

TEST(InputQueuedByHandler, ATapQueuedByAClickHandlerLandsNextFrame) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    int firstClicks = 0, secondClicks = 0;
    Button* second = ui.MakeButton("Second", canvas, {400, 0}, {200, 100}, &secondClicks);
    Button* first = ui.MakeButton("First", canvas, {-400, 0}, {200, 100}, &firstClicks);
    ui.te.Step();
    Vector2 secondAt = ui.CentreOf(&second->gameObject());
    // Each click on the first queues many taps, more than the queue's starting room.
    first->onClick.AddListener([&] {
        for (int i = 0; i < 40; ++i) ui.events().InjectTap(secondAt);
    });
    ui.events().InjectTap(ui.CentreOf(&first->gameObject()));
    ui.te.Step();
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 0) << "queued input waits for the next poll";
    ui.te.Step();
    EXPECT_EQ(secondClicks, 40);
    ui.te.Step();
    EXPECT_EQ(secondClicks, 40);
}

}  // namespace
