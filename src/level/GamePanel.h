// A panel of the gameplay screen (pause, help, exit confirmation) that the screen's own buttons
// open and close: bound in content as {"target": PANEL, "component": "GamePanel", "method": "Show"}.
// Acts at once, in the frame of the tap.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class GamePanel : public engine::Component {
public:
    void Show() { gameObject().SetActive(true); }
    void Hide() { gameObject().SetActive(false); }

    FIELDS(GamePanel)
    METHODS(GamePanel, Show, Hide)
};
