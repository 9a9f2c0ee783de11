/*
 * Works on item numbers: InitializeStore fills each button and binds its click to the item's
 * position in VirtualItems, and PurchaseVirtualItem looks the item up again by that number. A
 * purchase only changes the stored balance; the label catches up in LateUpdate, whatever changed
 * the coins.
 */
#include "menus/Velk_StoreManager.h"

#include "menus/MenuCommon.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Settings.h"
#include "platform/ui/Image.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

namespace {

// Looks at direct children only, and the first one with the name decides: the result is null if it
// lacks a T.
template <class T>
T* ChildComponent(engine::GameObject& parent, const char* name) {
    for (engine::Transform* child : parent.transform().children())
        if (child->gameObject().name == name) return child->gameObject().GetComponent<T>();
    return nullptr;
}

}  // namespace

void Velk_StoreManager::Start() {
    // The store may sit in any scene, also one started directly.
    InitializeGameIfNeeded();
    InitializeStore();
}

void Velk_StoreManager::LateUpdate() { UpdateCoins(); }

void Velk_StoreManager::InitializeStore() {
    for (size_t i = 0; i < VirtualItems.size(); ++i) {
        VirtualItem& item = VirtualItems[i];
        if (!item.ItemButton) {
            engine::Log::Error("Velk_StoreManager: item " + std::to_string(i) + " (\"" + item.Name + "\") has no button");
            continue;
        }
        engine::GameObject& b = item.ItemButton->gameObject();
        if (auto* t = ChildComponent<engine::Text>(b, "Name")) t->text = item.Name;
        if (auto* t = ChildComponent<engine::Text>(b, "Price")) t->text = CoinFigure(item.Price);
        if (auto* im = ChildComponent<engine::Image>(b, "Icon")) im->sprite = item.Icon;
        const int id = int(i);
        // The listener captures the number, not the loop's reference. Each call of InitializeStore
        // adds another listener, so it should run once per store.
        item.ItemButton->onClick.AddListener([this, id] { PurchaseVirtualItem(id); });
    }
}

void Velk_StoreManager::UpdateCoins() {
    // shownCoins_ starts at -1, so a first balance of 0 still gets written.
    if (!Coins || !SaveData::Instance || SaveData::Instance->Coins == shownCoins_) return;
    shownCoins_ = SaveData::Instance->Coins;
    Coins->text = CoinFigure(shownCoins_);
}

bool Velk_StoreManager::CoinsCheck(int amount) { return SaveData::Instance->Coins >= amount; }

void Velk_StoreManager::PurchaseVirtualItem(int id) {
    if (id < 0 || size_t(id) >= VirtualItems.size()) return;
    const VirtualItem& item = VirtualItems[size_t(id)];
    if (!CoinsCheck(item.Price)) return;
    SaveData::Instance->Coins -= item.Price;
    Velk_SaveLoad::SaveProgress();
    const std::string key = InventoryKey(item.ItemKey);
    // Purchases add up, with a missing key counting as 0: holding 30 and buying 50 stores 80.
    engine::Settings::SetInt(key, engine::Settings::GetInt(key, 0) + item.AmountToGive);
    GameManager::Instance().UpdateInventory();
}

void Velk_StoreManager::CloseStore() {
    ResumeGameTimeAndAudio();
    gameObject().SetActive(false);
}
