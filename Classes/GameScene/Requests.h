#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Answers.h"
#include "protocol/Contract.h"

// The request builders: one per entry of the request catalogue (protocol/Catalogue.h), each
// returning the exact body bytes to post (see writeEnvelope). Numbers are written as decimal
// text; `tt` is GameData::GetCurrentTime() and `key` the session key. Only 1004 goes to the
// login server and carries no key.

// Any request of the catalogue: its own members, as its entry declares them, with "id", "tt"
// and (for the game server) "key" added.
std::string RequestBody(const protocol::Request& request,
                        std::map<std::string, std::string> members, long tt, std::string_view key);
// A game-server request of the signed-in role: "p1" is RoleData.roleId, then as above with
// GameData::GetCurrentTime() and RoleData.sessionKey.
std::string RoleRequest(const protocol::Request& request,
                        std::map<std::string, std::string> members = {});

// Platform sign-in: the Java side's sign-in text, passed on unchanged.
std::string Request1004(std::string_view platformText, long tt);
// Game sign-in with the account name of the 1004 reply and the client version.
std::string Request2000(std::string_view accountName, long tt, std::string_view key);
// Role creation; sex 1 boy, 0 girl.
std::string Request2001(long accountId, std::string_view nickName, int sex, long tt,
                        std::string_view key);
// Start of an adventure checkpoint ("ZGK%d" key).
std::string Request2100(int roleId, std::string_view checkPointKey, long tt, std::string_view key);
// End of an adventure checkpoint. `seconds` is the time used, none when the player quits from
// the pause box. After a win "p6" lists the ids of the characters shown during play, joined by
// commas; it is not sent otherwise.
std::string Request2101(int roleId, std::string_view checkPointKey, bool won,
                        std::optional<long> seconds, const std::vector<int>& shownIds, long tt,
                        std::string_view key);
// Start of an arena drill or a parent-child game.
std::string Request2110(int roleId, int gameId, long tt, std::string_view key);
// Result of an arena drill, a Schulte table or a duel. A picture and character drill sends its
// answers as "p4" (each a review of its character); none are sent when the list is empty.
std::string Request2111(int roleId, int gameId, int score, long tt, std::string_view key,
                        const std::vector<protocol::CharacterAnswer>& answers = {});
// Entering world region 0..4: puzzle code "pt1001" ... "pt1005".
std::string Request2120(int roleId, int regionIndex, long tt, std::string_view key);
// The character states of world region 0..4: chapter key "DGK1001" ... "DGK1005".
std::string Request2052(int roleId, int regionIndex, long tt, std::string_view key);
// A finished jigsaw of world region 0..4, with how each tile went as "p4" (when any).
std::string Request2121(int roleId, int regionIndex, long tt, std::string_view key,
                        const std::vector<protocol::CharacterAnswer>& tiles = {});
// The characters due for review today: all of them (regionIndex -1) or one world region's.
std::string Request2130(int roleId, int regionIndex, long tt, std::string_view key);
// The memory report a parent reads: shaky characters and the week's reviews.
std::string Request2131(int roleId, long tt, std::string_view key);
// Characters traced on their cards, each a review: no miss FirstTry, misses AfterMiss, a hint
// shown Wrong.
std::string Request2132(int roleId, const std::vector<protocol::CharacterAnswer>& answers, long tt,
                        std::string_view key);
// The parent corner's pairing code for the role's account (shown behind the parental gate).
std::string Request2140(int roleId, long tt, std::string_view key);
// The minutes of play left today and whether a parent's limit closes play now.
std::string Request2141(int roleId, long tt, std::string_view key);
// A purchase with fruit. Item 1001 (a world character) also sends the character's id.
std::string Request3000(int roleId, int item, int worldCharId, long tt, std::string_view key);

// The game-server requests of the signed-in role: the same bodies, with RoleData.roleId,
// GameData::GetCurrentTime() and RoleData.sessionKey filled in, so a screen writes only what
// is its own: PostGame(this, Request2110(play->gameId), {...}).
std::string Request2100(std::string_view checkPointKey);
std::string Request2101(std::string_view checkPointKey, bool won, std::optional<long> seconds,
                        const std::vector<int>& shownIds);
std::string Request2110(int gameId);
std::string Request2140();
std::string Request2141();
std::string Request2111(int gameId, int score,
                        const std::vector<protocol::CharacterAnswer>& answers = {});
std::string Request2120(int regionIndex);
std::string Request2052(int regionIndex);
std::string Request2121(int regionIndex, const std::vector<protocol::CharacterAnswer>& tiles = {});
std::string Request2130(int regionIndex = -1);
std::string Request2132(const std::vector<protocol::CharacterAnswer>& answers);
std::string Request3000(int item, int worldCharId = 0);

// The client version and the item codes of request 3000 are in protocol/Contract.h.

// The puzzle code and chapter key of a world region.
std::string puzzleCode(int regionIndex);
std::string regionChapterKey(int regionIndex);
