// Arena drill and parent-child duel start (2110) and result (2111).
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

// The role column of attribute type 1..4.
const char* attributeColumn(int type) {
    // settleGame pastes the result into SQL text, so it must remain one of these fixed names. The
    // null pointer for other types makes it skip the update.
    switch (type) {
        case 1:
            return "shuli";
        case 2:
            return "jiyi";
        case 3:
            return "wenyi";
        case 4:
            return "jiaoliu";
        default:
            return nullptr;
    }
}

// Reads back the field whose column attributeColumn names, so the two switches must keep the same
// numbering.
int attributeValue(const RoleRecord& role, int type) {
    switch (type) {
        case 1:
            return role.shuli;
        case 2:
            return role.jiyi;
        case 3:
            return role.wenyi;
        case 4:
            return role.jiaoliu;
        default:
            return 0;
    }
}

// What makes a result of this game plausible; nothing when the game's configuration is missing.
std::optional<ScoreBounds> boundsOf(const Config& config, const GameEntry& game) {
    // Duels share one set of bounds whichever game id was asked for; other games get theirs from
    // the drill configuration of their own id.
    if (game.family == GameFamily::Duel) {
        std::optional<DuelBounds> duel = duelBounds(config);
        if (!duel) return std::nullopt;
        return duelScoreBounds(*duel);
    }
    std::optional<DrillConfig> drill = drillConfig(config, game.id);
    if (!drill) return std::nullopt;
    return drillBounds(game.id, *drill);
}

// The drills that pair a picture with its character (1002, 2002) ask and answer characters.
bool pairsCharacters(int gameId) {
    return gameId == 1002 || gameId == 2002;
}

// Due characters the child has met (owned or learned); bought ones count as met.
std::vector<int> dueMet(RequestContext& ctx) {
    std::vector<int> met;
    for (int id : dueToday(ctx.tx, ctx.config, ctx.roleId, ctx.now)) {
        if (characterState(ctx.tx, ctx.roleId, id) >= kOwned) met.push_back(id);
    }
    return met;
}

// An entry paired with its bounds: a Game from gameOf always has both, so the handlers need no
// further check of the configuration.
struct Game {
    GameEntry entry;
    ScoreBounds bounds;
};

std::optional<Game> gameOf(RequestContext& ctx) {
    std::optional<long long> id = exactInt(ctx.member("p2"));
    // The range is tested on the wide value, so the cast to int below cannot change the number.
    if (!id || *id <= 0 || *id > 99999) return std::nullopt;
    std::optional<GameEntry> entry = gameEntry(ctx.config, static_cast<int>(*id));
    if (!entry) return std::nullopt;
    std::optional<ScoreBounds> bounds = boundsOf(ctx.config, *entry);
    if (!bounds) return std::nullopt;
    return Game{*entry, *bounds};
}

}  // namespace

Json::Value startGame(RequestContext& ctx) {
    std::optional<Game> game = gameOf(ctx);
    if (!game) return ctx.refuse("no such game");
    if (std::optional<Json::Value> closed = refusalWhenClosed(ctx)) return *closed;
    std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, ctx.roleId, ctx.now);
    if (!role) return ctx.refuse("no role");
    if (role->level < game->entry.needLevel || role->shiziliang < game->entry.needChars) {
        return ctx.refuse("game not open");
    }
    if (!spendHappiness(ctx.tx, ctx.config, ctx.roleId, game->entry.price, ctx.now)) {
        return ctx.refuse("too little happiness");
    }
    if (!startPlay(ctx.tx, ctx.roleId, PlayKind::Game, game->entry.id, ctx.now)) {
        return ctx.refuse("play not recorded");
    }
    std::vector<int> due = pairsCharacters(game->entry.id) ? dueMet(ctx) : std::vector<int>{};
    return ok(ctx.code(), {{"p2", std::to_string(role->kaixinzhi - game->entry.price)},
                           {"p3", idList(due)},
                           {"p4", minutesLeftText(ctx.tx, ctx.accountId, ctx.roleId, ctx.now)}});
}

Json::Value settleGame(RequestContext& ctx) {
    std::optional<Game> game = gameOf(ctx);
    if (!game) return ctx.refuse("no such game");
    std::optional<OpenPlay> play = openPlay(ctx.tx, ctx.roleId, PlayKind::Game, game->entry.id);
    if (!play) return ctx.refuse("no started play");

    std::vector<std::string> result = splitItems(ctx.member("p3"));
    std::optional<long long> score =
        result.size() == 2 && result[0] == "1" ? exactInt(result[1]) : std::nullopt;
    if (!score) return ctx.refuse("bad result");
    if (*score < game->bounds.lowest || *score > game->bounds.highest ||
        ctx.now - play->startedAt < game->bounds.leastSeconds) {
        return ctx.refuse("implausible result");
    }

    // "p4": the answers of a picture and character drill, each one a review of its character.
    std::optional<std::vector<Answer>> answers = answersOf(ctx.member("p4"));
    if (!answers) return ctx.refuse("bad answers");
    if (!pairsCharacters(game->entry.id)) answers->clear();
    answers->erase(std::remove_if(answers->begin(), answers->end(),
                                  [&](const Answer& a) {
                                      return !validCharacter(a.charId) ||
                                             characterState(ctx.tx, ctx.roleId, a.charId) < kOwned;
                                  }),
                   answers->end());
    if (!recordAnswers(ctx.tx, ctx.config, ctx.roleId, *answers, ctx.now)) {
        return ctx.refuse("reviews not recorded");
    }

    GameRecord before = gameRecord(ctx.tx, ctx.roleId, game->entry.id);
    Settlement settlement;
    settlement.won = *score > 0;
    settlement.score = *score;
    if (!settlePlay(ctx.tx, play->id, settlement, ctx.now)) {
        return ctx.refuse("play already settled");
    }
    int type = attributeOf(game->entry.id);
    int rise = attributeRise(*score, before.best);
    if (const char* column = attributeColumn(type); column && rise > 0) {
        ctx.tx.exec(std::string("UPDATE roles SET ") + column + " = MIN(?1, " + column +
                        " + ?2) WHERE role_id = ?3",
                    {int64_t{kMaxAttribute}, int64_t{rise}, ctx.roleId});
    }
    std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, ctx.roleId, ctx.now);
    if (!role) return ctx.refuse("no role");

    int64_t best = before.best ? std::max<int64_t>(*before.best, *score) : *score;
    std::string rewards = "1," + std::to_string(*score) + ",2," + std::to_string(before.plays + 1) +
                          ",4," + std::to_string(best);
    std::string attribute =
        type > 0 ? std::to_string(type) + "," + std::to_string(attributeValue(*role, type)) : "";
    return ok(ctx.code(),
              {{"p4", rewards},
               {"p5", std::to_string(role->kaixinzhi) + ","},
               {"p6", attribute},
               {"p7", std::to_string(dueTodayCount(ctx.tx, ctx.config, ctx.roleId, ctx.now))}});
}

}  // namespace server::rules
