// Spaced review: the characters due today (2130) and the memory report for a parent (2131).
#include "rules/Review.h"

#include <algorithm>

#include "Config.h"
#include "Handlers.h"
#include "db/Database.h"
#include "rules/Characters.h"
#include "rules/Memory.h"
#include "rules/Rules.h"

namespace server::rules {

std::string idList(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += std::to_string(id) + ',';
    return out;
}

std::optional<std::vector<Answer>> answersOf(const std::string& text) {
    std::optional<std::vector<protocol::CharacterAnswer>> read = protocol::readAnswers(text);
    if (!read) return std::nullopt;
    std::vector<Answer> out;
    out.reserve(read->size());
    for (const protocol::CharacterAnswer& a : *read) {
        Answer::Kind kind = Answer::Kind::FirstTry;
        switch (a.kind) {
            case protocol::AnswerKind::FirstTry:
                kind = Answer::Kind::FirstTry;
                break;
            case protocol::AnswerKind::AfterMiss:
                kind = Answer::Kind::AfterMiss;
                break;
            case protocol::AnswerKind::Wrong:
                kind = Answer::Kind::Wrong;
                break;
            case protocol::AnswerKind::Bought:
                kind = Answer::Kind::Bought;
                break;
        }
        out.push_back(Answer{a.charId, kind, a.millis});
    }
    return out;
}

// "p2" "" for every character, or "DGK1001".."DGK1005" for one region's. Reply "p2" the number
// due today (after the day's limit), "p3" their ids, the least likely recalled first.
Json::Value dueCharacters(RequestContext& ctx) {
    int first = 1;
    int last = kRegions * kCharactersPerRegion;
    std::string scope = ctx.member("p2");
    if (!scope.empty()) {
        std::optional<int> n = numberAfter(scope, "DGK");
        if (!n || *n < 1001 || *n >= 1001 + kRegions) return ctx.refuse("no such region");
        first = (*n - 1001) * kCharactersPerRegion + 1;
        last = first + kCharactersPerRegion - 1;
    }
    std::vector<int> due = dueToday(ctx.tx, ctx.config, ctx.roleId, ctx.now, first, last);
    return ok(ctx.code(), {{"p2", std::to_string(due.size())}, {"p3", idList(due)}});
}

// Reply "p2" the shaky characters as "id,percent," pairs, weakest first; "p3" the reviews due
// on each of the next seven days, today first.
Json::Value memoryReport(RequestContext& ctx) {
    std::string shaky;
    for (const Shaky& s : shakyCharacters(ctx.tx, ctx.config, ctx.roleId, ctx.now)) {
        shaky += std::to_string(s.charId) + ',' + std::to_string(s.percent) + ',';
    }
    std::string week;
    for (int n : weekForecast(ctx.tx, ctx.roleId, ctx.now)) week += std::to_string(n) + ',';
    return ok(ctx.code(), {{"p2", shaky}, {"p3", week}});
}

// "p2" the characters traced on their cards (protocol/Answers.h), each a review; answers about
// characters the child does not own are ignored. Reply "p2" the number due today.
Json::Value tracedCharacters(RequestContext& ctx) {
    std::optional<std::vector<Answer>> answers = answersOf(ctx.member("p2"));
    if (!answers) return ctx.refuse("bad answers");
    answers->erase(std::remove_if(answers->begin(), answers->end(),
                                  [&](const Answer& a) {
                                      return characterState(ctx.tx, ctx.roleId, a.charId) < kOwned;
                                  }),
                   answers->end());
    if (!recordAnswers(ctx.tx, ctx.config, ctx.roleId, *answers, ctx.now)) {
        return ctx.refuse("reviews not recorded");
    }
    return ok(ctx.code(),
              {{"p2", std::to_string(dueTodayCount(ctx.tx, ctx.config, ctx.roleId, ctx.now))}});
}

}  // namespace server::rules
