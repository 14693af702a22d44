/*
 * Serves the web pages where a parent follows a child's progress, exports it, sets limits on play
 * or deletes it. The game asks for a six-digit code, and a browser that posts this code is paired
 * with the account and gets a session cookie. After that, handle() sends each request to a static
 * file, a read or a write. The work runs inside a database transaction and returns an Outcome, and
 * log lines, wrong-code counts and the reply are acted on only once that transaction has been
 * dealt with. The page files must be loaded before the first request, and the wrong-code buckets
 * are shared between requests under their own lock.
 */
#include "Parent.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Config.h"
#include "Handlers.h"
#include "Log.h"
#include "Sessions.h"
#include "db/Database.h"
#include "protocol/Catalogue.h"
#include "protocol/Contract.h"
#include "rules/Characters.h"
#include "rules/Memory.h"
#include "rules/PlayTime.h"
#include "rules/RulesConfig.h"

namespace server {

namespace {

constexpr const char* kSessionCookie = "sprout_parent";
// Holds the token of a browser that is not paired yet. The pairing form must repeat it, and a
// successful pairing clears it.
constexpr const char* kPreCookie = "sprout_parent_pre";
constexpr int kPreCookieSeconds = 3600;
constexpr int kChartDays = 14;
constexpr int64_t kDrillHistorySeconds = 90 * 86400;
constexpr int64_t kDaySeconds = 86400;

// No script, style, picture or connection from anywhere but the page's own files; no frames,
// no plugins, forms only to itself.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; font-src 'self'; form-action 'self'; frame-ancestors 'none'; "
    "base-uri 'none'";

// Every table of a child's records, with the columns the export writes (all of them). A
// deletion removes the role's rows of each; a test checks that every table with a role_id
// column is here.
struct RoleTable {
    const char* name;
    const char* columns;
};
// Names and columns are pasted into SQL text, so they must stay constants. The export splits
// `columns` at the commas to get its headers and sorts by the first one, so an entry must be a
// plain column name and the key belongs in front.
constexpr RoleTable kRoleTables[] = {
    {"plays", "play_id, kind, game, state, started_at, settled_at, won, seconds, stars, score"},
    {"purchases", "purchase_id, item, detail, price, fruit_after, client_tt, created_at"},
    {"role_characters", "char_id, state"},
    {"world_regions", "region, sets_done, reviews, current_set"},
    {"character_memory",
     "char_id, stability, difficulty, last_review, due, reps, lapses, due_reviewed_day"},
    {"settlements", "code, content, state, reply"},
};
constexpr const char* kRoleColumns =
    "role_id, nickname, sex, exp, kaixinzhi, exp_max, kaixinzhi_max, kaixin_at, level, zuonao, "
    "younao, shuli, wenyi, jiaoliu, jiyi, shiziliang, fruit, check_point_id, puzzle_progress, "
    "created_at";

// The table holds this hash and not the code, so parentCode() and pair() must both come through
// here. Changing the prefix would make codes already handed out unknown.
std::string codeHash(const std::string& code) {
    return sha256Hex("parent-code:" + code);
}

// Six decimal digits, uniform (a draw of the top few values is thrown away).
std::string newCode() {
    for (int tries = 0; tries < 64; ++tries) {
        uint32_t n = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&n), sizeof n) != 1) return "";
        constexpr uint32_t kRange = 1'000'000;
        // UINT32_MAX % 1,000,000 is 967,295, so draws from 4,294,000,000 up are thrown away. What
        // is left is exactly 4,294 full rounds of a million, and each code is equally likely.
        if (n >= UINT32_MAX - UINT32_MAX % kRange) continue;
        char text[8];
        // The padding keeps leading zeros: a draw of 1,000,042 gives "000042", still the six
        // digits that pair() insists on.
        std::snprintf(text, sizeof text, "%06u", n % kRange);
        return text;
    }
    return "";
}

// Compares in a time that does not depend on where the texts differ; only a difference in length
// returns early. Two empty texts do not match, so a missing cookie and a missing form field never
// pass for an equal pair.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

Json::Value parentCode(RequestContext& ctx) {
    // Expired codes stay for another day before they are removed. Until then pair() can still find
    // the row and log an expired code rather than an unknown one.
    ctx.tx.exec("DELETE FROM parent_codes WHERE expires_at < ?", {ctx.now - kDaySeconds});
    for (int tries = 0; tries < 16; ++tries) {
        std::string code = newCode();
        if (code.empty()) return ctx.refuse("no randomness for a code");
        std::string hash = codeHash(code);
        // Two live codes are never the same, so a code names one account.
        if (ctx.tx.queryOne("SELECT 1 FROM parent_codes WHERE code_hash = ? AND expires_at > ? "
                            "AND account_id <> ?",
                            {hash, ctx.now, ctx.accountId})) {
            continue;
        }
        // An account has one row here, so asking again overwrites the earlier code, which stops
        // working at once. Any result but 1 is taken as a code that was not stored, and the code
        // is then not shown.
        if (ctx.tx.exec("INSERT INTO parent_codes (account_id, code_hash, expires_at) VALUES "
                        "(?1, ?2, ?3) ON CONFLICT (account_id) DO UPDATE SET code_hash = ?2, "
                        "expires_at = ?3",
                        {ctx.accountId, hash, ctx.now + protocol::kParentCodeSeconds}) != 1) {
            return ctx.refuse("code not stored");
        }
        return ok(ctx.code(), {{"p2", code}, {"p3", std::to_string(protocol::kParentCodeSeconds)}});
    }
    return ctx.refuse("no free code");
}

// Splits a Cookie header: "a=1; b=2" gives a → 1 and b → 2. Parts without "=" are skipped, values
// are taken as they stand up to the next semicolon, and when a name comes twice the first one
// counts, because emplace() does not overwrite.
std::map<std::string, std::string> cookies(const std::string& header) {
    std::map<std::string, std::string> out;
    std::stringstream in(header);
    std::string part;
    while (std::getline(in, part, ';')) {
        size_t begin = part.find_first_not_of(' ');
        size_t equals = part.find('=');
        if (begin == std::string::npos || equals == std::string::npos || equals < begin) continue;
        out.emplace(part.substr(begin, equals - begin), part.substr(equals + 1));
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one form name or value: "%41+b" becomes "A b". On false, `out` holds only what was
// decoded before the bad escape and must not be used.
bool percentDecode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A missing digit counts as a bad one, so a text that ends in "%" or "%4" is refused.
            int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// "HH:MM" as minutes after midnight, -1 for "".
std::optional<int> clockMinutes(const std::string& text) {
    if (text.empty()) return -1;
    // Only the five-character form passes, so "7:30" is refused while "07:30" gives 7 * 60 + 30 =
    // 450. An empty text is a valid answer (-1, no time set) and differs from nullopt, which means
    // a malformed one.
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    for (size_t i : {0, 1, 3, 4}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    int h = (text[0] - '0') * 10 + (text[1] - '0');
    int m = (text[3] - '0') * 10 + (text[4] - '0');
    if (h > 23 || m > 59) return std::nullopt;
    return h * 60 + m;
}

// Accepts a number only in its plain spelling: "-720" passes, while "+5", "007", "-0" and " 5" do
// not. The limit of four digits is checked before std::stoi, which therefore can neither throw nor
// overflow.
std::optional<int> smallInt(const std::string& text, int low, int high) {
    std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 4 || (digits.size() > 1 && digits[0] == '0') ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int n = std::stoi(digits) * (text[0] == '-' ? -1 : 1);
    if (n < low || n > high || text == "-0") return std::nullopt;
    return n;
}

// Days since 1970 as "YYYY-MM-DD".
std::string civilDate(int64_t day) {
    // Counts from 1 March of year 0 instead of 1 January 1970, so that a leap day is the last day
    // of its year. Day 0 becomes 719468, which is era 4 with 135080 days left over.
    int64_t z = day + 719468;
    // An era is 400 years, or 146097 days. C++ division rounds towards zero, so a negative count
    // is shifted first to make it round down.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For 135080 this is (135080 - 92 + 3 - 0) /
    // 365 = 369, so the year that began in March is 1969.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March as 0, and 153 is the number of days in five months from March
    // on. Day 306 of the year gives (5 * 306 + 2) / 153 = 10, which the lines below turn into
    // January, day 1.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    char text[16];
    // January and February belong to the March-based year before, so they get one added: 1969
    // becomes 1970, and day 0 prints as "1970-01-01".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y + (m <= 2)),
                  static_cast<int>(m), static_cast<int>(d));
    return text;
}

const char* drillName(int64_t game) {
    switch (game) {
        case 1001:
            return "找相同";
        case 1002:
            return "图和字";
        case 1003:
            return "舒尔特方格";
        case 2001:
            return "记位置";
        case 2002:
            return "记图字";
        case 4001:
            return "亲子对战一";
        case 4002:
            return "亲子对战二";
        case 4003:
            return "亲子对战三";
        // A drill without a name of its own still gets a general label, so its scores show on the
        // page.
        default:
            return "练习";
    }
}

// Keeps the database type in the JSON, so numbers stay numbers. Whatever is not an integer, a
// double or a text becomes null.
Json::Value valueOf(const Value& v) {
    if (auto i = std::get_if<int64_t>(&v)) return Json::Value(static_cast<Json::Int64>(*i));
    if (auto d = std::get_if<double>(&v)) return Json::Value(*d);
    if (auto s = std::get_if<std::string>(&v)) return Json::Value(*s);
    return Json::Value(Json::nullValue);
}

// Splits the same constant that goes into the SELECT, so the name at position i belongs to the
// row's column i. A column expression with a comma of its own would break this.
std::vector<std::string> columnNames(const char* columns) {
    std::vector<std::string> out;
    std::stringstream in(columns);
    std::string name;
    while (std::getline(in, name, ',')) {
        name.erase(0, name.find_first_not_of(' '));
        out.push_back(name);
    }
    return out;
}

// One CSV cell (RFC 4180); text that a spreadsheet would take for a formula starts with '.
std::string csvCell(const Value& v) {
    std::string text;
    // Numbers return before the formula check, so the integer -5 stays -5 while the text "-5" gets
    // an apostrophe.
    if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        char number[32];
        // Seventeen significant digits are enough for a double to read back as exactly the same
        // value.
        std::snprintf(number, sizeof number, "%.17g", *d);
        return number;
    }
    if (auto s = std::get_if<std::string>(&v)) text = *s;
    if (!text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos) {
        text.insert(0, "'");
    }
    // The apostrophe goes in before the quoting, so it ends up inside the quotes: the text =1,2
    // becomes "'=1,2". A null has left `text` empty and gives an empty cell.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

HttpReply jsonReply(int status, const Json::Value& value) {
    HttpReply reply;
    reply.status = status;
    reply.body = writeReply(value);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

// The browser gets only this short, fixed text. The fuller reason for a refusal goes to the log
// through the caller.
HttpReply errorReply(int status, const char* what) {
    Json::Value body(Json::objectValue);
    body["error"] = what;
    return jsonReply(status, body);
}

// An empty value with a Max-Age of 0 makes the browser drop the cookie, which works only if name
// and path match those it was set with. HttpOnly keeps scripts from reading it, so the page gets
// its form token in the JSON body instead.
std::string cookieLine(const char* name, const std::string& value, int maxAge, bool secure) {
    return std::string(name) + "=" + value + "; Path=/parent; Max-Age=" + std::to_string(maxAge) +
           "; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
}

}  // namespace

// Codes are made on the game's side, through its router, with the account taken from the request's
// context. What the browser sends goes through ParentCorner::handle().
void registerParentHandlers(Router& router) {
    router.add(protocol::request::kParentCode, parentCode);
}

// Turns a form body into fields: "a=1&b&c=%32" gives a → 1, b → empty and c → 2. The first of a
// repeated name wins. One malformed escape fails the whole body, and the fields read until then
// stay in the map, so the caller must check the result.
bool readForm(const std::string& body, std::map<std::string, std::string>& fields) {
    fields.clear();
    std::stringstream in(body);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        if (pair.empty()) continue;
        size_t equals = pair.find('=');
        std::string name, value;
        if (!percentDecode(pair.substr(0, equals), name)) return false;
        if (equals != std::string::npos && !percentDecode(pair.substr(equals + 1), value)) {
            return false;
        }
        fields.emplace(name, value);
    }
    return true;
}

// A request's answer, whether its changes are kept, its one log line, and whether it was a
// wrong pairing code (counted once the request is settled, so a retried write counts once).
struct ParentCorner::Outcome {
    HttpReply reply;
    // Off by default, so a path that returns early leaves nothing behind. A change must switch it
    // on as its last step.
    bool keep = false;
    std::string logLine;
    bool wrongCode = false;
};

ParentCorner::ParentCorner(Database& db, const Config& config, ParentOptions options)
    : db_(db), config_(config), options_(std::move(options)) {}

// Reads the page's files into memory once. file() answers from this map alone, so a request's path
// never reaches the disk and an edited file shows only after another load. Requests read the map
// without a lock, which is why loading has to be finished before they start.
bool ParentCorner::load(std::string& error) {
    namespace fs = std::filesystem;
    static const std::map<std::string, std::string> kTypes = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
    };
    // With an error code, a directory that cannot be opened yields an empty loop instead of an
    // exception. The test for index.html below then reports it.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(options_.webDir, ec)) {
        auto type = kTypes.find(entry.path().extension().string());
        if (!entry.is_regular_file() || type == kTypes.end()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files_[entry.path().filename().string()] = {type->second, bytes.str()};
    }
    if (!files_.count("index.html")) {
        error = "the parent corner's page is not in " + options_.webDir +
                " (it is built with the rest: cmake --build)";
        return false;
    }
    return true;
}

HttpReply ParentCorner::file(const std::string& path) const {
    if (path == "/parent") {
        // The page's addresses are relative to /parent/.
        HttpReply moved(301, "");
        moved.headers.emplace_back("Location", "/parent/");
        return moved;
    }
    // Drops the eight characters of "/parent/", so "/parent/app.js" looks up "app.js". The caller
    // must send only paths under /parent here, as the prefix is not checked. Subdirectories are
    // not loaded, so a name with a slash finds nothing.
    std::string name = path == "/parent/" ? "index.html" : path.substr(8);
    auto found = files_.find(name);
    if (found == files_.end()) return errorReply(404, "no such page");
    HttpReply reply;
    reply.contentType = found->second.first;
    reply.body = found->second.second;
    return reply;
}

// Each reply passes through here just before it is handed to `done`, pages and errors alike. A new
// path to `done` must do the same or its reply goes out without these headers. no-store keeps the
// child's data out of browser and proxy caches.
HttpReply ParentCorner::finish(const WebRequest&, HttpReply reply) const {
    reply.headers.emplace_back("Content-Security-Policy", kContentSecurityPolicy);
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    reply.headers.emplace_back("X-Frame-Options", "DENY");
    reply.headers.emplace_back("Referrer-Policy", "no-referrer");
    reply.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Says whether this client may try a code now. It only looks; countWrongCode() adds to the buckets
// once a try has been settled. A bucket covers a fixed window that starts afresh on the first use
// after kWrongCodeWindow has passed, which sets both the count and the `logged` mark back.
bool ParentCorner::pairingOpen(const std::string& client, int64_t now) {
    std::lock_guard<std::mutex> guard(bucketsLock_);
    auto fresh = [now](Bucket& b) {
        if (now - b.windowStart >= kWrongCodeWindow) b = Bucket{now, 0, false};
    };
    fresh(all_);
    Bucket& mine = buckets_[client];
    fresh(mine);
    // Clears out addresses whose window is over, so the map does not keep each one ever seen.
    // `mine` was refreshed just above and so is never among those erased, which keeps the
    // reference valid.
    if (buckets_.size() > 10000) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            it = now - it->second.windowStart >= kWrongCodeWindow ? buckets_.erase(it) : ++it;
        }
    }
    bool open = true;
    if (mine.wrong >= options_.wrongCodesPerAddress) {
        // The mark limits this to one line per window, however many tries follow. Both limits are
        // tested on each call, so each gets its own line.
        if (!mine.logged) log::line("parent corner: pairing limited for " + client);
        mine.logged = true;
        open = false;
    }
    if (all_.wrong >= options_.wrongCodesInAll) {
        if (!all_.logged) log::line("parent corner: pairing limited for every address");
        all_.logged = true;
        open = false;
    }
    return open;
}

// Tests the windows again because time has passed since pairingOpen(): a window may have ended, or
// another request may have swept the bucket away, in which case it is created anew here.
void ParentCorner::countWrongCode(const std::string& client, int64_t now) {
    std::lock_guard<std::mutex> guard(bucketsLock_);
    Bucket& mine = buckets_[client];
    if (now - mine.windowStart >= kWrongCodeWindow) mine = Bucket{now, 0, false};
    if (now - all_.windowStart >= kWrongCodeWindow) all_ = Bucket{now, 0, false};
    ++mine.wrong;
    ++all_.wrong;
}

// Runs `work` on a read transaction, or from the start as a write if it turns out to need one.
// `work` may therefore run twice and must have no effects outside the transaction, which is why
// log lines travel in the Outcome.
void ParentCorner::read(const WebRequest& request, int64_t now,
                        std::function<Outcome(Transaction&)> work,
                        std::function<void(HttpReply)> done) {
    std::unique_ptr<Transaction> tx = db_.beginRead();
    if (!tx) return done(finish(request, errorReply(503, "unavailable")));
    Outcome outcome = work(*tx);
    if (tx->readOnly() && tx->wantsWrite()) {
        // Ends the read transaction before the write is queued. The first outcome is dropped, and
        // with it its log line.
        tx.reset();
        return write(request, now, std::move(work), std::move(done));
    }
    tx.reset();
    if (!outcome.logLine.empty()) log::line(outcome.logLine);
    HttpReply reply = finish(request, std::move(outcome.reply));
    // `done` and the reply are moved into the callback and out of it again when it runs, so the
    // callback works once and neither may be used after this call.
    db_.afterDurable(
        [done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
}

// Queues `work` as a write job and answers from the job's `done`. Both closures outlive this call,
// so they hold copies of the request and share the outcome through `pending`. A job that runs
// again overwrites the outcome of the run before.
void ParentCorner::write(const WebRequest& request, int64_t now,
                         std::function<Outcome(Transaction&)> work,
                         std::function<void(HttpReply)> done) {
    struct Pending {
        Outcome outcome;
        bool ran = false;
    };
    auto pending = std::make_shared<Pending>();
    WriteJob job;
    job.work = [pending, work = std::move(work)](Transaction& tx) {
        pending->ran = true;
        pending->outcome = work(tx);
        if (pending->outcome.keep && !tx.readOnly() && tx.failed()) pending->outcome.keep = false;
        return pending->outcome.keep;
    };
    job.done = [this, pending, request, now, done = std::move(done)](bool durable) {
        Outcome& outcome = pending->outcome;
        // A refusal changes nothing, so it goes out with its own reply whatever `durable` says.
        // Only a change that was meant to be kept and was not, or work that never ran, turns into
        // a 503, so a success is not reported for something that was lost.
        if (!pending->ran || (outcome.keep && !durable)) {
            log::line("parent corner refused " + request.client + ": the store did not keep it");
            return done(finish(request, errorReply(503, "unavailable")));
        }
        if (outcome.wrongCode) countWrongCode(request.client, now);
        if (!outcome.logLine.empty()) log::line(outcome.logLine);
        done(finish(request, std::move(outcome.reply)));
    };
    db_.write(std::move(job));
}

// Finds the session behind the cookie, whose value is "<number>.<secret>". The number picks the
// row, and the hash of the whole value must match the one stored there. On failure `why` is set
// for the log; the browser is not told which check failed.
std::optional<ParentCorner::Session> ParentCorner::session(Transaction& tx,
                                                           const WebRequest& request, int64_t now,
                                                           std::string& why) {
    std::map<std::string, std::string> jar = cookies(request.header("cookie"));
    auto found = jar.find(kSessionCookie);
    if (found == jar.end()) {
        why = "no session";
        return std::nullopt;
    }
    const std::string& value = found->second;
    size_t dot = value.find('.');
    std::string number = value.substr(0, dot);
    // Accepts only numbers that pair() can have made: 1 to 12 digits with no leading zero. Twelve
    // digits also fit an int64_t, so std::stoll below cannot throw.
    if (dot == std::string::npos || number.empty() || number.size() > 12 || number[0] == '0' ||
        number.find_first_not_of("0123456789") != std::string::npos) {
        why = "a forged session cookie";
        return std::nullopt;
    }
    std::optional<Row> row = tx.queryOne(
        "SELECT key_hash, csrf, account_id, expires_at FROM parent_sessions WHERE session_id = ?",
        {static_cast<int64_t>(std::stoll(number))});
    if (!row || !sameText(row->getText(size_t{0}), sha256Hex(value))) {
        why = row || tx.failed() ? "a forged session cookie" : "an unknown or revoked session";
        return std::nullopt;
    }
    // The second named by expires_at is already too late, the same rule pair() uses for codes.
    if (row->getInt(size_t{3}) <= now) {
        why = "an expired session";
        return std::nullopt;
    }
    // The SELECT puts csrf before account_id and Session has them the other way round, hence
    // column 2 and then 1.
    return Session{static_cast<int64_t>(std::stoll(number)), row->getInt(size_t{2}),
                   row->getText(size_t{1})};
}

// Entry point for a request from a browser. Each path leads to a single call of `done`, either
// here or later from the database's callbacks. The closures given to read() and write() copy what
// they need, because they may run after this function has returned.
void ParentCorner::handle(const WebRequest& request, int64_t nowMs,
                          std::function<void(HttpReply)> done) {
    const int64_t now = nowMs / 1000;
    const std::string& path = request.path;
    const bool post = request.method == "POST";
    // For refusals made right here: it holds `done` by reference, so it must not be called once
    // `done` has been moved away or be kept for later.
    auto refuse = [&](int status, const char* what, const std::string& why) {
        log::line("parent corner refused " + request.client + ": " + why);
        done(finish(request, errorReply(status, what)));
    };

    // Whatever is not a POST is treated as a read and skips the origin and token checks further
    // down. No change may be served from this branch.
    if (!post) {
        if (path == "/parent/api/data" || path == "/parent/export.json" ||
            path == "/parent/export.csv") {
            const bool data = path == "/parent/api/data";
            const bool csv = path == "/parent/export.csv";
            std::string pre = cookies(request.header("cookie"))[kPreCookie];
            // A browser does not accept a Secure cookie over plain HTTP, so the mark is set only
            // by the option or when a proxy in front reports that the browser came over HTTPS.
            const bool secure =
                options_.secureCookies || request.header("x-forwarded-proto") == "https";
            return read(
                request, now,
                [this, request, now, data, csv, pre, secure](Transaction& tx) {
                    std::string why;
                    std::optional<Session> s = session(tx, request, now, why);
                    if (!s) {
                        Outcome out;
                        // An export is opened as a download and has no form to fill, so it gets a
                        // bare 401. Only the data call, which the page itself makes, hands out a
                        // pairing token.
                        if (!data) {
                            out.reply = errorReply(401, "not paired");
                            out.logLine = "parent corner refused " + request.client + ": " + why;
                            return out;
                        }
                        // Not paired yet: the token the pairing form carries, and its cookie.
                        std::string token =
                            pre.size() == 22 && pre.find_first_not_of(
                                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs"
                                                    "tuvwxyz0123456789-_") == std::string::npos
                                ? pre
                                : newSessionKey();
                        Json::Value body(Json::objectValue);
                        body["paired"] = false;
                        // The token goes out twice, here for the form and below as a cookie, and a
                        // pairing must send back both. A well-formed token the browser already has
                        // is used again, so opening a second tab does not make the form in the
                        // first one stale.
                        body["csrf"] = token;
                        out.reply = jsonReply(401, body);
                        out.reply.headers.emplace_back(
                            "Set-Cookie", cookieLine(kPreCookie, token, kPreCookieSeconds, secure));
                        // Only a cookie that was sent and is wrong is worth a line.
                        if (why != "no session") {
                            out.logLine = "parent corner refused " + request.client + ": " + why;
                        }
                        return out;
                    }
                    return data ? this->data(tx, *s, now) : exportData(tx, *s, now, csv);
                },
                std::move(done));
        }
        // The page and its files need no session; what is private comes from the calls above.
        return done(finish(request, file(path)));
    }

    // Every change: a form, from this page (a browser sends Origin with a POST), with its token.
    std::string origin = request.header("origin");
    // Both schemes are accepted because behind a proxy the server may not know which one the
    // browser used. A request without Origin goes on to the token check, which applies to it all
    // the same.
    if (!origin.empty() && origin != "http://" + request.header("host") &&
        origin != "https://" + request.header("host")) {
        return refuse(403, "forbidden", "a request from another site");
    }
    // rfind() from position 0 tests only the start, so a type followed by "; charset=UTF-8"
    // passes.
    if (request.header("content-type").rfind("application/x-www-form-urlencoded", 0) != 0) {
        return refuse(415, "not a form", "a body that is not a form");
    }
    std::map<std::string, std::string> form;
    if (!readForm(request.body, form)) return refuse(400, "not a form", "a malformed form");

    if (path == "/parent/pair") {
        std::string pre = cookies(request.header("cookie"))[kPreCookie];
        // Another site can make a browser send the cookie at most, but cannot read it to fill in
        // the matching field. This comes before the limit below, so a stale page does not use up a
        // try.
        if (!sameText(form["csrf"], pre)) {
            return refuse(403, "forbidden",
                          form["csrf"].empty() ? "a pairing without its token"
                                               : "a pairing with a stale token");
        }
        // Asked before the write is queued, so a limited client costs no transaction. Nothing is
        // logged here, since pairingOpen() writes its own line once per window.
        if (!pairingOpen(request.client, now)) {
            return done(finish(request, errorReply(429, "too many tries")));
        }
        return write(
            request, now,
            [this, request, form, now](Transaction& tx) { return pair(tx, request, form, now); },
            std::move(done));
    }
    // The session and its token are checked in change(), in the same transaction as the change, so
    // a session revoked in the meantime cannot slip one through.
    if (path == "/parent/settings" || path == "/parent/signout" || path == "/parent/delete") {
        return write(
            request, now,
            [this, request, form, now](Transaction& tx) { return change(tx, request, form, now); },
            std::move(done));
    }
    refuse(404, "no such page", "a post to " + log::field(path, 40));
}

// Trades a valid code for a session. The checks run from form to existence to expiry, and each of
// their refusals is marked as a wrong code, so guesses of any kind count towards the limits. A
// failure on the server's side is not counted against the client.
ParentCorner::Outcome ParentCorner::pair(Transaction& tx, const WebRequest& request,
                                         const std::map<std::string, std::string>& form,
                                         int64_t now) {
    Outcome out;
    auto refusal = [&](int status, const char* what, const std::string& why, bool wrong) {
        out.reply = errorReply(status, what);
        out.logLine = "parent corner refused " + request.client + ": " + why;
        out.wrongCode = wrong;
        return out;
    };
    auto given = form.find("code");
    const std::string code = given == form.end() ? std::string() : given->second;
    if (code.size() != static_cast<size_t>(protocol::kParentCodeDigits) ||
        code.find_first_not_of("0123456789") != std::string::npos) {
        return refusal(400, "wrong code", "a code that is not six digits", true);
    }
    std::optional<Row> row = tx.queryOne(
        "SELECT account_id, expires_at FROM parent_codes WHERE code_hash = ?", {codeHash(code)});
    if (!row) return refusal(400, "wrong code", "a wrong or used code", true);
    if (row->getInt(size_t{1}) <= now) return refusal(400, "wrong code", "an expired code", true);
    const int64_t account = row->getInt(size_t{0});
    // A random number names the session, so that a revoked session's number does not come
    // round again (its cookie then reads as revoked, not as forged).
    int64_t id = 0;
    for (int tries = 0; tries < 8 && id == 0; ++tries) {
        uint64_t n = 0;
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&n), sizeof n) != 1) break;
        // Gives 1 to 999,999,999,999, which is never 0, the mark for "none yet", and never longer
        // than the 12 digits session() accepts. A number already in use sets `id` back to 0 and
        // the loop draws again, up to eight times.
        id = static_cast<int64_t>(n % 999'999'999'999 + 1);
        if (tx.queryOne("SELECT 1 FROM parent_sessions WHERE session_id = ?", {id})) id = 0;
    }
    std::string secret = newSessionKey();
    std::string csrf = newSessionKey();
    if (id == 0 || secret.empty() || csrf.empty()) {
        return refusal(503, "unavailable", "no session could be made", false);
    }
    // This whole text is the cookie. Only its hash is stored, so it cannot be shown again later,
    // while csrf is stored as it is because data() has to send it to the page.
    const std::string key = std::to_string(id) + "." + secret;
    const int64_t life = int64_t{options_.sessionDays} * kDaySeconds;
    // A code works once: it goes in the same transaction that stores the session. If the
    // transaction is not kept, the code is still there to be tried again.
    tx.exec("DELETE FROM parent_codes WHERE account_id = ?", {account});
    tx.exec("DELETE FROM parent_sessions WHERE expires_at <= ?", {now});
    if (tx.exec("INSERT INTO parent_sessions (session_id, key_hash, csrf, account_id, "
                "created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?)",
                {id, sha256Hex(key), csrf, account, now, now + life}) != 1) {
        return refusal(503, "unavailable", "the session was not stored", false);
    }
    const bool secure = options_.secureCookies || request.header("x-forwarded-proto") == "https";
    Json::Value body(Json::objectValue);
    body["paired"] = true;
    out.reply = jsonReply(200, body);
    // The cookie lives as long as the row in the table. Max-Age is an int, which has room for
    // 24,855 days.
    out.reply.headers.emplace_back("Set-Cookie",
                                   cookieLine(kSessionCookie, key, static_cast<int>(life), secure));
    // The pairing token has done its work; from here on the forms carry the session's own csrf.
    out.reply.headers.emplace_back("Set-Cookie", cookieLine(kPreCookie, "", 0, secure));
    out.keep = true;
    out.logLine = "parent corner paired a browser at " + request.client + " with account " +
                  std::to_string(account);
    return out;
}

// Carries out the three kinds of change. Session and token are checked first for all of them, then
// the branch does its statements, and one test at the end decides whether they are kept. Every
// refusal leaves `keep` off, which undoes statements that had already run.
ParentCorner::Outcome ParentCorner::change(Transaction& tx, const WebRequest& request,
                                           const std::map<std::string, std::string>& form,
                                           int64_t now) {
    Outcome out;
    auto refusal = [&](int status, const char* what, const std::string& why) {
        out.reply = errorReply(status, what);
        out.logLine = "parent corner refused " + request.client + ": " + why;
        return out;
    };
    std::string why;
    std::optional<Session> s = session(tx, request, now, why);
    if (!s) return refusal(401, "not paired", why);
    auto token = form.find("csrf");
    if (token == form.end() || token->second.empty()) {
        return refusal(403, "forbidden", "a change without its token");
    }
    if (!sameText(token->second, s->csrf)) return refusal(403, "forbidden", "a stale token");
    // A missing field reads as empty. For the two clock times that means "not set", while
    // smallInt() refuses it, so the minutes and the offset must be sent.
    auto field = [&form](const char* name) {
        auto found = form.find(name);
        return found == form.end() ? std::string() : found->second;
    };
    const bool secure = options_.secureCookies || request.header("x-forwarded-proto") == "https";
    Json::Value body(Json::objectValue);
    body["ok"] = true;

    if (request.path == "/parent/settings") {
        rules::PlayLimits limits;
        std::optional<int> minutes = smallInt(field("minutes"), 0, rules::kMostDailyMinutes);
        std::optional<int> from = clockMinutes(field("quiet_from"));
        std::optional<int> to = clockMinutes(field("quiet_to"));
        // The range of real time zones in minutes, from UTC-12 (-720) to UTC+14 (840).
        std::optional<int> offset = smallInt(field("utc_offset"), -720, 840);
        if (!minutes || !from || !to || !offset)
            return refusal(400, "bad settings", "bad settings");
        limits.dailyMinutes = *minutes;
        limits.quietFrom = *from;
        limits.quietTo = *to;
        limits.utcOffsetMinutes = *offset;
        // Quiet time needs both ends or neither. With "21:00" and "", the values are 1260 and -1,
        // and the form is refused.
        if ((*from < 0) != (*to < 0) || !rules::validLimits(limits)) {
            return refusal(400, "bad settings", "bad settings");
        }
        if (!rules::savePlayLimits(tx, s->accountId, limits)) {
            return refusal(503, "unavailable", "the settings were not stored");
        }
    } else if (request.path == "/parent/signout") {
        // With all=1 every browser paired with the account is signed out, otherwise only this one.
        if (field("all") == "1") {
            tx.exec("DELETE FROM parent_sessions WHERE account_id = ?", {s->accountId});
        } else {
            tx.exec("DELETE FROM parent_sessions WHERE session_id = ?", {s->id});
        }
        out.reply.headers.emplace_back("Set-Cookie", cookieLine(kSessionCookie, "", 0, secure));
    } else {
        // This branch deletes, and it is reached by any path that is not one of the two above. A
        // new path allowed in handle() needs its own branch before this one, or it would land
        // here.
        std::optional<Row> role =
            tx.queryOne("SELECT role_id, nickname FROM roles WHERE account_id = ?", {s->accountId});
        if (!role) return refusal(404, "no child", "a deletion with no role");
        // The parent must type the nickname exactly; case and spaces count.
        if (field("confirm") != role->getText(size_t{1})) {
            return refusal(400, "not confirmed", "a deletion not confirmed");
        }
        const int64_t roleId = role->getInt(size_t{0});
        // The role's records go first and the role last, so no step leaves records of a role that
        // is gone. It is all one transaction, so a failure halfway deletes nothing.
        for (const RoleTable& table : kRoleTables) {
            tx.exec(std::string("DELETE FROM ") + table.name + " WHERE role_id = ?", {roleId});
        }
        tx.exec("DELETE FROM roles WHERE role_id = ?", {roleId});
        // These belong to the account and not to the role. Removing the sessions signs out every
        // paired browser, this one included, and a code not yet used stops working. The account's
        // own row stays.
        for (const char* table : {"parent_codes", "parent_settings", "parent_sessions"}) {
            tx.exec(std::string("DELETE FROM ") + table + " WHERE account_id = ?", {s->accountId});
        }
        out.reply.headers.emplace_back("Set-Cookie", cookieLine(kSessionCookie, "", 0, secure));
        out.logLine = "parent corner deleted the role of account " + std::to_string(s->accountId);
    }
    // The results of the deletions are not looked at one by one; this catches a failure in any of
    // them. The refusal also replaces a log line that already speaks of a deletion.
    if (tx.failed()) return refusal(503, "unavailable", "a statement failed");
    HttpReply reply = jsonReply(200, body);
    // The branches put their Set-Cookie lines into out.reply, which is about to be replaced, so
    // they are carried over first.
    reply.headers = std::move(out.reply.headers);
    out.reply = std::move(reply);
    out.keep = true;
    return out;
}

// Builds the one JSON document the page draws itself from. Parts are computed in an order that
// later parts rely on: the limits give the offset for the daily chart, and listing the chapters
// collects the names the purchases need.
ParentCorner::Outcome ParentCorner::data(Transaction& tx, const Session& s, int64_t now) {
    Outcome out;
    Json::Value body(Json::objectValue);
    body["paired"] = true;
    body["csrf"] = s.csrf;
    rules::PlayLimits limits = rules::playLimits(tx, s.accountId);
    Json::Value& settings = body["settings"];
    settings["dailyMinutes"] = limits.dailyMinutes;
    settings["quietFrom"] = limits.quietFrom;
    settings["quietTo"] = limits.quietTo;
    settings["utcOffsetMinutes"] = limits.utcOffsetMinutes;

    std::optional<Row> role = tx.queryOne(
        "SELECT role_id, nickname, sex, level, exp, exp_max, kaixinzhi, kaixinzhi_max, "
        "kaixin_at, fruit, zuonao, younao, shuli, wenyi, jiaoliu, jiyi, shiziliang FROM roles "
        "WHERE account_id = ?",
        {s.accountId});
    // A paired account without a role is a normal case: the page gets the settings and a null
    // child, and the parts that need a role are left out.
    if (!role) {
        body["child"] = Json::Value(Json::nullValue);
        out.reply = jsonReply(200, body);
        return out;
    }
    const int64_t roleId = role->getInt(size_t{0});
    Json::Value& child = body["child"];
    child["nickname"] = role->getText(size_t{1});
    child["sex"] = static_cast<Json::Int64>(role->getInt(size_t{2}));
    static const char* const kNumbers[] = {"level", "exp", "expMax", "happiness", "happinessMax"};
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        // Columns 3 to 7 of the SELECT, in the order of kNumbers; changing one list means changing
        // the other. The stored happiness set here is replaced a few lines below.
        child[kNumbers[i]] = static_cast<Json::Int64>(role->getInt(3 + i));
    }
    // Happiness as the game will see it: the refills earned since the role's clock.
    const int64_t refill = std::max(1, config_.serverInt("kaixinRefillSeconds", 600));
    // A clock that lies ahead of `now` counts as no time passed, so happiness is never lowered by
    // it.
    const int64_t since = std::max<int64_t>(0, now - role->getInt(size_t{8}));
    // One point per full refill period, up to the maximum. With 40 of 100 stored, 1500 seconds
    // passed and a period of 600, this is min(100, 40 + 2) = 42. Nothing is written back to the
    // role.
    child["happiness"] = static_cast<Json::Int64>(
        std::min(role->getInt(size_t{7}), role->getInt(size_t{6}) + since / refill));
    child["fruit"] = static_cast<Json::Int64>(role->getInt(size_t{9}));
    static const char* const kAttributes[] = {"zuonao", "younao",  "shuli",
                                              "wenyi",  "jiaoliu", "jiyi"};
    for (size_t i = 0; i < std::size(kAttributes); ++i) {
        // Columns 10 to 15, again in the order of the SELECT.
        child["attributes"][kAttributes[i]] = static_cast<Json::Int64>(role->getInt(10 + i));
    }
    child["characterCount"] = static_cast<Json::Int64>(role->getInt(size_t{16}));

    // Play time by day, and today against the limit.
    std::vector<int64_t> seconds =
        rules::playSecondsByDay(tx, roleId, now, limits.utcOffsetMinutes, kChartDays);
    const int64_t today = rules::localDay(now, limits.utcOffsetMinutes);
    Json::Value& days = body["days"];
    days = Json::Value(Json::arrayValue);
    for (int i = 0; i < kChartDays; ++i) {
        Json::Value day(Json::objectValue);
        // The oldest day comes first and the last is today: with 14 days, i = 0 is today - 13 and
        // i = 13 is today. `seconds` must run in the same order, which is also why its last entry
        // serves as today's play time below.
        day["date"] = civilDate(today - kChartDays + 1 + i);
        // Whole minutes, rounded down: 119 seconds show as 1.
        day["minutes"] = static_cast<Json::Int64>(seconds[static_cast<size_t>(i)] / 60);
        days.append(day);
    }
    rules::PlayTimeState state = rules::playTimeState(tx, s.accountId, roleId, now);
    body["today"]["minutes"] = static_cast<Json::Int64>(seconds.back() / 60);
    body["today"]["limit"] = limits.dailyMinutes;
    body["today"]["closed"] = state.reason;

    // The characters of the five chapters, their states and the shaky ones.
    std::map<int64_t, int64_t> states;
    for (const Row& row :
         tx.query("SELECT char_id, state FROM role_characters WHERE role_id = ?", {roleId})) {
        states[row.getInt(size_t{0})] = row.getInt(size_t{1});
    }
    std::map<int, int> shaky;
    for (const rules::Shaky& sh : rules::shakyCharacters(tx, config_, roleId, now)) {
        shaky[sh.charId] = sh.percent;
    }
    // The reviews falling due on each of the next seven days, today (with the overdue) first.
    Json::Value& reviews = body["reviews"];
    reviews = Json::Value(Json::arrayValue);
    const std::array<int, 7> week = rules::weekForecast(tx, roleId, now);
    for (size_t i = 0; i < week.size(); ++i) {
        Json::Value day(Json::objectValue);
        // Counts UTC days from `now`, whereas the play-time chart above shifts its days by the
        // parent's offset.
        day["date"] = civilDate(now / 86400 + static_cast<int64_t>(i));
        day["count"] = week[i];
        reviews.append(day);
    }
    // Filled while the chapters are listed and read again for the purchases, so the chapters have
    // to come first.
    std::map<int64_t, std::string> names;
    Json::Value& chapters = body["chapters"];
    chapters = Json::Value(Json::arrayValue);
    for (int chapter = 1; chapter <= rules::kRegions; ++chapter) {
        Json::Value list(Json::arrayValue);
        for (int k = 1; k <= 10; ++k) {
            // The third argument runs on across the chapters, ten for each: chapter 1 asks for
            // 1001 to 1010, chapter 2 for 1011 to 1020, so chapter 2 with k = 3 is 1013.
            for (const rules::Word& w :
                 rules::wordList(config_, chapter, 1000 + 10 * (chapter - 1) + k)) {
                names[w.id] = w.name;
                Json::Value c(Json::objectValue);
                c["id"] = w.id;
                c["c"] = w.name;
                auto st = states.find(w.id);
                // A character without a row for this role is reported as state 0. The key "shaky"
                // appears only for characters that are on that list.
                c["s"] = static_cast<Json::Int64>(st == states.end() ? 0 : st->second);
                if (auto sh = shaky.find(w.id); sh != shaky.end()) c["shaky"] = sh->second;
                list.append(c);
            }
        }
        chapters.append(list);
    }

    // The drills' scores over the last ninety days, by drill.
    std::map<int64_t, Json::Value> drills;
    for (const Row& row : tx.query("SELECT game, settled_at, score FROM plays WHERE role_id = ?1 "
                                   "AND started_at >= ?2 AND kind = 2 AND state = 1 AND score "
                                   "IS NOT NULL ORDER BY started_at",
                                   {roleId, now - kDrillHistorySeconds})) {
        Json::Value point(Json::arrayValue);
        point.append(static_cast<Json::Int64>(row.getInt(size_t{1})));
        point.append(static_cast<Json::Int64>(row.getInt(size_t{2})));
        // The first point of a drill creates a null value here, which append() turns into an
        // array. A point is the pair of settling time and score, and the points keep the query's
        // order by starting time.
        drills[row.getInt(size_t{0})].append(point);
    }
    Json::Value& drillList = body["drills"];
    drillList = Json::Value(Json::arrayValue);
    for (auto& [game, points] : drills) {
        Json::Value d(Json::objectValue);
        d["id"] = static_cast<Json::Int64>(game);
        d["name"] = drillName(game);
        d["points"] = std::move(points);
        drillList.append(d);
    }

    // Purchases, newest first.
    Json::Value& purchases = body["purchases"];
    purchases = Json::Value(Json::arrayValue);
    for (const Row& row : tx.query("SELECT item, detail, price, created_at FROM purchases WHERE "
                                   "role_id = ? ORDER BY purchase_id DESC LIMIT 200",
                                   {roleId})) {
        Json::Value p(Json::objectValue);
        std::string item = row.getText(size_t{0});
        int64_t detail = row.getInt(size_t{1});
        // For a character, `detail` is its id; one that is in none of the chapters listed above
        // shows with an empty name. Any item not named here falls through to the last label, so a
        // new kind of item needs a branch of its own.
        std::string what = item == std::to_string(protocol::kItemWorldChar)
                               ? "世界汉字「" + names[detail] + "」"
                           : item == std::to_string(protocol::kItemClearAll)  ? "通关道具"
                           : item == std::to_string(protocol::kItemHappiness) ? "补满开心值"
                                                                              : "加时";
        p["what"] = what;
        p["price"] = static_cast<Json::Int64>(row.getInt(size_t{2}));
        p["at"] = static_cast<Json::Int64>(row.getInt(size_t{3}));
        purchases.append(p);
    }
    out.reply = jsonReply(200, body);
    return out;
}

// Collects everything as a list of tables first and then writes that list as CSV or JSON, so both
// formats hold the same records. Session keys, tokens and pairing codes are not part of it.
ParentCorner::Outcome ParentCorner::exportData(Transaction& tx, const Session& s, int64_t,
                                               bool csv) {
    Outcome out;
    std::optional<Row> account =
        tx.queryOne("SELECT name, created_at FROM accounts WHERE account_id = ?", {s.accountId});
    std::optional<Row> role = tx.queryOne(
        std::string("SELECT ") + kRoleColumns + " FROM roles WHERE account_id = ?", {s.accountId});
    rules::PlayLimits limits = rules::playLimits(tx, s.accountId);

    struct Table {
        std::string name;
        std::vector<std::string> columns;
        std::vector<Row> rows;
    };
    std::vector<Table> tables;
    // Header and row are matched by position, so these names must follow the SELECT above. A table
    // without a row still appears, as a bare header in CSV and an empty array in JSON.
    tables.push_back({"account", {"name", "created_at"}, {}});
    if (account) tables.back().rows.push_back(*account);
    tables.push_back({"role", columnNames(kRoleColumns), {}});
    if (role) tables.back().rows.push_back(*role);
    // Without a role there is no id to ask for, so the record tables are left out altogether.
    if (role) {
        for (const RoleTable& t : kRoleTables) {
            tables.push_back({t.name, columnNames(t.columns),
                              tx.query(std::string("SELECT ") + t.columns + " FROM " + t.name +
                                           " WHERE role_id = ? ORDER BY 1",
                                       {role->getInt(size_t{0})})});
        }
    }
    if (csv) {
        // One section per table: its name, its header, its rows, a blank line.
        std::string text;
        for (const Table& t : tables) {
            text += "table," + t.name + "\r\n";
            for (size_t i = 0; i < t.columns.size(); ++i) text += (i ? "," : "") + t.columns[i];
            text += "\r\n";
            for (const Row& row : t.rows) {
                for (size_t i = 0; i < t.columns.size(); ++i) {
                    text += (i ? "," : "") + csvCell(row.at(i));
                }
                text += "\r\n";
            }
            text += "\r\n";
        }
        // The settings come from playLimits() as a struct and not as a row, so this section is
        // written by hand, and its names must match those in the JSON branch. A quiet time that is
        // not set shows as -1.
        text +=
            "table,parent_settings\r\ndaily_minutes,quiet_from,quiet_to,utc_offset_minutes\r\n" +
            std::to_string(limits.dailyMinutes) + "," + std::to_string(limits.quietFrom) + "," +
            std::to_string(limits.quietTo) + "," + std::to_string(limits.utcOffsetMinutes) + "\r\n";
        out.reply.contentType = "text/csv; charset=utf-8";
        out.reply.body = std::move(text);
    } else {
        Json::Value body(Json::objectValue);
        for (const Table& t : tables) {
            Json::Value rows(Json::arrayValue);
            for (const Row& row : t.rows) {
                Json::Value object(Json::objectValue);
                for (size_t i = 0; i < t.columns.size(); ++i)
                    object[t.columns[i]] = valueOf(row.at(i));
                rows.append(object);
            }
            body[t.name] = rows;
        }
        Json::Value& settings = body["parent_settings"];
        settings["daily_minutes"] = limits.dailyMinutes;
        settings["quiet_from"] = limits.quietFrom;
        settings["quiet_to"] = limits.quietTo;
        settings["utc_offset_minutes"] = limits.utcOffsetMinutes;
        out.reply = jsonReply(200, body);
    }
    // Makes the browser save the reply as a file, sprout-child.csv or sprout-child.json, instead
    // of showing it.
    out.reply.headers.emplace_back(
        "Content-Disposition",
        std::string("attachment; filename=\"sprout-child.") + (csv ? "csv" : "json") + "\"");
    return out;
}

}  // namespace server
