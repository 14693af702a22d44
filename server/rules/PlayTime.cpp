#include "rules/PlayTime.h"

#include <algorithm>

#include "Handlers.h"
#include "db/Database.h"
#include "protocol/Contract.h"

namespace server::rules {

namespace {

constexpr int64_t kDaySeconds = 86400;

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

PlayLimits playLimits(Transaction& tx, int64_t accountId) {
    PlayLimits limits;
    std::optional<Row> row = tx.queryOne(
        "SELECT daily_minutes, quiet_from, quiet_to, utc_offset_minutes FROM parent_settings "
        "WHERE account_id = ?",
        {accountId});
    if (!row) return limits;
    limits.dailyMinutes = static_cast<int>(row->getInt(size_t{0}));
    limits.quietFrom = static_cast<int>(row->getInt(size_t{1}));
    limits.quietTo = static_cast<int>(row->getInt(size_t{2}));
    limits.utcOffsetMinutes = static_cast<int>(row->getInt(size_t{3}));
    return limits;
}

bool validLimits(const PlayLimits& l) {
    bool minutes = l.dailyMinutes == 0 ||
                   (l.dailyMinutes >= kLeastDailyMinutes && l.dailyMinutes <= kMostDailyMinutes);
    bool none = l.quietFrom == -1 && l.quietTo == -1;
    bool hours = none || (l.quietFrom >= 0 && l.quietFrom < 1440 && l.quietTo >= 0 &&
                          l.quietTo < 1440 && l.quietFrom != l.quietTo);
    return minutes && hours && l.utcOffsetMinutes >= -720 && l.utcOffsetMinutes <= 840;
}

bool savePlayLimits(Transaction& tx, int64_t accountId, const PlayLimits& l) {
    return tx.exec(
               "INSERT INTO parent_settings (account_id, daily_minutes, quiet_from, quiet_to, "
               "utc_offset_minutes) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (account_id) DO "
               "UPDATE SET daily_minutes = ?2, quiet_from = ?3, quiet_to = ?4, "
               "utc_offset_minutes = ?5",
               {accountId, int64_t{l.dailyMinutes}, int64_t{l.quietFrom}, int64_t{l.quietTo},
                int64_t{l.utcOffsetMinutes}}) == 1;
}

int64_t localDay(int64_t now, int utcOffsetMinutes) {
    return floorDiv(now + int64_t{utcOffsetMinutes} * 60, kDaySeconds);
}

int64_t dayStart(int64_t day, int utcOffsetMinutes) {
    return day * kDaySeconds - int64_t{utcOffsetMinutes} * 60;
}

bool inQuietHours(const PlayLimits& l, int64_t now) {
    if (l.quietFrom < 0 || l.quietTo < 0 || l.quietFrom == l.quietTo) return false;
    int64_t local = now + int64_t{l.utcOffsetMinutes} * 60;
    int minute = static_cast<int>(floorDiv(local, 60) - floorDiv(local, kDaySeconds) * 1440);
    if (l.quietFrom < l.quietTo) return minute >= l.quietFrom && minute < l.quietTo;
    return minute >= l.quietFrom || minute < l.quietTo;
}

std::vector<int64_t> playSecondsByDay(Transaction& tx, int64_t roleId, int64_t now,
                                      int utcOffsetMinutes, int days) {
    std::vector<int64_t> seconds(static_cast<size_t>(std::max(days, 0)), 0);
    if (days <= 0) return seconds;
    const int64_t today = localDay(now, utcOffsetMinutes);
    const int64_t first = today - days + 1;
    const int64_t from = dayStart(first, utcOffsetMinutes);
    const int64_t to = dayStart(today + 1, utcOffsetMinutes);
    // "state = 0" is an open play: it runs until now.
    for (const Row& row : tx.query("SELECT started_at, CASE WHEN state = 0 THEN NULL ELSE "
                                   "settled_at END FROM plays WHERE role_id = ?1 AND "
                                   "started_at >= ?2 AND started_at < ?3",
                                   {roleId, from - kMostPlaySeconds, to})) {
        int64_t start = row.getInt(size_t{0});
        int64_t end = row.isNull(1) ? now : row.getInt(size_t{1});
        end = std::min({end, start + kMostPlaySeconds, now});
        for (int64_t day = std::max(first, localDay(start, utcOffsetMinutes));
             day <= today && start < end; ++day) {
            int64_t a = std::max(start, dayStart(day, utcOffsetMinutes));
            int64_t b = std::min(end, dayStart(day + 1, utcOffsetMinutes));
            if (b > a) seconds[static_cast<size_t>(day - first)] += b - a;
            if (b >= end) break;
        }
    }
    return seconds;
}

PlayTimeState playTimeState(Transaction& tx, int64_t accountId, int64_t roleId, int64_t now) {
    PlayTimeState state;
    PlayLimits limits = playLimits(tx, accountId);
    if (limits.dailyMinutes > 0) {
        state.secondsToday = playSecondsByDay(tx, roleId, now, limits.utcOffsetMinutes, 1)[0];
        int64_t left = int64_t{limits.dailyMinutes} * 60 - state.secondsToday;
        state.minutesLeft = static_cast<int>(std::max<int64_t>(0, (left + 59) / 60));
        if (left <= 0) state.reason = protocol::kPlayTimeUsedUp;
    }
    if (inQuietHours(limits, now)) state.reason = protocol::kQuietHours;
    return state;
}

std::string minutesLeftText(Transaction& tx, int64_t accountId, int64_t roleId, int64_t now) {
    std::optional<int> left = playTimeState(tx, accountId, roleId, now).minutesLeft;
    return left ? std::to_string(*left) : std::string();
}

std::optional<Json::Value> refusalWhenClosed(RequestContext& ctx) {
    int reason = playTimeState(ctx.tx, ctx.accountId, ctx.roleId, ctx.now).reason;
    if (reason == protocol::kPlayOpen) return std::nullopt;
    return ctx.refuse(
        reason == protocol::kQuietHours ? "inside the quiet hours" : "today's play time is used up",
        {{"p2", std::to_string(reason)}});
}

Json::Value playTimeLeft(RequestContext& ctx) {
    PlayTimeState state = playTimeState(ctx.tx, ctx.accountId, ctx.roleId, ctx.now);
    return ok(ctx.code(), {{"p2", state.minutesLeft ? std::to_string(*state.minutesLeft) : ""},
                           {"p3", std::to_string(state.reason)}});
}

}  // namespace server::rules
