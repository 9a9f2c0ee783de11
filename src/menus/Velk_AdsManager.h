// The game's one gateway to advertising: every placement of every screen goes through these calls
// to the platform's AdService (house ads on desktop, a network's SDK on a phone, a recorder in
// headless runs). Called on taps and scene starts.
#pragma once

#include <functional>
#include <string>

class Velk_AdsManager {
public:
    static void ShowInterstitial(int sequenceID, const std::string& SceneName);
    static void ShowRewardedVideo(int sequenceID, const std::string& SceneName);
    // The same, told whether the video was watched to the end (true) or skipped (false).
    static void ShowRewardedVideo(int sequenceID, const std::string& SceneName, std::function<void(bool)> result);
    static void ShowBanner(int sequenceID, const std::string& SceneName);
    static void HideBanner();
};
