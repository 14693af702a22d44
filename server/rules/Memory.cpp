#include "rules/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "Config.h"
#include "Log.h"
#include "db/Database.h"
#include "rules/Characters.h"

namespace server::rules {

namespace {

constexpr int64_t kDay = 86400;

// The rating order from worst to best is the enum's.
double realOf(const Row& row, size_t col) {
    const Value& v = row.at(col);
    return std::holds_alternative<double>(v) ? std::get<double>(v)
                                             : static_cast<double>(row.getInt(col));
}

fsrs::Rating worse(fsrs::Rating a, fsrs::Rating b) {
    return static_cast<int>(a) < static_cast<int>(b) ? a : b;
}

}  // namespace

MemorySettings memorySettings(const Config& config) {
    MemorySettings s;
    std::string retention = config.get(Config::kServerFile, "desiredRetention");
    if (!retention.empty()) {
        char* end = nullptr;
        double r = std::strtod(retention.c_str(), &end);
        // Outside this range the intervals turn absurd (days of reviews, or years).
        if (end && *end == '\0' && r >= 0.7 && r <= 0.97) {
            s.fsrs.desiredRetention = r;
        } else {
            log::line("desiredRetention out of range 0.7..0.97, using 0.9");
        }
    }
    s.reviewsPerDay = std::clamp(config.serverInt("reviewsPerDay", 20), 0, 500);
    s.slowAnswerMs = std::max(config.serverInt("slowAnswerMs", 5000), 1);
    return s;
}

fsrs::Rating ratingOf(const Answer& a, const MemorySettings& settings) {
    switch (a.kind) {
        case Answer::Kind::FirstTry:
            return a.millis > settings.slowAnswerMs ? fsrs::Rating::Hard : fsrs::Rating::Good;
        case Answer::Kind::AfterMiss:
            return fsrs::Rating::Hard;
        case Answer::Kind::Wrong:
        case Answer::Kind::Bought:
        default:
            return fsrs::Rating::Again;
    }
}

bool recordAnswers(Transaction& tx, const Config& config, int64_t roleId,
                   const std::vector<Answer>& answers, int64_t now) {
    MemorySettings settings = memorySettings(config);
    std::map<int, fsrs::Rating> ratings;
    for (const Answer& a : answers) {
        if (!validCharacter(a.charId)) continue;
        fsrs::Rating r = ratingOf(a, settings);
        auto [it, fresh] = ratings.emplace(a.charId, r);
        if (!fresh) it->second = worse(it->second, r);
    }
    if (ratings.empty()) return !tx.failed();
    const int64_t today = fsrs::dayOf(now);
    for (const auto& [charId, rating] : ratings) {
        std::optional<Row> row = tx.queryOne(
            "SELECT stability, difficulty, last_review, due, due_reviewed_day "
            "FROM character_memory WHERE role_id = ?1 AND char_id = ?2",
            {roleId, int64_t{charId}});
        std::optional<fsrs::Memory> before;
        int elapsed = 0;
        int64_t dueReviewedDay = 0;
        if (row) {
            before = fsrs::Memory{realOf(*row, 0), realOf(*row, 1)};
            elapsed = static_cast<int>(
                std::clamp<int64_t>(today - fsrs::dayOf(row->getInt(2)), 0, 1000000));
            dueReviewedDay = row->getInt(4);
            // A review of a character that was due counts against today's reviews.
            if (fsrs::dayOf(row->getInt(3)) <= today) dueReviewedDay = today;
        }
        fsrs::Review next = fsrs::review(settings.fsrs, before, elapsed, rating);
        int64_t due = now + int64_t{next.intervalDays} * kDay;
        tx.exec(
            "INSERT INTO character_memory (role_id, char_id, stability, difficulty, last_review, "
            "due, reps, lapses, due_reviewed_day) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?7, ?8) "
            "ON CONFLICT (role_id, char_id) DO UPDATE SET stability = excluded.stability, "
            "difficulty = excluded.difficulty, last_review = excluded.last_review, "
            "due = excluded.due, reps = character_memory.reps + 1, "
            "lapses = character_memory.lapses + excluded.lapses, "
            "due_reviewed_day = excluded.due_reviewed_day",
            {roleId, int64_t{charId}, next.memory.stability, next.memory.difficulty, now, due,
             int64_t{rating == fsrs::Rating::Again && before ? 1 : 0}, dueReviewedDay});
    }
    return !tx.failed();
}

namespace memory_sql {
const std::string_view kReviewedToday =
    "SELECT COUNT(*) FROM character_memory WHERE role_id = ?1 AND due_reviewed_day = ?2";
// No id range here: with one on char_id a planner may take the primary key's range over all
// the child's characters instead of the due index.
const std::string_view kDueBefore =
    "SELECT char_id, stability, last_review, due FROM character_memory "
    "WHERE role_id = ?1 AND due < ?2";
}  // namespace memory_sql

std::vector<int> dueToday(Transaction& tx, const Config& config, int64_t roleId, int64_t now,
                          int first, int last) {
    MemorySettings settings = memorySettings(config);
    const int64_t today = fsrs::dayOf(now);
    std::optional<Row> done = tx.queryOne(memory_sql::kReviewedToday, {roleId, today});
    int64_t left = settings.reviewsPerDay - (done ? done->getInt(0) : 0);
    std::vector<int> ids;
    if (left <= 0) return ids;
    struct Due {
        double recall;
        int64_t due;
        int id;
    };
    std::vector<Due> due;
    // Due before tomorrow starts; the (role_id, due) index reads only these rows of the child.
    for (const Row& row : tx.query(memory_sql::kDueBefore, {roleId, (today + 1) * kDay})) {
        int id = static_cast<int>(row.getInt(0));
        if (id < first || id > last) continue;
        double elapsed = static_cast<double>(today - fsrs::dayOf(row.getInt(2)));
        due.push_back(
            Due{fsrs::retrievability(settings.fsrs, elapsed, realOf(row, 1)), row.getInt(3), id});
    }
    // The ones most likely forgotten first, so that on a day with more due than the limit the
    // weakest are the ones reviewed; then the longest due.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        if (a.recall != b.recall) return a.recall < b.recall;
        return a.due != b.due ? a.due < b.due : a.id < b.id;
    });
    for (const Due& d : due) {
        if (static_cast<int64_t>(ids.size()) >= left) break;
        ids.push_back(d.id);
    }
    return ids;
}

int dueTodayCount(Transaction& tx, const Config& config, int64_t roleId, int64_t now) {
    return static_cast<int>(dueToday(tx, config, roleId, now).size());
}

std::vector<Shaky> shakyCharacters(Transaction& tx, const Config& config, int64_t roleId,
                                   int64_t now, double threshold) {
    MemorySettings settings = memorySettings(config);
    std::vector<Shaky> out;
    const int64_t today = fsrs::dayOf(now);
    for (const Row& row : tx.query("SELECT char_id, stability, last_review FROM character_memory "
                                   "WHERE role_id = ?1",
                                   {roleId})) {
        double stability = realOf(row, 1);
        double elapsed = static_cast<double>(today - fsrs::dayOf(row.getInt(2)));
        double r = fsrs::retrievability(settings.fsrs, elapsed, stability);
        if (r < threshold) {
            out.push_back(
                Shaky{static_cast<int>(row.getInt(0)), static_cast<int>(std::floor(r * 100))});
        }
    }
    std::sort(out.begin(), out.end(), [](const Shaky& a, const Shaky& b) {
        return a.percent != b.percent ? a.percent < b.percent : a.charId < b.charId;
    });
    return out;
}

std::array<int, 7> weekForecast(Transaction& tx, int64_t roleId, int64_t now) {
    std::array<int, 7> days{};
    const int64_t today = fsrs::dayOf(now);
    for (const Row& row :
         tx.query("SELECT due FROM character_memory WHERE role_id = ?1 AND due < ?2",
                  {roleId, (today + 7) * kDay})) {
        int64_t offset = std::max<int64_t>(fsrs::dayOf(row.getInt(0)) - today, 0);
        days[static_cast<size_t>(offset)] += 1;
    }
    return days;
}

}  // namespace server::rules
