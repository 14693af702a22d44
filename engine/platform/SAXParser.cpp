/*
 * Turns a tinyxml2 tree into the start, end and text calls of a SAX delegate. Both parse entry
 * points end in parseNamed(), which rewrites the text so that whitespace survives, parses the
 * whole document, and only then walks it with an EventVisitor. A malformed document therefore
 * gives a log line and no events at all. The strings handed to the delegate belong to the
 * document, a local of parseNamed(), so a delegate that keeps them must copy them.
 */
#include "engine/platform/SAXParser.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// tinyxml2 drops text nodes that hold only whitespace, which a streaming parser would report.
// Such runs inside the root element are wrapped in CDATA sections, which tinyxml2 keeps as they
// are; line numbers in error messages stay the same. Anything the scan cannot follow is copied
// unchanged for tinyxml2 to judge.
std::string keepWhitespaceText(const char* data, size_t size) {
    std::string_view in(data, size);
    std::string out;
    out.reserve(size + size / 8);
    // Counts the open elements. At depth 0, outside the root, blank runs are copied bare, because
    // XML allows no CDATA section there.
    int depth = 0;
    size_t i = 0;
    auto copyThrough = [&](std::string_view terminator) {
        size_t end = in.find(terminator, i);
        size_t stop = end == std::string_view::npos ? size : end + terminator.size();
        out.append(in.substr(i, stop - i));
        i = stop;
    };
    while (i < size) {
        if (in[i] != '<') {
            size_t end = std::min(in.find('<', i), size);
            std::string_view run = in.substr(i, end - i);
            bool blank = std::all_of(run.begin(), run.end(), isXmlSpace);
            if (blank && depth > 0) {
                out.append("<![CDATA[").append(run).append("]]>");
            } else {
                out.append(run);
            }
            i = end;
        } else if (in.substr(i, 4) == "<!--") {
            // Comments and CDATA are tested before the plain declaration case, which ends at the
            // first '>' and would cut them short.
            copyThrough("-->");
        } else if (in.substr(i, 9) == "<![CDATA[") {
            copyThrough("]]>");
        } else if (in.substr(i, 2) == "<?") {
            copyThrough("?>");
        } else if (in.substr(i, 2) == "<!") {
            copyThrough(">");
        } else {
            // A start or end tag; quoted attribute values may hold '>'.
            size_t j = i + 1;
            char quote = 0;
            for (; j < size; ++j) {
                if (quote) {
                    if (in[j] == quote) quote = 0;
                } else if (in[j] == '"' || in[j] == '\'') {
                    quote = in[j];
                } else if (in[j] == '>') {
                    break;
                }
            }
            // Without a closing '>' j equals size: the rest is copied, depth stays as it is and
            // the loop ends. Otherwise an end tag lowers depth, a self-closing tag leaves it, and
            // a start tag raises it.
            if (j < size) {
                if (in[i + 1] == '/') {
                    --depth;
                } else if (in[j - 1] != '/') {
                    ++depth;
                }
                ++j;
            }
            out.append(in.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

class EventVisitor : public tinyxml2::XMLVisitor {
  public:
    EventVisitor(SAXDelegator* delegator, void* ctx) : delegator_(delegator), ctx_(ctx) {}

    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* first) override {
        std::vector<const char*> atts;
        for (const tinyxml2::XMLAttribute* a = first; a; a = a->Next()) {
            atts.push_back(a->Name());
            atts.push_back(a->Value());
        }
        // Two attributes give five entries: name, value, name, value, null.
        atts.push_back(nullptr);
        delegator_->startElement(ctx_, element.Name(), atts.data());
        return true;
    }
    bool VisitExit(const tinyxml2::XMLElement& element) override {
        delegator_->endElement(ctx_, element.Name());
        return true;
    }
    bool Visit(const tinyxml2::XMLText& text) override {
        const char* s = text.Value();
        // CDATA sections are text nodes too, so the whitespace wrapped above arrives here like
        // other text.
        delegator_->textHandler(ctx_, s, static_cast<int>(std::strlen(s)));
        return true;
    }

  private:
    SAXDelegator* delegator_;
    void* ctx_;
};

}  // namespace

bool SAXParser::init(const char* encoding) {
    // The match is exact: "utf-8" in lower case is refused, and so is null.
    return encoding != nullptr && std::strcmp(encoding, "UTF-8") == 0;
}

bool SAXParser::parse(const std::string& fullPathOrResourceName) {
    std::string data;
    if (!FileUtils::getInstance()->getFileData(fullPathOrResourceName, data)) return false;
    return parseNamed(data.data(), data.size(), fullPathOrResourceName);
}

bool SAXParser::parseData(const char* data, size_t size) {
    return parseNamed(data, size, "<data>");
}

bool SAXParser::parseNamed(const char* data, size_t size, const std::string& source) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    std::string text = data ? keepWhitespaceText(data, size) : std::string();
    if (data == nullptr || doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        Log::line("SAXParser: %s is not well-formed XML: %s", source.c_str(),
                  data ? doc.ErrorStr() : "no data");
        return false;
    }
    // Without a delegator the call is just a check for well-formedness and still returns true.
    if (delegator_) {
        EventVisitor visitor(delegator_, this);
        doc.Accept(&visitor);
    }
    return true;
}

}  // namespace engine
