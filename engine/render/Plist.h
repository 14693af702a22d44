#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// A value of an Apple XML property list.
struct PlistValue {
    enum class Type { None, String, Real, Integer, Bool, Date, Data, Dict, Array };
    Type type = Type::None;
    std::string text;  // string, date and data contents, and the literal of numbers
    double number = 0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    bool isDict() const { return type == Type::Dict; }
    // The member of a dict, or nullptr.
    const PlistValue* find(const std::string& key) const;
    // Lenient conversions: numbers written as strings are read, a missing value gives the
    // fallback.
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;
    const std::string& asString() const { return text; }
};

// Parses plist XML text; false with a reason when it is not a plist.
bool parsePlist(const std::string& xml, PlistValue& root, std::string& error);
// The number of a dict member, or the fallback when it is absent.
double plistNumber(const PlistValue& dict, const std::string& key, double fallback = 0);

// The numbers of texts such as "{1,2}" and "{{1,2},{3,4}}", in order.
std::vector<float> plistNumbers(const std::string& text);
bool plistPoint(const std::string& text, Vec2& out);
bool plistSize(const std::string& text, Size& out);
bool plistRect(const std::string& text, Rect& out);

}  // namespace engine
