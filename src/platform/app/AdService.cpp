/*
 * Records each ad call before handing it to the backend's hook, and holds the callback of at most
 * one rewarded video until it is answered.
 */
#include "platform/app/AdService.h"

#include <utility>

namespace engine {

void AdService::ShowInterstitial(int placement, const std::string& screen) {
    calls_.push_back({AdCall::Interstitial, placement, screen});
    PresentInterstitial(placement, screen);
}

void AdService::ShowRewardedVideo(int placement, const std::string& screen, RewardedResult result) {
    calls_.push_back({AdCall::RewardedVideo, placement, screen});
    if (pending_) FinishRewardedVideo(false);
    // Stored before the hook runs, so a backend that answers at once, inside PresentRewardedVideo,
    // finds its callback.
    pending_ = std::move(result);
    PresentRewardedVideo(placement, screen);
}

void AdService::ShowBanner(int placement, const std::string& screen) {
    calls_.push_back({AdCall::Banner, placement, screen});
    bannerShown_ = true;
    PresentBanner(placement, screen);
}

void AdService::HideBanner() {
    calls_.push_back({AdCall::HideBanner, 0, {}});
    bannerShown_ = false;
    RemoveBanner();
}

void AdService::FinishRewardedVideo(bool completed) {
    // Taken out first: the answer may ask for the next video.
    RewardedResult r = std::move(pending_);
    // A moved-from std::function has an unspecified state; emptying it makes rewardedVideoPending
    // false.
    pending_ = nullptr;
    if (r) r(completed);
}

}  // namespace engine
