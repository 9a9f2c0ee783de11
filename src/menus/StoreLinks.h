// The app-store addresses the menus open (the game's own listing, the publisher's page, promoted
// games). The store's origin and the publisher's account come from content/store.json; values from
// data go into the query percent-encoded, and only http and https addresses are ever handed to the
// system (the store's own origin must be https).
// Used on button taps and when a promotion changes, never per frame.
#pragma once

#include <string>

class StoreLinks {
public:
    static constexpr const char* kFile = "store.json";  // under the content folder
    static constexpr const char* kListingPath = "/store/apps/details";
    static constexpr const char* kDeveloperPath = "/store/apps/developer";

    struct Config {
        std::string storeOrigin;       // "https://host", no path; empty when the file is missing or bad
        std::string developerAccount;  // the publisher's store account name
    };
    // Reads content/store.json afresh (a bad or missing file is logged once per read).
    static Config Read();

    // The listing of one application (package identifier `bundleId`); empty when no origin is set.
    static std::string Listing(const Config& c, const std::string& bundleId);
    // The publisher's page; empty when no origin is set.
    static std::string Developer(const Config& c);

    // Opens `url` through the platform when it is an http or https address with a host part;
    // anything else is refused with an error line (an address from content must never start a
    // program or another scheme).
    static bool OpenWeb(const std::string& url);
    static bool IsHttps(const std::string& url);
};
