/*
 * Turns a developer's XML file into the list of promoted games held by the current engine's
 * service. Load finds the text by the developer's enumerator name, parses it and appends one entry
 * per complete game, with the icon looked up by bundle id. It does not clear the list first, which
 * is why LoadOnce tests Initialized before calling it.
 */
#include "menus/PromoGameList.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/io/XmlDocument.h"

PromoGameList& PromoGameList::Get() { return engine::Engine::Current().GetService<PromoGameList>(); }

void PromoGameList::Load(Developers developer) {
    // Set before anything can fail, so a missing or malformed file is reported once and not read
    // again by LoadOnce.
    Initialized = true;
    const std::string dev(engine::EnumName(developer));
    const std::string path = "CrossPromotion/Developers/" + dev;
    auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error("Cross promotion: no developer file \"" + path + "\"; nothing is promoted");
        return;
    }
    DeveloperFile = *text;
    engine::XmlDocument doc;
    std::string error;
    if (!doc.Load(*text, error)) {
        engine::Log::Error("Cross promotion: \"" + path + "\": " + error);
        return;
    }
    int position = 0;
    for (const engine::XmlNode& game : doc.root().children()) {
        // Counts from 1 and includes skipped games, so the warning gives the place in the file,
        // not in PromoGames.
        ++position;
        engine::XmlNode name = game.child("name"), bundle = game.child("bundleid"), app = game.child("appid");
        if (!name || !bundle || !app) {
            engine::Log::Warning("Cross promotion: game " + std::to_string(position) + " of \"" + path +
                                 "\" lacks name, bundleid or appid; it is left out");
            continue;
        }
        std::string bundleId = bundle.innerText();
        // The icon path needs bundleId, so this lookup must come before the string is moved into
        // the list.
        auto icon = engine::Resources::Load<engine::Sprite>("CrossPromotion/Icons/" + dev + "/" + bundleId);
        PromoGames.emplace_back(name.innerText(), std::move(icon), std::move(bundleId), app.innerText());
    }
    if (PromoGames.empty()) engine::Log::Warning("Cross promotion: \"" + path + "\" holds no game; nothing is promoted");
}
