// Rich-text colour tags as labels use them (the frame-rate line, coloured scores).
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

using namespace engine;

namespace {

// The base colour given to the parser, so text outside every tag is expected in it.
const Color W = Color::White();
// Takes 0-255 channels. Colours are compared exactly, so the division by 255 must give the same
// floats as the parser's.
Color Hex(int r, int g, int b, int a = 255) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

struct Piece {
    std::string text;
    Color color;
    bool operator==(const Piece&) const = default;
};
// Lets a failed comparison print text and colour instead of raw bytes. It has to share Piece's
// namespace for the test library to find it.
std::ostream& operator<<(std::ostream& o, const Piece& r) {
    return o << "{\"" << r.text << "\" " << r.color.r << "," << r.color.g << "," << r.color.b << "," << r.color.a << "}";
}

// Copies each run's text into its own string, so the result does not depend on the local run list.
std::vector<Piece> Parse(std::string_view s) {
    std::vector<TextRun> runs;
    ParseRichText(s, W, runs);
    std::vector<Piece> out;
    for (auto& r : runs) out.push_back({std::string(r.text), r.color});
    return out;
}

}  // namespace

// Each closing tag returns to the colour outside it: in the nested case "d" is red again after the
// green "c", and only "e" is white. A rejected opening tag opens nothing, so its closing tag stays
// in the text too, and the whole string is one run.
TEST(RichText, ColourTagsSplitTheTextIntoRuns) {
    const Color green = Hex(0x37, 0xe8, 0x01), red = Hex(0xe8, 0x01, 0x01);
    struct Case {
        const char* text;
        std::vector<Piece> runs;
    } cases[] = {
        {"plain", {{"plain", W}}},
        {"", {}},
        {"FPS: <color=#37e801>60</color>", {{"FPS: ", W}, {"60", green}}},
        {"<color=#E80101>hot</color> and <color=#37e801>cold</color>", {{"hot", red}, {" and ", W}, {"cold", green}}},
        {"a<color=#e80101>b<color=#37e801>c</color>d</color>e",
         {{"a", W}, {"b", red}, {"c", green}, {"d", red}, {"e", W}}},                  // nested
        {"<color=#e80101>to the end", {{"to the end", red}}},                          // never closed
        {"stray</color> close", {{"stray</color> close", W}}},                         // nothing open: text
        {"<color=#12>x</color>", {{"<color=#12>x</color>", W}}},                      // malformed: text
        {"<color=#zzzzzz>x", {{"<color=#zzzzzz>x", W}}},
        {"<b>bold</b>", {{"<b>bold</b>", W}}},                                         // tags it does not read
        {"a < b", {{"a < b", W}}},
        {"<color=#ff000080>half</color>", {{"half", Hex(255, 0, 0, 128)}}},           // with alpha
        {"<color=red>r</color>", {{"r", {1, 0, 0, 1}}}},
        {"line one\n<color=#37e801>line two</color>", {{"line one\n", W}, {"line two", green}}},
    };
    // Compares whole lists, so an extra empty run or a wrongly split one fails as well.
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.runs) << c.text;
}

TEST(RichText, DeepNestingBeyondTheStackStaysReadable) {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "<color=#e80101>";
    // The only visible character comes after all twenty opening tags, so it shows whether parsing
    // got past them.
    s += "x";
    auto runs = Parse(s);
    // Stops the test here if there are no runs, because back() on an empty vector is undefined.
    ASSERT_FALSE(runs.empty());
    // Checks only the last character, leaving open how the tags beyond the depth limit are shown
    // and which colour the text gets.
    EXPECT_EQ(runs.back().text.back(), 'x') << "no crash, the text is still there";
}
