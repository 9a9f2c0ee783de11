/*
 * Start tests only whether the consent key exists, not its value; once Accept has written it,
 * later starts load SplashScreen and leave the panel untouched.
 */
#include "menus/ConscentScene.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/io/Settings.h"

void ConscentScene::Start() {
    if (engine::Settings::HasKey(kConsentKey)) {
        engine::Engine::Current().scenes().LoadScene("SplashScreen");
        return;
    }
    if (panel) panel->SetActive(true);
}

void ConscentScene::Accept() {
    engine::Settings::SetInt(kConsentKey, 1);
    engine::Engine::Current().scenes().LoadScene("SplashScreen");
}

void ConscentScene::PrivacyLink() { engine::Application::OpenURL(PrivacyPolicyUrl); }
