// The request catalogue against the three that read it: the game's builders, the server's
// routes and the table in docs/server-rules.md.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "GameScene/Requests.h"
#include "Handlers.h"
#include "protocol/Catalogue.h"
#include "protocol/Contract.h"

namespace {

using protocol::Request;
using protocol::Type;

// Accepts one optional minus and then at least one digit. For "-", from is 1 and the size is 1, so
// it fails, as does the empty text; "-3" passes. The range of the number is not looked at.
bool decimal(const std::string& text) {
    size_t from = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > from && text.find_first_not_of("0123456789", from) == std::string::npos;
}

// Text and List accept whatever the member holds, so for those two types only the member's name
// and presence are really checked.
bool fits(Type type, const std::string& text) {
    switch (type) {
        case Type::Decimal:
            return decimal(text);
        case Type::DecimalOrEmpty:
            return text.empty() || decimal(text);
        case Type::Text:
        case Type::List:
            return true;
    }
    return false;
}

// Checks one built body against its entry; returns the members it carried.
std::set<std::string> expectAsDeclared(const std::string& body) {
    Json::Value array;
    EXPECT_TRUE(Json::Reader().parse(body, array)) << body;
    // A request body is an array whose first element is the object with the members.
    const Json::Value& object = array[0];
    const Request* entry = protocol::findRequest(object["id"].asString());
    EXPECT_NE(entry, nullptr) << body;
    // EXPECT_NE records the failure but lets the function go on, so this return keeps a null entry
    // from being used below.
    if (!entry) return {};
    std::set<std::string> carried;
    for (const std::string& name : object.getMemberNames()) {
        carried.insert(name);
        // These two are not looked up among the entry's members. The id has already chosen the
        // entry, and tt is required separately after the loop.
        if (name == "id" || name == "tt") continue;
        if (name == "key") {
            EXPECT_EQ(entry->server(), protocol::Server::Game) << body;
            continue;
        }
        const protocol::Member* member = entry->member(name);
        EXPECT_NE(member, nullptr) << "undeclared member " << name << " in " << body;
        // The guard is needed for the same reason as above: after a failed EXPECT_NE the member is
        // still null here.
        if (member) {
            EXPECT_TRUE(fits(member->type, object[name].asString())) << name << body;
        }
    }
    EXPECT_TRUE(carried.count("tt")) << body;
    // This works both ways: a request to the game server must carry a key, and one to the login
    // server must not.
    EXPECT_EQ(carried.count("key") == 1, entry->server() == protocol::Server::Game) << body;
    // The loop over the body finds members the entry does not declare; this one finds required
    // members the body lacks. An optional member may be absent without a failure.
    for (size_t i = 0; i < entry->memberCount(); ++i) {
        if (entry->members[i].required) {
            EXPECT_TRUE(carried.count(entry->members[i].name))
                << "missing " << entry->members[i].name << " in " << body;
        }
    }
    return carried;
}

// These words go into the document's table, so changing one makes the document test fail until the
// table is written again.
const char* typeName(Type type) {
    switch (type) {
        case Type::Text:
            return "text";
        case Type::Decimal:
            return "decimal";
        case Type::DecimalOrEmpty:
            return "decimal or \"\"";
        case Type::List:
            return "comma list";
    }
    return "";
}

// The words for the table's access column, where "none" stands for the sign-in that comes before
// there is a key.
const char* accessName(protocol::Access access) {
    switch (access) {
        case protocol::Access::Login:
            return "none";
        case protocol::Access::GameKeyOnly:
            return "key";
        case protocol::Access::GameKeyAndRole:
            return "key and role";
    }
    return "";
}

// The table of requests in docs/server-rules.md, as the catalogue says it.
std::string catalogueTable() {
    std::ostringstream out;
    out << "| code | request | server | access | reads first | members |\n";
    out << "|---|---|---|---|---|---|\n";
    // Rows follow the order of kRequests, so reordering the catalogue changes the expected
    // document too.
    for (const Request* r : protocol::kRequests) {
        out << "| " << r->code << " | " << r->name << " | "
            << (r->server() == protocol::Server::Login ? "login" : "game") << " | "
            << accessName(r->access) << " | " << (r->readsFirst ? "yes" : "no") << " | ";
        for (size_t i = 0; i < r->memberCount(); ++i) {
            const protocol::Member& m = r->members[i];
            // All members of a request share one table cell; the break goes before each member but
            // the first, so none trails at the end.
            if (i) out << "<br>";
            out << '"' << m.name << "\" " << typeName(m.type) << (m.required ? "" : ", optional")
                << ": " << m.about;
        }
        out << " |\n";
    }
    return out.str();
}

}  // namespace

TEST(Catalogue, EveryBuiltRequestCarriesWhatItsEntryDeclares) {
    // Each builder, and the variants that add or leave out an optional member.
    const std::string built[] = {
        Request1004("t", 1),
        Request2000("a", 1, "k"),
        Request2001(1, "n", 1, 1, "k"),
        Request2100(1, "ZGK1001", 1, "k"),
        Request2101(1, "ZGK1001", true, 5, {1, 2}, 1, "k"),
        Request2101(1, "ZGK1001", false, std::nullopt, {}, 1, "k"),
        Request2110(1, 1001, 1, "k"),
        Request2111(1, 2001, -3, 1, "k"),
        Request2120(1, 0, 1, "k"),
        Request2052(1, 0, 1, "k"),
        Request2121(1, 0, 1, "k"),
        Request3000(1, protocol::kItemHappiness, 0, 1, "k"),
        Request3000(1, protocol::kItemWorldChar, 17, 1, "k"),
        Request2111(1, 1002, 5, 1, "k", {{21, protocol::AnswerKind::Wrong, 900}}),
        Request2121(1, 0, 1, "k", {{1, protocol::AnswerKind::Bought, 0}}),
        Request2130(1, -1, 1, "k"),
        Request2130(1, 2, 1, "k"),
        Request2131(1, 1, "k"),
        Request2132(1, {{12, protocol::AnswerKind::AfterMiss, 0}}, 1, "k"),
        Request2140(1, 1, "k"),
        Request2141(1, 1, "k"),
    };
    std::set<std::string> codes;
    for (const std::string& body : built) {
        SCOPED_TRACE(body);
        expectAsDeclared(body);
        Json::Value array;
        Json::Reader().parse(body, array);
        codes.insert(array[0]["id"].asString());
    }
    // Variants of a request fall together in the set: the 21 bodies give 16 codes. A catalogue
    // entry that no body here uses makes the counts differ.
    EXPECT_EQ(codes.size(), std::size(protocol::kRequests)) << "a code without its builder";
    // The optional members appear exactly where their entries say.
    EXPECT_TRUE(expectAsDeclared(built[4]).count("p6"));
    // Bodies 4 and 5 are both 2101: the one built with a value of 5 carries p6, the one built with
    // nullopt leaves the member out. The pairs 11 and 12, 7 and 13, and 10 and 14 show the same
    // for p3 and p4.
    EXPECT_FALSE(expectAsDeclared(built[5]).count("p6"));
    EXPECT_FALSE(expectAsDeclared(built[11]).count("p3"));
    EXPECT_TRUE(expectAsDeclared(built[12]).count("p3"));
    EXPECT_FALSE(expectAsDeclared(built[7]).count("p4"));
    EXPECT_TRUE(expectAsDeclared(built[13]).count("p4"));
    EXPECT_FALSE(expectAsDeclared(built[10]).count("p4"));
    EXPECT_TRUE(expectAsDeclared(built[14]).count("p4"));
}

TEST(Catalogue, TheServerRoutesEveryEntryAsItDeclares) {
    server::Router router;
    // Registering the handlers on a bare router is enough to compare routes; no request is sent.
    server::registerAllHandlers(router, {"secret", "127.0.0.1", 1});
    std::set<std::string> declared;
    for (const Request* r : protocol::kRequests) {
        SCOPED_TRACE(r->code);
        declared.insert(r->code);
        const server::Route* route = router.find(r->code);
        // This has to be an ASSERT, because the route is dereferenced on the next lines.
        ASSERT_NE(route, nullptr);
        EXPECT_EQ(route->access, r->access);
        EXPECT_EQ(route->readsFirst, r->readsFirst);
    }
    // The loop proves that each entry has a route; comparing the sets also catches a route that no
    // entry declares. The order of registration does not matter.
    std::vector<std::string> routed = router.codes();
    EXPECT_EQ(std::set<std::string>(routed.begin(), routed.end()), declared)
        << "a route without its catalogue entry";
}

// SPROUT_WRITE_DOCS=1 writes the table into the document instead of failing.
TEST(Catalogue, TheServerRulesDocumentListsTheCatalogue) {
    const std::string path = std::string(SPROUT_DOCS) + "/server-rules.md";
    const std::string begin =
        "<!-- The request catalogue (protocol/Catalogue.h); CatalogueTest "
        "checks this table. -->\n";
    const std::string end = "<!-- End of the request catalogue. -->\n";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    size_t from = doc.find(begin);
    size_t to = doc.find(end);
    ASSERT_NE(from, std::string::npos) << "no table in " << path;
    ASSERT_NE(to, std::string::npos) << "no end of the table in " << path;
    // The start moves past the opening marker, so the compared and replaced stretch is the table
    // alone and both markers survive a rewrite.
    from += begin.size();
    // With the markers in the wrong order, to - from would wrap round to a huge unsigned length.
    ASSERT_LE(from, to);
    const std::string expected = catalogueTable();
    // Only the presence of the variable counts, so setting it to 0 also writes. A table that
    // already matches is left alone and goes on to the comparison.
    if (doc.substr(from, to - from) != expected && std::getenv("SPROUT_WRITE_DOCS")) {
        // The whole document is already in doc, so the file can be truncated and rewritten. The
        // temporary stream closes at the end of the statement, before the test returns.
        std::ofstream(path) << doc.substr(0, from) << expected << doc.substr(to);
        return;
    }
    EXPECT_EQ(doc.substr(from, to - from), expected) << "the table in " << path << " should read:\n"
                                                     << expected;
}
