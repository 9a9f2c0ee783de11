// The consent scene's controller: asks once per installation to accept the privacy policy, then
// passes on to the splash scene on this and every later start. Runs at Start and on button clicks.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ConscentScene : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;  // the consent panel, hidden until the scene asks
    // Address of the privacy-policy page opened by PrivacyLink (a content setting).
    std::string PrivacyPolicyUrl = "https://www.velkgames.com/privacy-policy";

    void Start() override;
    void Accept();       // accept button: records the consent and loads the splash scene
    void PrivacyLink();  // privacy-policy button: opens the page; the scene stays

    static constexpr const char* kConsentKey = "LinkTrue";

    FIELDS(ConscentScene, panel, PrivacyPolicyUrl)
    METHODS(ConscentScene, Accept, PrivacyLink)
};
