/*
 * Checks how request bodies are written and how reply bodies are read, mostly with tables of
 * inputs and expected texts. On the reading side parseReply accepts a body only if it is one JSON
 * object, memberText turns a member into text, and replyCode turns such text into a number;
 * readReply offers the same through a Reply that can be questioned even when the body was refused.
 * The last test covers the masking applied to bodies before they are logged. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "protocol/Envelope.h"

namespace {

// The members are passed out of order to show that the writer sorts them. The exact text also
// fixes the rest of the format: one object inside an array, no spaces, and an empty value written
// as "" and not left out.
TEST(EnvelopeTest, MembersAreSortedByteWiseWithOneFinalLineFeed) {
    // Upper case sorts before lower case and "p10" before "p2": plain byte order.
    std::string body = writeEnvelope(
        {{"tt", "9"}, {"p2", "b"}, {"p10", "c"}, {"id", "1"}, {"Z", ""}, {"key", "k"}});
    EXPECT_EQ(
        body,
        "[{\"Z\":\"\",\"id\":\"1\",\"key\":\"k\",\"p10\":\"c\",\"p2\":\"b\",\"tt\":\"9\"}]\n");
}

TEST(EnvelopeTest, RepliesThatAreNotOneObjectAreRefused) {
    // A request-shaped body, an object inside an array, is refused as well: replies are bare
    // objects. Text after a complete object also spoils it.
    const char* refused[] = {"",
                             "   ",
                             "not json",
                             "[{\"p1\":\"1\"}]",
                             "\"p1\"",
                             "1",
                             "null",
                             "{\"p1\":\"1\"} extra",
                             "{\"p1\":\"1\"",
                             "{\"p1\":\"1\"}{}"};
    for (const char* body : refused) {
        // Starts with a recognisable value, so the check below proves that a refused body leaves
        // the caller's variable as it was.
        Json::Value out("untouched");
        EXPECT_FALSE(parseReply(body, out)) << body;
        EXPECT_EQ(out.asString(), "untouched") << body;
    }
}

// Nesting past the reader's low limit is a refused reply, not an exception out of the reader;
// a member nested a few levels still reads.
TEST(EnvelopeTest, DeeplyNestedRepliesAreRefusedWithoutThrowing) {
    // Opens and closes the same number of brackets, so the text is valid JSON at any depth;
    // nested(2) gives p4 as [[]]. Only the depth can be the reason for refusing it.
    auto nested = [](int depth) {
        return "{\"p1\":\"1\",\"p4\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    for (int depth : {40, 1001, 100000}) {
        Json::Value out("untouched");
        EXPECT_NO_THROW(EXPECT_FALSE(parseReply(nested(depth), out))) << depth;
        EXPECT_EQ(out.asString(), "untouched") << depth;
        EXPECT_FALSE(readReply(nested(depth)).valid) << depth;
    }
    Json::Value out;
    EXPECT_TRUE(parseReply(nested(8), out));
}

TEST(EnvelopeTest, ObjectRepliesKeepTheirBytes) {
    Json::Value out;
    // GB2312 for "小明" is not UTF-8; it must still come through unchanged.
    std::string body = "{\"id\":\"2000\",\"p1\":\"01\",\"p3\":\"\xD0\xA1\xC3\xF7\"}\n";
    ASSERT_TRUE(parseReply(body, out));
    EXPECT_EQ(memberText(out, "p3"), "\xD0\xA1\xC3\xF7");

    Reply reply = readReply(body);
    EXPECT_TRUE(reply.valid);
    EXPECT_EQ(reply.code(), 1);
    EXPECT_TRUE(reply.succeeded());

    // 1 << 20 is 1,048,576 digits. As a JSON string they must come back whole, neither cut nor
    // turned into a number.
    std::string huge(1 << 20, '7');
    ASSERT_TRUE(parseReply("{\"p4\":\"" + huge + "\"}", out));
    EXPECT_EQ(memberText(out, "p4"), huge);

    // A Reply from an unreadable body still answers: its texts are empty and it has not succeeded,
    // so callers may ask without testing valid first.
    Reply broken = readReply("<html>");
    EXPECT_FALSE(broken.valid);
    EXPECT_EQ(broken.text("p1"), "");
    EXPECT_FALSE(broken.succeeded());
}

TEST(EnvelopeTest, MembersOfEveryKindReadAsText) {
    Json::Value reply;
    ASSERT_TRUE(parseReply(R"({"s":"1,2,","i":-7,"u":4000000000,"r":1.5,"t":true,"f":false,)"
                           R"("n":null,"a":["1"],"o":{"p1":"1"},"e":""})",
                           reply));
    // 4000000000 is above INT_MAX, so it would come out wrong if read as a signed 32-bit number.
    // Null, array, object and absent members all give "", which means a caller cannot tell them
    // from an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"s", "1,2,"}, {"i", "-7"},    {"u", "4000000000"}, {"r", "1.5"},
        {"t", "true"}, {"f", "false"}, {"n", ""},           {"a", ""},
        {"o", ""},     {"e", ""},      {"absent", ""},
    };
    for (auto [member, text] : cases) EXPECT_EQ(memberText(reply, member), text) << member;

    // jsoncpp does not allow a lookup by name on an array or a string, so memberText has to check
    // the kind of value before it looks.
    Json::Value array(Json::arrayValue);
    array.append("x");
    EXPECT_EQ(memberText(array, "p1"), "");
    EXPECT_EQ(memberText(Json::Value("text"), "p1"), "");
}

TEST(EnvelopeTest, ReplyCodeReadsLeadingDecimalDigits) {
    // Leading space and a sign are accepted, and reading stops at the first character that is not
    // a digit, so "12abc" is 12. No digits gives 0, and numbers out of range stop at INT_MAX or
    // INT_MIN.
    const std::pair<const char*, int> cases[] = {
        {"1", 1},
        {"01", 1},
        {"0", 0},
        {"", 0},
        {"x1", 0},
        {" 7", 7},
        {"-3", -3},
        {"+2", 2},
        {"12abc", 12},
        {"2009", 2009},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (auto [text, code] : cases) EXPECT_EQ(replyCode(text), code) << text;
}

}  // namespace

TEST(EnvelopeTest, LogsNeverShowASessionKey) {
    // A "key" member is masked in a request, and "p5" only where the id is 1004. The first pair
    // also shows that a masked body loses its final line feed.
    const std::pair<const char*, const char*> cases[] = {
        {"[{\"id\":\"2110\",\"key\":\"K123\",\"p1\":\"57\"}]\n",
         "[{\"id\":\"2110\",\"key\":\"***\",\"p1\":\"57\"}]"},
        {R"({"id":"1004","p1":"1","p3":"h","p5":"K123","p6":"小明"})",
         R"({"id":"1004","p1":"1","p3":"h","p5":"***","p6":"小明"})"},
        // "p5" of other replies is no key; bodies without a key stay byte for byte.
        {R"({"id":"2101","p1":"1","p5":"3,4,5,6"})", R"({"id":"2101","p1":"1","p5":"3,4,5,6"})"},
        {"not json K123", "not json K123"},
    };
    for (const auto& [body, shown] : cases) EXPECT_EQ(maskedForLog(body), shown) << body;
    EXPECT_EQ(maskSecret("a K123 b K123", "K123"), "a *** b ***");
    // An empty secret would match at every position, so it must leave the text alone.
    EXPECT_EQ(maskSecret("a K123", ""), "a K123");
    // Each of the three stars becomes "***", nine in all. The search has to go on after the
    // inserted mask; starting again inside it would never end.
    EXPECT_EQ(maskSecret("***", "*"), "*********");
}
