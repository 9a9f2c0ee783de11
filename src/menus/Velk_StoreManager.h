// The coin store panel: fills each item's button from its record, buys items with coins (saved at
// once) and keeps the balance label current. Start wires the buttons; LateUpdate refreshes the label.
#pragma once

#include <string>
#include <vector>

#include "menus/VirtualItem.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class Velk_StoreManager : public engine::Component {
public:
    std::vector<VirtualItem> VirtualItems;  // an item's position is its item number
    engine::Ref<engine::Text> Coins;        // the balance

    void Start() override;
    void LateUpdate() override;

    void InitializeStore();
    void UpdateCoins();
    bool CoinsCheck(int amount);
    void PurchaseVirtualItem(int id);
    void CloseStore();

    // Where a bought item's quantity is kept: the settings key "Inventory." + ItemKey (whole units).
    static std::string InventoryKey(const std::string& itemKey) { return "Inventory." + itemKey; }

    FIELDS(Velk_StoreManager, VirtualItems, Coins)
    METHODS(Velk_StoreManager, InitializeStore, UpdateCoins, PurchaseVirtualItem, CloseStore)

private:
    int shownCoins_ = -1;  // the balance the label shows, so an unchanged balance formats nothing
};
