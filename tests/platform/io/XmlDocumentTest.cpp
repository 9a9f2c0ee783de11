/*
 * Checks parsing with XmlDocument and reading the result through XmlNode handles. Load returns
 * false and fills an error string with line and column when the text is broken; otherwise root()
 * is the way into the tree. A lookup that finds nothing gives an invalid node that can still be
 * queried, so a chain of calls needs no test between its steps.
 */
#include <gtest/gtest.h>

#include "platform/io/XmlDocument.h"

using engine::XmlDocument;
using engine::XmlNode;

TEST(XmlDocument, ReadsChildrenInOrderWithTheirInnerText) {
    const char* text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- the publisher's games -->\n"
        "<Games kind=\"list\">\n"
        "  <Game>\n"
        "    <name> Tank  Rush </name>\n"
        "    <bundleid>com.example.tank</bundleid>\n"
        "    <appid>101</appid>\n"
        "  </Game>\n"
        "  <!-- a comment between games -->\n"
        "  <Entry><name>Sky &amp; Sea</name><bundleid><![CDATA[com.example.sky]]></bundleid></Entry>\n"
        "</Games>\n";
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Load(text, error)) << error;
    XmlNode root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "Games");
    EXPECT_EQ(root.attribute("kind"), "list");
    EXPECT_FALSE(root.hasAttribute("missing"));
    EXPECT_EQ(root.attribute("missing", "fallback"), "fallback");

    // Comments and the whitespace between elements are not counted as children, which leaves two.
    auto games = root.children();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].name(), "Game");
    // Spaces are kept exactly, both at the ends and doubled in the middle.
    EXPECT_EQ(games[0].child("name").innerText(), " Tank  Rush ");
    EXPECT_EQ(games[0].child("bundleid").innerText(), "com.example.tank");
    EXPECT_EQ(games[0].child("appid").innerText(), "101");
    EXPECT_EQ(games[1].child("name").innerText(), "Sky & Sea");
    EXPECT_EQ(games[1].child("bundleid").innerText(), "com.example.sky");
    EXPECT_FALSE(games[1].child("appid")) << "a missing element is an invalid node";
    EXPECT_EQ(games[1].child("appid").innerText(), "");
    // Each call on an invalid node gives an empty result, and its child is invalid in turn.
    EXPECT_EQ(games[1].child("appid").child("deeper").name(), "");
}

TEST(XmlDocument, InnerTextJoinsTheTextOfNestedElements) {
    XmlDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Load("<r><p>one <b>two</b> three</p></r>", error)) << error;
    // The pieces are joined in document order with their own spaces: "one ", "two" and " three".
    EXPECT_EQ(doc.root().child("p").innerText(), "one two three");
}

TEST(XmlDocument, RootIsTheLastTopLevelElement) {
    XmlDocument doc;
    std::string error;
    // pugixml accepts several top-level elements; the last one is the document's root.
    ASSERT_TRUE(doc.Load("<first/><second><x/></second><!-- end -->", error)) << error;
    EXPECT_EQ(doc.root().name(), "second");
}

TEST(XmlDocument, BrokenTextGivesLineAndColumnAndNoRoot) {
    struct Case {
        const char* text;
        // Columns count from 1. The wrong closing name "nam" begins at column 14 of its line,
        // while "   just text" has 12 characters and is reported one past its end, at 13.
        const char* error;
    } cases[] = {
        {"<Games>\n  <Game>\n    <name>x</nam>\n</Games>", "line 3, column 14: Start-end tags mismatch"},
        {"<Games>\n<Game>", "line 2, column 6: Start-end tags mismatch"},
        {"", "line 1, column 1: No document element found"},
        {"   just text", "line 1, column 13: No document element found"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        std::string error;
        EXPECT_FALSE(doc.Load(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_FALSE(doc.root()) << c.text;
    }
}
