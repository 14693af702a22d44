#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/SAXParser.h"

// Builds the key/value table of one XML file: each element under the root is a key, its text
// the value. Text gathered before a start tag is dropped, so whitespace between elements and
// the text of an element before its first child never become values; an element with no text
// adds no key; a later element of the same name wins.
class HXmlParse : public engine::Ref, public engine::SAXDelegator {
  public:
    // An autoreleased parser holding the finished table, or nullptr when the file is missing or
    // not well-formed. `names`, when given, receives the name of every element below the root
    // in document order.
    static HXmlParse* parserWithFile(const std::string& fileName,
                                     std::vector<std::string>* names = nullptr);

    const std::map<std::string, std::string>& dictionary() const { return dictionary_; }

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

  private:
    HXmlParse() = default;
    bool initHXmlParse(const std::string& fileName, std::vector<std::string>* names);

    std::string rootName_;
    bool rootSeen_ = false;
    std::string currentName_;
    std::string endedName_;
    std::string lastText_;
    std::string gathered_;
    std::map<std::string, std::string> dictionary_;
    std::vector<std::string>* names_ = nullptr;
};
