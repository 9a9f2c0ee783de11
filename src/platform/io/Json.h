// JSON helpers on nlohmann ordered_json (member order is kept, which the save file relies on).
// Used on discrete events (saves, settings, dumps); nothing here runs per frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Json {
public:
    // The one layout for JSON meant for people: 4-space indent, one member per line, UTF-8 kept
    // as is, no trailing newline. The same value always gives the same text. Never throws:
    // invalid UTF-8 inside a string is written as U+FFFD.
    static std::string Pretty(const nlohmann::ordered_json& value);
    // The parsed value, or nullopt with `error` set to "line L, column C: reason". Never throws.
    static std::optional<nlohmann::ordered_json> Parse(std::string_view text, std::string& error);
};

}  // namespace engine
