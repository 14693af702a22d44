// Every reply reader on arbitrary bytes. The input is split at 0xFF bytes (a byte that neither
// UTF-8 nor GB2312 text uses); piece k goes to reader k, and the whole input is also parsed as a
// reply body whose members are handed to the readers they belong to.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "GameScene/Replies.h"
#include "protocol/Envelope.h"

namespace {

template <typename T>
struct Guarded {
    static constexpr uint64_t kGuard = 0xA5A5A5A5A5A5A5A5ull;
    uint64_t before = kGuard;
    T record{};
    uint64_t after = kGuard;
    void check() const {
        if (before != kGuard || after != kGuard) std::abort();
    }
};

template <size_t N>
void checkText(const char (&field)[N]) {
    if (strnlen(field, N) == N) std::abort();
}

struct Records {
    Guarded<RoleData> role;
    Guarded<PlayState> play;
    Guarded<PlayReward> reward;
    Guarded<PlayResult> result;
    Guarded<WorldRegion[kWorldRegionCount]> regions;

    void check() const {
        role.check();
        play.check();
        reward.check();
        result.check();
        regions.check();
        checkText(role.record.nickName);
        checkText(role.record.puzzleProgress);
        checkText(result.record.resultId);
        checkText(result.record.resultText);
        for (const auto& slot : result.record.learnedChars) checkText(slot);
        for (const WorldRegion& r : regions.record)
            for (int32_t state : r.charLearned)
                if (state < 0 || state > 2) std::abort();
    }
};

std::string nameOf(int id) {
    // Names of every length, so that the slots' cut is exercised too.
    return std::string(static_cast<size_t>(id) % 80, static_cast<char>('a' + id % 26));
}

void readAll(const std::vector<std::string_view>& pieces, Records& r) {
    auto piece = [&](size_t k) { return k < pieces.size() ? pieces[k] : std::string_view(); };
    readRoleList(piece(0), r.role.record, true);
    readRoleUpdate(piece(1), r.role.record);
    readRewardPairs(piece(2), r.play.record);
    readHappiness(piece(3), r.role.record);
    readAttributeUpdate(piece(4), r.role.record, r.play.record);
    readRewards(piece(5), r.reward.record);
    readResultDetails(piece(6), r.result.record);
    readLearnedChars(piece(7), nameOf, r.result.record, r.regions.record);
    readRegionStates(piece(8), r.regions.record[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        size_t end = input.find('\xFF', start);
        pieces.push_back(input.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    Records records;
    readAll(pieces, records);
    records.check();

    Json::Value body;
    if (parseReply(std::string(input), body)) {
        std::vector<std::string> members;
        for (const char* name : {"p3", "p4", "p4", "p5", "p6", "p5", "p6", "p7", "p4"})
            members.push_back(memberText(body, name));
        std::vector<std::string_view> views(members.begin(), members.end());
        Records fromReply;
        readAll(views, fromReply);
        fromReply.check();
        replyCode(memberText(body, "p1"));
    }
    readReply(std::string(input)).succeeded();
    return 0;
}
