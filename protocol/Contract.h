#pragma once

// What the game and the servers agree on besides the envelope: the request codes, the client
// version, the item codes of a purchase and the prices both sides quote.
namespace protocol {

// Request codes ("id" of a request and of its reply).
namespace code {
constexpr const char* kPlatformSignIn = "1004";  // the login server
constexpr const char* kGameSignIn = "2000";
constexpr const char* kCreateRole = "2001";
constexpr const char* kStartCheckPoint = "2100";
constexpr const char* kEndCheckPoint = "2101";
constexpr const char* kStartGame = "2110";
constexpr const char* kEndGame = "2111";
constexpr const char* kEnterRegion = "2120";
constexpr const char* kRegionCharacters = "2052";
constexpr const char* kFinishJigsaw = "2121";
constexpr const char* kPurchase = "3000";
}  // namespace code

// Every request code, login first.
constexpr const char* kRequestCodes[] = {
    code::kPlatformSignIn,   code::kGameSignIn,   code::kCreateRole, code::kStartCheckPoint,
    code::kEndCheckPoint,    code::kStartGame,    code::kEndGame,    code::kEnterRegion,
    code::kRegionCharacters, code::kFinishJigsaw, code::kPurchase,
};

// Sent as "p2" of the game sign-in; a server that does not serve it refuses with "p2"
// kVersionTooOld.
constexpr const char* kClientVersion = "1.2";
constexpr int kVersionTooOld = 2009;

// Item codes ("p2") of a purchase.
constexpr int kItemWorldChar = 1001;  // "p3" names the character
constexpr int kItemClearAll = 2001;
constexpr int kItemHappiness = 3001;  // a full happiness refill
// Extra time in the arena drills 1001, 1002, 1003 (4001..4003) and 2001, 2002 (5001, 5002).
constexpr int kItemExtraTime[] = {4001, 4002, 4003, 5001, 5002};

// Prices in fruit that the game checks before it asks and the server charges; the server's
// configuration ("refillPrice", "clearAllPrice" in server.xml) may change its side.
constexpr int kRefillPrice = 10;
constexpr int kClearAllPrice = 1;

}  // namespace protocol
