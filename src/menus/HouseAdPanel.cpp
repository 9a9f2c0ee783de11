/*
 * Shows the game index handed over by the service on one of three panels, and remembers the
 * interstitial's and banner's index so that a click can open that game's listing. A rewarded video
 * is just a countdown: ShowRewarded sets videoLeft_, Update drains it, and EndVideo reports to the
 * service whether it ran out or was skipped. A videoLeft_ of 0 means that no video is running.
 */
#include "menus/HouseAdPanel.h"

#include <cmath>

#include "menus/HouseAdService.h"
#include "menus/PromoGameList.h"
#include "menus/StoreLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {
HouseAdService* Service() {
    return dynamic_cast<HouseAdService*>(engine::Engine::Current().FindService<engine::AdService>());
}
}  // namespace

void HouseAdPanel::Fill(int game, const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Text>& name) {
    const auto& games = PromoGameList::Get().PromoGames;
    // The service passes -1 when there is no game to promote; the icon and name then stay as they
    // were.
    if (game < 0 || size_t(game) >= games.size()) return;
    if (icon) icon->sprite = games[size_t(game)].Icon;
    if (name) name->text = games[size_t(game)].Name;
}

void HouseAdPanel::ShowInterstitial(int game) {
    interstitialGame_ = game;
    Fill(game, InterstitialIcon, InterstitialName);
    if (Interstitial) Interstitial->SetActive(true);
}

void HouseAdPanel::ShowBanner(int game) {
    bannerGame_ = game;
    Fill(game, BannerIcon, BannerName);
    if (Banner) Banner->SetActive(true);
}

void HouseAdPanel::HideBanner() {
    if (Banner) Banner->SetActive(false);
}

void HouseAdPanel::ShowRewarded(int game) {
    Fill(game, RewardedIcon, RewardedName);
    videoLeft_ = VideoSeconds > 0 ? VideoSeconds : 5.f;
    // No real second equals -1, so the first Update writes the countdown text.
    shownSecond_ = -1;
    if (RewardedBar) RewardedBar->fillAmount = 0.f;
    if (Rewarded) Rewarded->SetActive(true);
}

void HouseAdPanel::Update() {
    if (videoLeft_ <= 0) return;
    // Real time: a video runs on while the game behind it is paused.
    videoLeft_ -= engine::Time::unscaledDeltaTime;
    const float length = VideoSeconds > 0 ? VideoSeconds : 5.f;
    // With a length of 5 and 2 seconds left, the bar stands at 1 - 2/5 = 0.6.
    if (RewardedBar) RewardedBar->fillAmount = 1.f - std::max(0.f, videoLeft_) / length;
    // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only at the end; the text is
    // rebuilt only when this number changes.
    const int second = int(std::ceil(std::max(0.f, videoLeft_)));
    if (second != shownSecond_ && RewardedCountdown) {
        shownSecond_ = second;
        RewardedCountdown->text = second > 0 ? "Reward in " + std::to_string(second) : "Reward earned!";
    }
    if (videoLeft_ <= 0) EndVideo(true);
}

void HouseAdPanel::EndVideo(bool completed) {
    // Cleared before the service is told, so videoRunning() is already false during its callback,
    // and a video started from there is not reset.
    videoLeft_ = 0;
    if (Rewarded) Rewarded->SetActive(false);
    if (HouseAdService* s = Service()) s->VideoEnded(completed);
}

void HouseAdPanel::CloseInterstitial() {
    if (Interstitial) Interstitial->SetActive(false);
}

void HouseAdPanel::OpenGame(int game) {
    if (HouseAdService* s = Service()) {
        const std::string url = s->ListingOf(game);
        if (!url.empty()) StoreLinks::OpenWeb(url);
    }
}

void HouseAdPanel::OpenInterstitialGame() {
    OpenGame(interstitialGame_);
    CloseInterstitial();
}

void HouseAdPanel::OpenBannerGame() { OpenGame(bannerGame_); }

void HouseAdPanel::SkipVideo() {
    // Once a video has ended, a late click reports nothing, so each video yields one result.
    if (videoLeft_ > 0) EndVideo(false);
}
