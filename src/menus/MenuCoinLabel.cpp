/*
 * Compares the balance with shown_ every frame; its initial -1 gets a zero balance written too.
 */
#include "menus/MenuCoinLabel.h"

#include "menus/MenuCommon.h"
#include "session/SaveData.h"

void MenuCoinLabel::LateUpdate() {
    if (!label || !SaveData::Instance || SaveData::Instance->Coins == shown_) return;
    shown_ = SaveData::Instance->Coins;
    label->text = CoinFigure(shown_);
}
