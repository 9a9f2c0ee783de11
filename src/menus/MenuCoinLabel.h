// Shows the coin balance on a menu screen whose controller does not (the level selection): the
// label follows the progress record, formatting only when the balance changes. Runs in LateUpdate.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class MenuCoinLabel : public engine::Component {
public:
    engine::Ref<engine::Text> label;  // the balance, a plain decimal integer

    void LateUpdate() override;

    FIELDS(MenuCoinLabel, label)

private:
    int shown_ = -1;
};
