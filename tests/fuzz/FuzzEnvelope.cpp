// The server's reader of request bodies on arbitrary bytes: it never crashes, and whatever it
// accepts is an object of short-id, string-only, valid UTF-8 members whose echo in a refusal
// is itself valid UTF-8 JSON.
#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Handlers.h"
#include "Service.h"

namespace {

// A plain validator of its own, so that the reader's is not checked against itself.
bool wellFormed(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80                 ? 1
                   : b >= 0xC2 && b <= 0xDF ? 2
                   : b >= 0xE0 && b <= 0xEF ? 3
                   : b >= 0xF0 && b <= 0xF4 ? 4
                                            : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? b : b & (0xFFu >> (n + 1));
        for (size_t k = 1; k < n; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    Json::Value object;
    std::string why;
    if (!server::readRequestEnvelope(body, object, why)) return 0;
    if (!object.isObject() || !object.isMember("id")) std::abort();
    for (const std::string& name : object.getMemberNames()) {
        if (!object[name].isString() || !wellFormed(name) || !wellFormed(object[name].asString()))
            std::abort();
    }
    const std::string id = object["id"].asString();
    if (id.size() > server::kMostIdBytes) std::abort();
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    std::string reply = Json::writeString(builder, server::refuse(id));
    Json::CharReaderBuilder readerBuilder;
    std::unique_ptr<Json::CharReader> reader(readerBuilder.newCharReader());
    Json::Value back;
    if (!wellFormed(reply) ||
        !reader->parse(reply.data(), reply.data() + reply.size(), &back, nullptr) ||
        back["id"].asString() != id)
        std::abort();
    return 0;
}
