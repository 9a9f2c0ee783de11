/*
 * Forwards each advertising call, arguments unchanged, to the current engine's AdService. The
 * service is looked up on every call and no reference is kept, so a call made under a new engine
 * reaches that engine's service.
 */
#include "menus/Velk_AdsManager.h"

#include "platform/app/AdService.h"
#include "platform/core/Engine.h"

namespace {
engine::AdService& Service() { return engine::Engine::Current().GetService<engine::AdService>(); }
}  // namespace

void Velk_AdsManager::ShowInterstitial(int sequenceID, const std::string& SceneName) {
    Service().ShowInterstitial(sequenceID, SceneName);
}
void Velk_AdsManager::ShowRewardedVideo(int sequenceID, const std::string& SceneName) {
    // Callers of this overload give no callback, so a null one is passed and they are not told how
    // the video ended.
    Service().ShowRewardedVideo(sequenceID, SceneName, nullptr);
}
void Velk_AdsManager::ShowRewardedVideo(int sequenceID, const std::string& SceneName, std::function<void(bool)> result) {
    Service().ShowRewardedVideo(sequenceID, SceneName, std::move(result));
}
void Velk_AdsManager::ShowBanner(int sequenceID, const std::string& SceneName) {
    Service().ShowBanner(sequenceID, SceneName);
}
void Velk_AdsManager::HideBanner() { Service().HideBanner(); }
