// The rewarded-video offer: a panel inviting the player, once per run, to watch a video through
// the ad gateway; watching to the end pays RewardCoins and retires the offer for the run.
// Start hides the panel and, while no video has been watched this run, shows it after a pause.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class Velk_OfferWall : public engine::Component {
public:
    bool EnabeOfferWall = true;                 // switch of the offer; false: the panel never shows
    engine::Ref<engine::GameObject> OfferWall;  // the offer panel; required
    int SequenceID = 0;                         // advertising placement number of the offer
    int RewardCoins = 0;                        // coins a completed video pays, >= 0

    void Start() override;

    engine::Sequence CheckRewardedVideo();
    void ShowRewardedVideo();
    void RewardedVideoCompleted();
    void CloseOffer();  // the panel's "no thanks"

    static constexpr float kOfferDelay = 2.f;  // seconds of game time before the panel shows

    FIELDS(Velk_OfferWall, EnabeOfferWall, OfferWall, SequenceID, RewardCoins)
    METHODS(Velk_OfferWall, ShowRewardedVideo, RewardedVideoCompleted, CloseOffer)
};
