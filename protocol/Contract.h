#pragma once

#include "protocol/Catalogue.h"

// What the game and the servers agree on besides the envelope and the request catalogue
// (Catalogue.h): the client version, the item codes of a purchase and the prices both sides
// quote.
namespace protocol {

// Sent as "p2" of the game sign-in; a server that does not serve it refuses with "p2"
// kVersionTooOld.
constexpr const char* kClientVersion = "1.2";
constexpr int kVersionTooOld = 2009;

// Why a play start (2100, 2110) is refused when a parent's limit closes play: "p2" of the
// refusal. 2141 answers the same code in "p3" ("0" while play is open).
constexpr int kPlayOpen = 0;
constexpr int kPlayTimeUsedUp = 2150;  // today's minutes are used up
constexpr int kQuietHours = 2151;      // inside the hours the parent closed

// The code a parent types on the parent corner's page (2140): six digits, good once, for ten
// minutes.
constexpr int kParentCodeDigits = 6;
constexpr int kParentCodeSeconds = 600;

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
