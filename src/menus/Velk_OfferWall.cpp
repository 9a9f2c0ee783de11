/*
 * Offers a video after a delay and pays for a completed one. GameManager's SessionAd links the
 * steps: Start and CheckRewardedVideo show nothing once it is set, and RewardedVideoCompleted sets
 * it. CloseOffer hides the panel without setting it, so a later Start may offer again.
 */
#include "menus/Velk_OfferWall.h"

#include "menus/Velk_AdsManager.h"
#include "platform/core/Scene.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

void Velk_OfferWall::Start() {
    if (OfferWall) OfferWall->SetActive(false);
    if (!GameManager::Instance().SessionAd) StartSequence(CheckRewardedVideo());
}

engine::Sequence Velk_OfferWall::CheckRewardedVideo() {
    co_await engine::WaitForSeconds(kOfferDelay);
    // SessionAd is tested again because it may have been set during the wait.
    if (EnabeOfferWall && OfferWall && !GameManager::Instance().SessionAd) OfferWall->SetActive(true);
}

void Velk_OfferWall::ShowRewardedVideo() {
    engine::Ref<Velk_OfferWall> self(this);
    Velk_AdsManager::ShowRewardedVideo(SequenceID, scene().name(), [self](bool completed) {
        // The answer may come after this screen has gone.
        if (completed && self) self->RewardedVideoCompleted();
    });
}

void Velk_OfferWall::RewardedVideoCompleted() {
    GameManager::Instance().SessionAd = true;
    if (OfferWall) OfferWall->SetActive(false);
    if (RewardCoins > 0) {
        // SaveData must exist before coins are added through its pointer.
        InitializeGameIfNeeded();
        SaveData::Instance->Coins += RewardCoins;
        // Saved at once, so the reward does not depend on a later save: 120 coins plus 50 is
        // stored as 170.
        Velk_SaveLoad::SaveProgress();
    }
}

void Velk_OfferWall::CloseOffer() {
    if (OfferWall) OfferWall->SetActive(false);
}
