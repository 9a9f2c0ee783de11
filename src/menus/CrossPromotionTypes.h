// The cross promotion's records: the publisher accounts whose game lists ship with the game, the
// two looks of the promotion, and one promoted game. Plain data; no behaviour.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/ui/Sprite.h"

// A value's name is also the name of its developer file and icon folder.
enum class Developers { Harrowind = 0, Quennel = 1, Ostrevy = 2, Dunmaro = 3, Pellisk = 4 };
ENUM_NAMES(Developers, Harrowind, Quennel, Ostrevy, Dunmaro, Pellisk)

enum class Promo { Banner = 0, Frame = 1 };  // icon and name, or icon only
ENUM_NAMES(Promo, Banner, Frame)

class Games {
public:
    std::string Name;                      // shown name
    std::shared_ptr<engine::Sprite> Icon;  // null when the game has no icon
    std::string BundleID;                  // store package identifier
    std::string AppID;                     // a second identifier, carried along

    Games() = default;
    Games(std::string name, std::shared_ptr<engine::Sprite> icon, std::string bundleid, std::string appid)
        : Name(std::move(name)), Icon(std::move(icon)), BundleID(std::move(bundleid)), AppID(std::move(appid)) {}
};
