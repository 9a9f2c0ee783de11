/*
 * Rotates through the shared game list on a timer. Start fills the list if no one has, then either
 * hides the panel or schedules RepeatPromo, which shows one game and stores its link for
 * OpenPromoGame to use on a tap.
 */
#include "menus/Velk_CrossPromotion.h"

#include "menus/PromoGameList.h"

void Velk_CrossPromotion::Start() {
    PromoGameList& list = PromoGameList::Get();
    if (!list.Initialized) GetGames();
    if (!EnabePromotion || list.PromoGames.empty()) {
        if (PromotionPanel) PromotionPanel->SetActive(false);
        return;
    }
    store_ = StoreLinks::Read();
    // A repeat rate of zero or less falls back to 5 seconds.
    InvokeRepeating([this] { RepeatPromo(); }, kFirstShow, RepeatRate > 0 ? RepeatRate : 5.f);
    if (PromotionPanel) PromotionPanel->SetActive(true);
    const bool frame = PromoType == Promo::Frame;
    if (FramePanel) FramePanel->SetActive(frame);
    if (BannerPanel) BannerPanel->SetActive(!frame);
}

void Velk_CrossPromotion::GetGames() { PromoGameList::Get().Load(Developr); }

void Velk_CrossPromotion::RepeatPromo() {
    const auto& games = PromoGameList::Get().PromoGames;
    if (games.empty()) return;
    // index is a public field, so it is brought back into range before use.
    if (index < 0 || size_t(index) >= games.size()) index = 0;
    const Games& g = games[size_t(index)];
    if (PromoType == Promo::Banner) {
        if (Icon_banner) Icon_banner->sprite = g.Icon;
        promoName = g.Name;
        if (Name_banner) Name_banner->text = g.Name;
    } else {
        if (Icon_frame) Icon_frame->sprite = g.Icon;
        promoName = g.Name;
    }
    promoLink = StoreLinks::Listing(store_, g.BundleID);
    // Moves on at once, so index names the next game while promoLink and promoName describe the
    // one on show. With three games it runs 0, 1, 2, 0.
    index = size_t(index) + 1 >= games.size() ? 0 : index + 1;
}

void Velk_CrossPromotion::OpenPromoGame() {
    // The link is empty before the first game shows and when no store origin is set; a tap then
    // does nothing.
    if (!promoLink.empty()) StoreLinks::OpenWeb(promoLink);
}
