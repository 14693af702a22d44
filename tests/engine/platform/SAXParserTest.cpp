/*
 * Checks the events SAXParser reports for XML held in memory and in files. A delegate turns each
 * start tag, end tag and run of text into a short string, so a whole document is compared as one
 * list, including order and white space. Failures are checked by the return value together with
 * exactly one log line, which is why the log is cleared before each failing parse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/SAXParser.h"

using engine::Log;
using engine::SAXParser;

namespace {

// Writes every event as one compact token so a whole document's events compare as one list.
struct EventLog : engine::SAXDelegator {
    std::vector<std::string> events;
    void startElement(void*, const char* name, const char** atts) override {
        std::string e = std::string("<") + name;
        // atts alternates names and values and ends with a null pointer, so each step takes two
        // entries: {"id", "7", null} gives " id=7".
        for (; *atts; atts += 2) e += std::string(" ") + atts[0] + "=" + atts[1];
        events.push_back(e + ">");
    }
    void endElement(void*, const char* name) override {
        events.push_back(std::string("</") + name + ">");
    }
    void textHandler(void*, const char* s, int len) override {
        // Built from the length, so it does not rely on the text ending in a zero byte. The quotes
        // make white space visible in a failed comparison.
        events.push_back("'" + std::string(s, len) + "'");
    }
};

std::vector<std::string> eventsOf(const std::string& xml) {
    SAXParser parser;
    EventLog log;
    parser.setDelegator(&log);
    EXPECT_TRUE(parser.parseData(xml.data(), xml.size())) << xml;
    return log.events;
}

using Events = std::vector<std::string>;

TEST(SAXParser, InitAcceptsOnlyUtf8) {
    SAXParser parser;
    EXPECT_TRUE(parser.init("UTF-8"));
    // The name must match exactly: even "utf8" is refused.
    for (const char* other : {"GBK", "ISO-8859-1", "UTF-16", "utf8", ""})
        EXPECT_FALSE(parser.init(other)) << other;
    EXPECT_FALSE(parser.init(nullptr));
}

TEST(SAXParser, DeliversEventsInDocumentOrderWithWhitespace) {
    struct Case {
        std::string xml;
        Events events;
    };
    // White space inside the root is reported, but not the line breaks around it. <e/> gives a
    // start and an end just like <f></f>. "a&amp;b" arrives as one piece of text, CDATA as a piece
    // of its own, and a comment leaves no event.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a>1,2,</a>\n</r>\n",
         {"<r>", "'\n  '", "<a>", "'1,2,'", "</a>", "'\n'", "</r>"}},
        {"<r><k>  x y  </k><w>   </w></r>",
         {"<r>", "<k>", "'  x y  '", "</k>", "<w>", "'   '", "</w>", "</r>"}},
        {"<r><e/><f></f></r>", {"<r>", "<e>", "</e>", "<f>", "</f>", "</r>"}},
        {"<r id=\"7\" s='a>b'><k n=\"1\">v</k></r>",
         {"<r id=7 s=a>b>", "<k n=1>", "'v'", "</k>", "</r>"}},
        {"<r>a&amp;b<![CDATA[<c>]]><!-- gone --> </r>", {"<r>", "'a&b'", "'<c>'", "' '", "</r>"}},
        {"<r><p>lead<c>v</c>tail</p></r>",
         {"<r>", "<p>", "'lead'", "<c>", "'v'", "</c>", "'tail'", "</p>", "</r>"}},
        {"<r><z>你好</z></r>", {"<r>", "<z>", "'你好'", "</z>", "</r>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(eventsOf(c.xml), c.events) << c.xml;
}

TEST(SAXParser, MalformedDataFailsWithOneLogLine) {
    // In turn: no data, a wrong end tag, tags left open, no markup at all, and an attribute whose
    // quote never closes.
    const char* cases[] = {"", "<r><a>x</b></r>", "<r><a>x", "not xml at all", "<r a=\"1></r>"};
    for (const char* xml : cases) {
        Log::clearRecent();
        SAXParser parser;
        EventLog log;
        parser.setDelegator(&log);
        EXPECT_FALSE(parser.parseData(xml, std::strlen(xml))) << xml;
        EXPECT_EQ(Log::recent().size(), 1u) << xml;
        EXPECT_TRUE(Log::contains("not well-formed")) << xml;
    }
}

TEST(SAXParser, ParsesResourceFilesAndReportsMissingOnes) {
    auto* files = engine::FileUtils::getInstance();
    const auto savedPaths = files->getSearchPaths();
    files->setSearchPaths({SPROUT_FIXTURES "/xml"});

    SAXParser parser;
    EventLog log;
    parser.setDelegator(&log);
    EXPECT_TRUE(parser.parse("other.xml"));
    // Compared before the next parses, because the same log stays attached and is never emptied.
    EXPECT_EQ(log.events,
              (Events{"<other>", "'\n  '", "<onlyB>", "'b,'", "</onlyB>", "'\n'", "</other>"}));

    Log::clearRecent();
    EXPECT_FALSE(parser.parse("missing.xml"));
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_TRUE(Log::contains("missing.xml"));

    Log::clearRecent();
    // Here the file exists, so the single log line comes from its content and must name the file.
    EXPECT_FALSE(parser.parse(SPROUT_FIXTURES "/xml/malformed.xml"));
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_TRUE(Log::contains("malformed.xml"));
    // The search paths are shared, so the saved ones go back for later tests.
    files->setSearchPaths(savedPaths);
}

}  // namespace
