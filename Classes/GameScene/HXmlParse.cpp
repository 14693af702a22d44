/*
 * Turns SAX callbacks into a map: a start tag empties the text buffer, text callbacks append to
 * it, and an end tag stores it under the element's name. The parse runs to its end inside the
 * factory, so callers receive a finished table.
 */
#include "HXmlParse.h"

#include "engine/platform/Log.h"

HXmlParse* HXmlParse::parserWithFile(const std::string& fileName, std::vector<std::string>* names) {
    HXmlParse* parser = new HXmlParse();
    if (!parser->initHXmlParse(fileName, names)) {
        delete parser;
        return nullptr;
    }
    // The caller must retain the parser to keep it past the autorelease, as GameXml does with its
    // RefPtr.
    parser->autorelease();
    return parser;
}

bool HXmlParse::initHXmlParse(const std::string& fileName, std::vector<std::string>* names) {
    engine::SAXParser sax;
    if (!sax.init("UTF-8")) {
        engine::Log::line("-----请使用utf-8格式!");
        return false;
    }
    names_ = names;
    sax.setDelegator(this);
    bool ok = sax.parse(fileName);
    names_ = nullptr;
    return ok;
}

void HXmlParse::startElement(void*, const char* name, const char**) {
    gathered_.clear();
    currentName_ = name;
    if (!rootSeen_) {
        rootName_ = name;
        rootSeen_ = true;
    } else if (names_) {
        names_->push_back(name);
    }
}

void HXmlParse::endElement(void*, const char* name) {
    endedName_ = name;
    if (endedName_ == rootName_) {
        rootSeen_ = false;
        rootName_.clear();
        return;
    }
    if (!gathered_.empty()) {
        dictionary_[endedName_] = gathered_;
        gathered_.clear();
    }
}

void HXmlParse::textHandler(void*, const char* s, int len) {
    if (!rootSeen_ || len <= 0) return;
    lastText_.assign(s, static_cast<size_t>(len));
    // Appended, not assigned, because a SAX parser may deliver one element's text in several
    // pieces.
    gathered_ += lastText_;
}
