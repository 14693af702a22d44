#pragma once
#include <json/json.h>

#include <map>
#include <string>
#include <string_view>

// The byte form of the requests and replies that the game and the servers exchange.

// A request body: one JSON array holding one object whose members are all strings, written
// compactly with the members in ascending byte order of their names, only '"', '\' and control
// characters escaped (every other byte, UTF-8 or not, written as it is) and one final line feed:
// [{"id":"2110","key":"K","p1":"57","p2":"1001","tt":"T"}]\n
std::string writeEnvelope(const std::map<std::string, std::string>& members);

// A reply body is one JSON object. False, with `out` left unchanged, for anything else: text
// that is not JSON, another kind of value, or trailing bytes after the object.
bool parseReply(const std::string& body, Json::Value& out);

// A member of a reply as text: strings as they are, numbers and booleans in their text form,
// "" for anything else (absent, null, arrays, objects) and when `reply` is not an object.
std::string memberText(const Json::Value& reply, const char* member);

// Decimal text to integer as the C library reads it: leading blanks, an optional sign, then the
// digits up to the first non-digit; no digits reads as 0, out-of-range values saturate. So "01"
// is 1 and "" is 0.
int replyCode(std::string_view text);

// A parsed reply with the reading conventions of every reply handler.
struct Reply {
    bool valid = false;  // the body was a JSON object
    Json::Value root;

    std::string text(const char* member) const { return memberText(root, member); }
    // "p1" as an integer; 1 means success.
    int code() const { return replyCode(text("p1")); }
    bool succeeded() const { return code() == 1; }
};

// A request or reply body as it may be written to a log: the session key it carries (the
// "key" member of a request, "p5" of the sign-in reply 1004) replaced by "***", every other
// byte as it was. A body that is not JSON is returned unchanged: callers that hold keys mask
// them with maskSecret as well.
std::string maskedForLog(const std::string& body);
// `text` with every occurrence of `secret` replaced by "***"; an empty secret masks nothing.
std::string maskSecret(std::string text, std::string_view secret);

// Never fails: a body that is not a JSON object gives an invalid reply whose members all read
// as "", so it counts as a failure.
Reply readReply(const std::string& body);
