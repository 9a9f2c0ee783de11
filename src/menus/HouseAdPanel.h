// The house ads' screens, on a canvas over every scene (kept across loads): a full-screen
// interstitial and a bottom banner showing one of the publisher's games, and a short rewarded
// "video" that counts down in real time and can be skipped. Driven by HouseAdService; Update
// runs the countdown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class HouseAdService;

class HouseAdPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> Interstitial;
    engine::Ref<engine::Image> InterstitialIcon;
    engine::Ref<engine::Text> InterstitialName;
    engine::Ref<engine::GameObject> Banner;
    engine::Ref<engine::Image> BannerIcon;
    engine::Ref<engine::Text> BannerName;
    engine::Ref<engine::GameObject> Rewarded;
    engine::Ref<engine::Image> RewardedIcon;
    engine::Ref<engine::Text> RewardedName;
    engine::Ref<engine::Text> RewardedCountdown;
    engine::Ref<engine::Image> RewardedBar;  // filled image, 0..1 of the video watched
    float VideoSeconds = 5.f;                // real seconds a rewarded video lasts, > 0

    void Update() override;

    // --- the service's requests ---
    void ShowInterstitial(int game);
    void ShowBanner(int game);
    void HideBanner();
    void ShowRewarded(int game);

    // --- the panels' buttons ---
    void CloseInterstitial();
    void OpenInterstitialGame();
    void OpenBannerGame();
    void SkipVideo();

    bool videoRunning() const { return videoLeft_ > 0; }

    FIELDS(HouseAdPanel, Interstitial, InterstitialIcon, InterstitialName, Banner, BannerIcon, BannerName, Rewarded,
           RewardedIcon, RewardedName, RewardedCountdown, RewardedBar, VideoSeconds)
    METHODS(HouseAdPanel, CloseInterstitial, OpenInterstitialGame, OpenBannerGame, SkipVideo)

private:
    void Fill(int game, const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Text>& name);
    void EndVideo(bool completed);
    void OpenGame(int game);
    float videoLeft_ = 0;  // real seconds left of the running video; 0 when none
    int shownSecond_ = -1;
    int interstitialGame_ = -1, bannerGame_ = -1;
};
