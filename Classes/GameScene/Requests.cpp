/*
 * Builds the bodies of the requests as maps of text members that writeEnvelope turns into the
 * bytes to post. The long builders get role, time and key from their caller and read no shared
 * state. The short overloads of the same names take these three from GameData and call the long
 * ones, so the layout of a body is written down once. Both kinds end in RequestBody, which adds
 * the members common to the requests.
 */
#include "Requests.h"

#include <cstdio>
#include <map>
#include <utility>

#include "GameData.h"
#include "protocol/Catalogue.h"
#include "protocol/Contract.h"
#include "protocol/Envelope.h"

namespace {

using Members = std::map<std::string, std::string>;

std::string number(long value) {
    // Wide enough for any 64-bit value: 19 digits, a sign and the closing zero make 21 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

// Takes the members last, so a builder can end its call with a braced list, and by value, so they
// can be moved on to RequestBody.
std::string build(const protocol::Request& request, long tt, std::string_view key,
                  Members members) {
    return RequestBody(request, std::move(members), tt, key);
}

// A request of the signed-in role, which names it in "p1".
Members ofRole(int roleId) {
    return {{"p1", number(roleId)}};
}

}  // namespace

std::string RequestBody(const protocol::Request& request, Members members, long tt,
                        std::string_view key) {
    // Written after the caller's members, so an "id" or "tt" already among them is replaced. For a
    // request to another server than the game's, `key` is not sent at all, not even as an empty
    // member.
    members["id"] = request.code;
    members["tt"] = number(tt);
    if (request.server() == protocol::Server::Game) members["key"] = key;
    return writeEnvelope(members);
}

std::string puzzleCode(int regionIndex) {
    char text[24];
    // Region 0 gives "pt1001" and region 4 "pt1005".
    std::snprintf(text, sizeof text, "pt%04d", regionIndex + 1001);
    return text;
}

std::string regionChapterKey(int regionIndex) {
    char text[24];
    // The number is appended as it stands, so the key keeps four digits only for indexes 0 to 8;
    // region 4 gives "DGK1005".
    std::snprintf(text, sizeof text, "DGK100%d", regionIndex + 1);
    return text;
}

std::string Request1004(std::string_view platformText, long tt) {
    return build(protocol::request::kPlatformSignIn, tt, "", {{"p1", std::string(platformText)}});
}

std::string Request2000(std::string_view accountName, long tt, std::string_view key) {
    // There is no role id to name before the sign-in has been answered, so "p1" is the account
    // name here and the account id in 2001, not the role id that ofRole writes.
    return build(protocol::request::kGameSignIn, tt, key,
                 {{"p1", std::string(accountName)}, {"p2", protocol::kClientVersion}});
}

std::string Request2001(long accountId, std::string_view nickName, int sex, long tt,
                        std::string_view key) {
    return build(protocol::request::kCreateRole, tt, key,
                 {{"p1", number(accountId)}, {"p2", std::string(nickName)}, {"p3", number(sex)}});
}

std::string Request2100(int roleId, std::string_view checkPointKey, long tt, std::string_view key) {
    Members m = ofRole(roleId);
    m["p2"] = checkPointKey;
    return build(protocol::request::kStartCheckPoint, tt, key, m);
}

std::string Request2101(int roleId, std::string_view checkPointKey, bool won,
                        std::optional<long> seconds, const std::vector<int>& shownIds, long tt,
                        std::string_view key) {
    Members m = ofRole(roleId);
    m["p2"] = checkPointKey;
    m["p3"] = won ? "1" : "0";
    // Without a time the member is still sent, but empty, which keeps a quit apart from a play of
    // 0 seconds.
    m["p4"] = seconds ? number(*seconds) : "";
    m["p5"] = "1";
    if (won) {
        std::string ids;
        for (int id : shownIds) {
            // The comma goes in front of each id but the first, so 7 and 12 become "7,12" with
            // none at the end. A win with no ids still sends "p6", empty.
            if (!ids.empty()) ids += ',';
            ids += number(id);
        }
        m["p6"] = ids;
    }
    return build(protocol::request::kEndCheckPoint, tt, key, m);
}

std::string Request2110(int roleId, int gameId, long tt, std::string_view key) {
    Members m = ofRole(roleId);
    m["p2"] = number(gameId);
    return build(protocol::request::kStartGame, tt, key, m);
}

std::string Request2111(int roleId, int gameId, int score, long tt, std::string_view key,
                        const std::vector<protocol::CharacterAnswer>& answers) {
    Members m = ofRole(roleId);
    m["p2"] = number(gameId);
    // The score is the second item of the member: 80 is sent as "1,80".
    m["p3"] = "1," + number(score);
    if (!answers.empty()) m["p4"] = protocol::writeAnswers(answers);
    return build(protocol::request::kEndGame, tt, key, m);
}

std::string Request2120(int roleId, int regionIndex, long tt, std::string_view key) {
    Members m = ofRole(roleId);
    // Entering a region and finishing its jigsaw name it by puzzle code, while 2052 and 2130 use
    // the chapter key. Region 2 is "pt1003" in the one and "DGK1003" in the other.
    m["p2"] = puzzleCode(regionIndex);
    return build(protocol::request::kEnterRegion, tt, key, m);
}

std::string Request2052(int roleId, int regionIndex, long tt, std::string_view key) {
    Members m = ofRole(roleId);
    m["p2"] = regionChapterKey(regionIndex);
    return build(protocol::request::kRegionCharacters, tt, key, m);
}

std::string Request2121(int roleId, int regionIndex, long tt, std::string_view key,
                        const std::vector<protocol::CharacterAnswer>& tiles) {
    Members m = ofRole(roleId);
    m["p2"] = puzzleCode(regionIndex);
    m["p3"] = "1";
    if (!tiles.empty()) m["p4"] = protocol::writeAnswers(tiles);
    return build(protocol::request::kFinishJigsaw, tt, key, m);
}

std::string Request2130(int roleId, int regionIndex, long tt, std::string_view key) {
    Members m = ofRole(roleId);
    // A negative index keeps "p2" in the body but empty, which asks for the characters of all
    // regions.
    m["p2"] = regionIndex < 0 ? std::string() : regionChapterKey(regionIndex);
    return build(protocol::request::kDueCharacters, tt, key, m);
}

std::string Request2131(int roleId, long tt, std::string_view key) {
    return build(protocol::request::kMemoryReport, tt, key, ofRole(roleId));
}

std::string Request2132(int roleId, const std::vector<protocol::CharacterAnswer>& answers, long tt,
                        std::string_view key) {
    Members m = ofRole(roleId);
    // Set even for an empty list, unlike the optional "p4" of 2111 and 2121, because the answers
    // are all this request has to say.
    m["p2"] = protocol::writeAnswers(answers);
    return build(protocol::request::kTracedCharacters, tt, key, m);
}

std::string Request2140(int roleId, long tt, std::string_view key) {
    return build(protocol::request::kParentCode, tt, key, ofRole(roleId));
}

std::string Request2141(int roleId, long tt, std::string_view key) {
    return build(protocol::request::kPlayTimeLeft, tt, key, ofRole(roleId));
}

std::string Request3000(int roleId, int item, int worldCharId, long tt, std::string_view key) {
    Members m = ofRole(roleId);
    m["p2"] = number(item);
    // For other items `worldCharId` is ignored, so the default 0 of the short overload is not sent
    // with them.
    if (item == protocol::kItemWorldChar) m["p3"] = number(worldCharId);
    return build(protocol::request::kPurchase, tt, key, m);
}

namespace {
// The role must exist before a short overload is called, as the pointer is followed unchecked. It
// is looked up on every call, so a changed role id or session key counts from the next body on.
const RoleData& signedIn() {
    return *GameData::SharedGameData()->role;
}
long now() {
    return GameData::GetCurrentTime();
}
}  // namespace

std::string RoleRequest(const protocol::Request& request, Members members) {
    // Replaces a "p1" the caller may have put in, so the request names the signed-in role whatever
    // was passed.
    members["p1"] = number(signedIn().roleId);
    return RequestBody(request, std::move(members), now(), signedIn().sessionKey);
}

std::string Request2100(std::string_view checkPointKey) {
    // The number of arguments selects the long form. Time and key are those of the moment of
    // building, so a body kept for later still carries the old ones.
    return Request2100(signedIn().roleId, checkPointKey, now(), signedIn().sessionKey);
}

std::string Request2101(std::string_view checkPointKey, bool won, std::optional<long> seconds,
                        const std::vector<int>& shownIds) {
    return Request2101(signedIn().roleId, checkPointKey, won, seconds, shownIds, now(),
                       signedIn().sessionKey);
}

std::string Request2110(int gameId) {
    return Request2110(signedIn().roleId, gameId, now(), signedIn().sessionKey);
}

std::string Request2111(int gameId, int score,
                        const std::vector<protocol::CharacterAnswer>& answers) {
    // The answers come last in the long form, behind time and key, so the order differs from this
    // overload's own parameters.
    return Request2111(signedIn().roleId, gameId, score, now(), signedIn().sessionKey, answers);
}

std::string Request2120(int regionIndex) {
    return Request2120(signedIn().roleId, regionIndex, now(), signedIn().sessionKey);
}

std::string Request2052(int regionIndex) {
    return Request2052(signedIn().roleId, regionIndex, now(), signedIn().sessionKey);
}

std::string Request2121(int regionIndex, const std::vector<protocol::CharacterAnswer>& tiles) {
    return Request2121(signedIn().roleId, regionIndex, now(), signedIn().sessionKey, tiles);
}

std::string Request2130(int regionIndex) {
    // The default index of -1 passes straight through and asks for every region.
    return Request2130(signedIn().roleId, regionIndex, now(), signedIn().sessionKey);
}

std::string Request2132(const std::vector<protocol::CharacterAnswer>& answers) {
    return Request2132(signedIn().roleId, answers, now(), signedIn().sessionKey);
}

std::string Request2140() {
    return Request2140(signedIn().roleId, now(), signedIn().sessionKey);
}

std::string Request2141() {
    return Request2141(signedIn().roleId, now(), signedIn().sessionKey);
}

std::string Request3000(int item, int worldCharId) {
    return Request3000(signedIn().roleId, item, worldCharId, now(), signedIn().sessionKey);
}
