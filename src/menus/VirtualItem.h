// One item of the coin store, as authored in the store panel: plain data read by Velk_StoreManager.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"

class VirtualItem {
public:
    std::string Name;                      // shown on the item's button
    std::string ItemKey;                   // what the item is ("Bullets", ...)
    int Price = 0;                         // coins, >= 0
    int AmountToGive = 0;                  // quantity the item stands for, >= 0
    std::shared_ptr<engine::Sprite> Icon;  // picture on the item's button
    engine::Ref<engine::Button> ItemButton;

    FIELDS(VirtualItem, Name, ItemKey, Price, AmountToGive, Icon, ItemButton)
};
