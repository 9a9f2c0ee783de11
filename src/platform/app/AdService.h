// The advertising service: full-screen interstitials, banners and rewarded videos for numbered
// placements on named screens. Game code reaches it through one gateway; a platform build installs
// its backend in place of this one (a network's SDK on a phone, the game's own house ads on
// desktop). This base is the headless backend: it records every call and shows nothing; a
// rewarded video stays pending until FinishRewardedVideo answers it. Called on taps and scene
// starts, never per frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Service.h"

namespace engine {

struct AdCall {
    enum Kind { Interstitial, RewardedVideo, Banner, HideBanner } kind;
    int placement = 0;   // the screen's placement number; 0 for HideBanner
    std::string screen;  // the screen's name; empty for HideBanner
    bool operator==(const AdCall&) const = default;
};

class AdService : public Service {
public:
    // Told once per rewarded video: true when it was watched to the end, false when skipped or
    // when it could not be shown.
    using RewardedResult = std::function<void(bool completed)>;

    void ShowInterstitial(int placement, const std::string& screen);
    // A second request while one is pending answers the first as not completed.
    void ShowRewardedVideo(int placement, const std::string& screen, RewardedResult result);
    void ShowBanner(int placement, const std::string& screen);
    void HideBanner();

    // Every call so far, oldest first.
    const std::vector<AdCall>& calls() const { return calls_; }
    bool rewardedVideoPending() const { return bool(pending_); }
    bool bannerShown() const { return bannerShown_; }
    // Answers the pending rewarded video (a backend when the viewer finishes or skips; tests).
    void FinishRewardedVideo(bool completed);

protected:
    // What a showing backend does; the recording above has happened already.
    virtual void PresentInterstitial(int /*placement*/, const std::string& /*screen*/) {}
    virtual void PresentRewardedVideo(int /*placement*/, const std::string& /*screen*/) {}
    virtual void PresentBanner(int /*placement*/, const std::string& /*screen*/) {}
    virtual void RemoveBanner() {}

private:
    std::vector<AdCall> calls_;
    RewardedResult pending_;
    bool bannerShown_ = false;
};

}  // namespace engine
