/*
 * Turns property list XML into a tree of PlistValue and reads numbers and geometry out of it.
 * parsePlist() checks the outer element, then readValue() descends recursively, and the first
 * error stops the whole parse. The lookups and conversions afterwards are lenient and return a
 * fallback, while the geometry readers demand an exact count of numbers.
 */
#include "engine/render/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// Fills `out` as it goes, so after a failure it may hold a partial dict or array; the caller must
// discard it. Nesting in the file becomes call depth here.
bool readValue(const tinyxml2::XMLElement* e, PlistValue& out, std::string& error) {
    const char* name = e->Name();
    const char* txt = e->GetText();
    // GetText() gives null for an element without text, such as <string/>, and building a
    // std::string from null is undefined.
    std::string text = txt ? txt : "";
    if (!std::strcmp(name, "dict")) {
        out.type = PlistValue::Type::Dict;
        for (const tinyxml2::XMLElement* k = e->FirstChildElement(); k;) {
            if (std::strcmp(k->Name(), "key") != 0) {
                error = std::string("expected <key> in <dict>, found <") + k->Name() + ">";
                return false;
            }
            // Keys and values are siblings, so the loop walks in pairs: the value follows its key,
            // and the next key follows that value.
            const tinyxml2::XMLElement* v = k->NextSiblingElement();
            if (!v) {
                error = "a <key> without a value";
                return false;
            }
            const char* key = k->GetText();
            PlistValue value;
            if (!readValue(v, value, error)) return false;
            // A repeated key overwrites the earlier one, so the last value wins. An empty <key/>
            // is stored under "".
            out.dict[key ? key : ""] = std::move(value);
            k = v->NextSiblingElement();
        }
        return true;
    }
    if (!std::strcmp(name, "array")) {
        out.type = PlistValue::Type::Array;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c;
             c = c->NextSiblingElement()) {
            PlistValue value;
            if (!readValue(c, value, error)) return false;
            out.array.push_back(std::move(value));
        }
        return true;
    }
    // Set for every scalar before its type is known, so numbers keep their literal text too.
    out.text = text;
    if (!std::strcmp(name, "string")) {
        out.type = PlistValue::Type::String;
    } else if (!std::strcmp(name, "real") || !std::strcmp(name, "integer")) {
        out.type = name[0] == 'r' ? PlistValue::Type::Real : PlistValue::Type::Integer;
        // Text that does not start with a number gives 0 here, not an error.
        out.number = std::strtod(text.c_str(), nullptr);
    } else if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
        out.type = PlistValue::Type::Bool;
        out.boolean = name[0] == 't';
        out.number = out.boolean ? 1 : 0;
    } else if (!std::strcmp(name, "date")) {
        out.type = PlistValue::Type::Date;
    } else if (!std::strcmp(name, "data")) {
        out.type = PlistValue::Type::Data;
    } else {
        error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

}  // namespace

// The pointer refers into this dict and lasts only as long as that entry does.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type != Type::Dict) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

double PlistValue::asNumber(double fallback) const {
    switch (type) {
        case Type::Real:
        case Type::Integer:
        case Type::Bool:
            return number;
        case Type::String: {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // strtod leaves `end` at the start when it read nothing. "12px" gives 12, while "px"
            // and "" give the fallback.
            return end == text.c_str() ? fallback : v;
        }
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    if (type == Type::Bool) return boolean;
    // Case matters for the words: "YES" is true but "yes" is false. A string that is neither word
    // nor number is false, not the fallback.
    if (type == Type::String) return text == "true" || text == "YES" || asNumber(0) != 0;
    if (type == Type::Real || type == Type::Integer) return number != 0;
    return fallback;
}

bool parsePlist(const std::string& xml, PlistValue& root, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "malformed XML";
        return false;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    if (!top || std::strcmp(top->Name(), "plist") != 0) {
        error = "the root element is not <plist>";
        return false;
    }
    const tinyxml2::XMLElement* first = top->FirstChildElement();
    if (!first) {
        error = "an empty <plist>";
        return false;
    }
    // Built in a local so that `root` is untouched when parsing fails. Only the first child of
    // <plist> is read.
    PlistValue value;
    if (!readValue(first, value, error)) return false;
    root = std::move(value);
    return true;
}

double plistNumber(const PlistValue& dict, const std::string& key, double fallback) {
    const PlistValue* v = dict.find(key);
    return v ? v->asNumber(fallback) : fallback;
}

std::vector<float> plistNumbers(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        // Everything that cannot begin a number is skipped, so braces, commas and spaces all act
        // as separators: "{12,-4.5}" gives 12 and -4.5.
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // A lone sign or dot passes the test above but is no number; stepping over it keeps
            // the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(static_cast<float>(v));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

bool plistPoint(const std::string& text, Vec2& out) {
    auto n = plistNumbers(text);
    // `out` is written only when the count is right, so a caller's default survives bad text.
    if (n.size() != 2) return false;
    out = {n[0], n[1]};
    return true;
}

bool plistSize(const std::string& text, Size& out) {
    auto n = plistNumbers(text);
    if (n.size() != 2) return false;
    out = {n[0], n[1]};
    return true;
}

bool plistRect(const std::string& text, Rect& out) {
    auto n = plistNumbers(text);
    if (n.size() != 4) return false;
    out = {n[0], n[1], n[2], n[3]};
    return true;
}

}  // namespace engine
