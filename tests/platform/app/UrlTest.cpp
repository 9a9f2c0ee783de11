/*
 * Checks the Url helpers that escape, join and classify addresses. They work on text alone, so no
 * engine is made. Build has to escape its parts while leaving its own separators alone. The two
 * classifiers differ in strictness: HasScheme accepts any well-formed scheme, while IsWebAddress
 * asks for http or https.
 */
#include <gtest/gtest.h>

#include "platform/app/Url.h"

using engine::Url;

TEST(Url, EncodeQueryValuePercentEncodesEverythingButUnreservedCharacters) {
    // Escapes are made per byte in upper-case hex: é is the UTF-8 bytes C3 A9 and becomes %C3%A9.
    // A space becomes %20, not a plus sign.
    struct Case {
        const char *value, *encoded;
    } cases[] = {
        {"com.velk.ironhorn", "com.velk.ironhorn"},
        {"AZaz09-._~", "AZaz09-._~"},
        {":/?#[]@", "%3A%2F%3F%23%5B%5D%40"},
        {"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
        {"a b%c", "a%20b%25c"},
        {"é", "%C3%A9"},
        {"\n", "%0A"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::EncodeQueryValue(c.value), c.encoded) << c.value;
}

TEST(Url, BuildKeepsDataInsideItsQueryValue) {
    EXPECT_EQ(Url::Build("https://play.google.com", "/store/apps/details", {{"id", "com.velk.ironhorn"}}),
              "https://play.google.com/store/apps/details?id=com.velk.ironhorn");
    // Whether the slash stands at the end of the base or at the start of the path, the result has
    // one slash between them.
    EXPECT_EQ(Url::Build("https://play.google.com/", "store/apps/developer", {{"id", "Velk Games"}}),
              "https://play.google.com/store/apps/developer?id=Velk%20Games");
    // A hostile value cannot add a parameter, a fragment or another host.
    EXPECT_EQ(Url::Build("https://store.example", "/details", {{"id", "x&id=evil#@attacker.example/"}}),
              "https://store.example/details?id=x%26id%3Devil%23%40attacker.example%2F");
    // In a path the slashes stay, while a question mark becomes %3F so that it cannot start the
    // query early. Keys are escaped too, and an empty value keeps its equals sign.
    EXPECT_EQ(Url::Build("https://store.example", "/a b/c?d", {{"k 1", "v"}, {"k2", ""}}),
              "https://store.example/a%20b/c%3Fd?k%201=v&k2=");
    EXPECT_EQ(Url::Build("https://store.example", ""), "https://store.example");
}

TEST(Url, HasSchemeFollowsTheSchemeGrammar) {
    struct Case {
        const char* url;
        bool scheme;
    } cases[] = {
        {"https://x", true}, {"market://details?id=a", true}, {"mailto:a@b", true}, {"a+b.c-d:x", true},
        {"", false},         {"//host/path", false},         {"/abs/path", false},  {"-x:y", false},
        {"1http://x", false}, {"no colon", false},           {"ht tp://x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::HasScheme(c.url), c.scheme) << c.url;
}

TEST(Url, OnlyHttpAndHttpsAreWebAddresses) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"https://x", true},   {"HTTPS://x", true},       {"http://x/y?z", true},  {"Http://x", true},
        {"https:x", false},    {"file:///etc/passwd", false}, {"market://details?id=a", false},
        {"mailto:a@b", false}, {"javascript:x", false},   {"httpsx://x", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::IsWebAddress(c.url), c.web) << c.url;
}
