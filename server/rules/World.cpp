// The world: entering a region (2120), its characters' states (2052) and a finished jigsaw
// (2121).
#include <algorithm>

#include "Config.h"
#include "Handlers.h"
#include "Roles.h"
#include "db/Database.h"
#include "rules/Characters.h"
#include "rules/Memory.h"
#include "rules/Progress.h"
#include "rules/Review.h"
#include "rules/Rules.h"
#include "rules/RulesConfig.h"

namespace server::rules {

namespace {

// Region index from "pt1001" … "pt1005" or "DGK1001" … "DGK1005".
std::optional<int> regionOf(const std::string& text, const char* prefix) {
    // The result is used by callers as a zero-based region index with no further check, so the
    // range test here is what bounds it: "pt1003" gives 2, while 1000 and 1001 + kRegions both
    // give nullopt, as does text without a number.
    std::optional<int> n = numberAfter(text, prefix);
    if (!n || *n < 1001 || *n >= 1001 + kRegions) return std::nullopt;
    return *n - 1001;
}

// Both comparisons are strict. The level must be above the region's own, not equal to it, and the
// checkpoint must be past the last one of the matching chapter: region 0 needs 1010 or more,
// region 2 needs 1030 or more.
bool regionOpen(const RoleRecord& role, const RegionConfig& region, int index) {
    return role.level > region.level && role.checkPointId > 1009 + 10 * index;
}

// One role's row in world_regions. Sets are completed in order, so setsDone is also the index of
// the next one to give. currentSet is the checkpointId of the set handed out by enterRegion, with
// 0 meaning that none is waiting to be finished.
struct RegionState {
    int setsDone = 0;
    int reviews = 0;
    int currentSet = 0;
};

// The first call for a role and region creates the row, so the later UPDATEs in enterRegion and
// finishJigsaw have something to change. On a conflict the insert does nothing, which leaves
// earlier counts alone.
RegionState regionState(Transaction& tx, int64_t roleId, int region) {
    tx.exec(
        "INSERT INTO world_regions (role_id, region) VALUES (?1, ?2) "
        "ON CONFLICT (role_id, region) DO NOTHING",
        {roleId, int64_t{region}});
    std::optional<Row> row = tx.queryOne(
        "SELECT sets_done, reviews, current_set FROM world_regions "
        "WHERE role_id = ?1 AND region = ?2",
        {roleId, int64_t{region}});
    if (!row) return {};
    return RegionState{static_cast<int>(row->getInt("sets_done")),
                       static_cast<int>(row->getInt("reviews")),
                       static_cast<int>(row->getInt("current_set"))};
}

// An open region of "p2" with its word sets.
struct Region {
    int index = 0;
    RoleRecord role;
    std::vector<WordSet> sets;
};

// The gate shared by enterRegion and finishJigsaw. Every nullopt return fills `why` first, because
// the callers pass it straight to ctx.refuse. The loaded role travels with the result, which
// spares finishJigsaw a second load for the puzzle progress.
std::optional<Region> openRegion(RequestContext& ctx, std::string& why) {
    std::optional<int> index = regionOf(ctx.member("p2"), "pt");
    std::optional<RegionConfig> config = index ? regionConfig(ctx.config, *index) : std::nullopt;
    if (!config) {
        why = "no such region";
        return std::nullopt;
    }
    std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, ctx.roleId, ctx.now);
    if (!role || !regionOpen(*role, *config, *index)) {
        why = "region not open";
        return std::nullopt;
    }
    std::vector<WordSet> sets = regionSets(ctx.config, *index);
    // At least one set is a precondition of enterRegion: with none it would fall into the review
    // branch and take a remainder by zero.
    if (sets.empty()) {
        why = "region has no words";
        return std::nullopt;
    }
    return Region{*index, *role, std::move(sets)};
}

}  // namespace

Json::Value enterRegion(RequestContext& ctx) {
    std::string why;
    std::optional<Region> region = openRegion(ctx, why);
    if (!region) return ctx.refuse(why);
    RegionState state = regionState(ctx.tx, ctx.roleId, region->index);
    int count = static_cast<int>(region->sets.size());
    std::string layout;
    const WordSet* set = nullptr;
    // setsDone is used as an index below, so this bound also protects the access: with 10 sets, 9
    // still gives the last set and 10 moves on to review.
    if (state.setsDone < count) {
        // Stage 0: the jigsaw of the first set not yet completed.
        set = &region->sets[static_cast<size_t>(state.setsDone)];
        layout = "0;";
        for (size_t i = 0; i < set->words.size(); ++i) {
            layout += (i ? "," : "") + std::to_string(set->words[i].id);
        }
    } else {
        // Stage 1: every set is done; they come round in turn for review, except that the set
        // with the most characters due today comes first.
        int first = region->index * kCharactersPerRegion + 1;
        // Character ids run in consecutive blocks, one block per region, so the two bounds limit
        // the due list to this region's characters.
        std::vector<int> due = dueToday(ctx.tx, ctx.config, ctx.roleId, ctx.now, first,
                                        first + kCharactersPerRegion - 1);
        // Each finished review moves the starting place one set on, wrapping at the end: with 10
        // sets, 23 reviews start at index 3.
        const size_t inTurn = static_cast<size_t>(state.reviews % count);
        size_t pick = inTurn;
        size_t mostDue = 0;
        // The scan begins at the set whose turn it is and wraps round. As only a strictly larger
        // count replaces the pick, a tie goes to the set met first, and with nothing due the set
        // in turn stands. With due counts 1, 3, 0, 3 and inTurn 2, the visits go 2, 3, 0, 1 and
        // index 3 wins.
        for (size_t k = 0; k < region->sets.size(); ++k) {
            size_t turn = (inTurn + k) % region->sets.size();
            size_t n = 0;
            for (const Word& w : region->sets[turn].words) {
                n += std::count(due.begin(), due.end(), w.id) > 0 ? 1 : 0;
            }
            if (n > mostDue) {
                mostDue = n;
                pick = turn;
            }
        }
        set = &region->sets[pick];
        layout = "1;ZGK" + std::to_string(set->checkpointId) + ",";
    }
    // finishJigsaw accepts only the set recorded here. Entering again replaces the record; before
    // the first round is complete it gives the same set, since setsDone has not moved.
    ctx.tx.exec("UPDATE world_regions SET current_set = ?1 WHERE role_id = ?2 AND region = ?3",
                {int64_t{set->checkpointId}, ctx.roleId, int64_t{region->index}});
    return ok(ctx.code(), {{"p4", layout}});
}

// Here the region is named with "DGK" and not the "pt" that openRegion reads, so "DGK1002" and
// "pt1002" both mean index 1.
Json::Value regionCharacters(RequestContext& ctx) {
    std::optional<int> index = regionOf(ctx.member("p2"), "DGK");
    if (!index) return ctx.refuse("no such region");
    return ok(ctx.code(), {{"p4", regionStates(ctx.tx, ctx.roleId, *index)}});
}

Json::Value finishJigsaw(RequestContext& ctx) {
    std::string why;
    std::optional<Region> region = openRegion(ctx, why);
    if (!region) return ctx.refuse(why);
    RegionState state = regionState(ctx.tx, ctx.roleId, region->index);
    // The set is looked up from the stored state, not from the request. A stored id that no
    // configured set carries ends in the same refusal as 0.
    auto set = std::find_if(region->sets.begin(), region->sets.end(),
                            [&](const WordSet& s) { return s.checkpointId == state.currentSet; });
    if (state.currentSet == 0 || set == region->sets.end()) return ctx.refuse("no jigsaw given");
    int count = static_cast<int>(region->sets.size());
    // It is a first completion only when the set given is the next one undone; a finish counts as
    // a review otherwise. The bound comes first so that setsDone never indexes past the last set.
    bool firstTime =
        state.setsDone < count &&
        region->sets[static_cast<size_t>(state.setsDone)].checkpointId == state.currentSet;
    if (!firstTime) {
        // In review the pieces of characters not owned cannot be placed.
        for (const Word& w : set->words) {
            if (characterState(ctx.tx, ctx.roleId, w.id) < kOwned) {
                return ctx.refuse("characters not owned");
            }
        }
    }
    // "p4": how each tile went; answers about characters outside the set are ignored.
    std::optional<std::vector<Answer>> answers = answersOf(ctx.member("p4"));
    if (!answers) return ctx.refuse("bad answers");
    answers->erase(std::remove_if(answers->begin(), answers->end(),
                                  [&](const Answer& a) {
                                      return std::none_of(
                                          set->words.begin(), set->words.end(),
                                          [&](const Word& w) { return w.id == a.charId; });
                                  }),
                   answers->end());
    // The whole set is raised, including characters that "p4" does not mention.
    for (const Word& w : set->words) raiseCharacter(ctx.tx, ctx.roleId, w.id, kLearned);
    if (!recordAnswers(ctx.tx, ctx.config, ctx.roleId, *answers, ctx.now)) {
        return ctx.refuse("reviews not recorded");
    }
    // Exactly one of the two counters grows. Matching current_set in the WHERE and clearing it in
    // the same statement lets one handed-out set be counted once; a count other than 1 means the
    // row no longer holds that set.
    if (ctx.tx.exec("UPDATE world_regions SET sets_done = sets_done + ?1, reviews = reviews + ?2, "
                    "current_set = 0 WHERE role_id = ?3 AND region = ?4 AND current_set = ?5",
                    {int64_t{firstTime ? 1 : 0}, int64_t{firstTime ? 0 : 1}, ctx.roleId,
                     int64_t{region->index}, int64_t{state.currentSet}}) != 1) {
        return ctx.refuse("jigsaw already finished");
    }
    // Counted after the raise above, so the characters of this set are included in the number
    // stored and sent.
    int learned = learnedCount(ctx.tx, ctx.roleId);
    std::string code = "pt" + std::to_string(1001 + region->index);
    // Finishing region index 2 offers "pt1003", which replaces the stored code only if it lies
    // beyond it. Reviewing an earlier region therefore keeps the later progress.
    std::string progress =
        puzzleCodeBeyond(code, region->role.puzzleProgress) ? code : region->role.puzzleProgress;
    ctx.tx.exec("UPDATE roles SET shiziliang = ?1, puzzle_progress = ?2 WHERE role_id = ?3",
                {int64_t{learned}, progress, ctx.roleId});
    return ok(ctx.code(),
              {{"p5", std::to_string(learned)},
               {"p6", std::to_string(dueTodayCount(ctx.tx, ctx.config, ctx.roleId, ctx.now))}});
}

}  // namespace server::rules
