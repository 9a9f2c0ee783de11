// The desktop build's advertising service: the publisher's own games (the cross-promotion list) in
// place of a network's ads. Interstitials and banners show one of those games; a rewarded video is
// a short panel that reports completion or skip. The panels come from
// content/templates/menus/HouseAds.json, made on first use and kept across scene loads.
#pragma once

#include <string>

#include "platform/app/AdService.h"
#include "platform/core/Object.h"

class HouseAdPanel;

class HouseAdService : public engine::AdService {
public:
    static constexpr const char* kTemplate = "templates/menus/HouseAds.json";

    // The listing of promoted game `game` (an index into the run's list), or empty.
    std::string ListingOf(int game) const;
    // Called by the panel when the player has watched the video to its end or skipped it.
    void VideoEnded(bool completed) { FinishRewardedVideo(completed); }

protected:
    void PresentInterstitial(int placement, const std::string& screen) override;
    void PresentRewardedVideo(int placement, const std::string& screen) override;
    void PresentBanner(int placement, const std::string& screen) override;
    void RemoveBanner() override;

private:
    HouseAdPanel* Panel();
    int NextGame();
    engine::Ref<HouseAdPanel> panel_;
    int next_ = 0;
};
