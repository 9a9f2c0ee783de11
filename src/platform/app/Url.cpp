/*
 * Assembles addresses from parts and classifies finished ones by their opening characters. Build
 * and EncodeQueryValue share one percent-encoder, which differs between path and query only in
 * whether '/' is kept. The two checks look at the text alone and do not parse the rest of the
 * address.
 */
#include "platform/app/Url.h"

#include <cassert>
#include <cctype>

namespace engine {
namespace {

// Spelled-out ASCII ranges keep the result independent of the C locale, unlike isalnum.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void Encode(std::string& out, std::string_view text, bool keepSlash) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // The bytes are taken as unsigned because a negative char would index outside the hex table.
    // The UTF-8 bytes C3 A9 become %C3%A9.
    for (unsigned char c : text) {
        if (Unreserved(c) || (keepSlash && c == '/')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
}

}  // namespace

std::string Url::EncodeQueryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    Encode(out, value, false);
    return out;
}

std::string Url::Build(std::string_view origin, std::string_view path,
                       const std::vector<std::pair<std::string, std::string>>& query) {
    assert(HasScheme(origin) && origin.find_first_of("?#") == std::string_view::npos &&
           "the origin is a scheme and host without query or fragment");
    while (!origin.empty() && origin.back() == '/') origin.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string out(origin);
    if (!path.empty()) {
        out.push_back('/');
        Encode(out, path, true);
    }
    // The first pair is led by '?', later ones by '&', so an empty query adds nothing.
    char separator = '?';
    for (const auto& [key, value] : query) {
        out.push_back(separator);
        separator = '&';
        Encode(out, key, false);
        out.push_back('=');
        Encode(out, value, false);
    }
    return out;
}

bool Url::HasScheme(std::string_view url) {
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (url.empty() || !((url[0] >= 'A' && url[0] <= 'Z') || (url[0] >= 'a' && url[0] <= 'z'))) return false;
    for (size_t i = 1; i < url.size(); ++i) {
        char c = url[i];
        if (c == ':') return true;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '-' || c == '.';
        // A character outside the scheme set ends the search, so the colon in "a/b:c" does not
        // count.
        if (!ok) return false;
    }
    return false;
}

bool Url::IsWebAddress(std::string_view url) {
    // Only the address is lowered, so the scheme passed in must be lower case already.
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("https://") || startsWith("http://");
}

}  // namespace engine
