/*
 * Answers each ad request by picking the next promoted game and passing its index to the panel.
 * Interstitials, banners and rewarded videos share one rotation, so consecutive ads of different
 * kinds advance through the same list. The result of a rewarded video comes back from the panel
 * through VideoEnded.
 */
#include "menus/HouseAdService.h"

#include "menus/HouseAdPanel.h"
#include "menus/PromoGameList.h"
#include "menus/StoreLinks.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"

HouseAdPanel* HouseAdService::Panel() {
    if (HouseAdPanel* p = panel_.get()) return p;
    try {
        auto tpl = engine::Assets::Load<engine::SceneTemplate>(kTemplate);
        engine::GameObject* root = engine::Instantiate(*tpl);
        if (!root) return nullptr;
        engine::DontDestroyOnLoad(*root);
        panel_ = root->GetComponent<HouseAdPanel>();
    } catch (const engine::ContentError& e) {
        engine::Log::Error(std::string("House ads: ") + e.what());
    }
    return panel_.get();
}

int HouseAdService::NextGame() {
    PromoGameList& list = PromoGameList::Get();
    list.LoadOnce(Developers::Harrowind);
    if (list.PromoGames.empty()) return -1;
    // With three games the picks run 0, 1, 2, 0; the modulo also keeps the index valid if the list
    // has shrunk.
    int g = next_ % int(list.PromoGames.size());
    next_ = g + 1;
    return g;
}

std::string HouseAdService::ListingOf(int game) const {
    const auto& games = PromoGameList::Get().PromoGames;
    if (game < 0 || size_t(game) >= games.size()) return {};
    return StoreLinks::Listing(StoreLinks::Read(), games[size_t(game)].BundleID);
}

void HouseAdService::PresentInterstitial(int, const std::string&) {
    if (HouseAdPanel* p = Panel()) p->ShowInterstitial(NextGame());
}

void HouseAdService::PresentRewardedVideo(int, const std::string&) {
    HouseAdPanel* p = Panel();
    if (!p) {
        // Without a panel no video can end, so the request is finished here as not completed.
        FinishRewardedVideo(false);
        return;
    }
    p->ShowRewarded(NextGame());
}

void HouseAdService::PresentBanner(int, const std::string&) {
    if (HouseAdPanel* p = Panel()) p->ShowBanner(NextGame());
}

void HouseAdService::RemoveBanner() {
    // Reads panel_ directly, because Panel() would build the screens just to hide a banner.
    if (HouseAdPanel* p = panel_.get()) p->HideBanner();
}
