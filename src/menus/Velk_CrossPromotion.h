// Promotes the publisher's other games on a screen: one game at a time in a banner (icon and name)
// or a frame (icon), the next one every RepeatRate seconds (game time), and the shown game's store
// listing opened on a tap. The list is read once per run (PromoGameList). Start sets it up; the
// rotation is a repeating invocation.
#pragma once

#include <string>

#include "menus/CrossPromotionTypes.h"
#include "menus/StoreLinks.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Velk_CrossPromotion : public engine::Component {
public:
    bool EnabePromotion = true;                 // false: the panel is hidden and nothing rotates
    Developers Developr = Developers::Harrowind;
    Promo PromoType = Promo::Banner;
    float RepeatRate = 5.f;                     // seconds between two games, > 0
    engine::Ref<engine::GameObject> PromotionPanel;
    engine::Ref<engine::GameObject> BannerPanel;
    engine::Ref<engine::GameObject> FramePanel;
    engine::Ref<engine::Image> Icon_banner;
    engine::Ref<engine::Image> Icon_frame;
    engine::Ref<engine::Text> Name_banner;
    std::string promoLink;  // store listing of the game on show
    std::string promoName;  // name of the game on show
    int index = 0;          // position of the next game to show

    void Start() override;

    void GetGames();
    void RepeatPromo();
    void OpenPromoGame();

    static constexpr float kFirstShow = 1.f;  // seconds of game time before the first game shows

    FIELDS(Velk_CrossPromotion, EnabePromotion, Developr, PromoType, RepeatRate, PromotionPanel, BannerPanel,
           FramePanel, Icon_banner, Icon_frame, Name_banner)
    METHODS(Velk_CrossPromotion, GetGames, RepeatPromo, OpenPromoGame)

private:
    StoreLinks::Config store_;
};
