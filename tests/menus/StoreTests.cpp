// The coin store: buttons filled from the items, purchases paid from the balance and saved at once,
// the item priced 0, and closing after a pause.
#include <filesystem>

#include "MenuTestKit.h"
#include "menus/Velk_StoreManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/io/Settings.h"

namespace {

using namespace engine;
using menukit::MenuTest;

// Builds the "MainMenu" scene in code instead of reading it from content. The constructor only
// stores the builder; the store and its buttons come into being when a test calls Load, so
// progress saved before that call is there when the store starts.
class StoreTest : public MenuTest {
public:
    StoreTest() {
        // One opaque white pixel is enough, because the tests compare the sprite pointer and not
        // the picture.
        icon = Sprite::FromPixels(1, 1, {255, 255, 255, 255});
        // Captures the fixture, whose items and icon it reads when the scene is built. The items
        // are filled by their initialiser before this constructor body runs.
        builders["MainMenu"] = [this](Scene& s) {
            GameObject* canvas = Canvas(s);
            GameObject* panel = Element(s, "Store", canvas, {0, 0}, {1600, 800});
            auto* store = panel->AddComponent<Velk_StoreManager>();
            store->Coins = MakeText(s, "Coins", panel);
            for (size_t i = 0; i < items.size(); ++i) {
                // Centres lie 300 apart, at x = -600, -300 and 0, and the buttons are 250 wide.
                // The gap of 50 keeps a tap on one item from touching its neighbour.
                Button* b = MakeButton(s, "Item" + std::to_string(i), panel, {-600.f + 300.f * float(i), 0}, {250, 400});
                // Child finds these objects by name, so the names here and in the tests must
                // agree.
                MakeText(s, "Name", &b->gameObject());
                MakeText(s, "Price", &b->gameObject());
                Element(s, "Icon", &b->gameObject())->AddComponent<Image>();
                // A copy gets the icon and button of this scene; the fixture's own list keeps null
                // for both and serves the tests as the table of expected names, prices and
                // amounts.
                VirtualItem item = items[i];
                item.Icon = icon;
                item.ItemButton = b;
                store->VirtualItems.push_back(item);
            }
        };
    }
    // Looked up on each call rather than kept, so no pointer to a store of an earlier scene is
    // held.
    Velk_StoreManager* Store() { return Find<Velk_StoreManager>(); }
    GameObject& ItemObject(int i) { return Store()->VirtualItems[size_t(i)].ItemButton->gameObject(); }
    template <class T>
    T* Child(int i, const char* name) {
        // Searches direct children only and takes the first with the name; without one the result
        // is null.
        for (Transform* c : ItemObject(i).transform().children())
            if (c->gameObject().name == name) return c->gameObject().GetComponent<T>();
        return nullptr;
    }
    std::string SavePath() { return te.dataDir() + "/SavedGame.json"; }

    // The values are positional: name shown, inventory key, price, amount given, then the two
    // pointers the builder fills in. Tests address the items by index, so their order matters.
    std::vector<VirtualItem> items{{"Daily Gift", "Gift", 0, 1, nullptr, nullptr},
                                   {"Ammo Pack", "Bullets", 100, 50, nullptr, nullptr},
                                   {"Health Kit", "HealthPack", 250, 3, nullptr, nullptr}};
    std::shared_ptr<Sprite> icon;
};

TEST_F(StoreTest, ItemButtonsShowTheirNamePriceAndIcon) {
    SaveProgress(1, 320);
    ASSERT_TRUE(Load("MainMenu"));
    // The texts are read after one frame, which gives the store time to fill its buttons and
    // balance.
    te.Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Child<Text>(i, "Name")->text, items[size_t(i)].Name);
        EXPECT_EQ(Child<Text>(i, "Price")->text, std::to_string(items[size_t(i)].Price));
        EXPECT_EQ(Child<Image>(i, "Icon")->sprite, icon);
    }
    EXPECT_EQ(Store()->Coins->text, "320");
}

struct PurchaseCase {
    int balance, item;
    bool bought;
};
// StoreTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Purchases : public StoreTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchases, PayFromTheBalanceAndSaveAtOnceOrChangeNothing) {
    const PurchaseCase& c = GetParam();
    SaveProgress(1, c.balance);
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    std::filesystem::remove(SavePath());  // a purchase that saves writes it anew
    Tap(&ItemObject(c.item));
    const int price = items[size_t(c.item)].Price;
    // With 100 coins and a price of 100 the balance ends at 0; with 99 it stays 99.
    const int after = c.bought ? c.balance - price : c.balance;
    // Checked straight after the tap with no frame between, as are the file and the inventory;
    // only the text on screen may wait for the next frame.
    EXPECT_EQ(SaveData::Instance->Coins, after);
    // For the item priced 0 the balance is 0 before and after, so the written file and the
    // inventory count are what show that the purchase happened.
    EXPECT_EQ(std::filesystem::exists(SavePath()), c.bought);
    if (c.bought) {
        EXPECT_EQ(FileRecord().Coins, after);
    }
    // A missing key reads as 0, which is what a refused purchase must leave behind.
    EXPECT_EQ(Settings::GetInt(Velk_StoreManager::InventoryKey(items[size_t(c.item)].ItemKey), 0),
              c.bought ? items[size_t(c.item)].AmountToGive : 0);
    te.Step();
    EXPECT_EQ(Store()->Coins->text, std::to_string(after)) << "the next late update shows the balance";
    EXPECT_GE(SaveData::Instance->Coins, 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, Purchases,
                         ::testing::Values(PurchaseCase{100, 1, true},   // exactly the price
                                           PurchaseCase{99, 1, false},   // one short
                                           PurchaseCase{0, 0, true},     // priced 0: always, and saved
                                           PurchaseCase{1000, 2, true}, PurchaseCase{249, 2, false}));

// 250 coins pay for two packs of 100 and leave 50; the third tap changes nothing. Two packs of 50
// make the 100 bullets. The key is written out here instead of built with InventoryKey, so a
// change to the saved key's format fails this test.
TEST_F(StoreTest, RepeatedPurchasesAddUpTheQuantityBought) {
    SaveProgress(1, 250);
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    Tap(&ItemObject(1));
    Tap(&ItemObject(1));
    Tap(&ItemObject(1));  // 50 coins left: not enough
    EXPECT_EQ(SaveData::Instance->Coins, 50);
    EXPECT_EQ(Settings::GetInt("Inventory.Bullets", 0), 100);
}

TEST_F(StoreTest, ClosingResumesTimeAndSoundAndHidesThePanel) {
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    // The pause is set by hand, so the checks below show that CloseStore itself undoes both halves
    // of it.
    Time::timeScale = 0.f;
    AudioListener::pause = true;
    Store()->CloseStore();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(bool(AudioListener::pause));
    EXPECT_FALSE(Store()->gameObject().activeSelf());
    // Opened again, its buttons are wired once, not twice.
    SaveData::Instance->Coins = 200;
    // 200 coins would pay for two packs, so a tap handled twice would leave 0 instead of 100.
    Store()->gameObject().SetActive(true);
    te.Step();
    Tap(&ItemObject(1));
    EXPECT_EQ(SaveData::Instance->Coins, 100);
}

}  // namespace
