// The script command `touch`: fingers put down, moved and lifted one by one, so a script can hold
// several on-screen controls at once (move while looking while firing).
//   touch down ID X Y    touch move ID X Y    touch up ID
// ID 0..999 names the finger; X Y are pixels from the screen's bottom-left corner. Each line takes
// effect in the next frame's input phase.
#pragma once

namespace engine {

void RegisterTouchCommand();

}  // namespace engine
