#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Receives the events of a SAX parse in document order. `ctx` is the parser; `atts` is a
// null-terminated list of name, value pairs.
class SAXDelegator {
  public:
    virtual ~SAXDelegator() = default;
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // A text chunk of `len` bytes, not NUL-terminated as far as the receiver knows. Whitespace
    // between elements is delivered too.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

// Event-style XML reading on top of tinyxml2: the document is parsed with its whitespace kept
// and its tree walked in order, so a delegate sees what a streaming parser would show it.
class SAXParser {
  public:
    // Only UTF-8 documents are read; false for any other encoding.
    bool init(const char* encoding);
    // A full path or a resource name found through FileUtils. False, with one log line, when
    // the file is missing or is not well-formed XML.
    bool parse(const std::string& fullPathOrResourceName);
    bool parseData(const char* data, size_t size);
    void setDelegator(SAXDelegator* delegator) { delegator_ = delegator; }

  private:
    bool parseNamed(const char* data, size_t size, const std::string& source);

    SAXDelegator* delegator_ = nullptr;
};

}  // namespace engine
