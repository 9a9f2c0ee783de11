/*
 * Turns JSON values into indented text and text back into values, with a failed parse reported as
 * a message instead of an exception.
 */
#include "platform/io/Json.h"

namespace engine {

std::string Json::Pretty(const nlohmann::ordered_json& value) {
    return value.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<nlohmann::ordered_json> Json::Parse(std::string_view text, std::string& error) {
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::exception& e) {
        // what() opens with "[json.exception.parse_error.101] parse error at "; keep the rest.
        std::string_view message = e.what();
        // Each trim applies only when its prefix is really there, so a message of another form is
        // passed on whole.
        if (auto close = message.find("] "); close != std::string_view::npos) message.remove_prefix(close + 2);
        constexpr std::string_view lead = "parse error at ";
        if (message.substr(0, lead.size()) == lead) message.remove_prefix(lead.size());
        error = std::string(message);
        return std::nullopt;
    }
}

}  // namespace engine
