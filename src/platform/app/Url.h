// Building web and store addresses from data (package ids, names) so that a value can never
// change where the address points: query keys and values are percent-encoded (RFC 3986).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Url {
public:
    // Every byte outside A-Z a-z 0-9 - . _ ~ as %XX (upper-case hex); UTF-8 goes byte by byte.
    static std::string EncodeQueryValue(std::string_view value);
    // `origin` ("https://host", written in code) + `path` + "?k=v&..." with keys and values
    // encoded. Exactly one '/' joins origin and path; reserved characters of the path are encoded
    // too, '/' excepted.
    static std::string Build(std::string_view origin, std::string_view path,
                             const std::vector<std::pair<std::string, std::string>>& query = {});
    // True when `url` opens with a scheme ("https:", "market:").
    static bool HasScheme(std::string_view url);
    // True when `url` is an http or https address (scheme compared without regard to case).
    static bool IsWebAddress(std::string_view url);
};

}  // namespace engine
