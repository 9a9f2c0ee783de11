/*
 * Fixes the behaviour of Json::Pretty and Json::Parse: the exact printed layout, member order kept
 * from input to output, and broken text reported through an error string instead of an exception.
 * Parse returns an optional that is empty on failure; on success Pretty can print its value
 * directly.
 */
#include <gtest/gtest.h>

#include "platform/io/Json.h"

using engine::Json;
using nlohmann::ordered_json;

TEST(Json, PrettyLayoutIsFixedAndKeepsMemberOrder) {
    ordered_json record;
    record["Level"] = 3;
    record["Coins"] = 1250;
    record["Robots"] = {true, false};
    // Set explicitly to an array because a new member would otherwise be null. An empty array
    // prints as [] on one line.
    record["Empty"] = ordered_json::array();
    record["Nested"] = {{"b", 1.5}, {"a", "x"}};
    record["hashOfSaveData"] = "";
    const char* expected =
        "{\n"
        "    \"Level\": 3,\n"
        "    \"Coins\": 1250,\n"
        "    \"Robots\": [\n"
        "        true,\n"
        "        false\n"
        "    ],\n"
        "    \"Empty\": [],\n"
        "    \"Nested\": {\n"
        "        \"b\": 1.5,\n"
        "        \"a\": \"x\"\n"
        "    },\n"
        "    \"hashOfSaveData\": \"\"\n"
        "}";
    EXPECT_EQ(Json::Pretty(record), expected);
}

TEST(Json, PrettyOfParsedTextGivesTheSameLayoutWhateverTheInputSpacing) {
    std::string error;
    auto tight = Json::Parse(R"({"z":1,"a":[true,false],"s":"é"})", error);
    // The escaped and the literal é are the same character once parsed, and both are printed as
    // the plain letter.
    auto loose = Json::Parse("{ \"z\" : 1 ,\n\t\"a\" : [ true , false ] , \"s\" : \"\\u00e9\" }", error);
    ASSERT_TRUE(tight && loose) << error;
    EXPECT_EQ(Json::Pretty(*tight), Json::Pretty(*loose));
    EXPECT_EQ(Json::Pretty(*tight), "{\n    \"z\": 1,\n    \"a\": [\n        true,\n        false\n    ],\n"
                                    "    \"s\": \"é\"\n}");
}

TEST(Json, PrettyDoesNotThrowOnInvalidUtf8) {
    ordered_json v = {{"name", std::string("bad \xff byte")}};
    std::string text;
    // By default nlohmann's dump throws on invalid UTF-8. Here the byte 0xff has to come out as
    // U+FFFD, the three bytes EF BF BD.
    ASSERT_NO_THROW(text = Json::Pretty(v));
    EXPECT_EQ(text, "{\n    \"name\": \"bad \xEF\xBF\xBD byte\"\n}");
}

TEST(Json, ParseReportsWhereTheTextIsBroken) {
    struct Case {
        const char* text;
        // Columns count from 1: "[1, 2" has five characters, so its missing bracket is reported at
        // column 6. In "trailing" the t starts like true, and the mismatch is the a at column 12.
        const char* errorStart;
    } cases[] = {
        {"{\"a\": 1,\n \"b\": }", "line 2, column 7: "},
        {"", "line 1, column 1: "},
        {"{\"a\": 1} trailing", "line 1, column 12: "},
        {"[1, 2", "line 1, column 6: "},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<ordered_json> v;
        ASSERT_NO_THROW(v = Json::Parse(c.text, error));
        EXPECT_FALSE(v) << c.text;
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(Json, ParseKeepsMemberOrder) {
    std::string error;
    auto v = Json::Parse(R"({"zeta": 1, "alpha": 2, "mid": 3})", error);
    ASSERT_TRUE(v) << error;
    std::vector<std::string> keys;
    for (auto& [k, value] : v->items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
}
