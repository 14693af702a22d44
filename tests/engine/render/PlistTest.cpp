/*
 * Parses property lists from strings in memory and reads values back through the helper functions.
 * parsePlist() fills a tree of PlistValue or an error text; plistNumber() looks a key up in a
 * dictionary, while plistPoint(), plistSize() and plistRect() read geometry written as text in
 * braces.
 */
#include <gtest/gtest.h>

#include "engine/render/Plist.h"

using namespace engine;

namespace {

TEST(Plist, ParsesEveryValueKind) {
    const std::string xml = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>s</key><string>{{1,2},{3,4}}</string>
  <key>r</key><real>-1.5</real>
  <key>i</key><integer>42</integer>
  <key>t</key><true/>
  <key>n</key><string>7.25</string>
  <key>a</key><array><integer>1</integer><dict><key>x</key><false/></dict></array>
</dict></plist>)";
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePlist(xml, root, error)) << error;
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(plistNumber(root, "r"), -1.5);
    EXPECT_EQ(plistNumber(root, "i"), 42);
    // The value is stored as a string, yet reads as a number. A missing key gives the caller's
    // fallback.
    EXPECT_EQ(plistNumber(root, "n"), 7.25);
    EXPECT_EQ(plistNumber(root, "missing", 3), 3);
    EXPECT_TRUE(root.find("t")->asBool());
    const PlistValue* a = root.find("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->array.size(), 2u);
    // The fallback is true, so a false result can only come from the <false/> element.
    EXPECT_FALSE(a->array[1].find("x")->asBool(true));
    Rect rc;
    ASSERT_TRUE(plistRect(root.find("s")->asString(), rc));
    EXPECT_EQ(rc, Rect(1, 2, 3, 4));
}

TEST(Plist, RejectsWhatIsNotAPlist) {
    // In order: nothing, a cut-off document, a foreign root, a plist without a value, a value
    // without a key, and an unknown value element. Each must also leave an error text.
    const char* cases[] = {
        "",
        "<plist><dict><key>a</key>",
        "<html><dict/></html>",
        "<plist></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>a</key><float>1</float></dict></plist>",
    };
    for (const char* xml : cases) {
        PlistValue root;
        std::string error;
        EXPECT_FALSE(parsePlist(xml, root, error)) << xml;
        EXPECT_FALSE(error.empty()) << xml;
    }
}

TEST(Plist, ReadsGeometryTexts) {
    struct Case {
        const char* text;
        size_t count;
    };
    // Nesting and spaces do not affect the count; empty braces give no numbers.
    const Case cases[] = {{"{1,2}", 2}, {"{{-3.5,4},{10,20}}", 4}, {"{ 1 , 2 }", 2}, {"{}", 0}};
    for (const Case& c : cases) EXPECT_EQ(plistNumbers(c.text).size(), c.count) << c.text;
    Vec2 p;
    EXPECT_TRUE(plistPoint("{-3.5,4}", p));
    EXPECT_EQ(p, Vec2(-3.5f, 4));
    Size s;
    // A size needs two numbers and a rectangle four. Three are refused in both cases rather than
    // cut or padded.
    EXPECT_FALSE(plistSize("{1,2,3}", s));
    Rect r;
    EXPECT_FALSE(plistRect("{{0,0},{8}}", r));
}

}  // namespace
