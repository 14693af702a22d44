// Checkpoint start (2100) and settlement (2101).
#include <algorithm>

#include "Config.h"
#include "Handlers.h"
#include "Roles.h"
#include "db/Database.h"
#include "rules/Characters.h"
#include "rules/Memory.h"
#include "rules/PlayTime.h"
#include "rules/Plays.h"
#include "rules/Progress.h"
#include "rules/Review.h"
#include "rules/Rules.h"
#include "rules/RulesConfig.h"

namespace server::rules {

namespace {

// Handles the two ends of a checkpoint play: the start charges happiness and records an open play,
// and the settlement finds that play, checks the reported result against the level and the clock,
// and closes it. A win then pays out experience, fruit and characters, and records the characters
// as review answers. Both handlers resolve the checkpoint through checkpointOf and work through
// ctx.tx, and a settlement is refused unless a play of the same role and checkpoint is open.
constexpr int kHappinessMaxCap = 30;

int chapterOf(int checkpointId) {
    // Ten checkpoints to a chapter: 1001 to 1010 give 1, and 1011 gives 2. Ids must be above 1000,
    // since the division rounds toward zero and would put 1000 in chapter 1 as well.
    return (checkpointId - 1001) / 10 + 1;
}

// The checkpoint of "p2" with everything needed to play it.
struct Checkpoint {
    CheckpointRow row;
    LevelRow level;
    std::vector<Word> words;
};

// Empty when the id is malformed or not above 1000, or when the checkpoint's row or the level its
// battleKey names is missing; callers answer all of these with the same refusal.
std::optional<Checkpoint> checkpointOf(RequestContext& ctx) {
    std::optional<int> id = numberAfter(ctx.member("p2"), "ZGK");
    if (!id || *id <= 1000) return std::nullopt;
    std::optional<CheckpointRow> row = checkpointRow(ctx.config, *id);
    if (!row) return std::nullopt;
    std::optional<LevelRow> level = levelRow(ctx.config, row->battleKey);
    if (!level) return std::nullopt;
    return Checkpoint{*row, *level, wordList(ctx.config, chapterOf(*id), *id)};
}

std::string join(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) {
        if (!out.empty()) out += ',';
        out += std::to_string(id);
    }
    return out;
}

// The shown characters of a won play ("p6"): ids of the checkpoint's word list, each once.
std::optional<std::vector<int>> shownCharacters(const std::string& text,
                                                const std::vector<Word>& words) {
    std::vector<int> ids;
    // An empty text is a valid win with no characters shown, unlike an empty optional, which means
    // a bad item. One bad or unknown item refuses the whole list; items 12, 12 and 15 give {12,
    // 15}.
    if (text.empty()) return ids;
    for (const std::string& item : splitItems(text)) {
        std::optional<long long> id = exactInt(item);
        if (!id) return std::nullopt;
        bool known =
            std::any_of(words.begin(), words.end(), [&](const Word& w) { return w.id == *id; });
        if (!known) return std::nullopt;
        if (std::find(ids.begin(), ids.end(), *id) == ids.end())
            ids.push_back(static_cast<int>(*id));
    }
    return ids;
}

}  // namespace

// All checks of the checkpoint and the role come before the first write, so a closed or locked
// checkpoint costs no happiness.
Json::Value startCheckpoint(RequestContext& ctx) {
    std::optional<Checkpoint> cp = checkpointOf(ctx);
    if (!cp) return ctx.refuse("no such checkpoint");
    if (std::optional<Json::Value> closed = refusalWhenClosed(ctx)) return *closed;
    std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, ctx.roleId, ctx.now);
    if (!role) return ctx.refuse("no role");
    std::optional<ChapterEntry> entry = chapterEntry(ctx.config, chapterOf(cp->row.id));
    if (!checkpointOpen(*role, cp->row, entry)) return ctx.refuse("checkpoint not open");
    if (!spendHappiness(ctx.tx, ctx.config, ctx.roleId, cp->row.cost, ctx.now)) {
        return ctx.refuse("too little happiness");
    }
    if (!startPlay(ctx.tx, ctx.roleId, PlayKind::Checkpoint, cp->row.id, ctx.now)) {
        return ctx.refuse("play not recorded");
    }
    // The chapter's characters due for review, for the play to prefer as its rewards.
    int chapter = chapterOf(cp->row.id);
    // With N characters per region, chapter 2 covers N + 1 to 2N. A chapter beyond kRegions has no
    // such range and gets an empty list.
    int first = (chapter - 1) * kCharactersPerRegion + 1;
    std::vector<int> due = chapter >= 1 && chapter <= kRegions
                               ? dueToday(ctx.tx, ctx.config, ctx.roleId, ctx.now, first,
                                          first + kCharactersPerRegion - 1)
                               : std::vector<int>{};
    // The role was read before the happiness was spent, so the cost is taken off here: 20 with a
    // cost of 5 answers 15.
    return ok(ctx.code(), {{"p2", std::to_string(role->kaixinzhi - cp->row.cost)},
                           {"p3", idList(due)},
                           {"p4", minutesLeftText(ctx.tx, ctx.accountId, ctx.roleId, ctx.now)}});
}

Json::Value settleCheckpoint(RequestContext& ctx) {
    std::optional<Checkpoint> cp = checkpointOf(ctx);
    if (!cp) return ctx.refuse("no such checkpoint");
    std::optional<OpenPlay> play = openPlay(ctx.tx, ctx.roleId, PlayKind::Checkpoint, cp->row.id);
    if (!play) return ctx.refuse("no started play");

    std::string outcome = ctx.member("p3");
    if (outcome != "1" && outcome != "0") return ctx.refuse("bad outcome");
    bool won = outcome == "1";
    std::string secondsText = ctx.member("p4");
    const int limit = cp->level.seconds;
    Settlement result;
    result.won = won;
    // The time may be left out for a loss; a win without one is refused below.
    if (!secondsText.empty()) {
        std::optional<long long> seconds = exactInt(secondsText);
        if (!seconds) return ctx.refuse("bad time");
        result.seconds = static_cast<int>(*seconds);
    }
    int least = leastWinSeconds(cp->level);
    if (won) {
        // A win must take as long as the objects need to appear, on the client's clock and on
        // ours, and end before the level's limit.
        if (!result.seconds || *result.seconds < least || *result.seconds > limit + kTimeSlack ||
            ctx.now - play->startedAt < least) {
            return ctx.refuse("implausible time");
        }
    } else if (result.seconds &&
               (*result.seconds < limit || *result.seconds > limit + kTimeSlack)) {
        // A loss means the time ran out, so a reported time must lie between the limit and the
        // limit plus kTimeSlack: with a limit of 90, a loss at 40 is refused.
        return ctx.refuse("implausible time");
    }
    std::optional<std::vector<int>> shown;
    if (won) {
        shown = shownCharacters(ctx.member("p6"), cp->words);
        if (!shown) return ctx.refuse("unknown characters");
    }

    std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, ctx.roleId, ctx.now);
    if (!role) return ctx.refuse("no role");
    // Read before settlePlay takes this play's stars, so that the answer can give the earlier best
    // beside the new one.
    int bestBefore = bestStars(ctx.tx, ctx.roleId, cp->row.id);
    if (won) result.stars = starsFor(*result.seconds, limit);
    // Closing the play comes before any reward, so a play that was already settled pays nothing a
    // second time.
    if (!settlePlay(ctx.tx, play->id, result, ctx.now)) return ctx.refuse("play already settled");
    if (!won) return ok(ctx.code(), {{"p3", "0"}, {"p4", roleUpdateList(*role)}});

    // checkPointId is the furthest checkpoint won: at 1005, a win of 1006 is a first clear and one
    // of 1003 a repeat. MAX in the update keeps a repeat from moving it back.
    bool firstClear = cp->row.id > role->checkPointId;
    int expGain = winExperience(result.stars, firstClear);
    int fruitGain = winFruit(result.stars, firstClear);
    Growth growth = addExperience(role->level, role->exp, role->expMax, expGain);
    // Conditional on the values read, so a concurrent change makes this settlement fail whole.
    if (ctx.tx.exec(
            "UPDATE roles SET level = ?1, exp = ?2, exp_max = ?3, fruit = fruit + ?4, "
            "check_point_id = MAX(check_point_id, ?5), "
            "kaixinzhi_max = MAX(kaixinzhi_max, MIN(?6, kaixinzhi_max + ?7)) "
            "WHERE role_id = ?8 AND level = ?9 AND exp = ?10",
            {int64_t{growth.level}, int64_t{growth.exp}, int64_t{growth.expMax}, int64_t{fruitGain},
             int64_t{cp->row.id}, int64_t{kHappinessMaxCap}, int64_t{growth.levelsGained},
             ctx.roleId, int64_t{role->level}, int64_t{role->exp}}) != 1) {
        return ctx.refuse("role changed meanwhile");
    }
    // Comes after the update, which has stored the raised maximum by then.
    if (growth.levelsGained > 0) fillHappiness(ctx.tx, ctx.roleId, ctx.now);
    int newChars = 0;
    std::vector<Answer> answers;
    // `shown` is always set here, as lost plays have returned already. Its ids are unique, so a
    // character sent twice counts once and is answered once.
    for (int id : *shown) {
        newChars += raiseCharacter(ctx.tx, ctx.roleId, id, kOwned) ? 1 : 0;
        // Caught in play and kept: the character was recognised.
        answers.push_back(Answer{id, Answer::Kind::FirstTry, 0});
    }
    if (!recordAnswers(ctx.tx, ctx.config, ctx.roleId, answers, ctx.now)) {
        return ctx.refuse("reviews not recorded");
    }

    // Loaded again so that the answer carries the level, fruit and happiness after the rewards.
    std::optional<RoleRecord> after = loadRole(ctx.tx, ctx.config, ctx.roleId, ctx.now);
    if (!after) return ctx.refuse("no role");
    std::string rewards = std::to_string(expGain) + "," + std::to_string(fruitGain) + "," +
                          std::to_string(newChars) + "," + (firstClear ? "1" : "0");
    // Winning 1003 in 42 of 60 seconds with target 8, level 5, two stars and an earlier best of
    // three gives "ZGK1003,1,42,60,8,5,2,3", then the battleKey and the new best, 3.
    std::string details = "ZGK" + std::to_string(cp->row.id) + ",1," +
                          std::to_string(*result.seconds) + "," + std::to_string(limit) + "," +
                          std::to_string(cp->level.target) + "," + std::to_string(after->level) +
                          "," + std::to_string(result.stars) + "," + std::to_string(bestBefore) +
                          "," + cp->row.battleKey + "," +
                          std::to_string(std::max(bestBefore, result.stars));
    // Count, semicolon, ids: "2;12,15", or "0;" when none were shown.
    std::string learned = std::to_string(shown->size()) + ";" + join(*shown);
    // p8 is counted after recordAnswers, so it takes in the reviews of this play; it covers the
    // whole role, not just the chapter as at the start.
    return ok(ctx.code(),
              {{"p3", "1"},
               {"p4", roleUpdateList(*after)},
               {"p5", rewards},
               {"p6", details},
               {"p7", learned},
               {"p8", std::to_string(dueTodayCount(ctx.tx, ctx.config, ctx.roleId, ctx.now))}});
}

}  // namespace server::rules
