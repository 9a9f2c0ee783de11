/*
 * Builds store addresses from a small JSON configuration and passes web addresses to the system.
 * Read yields a Config, Listing and Developer turn it into a link, and OpenWeb checks the link
 * before opening it. Failure travels as an empty string: a bad file leaves storeOrigin empty, the
 * builders then return an empty link, and callers test for that.
 */
#include "menus/StoreLinks.h"

#include "platform/app/Application.h"
#include "platform/app/Url.h"
#include "platform/core/Log.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"

StoreLinks::Config StoreLinks::Read() {
    Config c;
    const std::string path = engine::Paths::Join(engine::Paths::ContentDir(), kFile);
    auto text = engine::File::ReadText(path);
    if (!text) {
        engine::Log::Error(std::string("content/") + kFile + ": missing; store links are off");
        return c;
    }
    std::string error;
    auto j = engine::Json::Parse(*text, error);
    if (!j || !j->is_object()) {
        engine::Log::Error(std::string("content/") + kFile + ": " + (error.empty() ? "not an object" : error));
        return c;
    }
    // A missing key or a value that is not a string reads as empty, so get is never called on the
    // wrong type.
    auto str = [&](const char* key) {
        auto it = j->find(key);
        return it != j->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    c.storeOrigin = str("storeOrigin");
    c.developerAccount = str("developerAccount");
    if (!IsHttps(c.storeOrigin) || c.storeOrigin.find_first_of("?#", 8) != std::string::npos) {
        engine::Log::Error(std::string("content/") + kFile + ": \"storeOrigin\" must be an https origin, not \"" +
                           c.storeOrigin + "\"");
        c.storeOrigin.clear();
    }
    return c;
}

std::string StoreLinks::Listing(const Config& c, const std::string& bundleId) {
    if (c.storeOrigin.empty()) return {};
    return engine::Url::Build(c.storeOrigin, kListingPath, {{"id", bundleId}});
}

std::string StoreLinks::Developer(const Config& c) {
    if (c.storeOrigin.empty()) return {};
    return engine::Url::Build(c.storeOrigin, kDeveloperPath, {{"id", c.developerAccount}});
}

bool StoreLinks::IsHttps(const std::string& url) {
    if (url.size() <= 8) return false;
    for (size_t i = 0; i < 8; ++i)
        if (char(std::tolower(static_cast<unsigned char>(url[i]))) != "https://"[i]) return false;
    return true;
}

bool StoreLinks::OpenWeb(const std::string& url) {
    const size_t host = url.find("://");
    if (!engine::Url::IsWebAddress(url) || host == std::string::npos || host + 3 >= url.size()) {
        engine::Log::Error("Refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    engine::Application::OpenURL(url);
    return true;
}
