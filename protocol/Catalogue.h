#pragma once

#include <cstddef>
#include <string_view>

// The request catalogue: one entry per request code, read by the game's request builders
// (Classes/GameScene/Requests.cpp), the server's routes (server/Handlers.h, Router::add), the
// contract tests and the table in docs/server-rules.md. A new request code starts here.
//
// Every request also carries "id" (the entry's code) and "tt" (the client's time); a request to
// the game server carries "key" (the session key) as well. The members listed here are the rest.
namespace protocol {

// Who may send a request; this also decides the server it goes to.
enum class Access {
    Login,           // the login server; no key
    GameKeyOnly,     // the game server; "key" must be a live session key
    GameKeyAndRole,  // as above, and "p1" must be the id of a role of the key's account
};

enum class Server { Login, Game };

// What a member holds. On the wire every member is a JSON string.
enum class Type {
    Text,            // any text
    Decimal,         // a whole number written in decimal
    DecimalOrEmpty,  // the same, or "" when there is none
    List,            // items joined by commas
};

struct Member {
    const char* name = nullptr;
    Type type = Type::Text;
    // A required member is in every request of its code; the others only where `about` says.
    bool required = true;
    const char* about = "";
};

constexpr bool kRequired = true;
constexpr bool kOptional = false;
constexpr std::size_t kMostMembers = 6;

struct Request {
    const char* code = nullptr;  // the "id" of the request and of its reply
    const char* name = "";
    Access access = Access::GameKeyAndRole;
    // Usually only reads: the server tries it in a read transaction beside other reads first
    // and runs it again as a write only when it turns out to write.
    bool readsFirst = false;
    Member members[kMostMembers] = {};

    constexpr Server server() const {
        return access == Access::Login ? Server::Login : Server::Game;
    }
    constexpr std::size_t memberCount() const {
        std::size_t n = 0;
        while (n < kMostMembers && members[n].name) ++n;
        return n;
    }
    // The declared member called `memberName`, or null.
    constexpr const Member* member(std::string_view memberName) const {
        for (std::size_t i = 0; i < memberCount(); ++i) {
            if (memberName == members[i].name) return &members[i];
        }
        return nullptr;
    }
};

namespace request {

constexpr Request kPlatformSignIn{
    .code = "1004",
    .name = "sign-in",
    .access = Access::Login,
    .members = {{"p1", Type::Text, kRequired, "the platform's signed sign-in text"}},
};

constexpr Request kGameSignIn{
    .code = "2000",
    .name = "game sign-in",
    .access = Access::GameKeyOnly,
    .readsFirst = true,
    .members = {{"p1", Type::Text, kRequired, "the account name of the sign-in reply"},
                {"p2", Type::Text, kRequired, "the client version"}},
};

constexpr Request kCreateRole{
    .code = "2001",
    .name = "role creation",
    .access = Access::GameKeyOnly,
    .members = {{"p1", Type::Decimal, kRequired, "the account number"},
                {"p2", Type::Text, kRequired, "the nickname"},
                {"p3", Type::Decimal, kRequired, "sex: 1 boy, 0 girl"}},
};

constexpr Request kStartCheckPoint{
    .code = "2100",
    .name = "checkpoint start",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Text, kRequired, "the checkpoint key, \"ZGK1001\""}},
};

constexpr Request kEndCheckPoint{
    .code = "2101",
    .name = "checkpoint settlement",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Text, kRequired, "the checkpoint key"},
                {"p3", Type::Decimal, kRequired, "1 won, 0 lost"},
                {"p4", Type::DecimalOrEmpty, kRequired,
                 "seconds used; \"\" when the player quits from the pause box"},
                {"p5", Type::Decimal, kRequired, "always 1"},
                {"p6", Type::List, kOptional, "after a win only: the ids of the characters shown"}},
};

constexpr Request kStartGame{
    .code = "2110",
    .name = "arena or duel start",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Decimal, kRequired, "the game id"}},
};

constexpr Request kEndGame{
    .code = "2111",
    .name = "arena or duel result",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Decimal, kRequired, "the game id"},
                {"p3", Type::List, kRequired, "\"1,SCORE\""},
                {"p4", Type::List, kOptional,
                 "a picture and character drill only: its answers (protocol/Answers.h)"}},
};

constexpr Request kEnterRegion{
    .code = "2120",
    .name = "world region entry",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Text, kRequired, "the puzzle code, \"pt1001\""}},
};

constexpr Request kRegionCharacters{
    .code = "2052",
    .name = "world region characters",
    .readsFirst = true,
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Text, kRequired, "the chapter key, \"DGK1001\""}},
};

constexpr Request kFinishJigsaw{
    .code = "2121",
    .name = "finished jigsaw",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Text, kRequired, "the puzzle code"},
                {"p3", Type::Decimal, kRequired, "always 1"},
                {"p4", Type::List, kOptional, "how each tile went (protocol/Answers.h)"}},
};

constexpr Request kDueCharacters{
    .code = "2130",
    .name = "characters due for review",
    .readsFirst = true,
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Text, kRequired, "\"\" for all, or a chapter key \"DGK1001\""}},
};

constexpr Request kMemoryReport{
    .code = "2131",
    .name = "memory report",
    .readsFirst = true,
    .members = {{"p1", Type::Decimal, kRequired, "the role id"}},
};

constexpr Request kTracedCharacters{
    .code = "2132",
    .name = "traced characters",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::List, kRequired,
                 "how each character was traced (protocol/Answers.h)"}},
};

constexpr Request kParentCode{
    .code = "2140",
    .name = "parent pairing code",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"}},
};

constexpr Request kPlayTimeLeft{
    .code = "2141",
    .name = "play time left today",
    .readsFirst = true,
    .members = {{"p1", Type::Decimal, kRequired, "the role id"}},
};

constexpr Request kPurchase{
    .code = "3000",
    .name = "purchase",
    .members = {{"p1", Type::Decimal, kRequired, "the role id"},
                {"p2", Type::Decimal, kRequired, "the item code"},
                {"p3", Type::Decimal, kOptional, "item 1001 only: the world character's id"}},
};

}  // namespace request

// Every request code, login first.
constexpr const Request* kRequests[] = {
    &request::kPlatformSignIn,  &request::kGameSignIn,       &request::kCreateRole,
    &request::kStartCheckPoint, &request::kEndCheckPoint,    &request::kStartGame,
    &request::kEndGame,         &request::kEnterRegion,      &request::kRegionCharacters,
    &request::kFinishJigsaw,    &request::kPurchase,         &request::kDueCharacters,
    &request::kMemoryReport,    &request::kTracedCharacters, &request::kParentCode,
    &request::kPlayTimeLeft,
};

// The entry of `code`, or null.
constexpr const Request* findRequest(std::string_view code) {
    for (const Request* r : kRequests) {
        if (code == r->code) return r;
    }
    return nullptr;
}

namespace detail {
constexpr bool wellFormed(const Request& r) {
    // A role's request names the role in "p1", where the server checks it.
    if (r.access == Access::GameKeyAndRole) {
        const Member* p1 = r.member("p1");
        if (!p1 || p1->type != Type::Decimal || !p1->required) return false;
    }
    for (const Request* other : kRequests) {
        if (other != &r && std::string_view(other->code) == r.code) return false;
    }
    return r.memberCount() > 0;
}
constexpr bool allWellFormed() {
    for (const Request* r : kRequests) {
        if (!wellFormed(*r)) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::allWellFormed(), "a catalogue entry repeats a code or misses its role id");

}  // namespace protocol
