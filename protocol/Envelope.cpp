/*
 * Writes request bodies, parses reply bodies and masks session keys in text meant for logs.
 * Parsing and masking share one set of strict reader settings, and both turn a jsoncpp exception
 * into an ordinary result: parseReply returns false, maskedForLog returns the body as it came.
 * Handlers read a parsed reply through memberText, whose text replyCode turns into a number.
 */
#include "Envelope.h"

#include <memory>

#include "CommaList.h"

std::string writeEnvelope(const std::map<std::string, std::string>& members) {
    Json::Value object(Json::objectValue);
    for (const auto& [name, value] : members) object[name] = value;
    Json::Value array(Json::arrayValue);
    array.append(object);

    // jsoncpp keeps object members sorted by name. With emitUTF8 it copies bytes >= 0x80 as
    // they are instead of \u-escaping them, so GB2312 text from the Java side goes out unchanged.
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, array) + "\n";
}

namespace {
constexpr int kMaxReplyDepth = 32;

const Json::CharReaderBuilder& replyReaderSettings() {
    // Built once, on the first call, and only read afterwards; each parse makes its own reader
    // from it.
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        b["allowComments"] = false;
        b["failIfExtra"] = true;
        // The envelope is one flat object; jsoncpp throws past its nesting limit, so keep the
        // limit low and catch what it throws.
        b["stackLimit"] = kMaxReplyDepth;
        return b;
    }();
    return builder;
}
}  // namespace

bool parseReply(const std::string& body, Json::Value& out) {
    std::unique_ptr<Json::CharReader> reader(replyReaderSettings().newCharReader());
    // Parsed into a local first, so a partly built value never reaches out.
    Json::Value value;
    std::string errors;
    const char* begin = body.data();
    try {
        if (!reader->parse(begin, begin + body.size(), &value, &errors)) return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!value.isObject()) return false;
    out = std::move(value);
    return true;
}

std::string memberText(const Json::Value& reply, const char* member) {
    if (!reply.isObject()) return "";
    const Json::Value* value = reply.find(member, member + std::char_traits<char>::length(member));
    if (!value) return "";
    switch (value->type()) {
        case Json::stringValue:
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue:
            // Numbers pass as text, so "p1" may be 1 or "1". A boolean true becomes "true", which
            // replyCode reads as 0, not as success.
            return value->asString();
        default:
            return "";
    }
}

int replyCode(std::string_view text) {
    return textToInt(text);
}

Reply readReply(const std::string& body) {
    Reply reply;
    // On failure root stays null, memberText gives "" for it, and code() is therefore 0.
    reply.valid = parseReply(body, reply.root);
    return reply;
}

namespace {
constexpr const char* kMask = "***";

// Masks the key members of one object; true when something was masked.
bool maskObject(Json::Value& object) {
    // Array items can be plain numbers or strings, on which jsoncpp's member access raises an
    // error.
    if (!object.isObject()) return false;
    bool masked = false;
    if (object.isMember("key")) {
        object["key"] = kMask;
        masked = true;
    }
    // Going through memberText matches the id whether it was sent as a string or as a number.
    if (memberText(object, "id") == "1004" && object.isMember("p5")) {
        object["p5"] = kMask;
        masked = true;
    }
    return masked;
}
}  // namespace

std::string maskedForLog(const std::string& body) {
    std::unique_ptr<Json::CharReader> reader(replyReaderSettings().newCharReader());
    Json::Value value;
    std::string errors;
    try {
        if (!reader->parse(body.data(), body.data() + body.size(), &value, &errors)) return body;
    } catch (const std::exception&) {
        return body;
    }
    bool masked = maskObject(value);
    // A request is an array around its object, a reply a bare object. maskObject stands left of
    // the || so that it still runs on the items after the first hit.
    if (value.isArray())
        for (Json::Value& item : value) masked = maskObject(item) || masked;
    if (!masked) return body;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

std::string maskSecret(std::string text, std::string_view secret) {
    if (secret.empty()) return text;
    // The search resumes behind the inserted mask; otherwise a secret such as "*" would be found
    // again in its own mask and the loop would not end.
    for (size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + std::char_traits<char>::length(kMask))) {
        text.replace(at, secret.size(), kMask);
    }
    return text;
}
