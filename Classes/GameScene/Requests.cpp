/*
 * Builds request bodies in two layers. The explicit builders take every value as an argument,
 * collect the members as name and text pairs and let writeEnvelope turn them into the body. The
 * short overloads at the end fetch role id, time and session key from the shared GameData and
 * forward to the explicit builder of the same name. They therefore need a role record whose roleId
 * and sessionKey are already filled in, while the explicit builders read no shared state.
 */
#include "Requests.h"

#include <cstdio>
#include <map>

#include "GameData.h"
#include "protocol/Contract.h"
#include "protocol/Envelope.h"

namespace {

using Members = std::map<std::string, std::string>;

// The longest 64-bit value takes 20 characters with its sign, so 24 bytes leave room for the
// terminator. The text is never empty, which the id list in Request2101 relies on.
std::string number(long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

// The members every game-server request carries.
Members gameRequest(const char* id, int roleId, long tt, std::string_view key) {
    // The callers add "p2" and later members to the returned map. The map keeps its names sorted,
    // so the order in which a builder adds them has no effect on the body.
    return {{"id", id}, {"key", std::string(key)}, {"p1", number(roleId)}, {"tt", number(tt)}};
}

}  // namespace

// Region 0 gives 0 + 1001, so "pt1001"; region 4 gives "pt1005".
std::string puzzleCode(int regionIndex) {
    char text[24];
    std::snprintf(text, sizeof text, "pt%04d", regionIndex + 1001);
    return text;
}

// The "100" is literal text and only the last digit is computed: region 4 gives "DGK1005". An
// index of 9 would give "DGK10010", one digit longer, so the pattern holds for 0..8 only.
std::string regionChapterKey(int regionIndex) {
    char text[24];
    std::snprintf(text, sizeof text, "DGK100%d", regionIndex + 1);
    return text;
}

std::string Request1004(std::string_view platformText, long tt) {
    return writeEnvelope({{"id", protocol::code::kPlatformSignIn},
                          {"p1", std::string(platformText)},
                          {"tt", number(tt)}});
}

// Does not start from gameRequest, because that puts a role id in "p1" and this request has the
// account name there.
std::string Request2000(std::string_view accountName, long tt, std::string_view key) {
    return writeEnvelope({{"id", protocol::code::kGameSignIn},
                          {"key", std::string(key)},
                          {"p1", std::string(accountName)},
                          {"p2", protocol::kClientVersion},
                          {"tt", number(tt)}});
}

// "p1" is the account id here, not a role id, so the members are again listed in full.
std::string Request2001(long accountId, std::string_view nickName, int sex, long tt,
                        std::string_view key) {
    return writeEnvelope({{"id", protocol::code::kCreateRole},
                          {"key", std::string(key)},
                          {"p1", number(accountId)},
                          {"p2", std::string(nickName)},
                          {"p3", number(sex)},
                          {"tt", number(tt)}});
}

std::string Request2100(int roleId, std::string_view checkPointKey, long tt, std::string_view key) {
    Members m = gameRequest(protocol::code::kStartCheckPoint, roleId, tt, key);
    m["p2"] = checkPointKey;
    return writeEnvelope(m);
}

std::string Request2101(int roleId, std::string_view checkPointKey, bool won,
                        std::optional<long> seconds, const std::vector<int>& shownIds, long tt,
                        std::string_view key) {
    Members m = gameRequest(protocol::code::kEndCheckPoint, roleId, tt, key);
    m["p2"] = checkPointKey;
    m["p3"] = won ? "1" : "0";
    // Without a time the member is still sent, as an empty text, which differs from the "0" of a
    // time of zero seconds.
    m["p4"] = seconds ? number(*seconds) : "";
    m["p5"] = "1";
    if (won) {
        std::string ids;
        for (int id : shownIds) {
            // The comma goes before every id but the first: {3, 7} becomes "3,7". A win with no
            // ids still sends "p6", as an empty text.
            if (!ids.empty()) ids += ',';
            ids += number(id);
        }
        m["p6"] = ids;
    }
    return writeEnvelope(m);
}

std::string Request2110(int roleId, int gameId, long tt, std::string_view key) {
    Members m = gameRequest(protocol::code::kStartGame, roleId, tt, key);
    m["p2"] = number(gameId);
    return writeEnvelope(m);
}

std::string Request2111(int roleId, int gameId, int score, long tt, std::string_view key) {
    Members m = gameRequest(protocol::code::kEndGame, roleId, tt, key);
    m["p2"] = number(gameId);
    // Two values share one member, the first fixed at 1: a score of 85 is sent as "1,85".
    m["p3"] = "1," + number(score);
    return writeEnvelope(m);
}

std::string Request2120(int roleId, int regionIndex, long tt, std::string_view key) {
    Members m = gameRequest(protocol::code::kEnterRegion, roleId, tt, key);
    m["p2"] = puzzleCode(regionIndex);
    return writeEnvelope(m);
}

std::string Request2052(int roleId, int regionIndex, long tt, std::string_view key) {
    Members m = gameRequest(protocol::code::kRegionCharacters, roleId, tt, key);
    m["p2"] = regionChapterKey(regionIndex);
    return writeEnvelope(m);
}

std::string Request2121(int roleId, int regionIndex, long tt, std::string_view key) {
    Members m = gameRequest(protocol::code::kFinishJigsaw, roleId, tt, key);
    m["p2"] = puzzleCode(regionIndex);
    m["p3"] = "1";
    return writeEnvelope(m);
}

std::string Request3000(int roleId, int item, int worldCharId, long tt, std::string_view key) {
    Members m = gameRequest(protocol::code::kPurchase, roleId, tt, key);
    m["p2"] = number(item);
    // For the other items worldCharId is dropped, so the default of 0 in the short overload never
    // reaches the body.
    if (item == kItemWorldChar) m["p3"] = number(worldCharId);
    return writeEnvelope(m);
}

namespace {
// Hands out a reference to the shared record, not a copy, so each request carries the roleId and
// sessionKey of the moment it is built. The role pointer must be set before the first call.
const RoleData& signedIn() {
    return *GameData::SharedGameData()->role;
}
long now() {
    return GameData::GetCurrentTime();
}
}  // namespace

// The short overloads differ from the explicit ones in their number of arguments, which is how the
// inner call finds the explicit builder instead of calling itself.
std::string Request2100(std::string_view checkPointKey) {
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

std::string Request2111(int gameId, int score) {
    return Request2111(signedIn().roleId, gameId, score, now(), signedIn().sessionKey);
}

std::string Request2120(int regionIndex) {
    return Request2120(signedIn().roleId, regionIndex, now(), signedIn().sessionKey);
}

std::string Request2052(int regionIndex) {
    return Request2052(signedIn().roleId, regionIndex, now(), signedIn().sessionKey);
}

std::string Request2121(int regionIndex) {
    return Request2121(signedIn().roleId, regionIndex, now(), signedIn().sessionKey);
}

// worldCharId is passed on for every item; the explicit builder decides whether it is sent.
std::string Request3000(int item, int worldCharId) {
    return Request3000(signedIn().roleId, item, worldCharId, now(), signedIn().sessionKey);
}
