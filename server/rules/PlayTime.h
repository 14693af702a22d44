// A parent's limits on play, and the time a child has played: a day's minutes are the server's
// own plays, each from its start to its settlement, counted in the account's time zone.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {
class Transaction;
struct RequestContext;
}  // namespace server

namespace server::rules {

// What the parent set on the page; the defaults when nothing is set: no limit, no quiet hours,
// China's time (UTC+8).
struct PlayLimits {
    int dailyMinutes = 0;  // 0: no daily limit; else 15..120
    int quietFrom = -1;    // minutes after local midnight; -1 (both) for none
    int quietTo = -1;
    int utcOffsetMinutes = 480;
};
constexpr int kLeastDailyMinutes = 15;
constexpr int kMostDailyMinutes = 120;
// A play that was never settled (the game closed, a later start closed it) counts this long
// at most, so a forgotten play does not eat the day.
constexpr int64_t kMostPlaySeconds = 1800;

PlayLimits playLimits(Transaction& tx, int64_t accountId);
bool validLimits(const PlayLimits& limits);
// Writes the limits; false when the store refused.
bool savePlayLimits(Transaction& tx, int64_t accountId, const PlayLimits& limits);

// The local day of `now` (days since 1970 in the offset's time) and the Unix time it starts.
int64_t localDay(int64_t now, int utcOffsetMinutes);
int64_t dayStart(int64_t day, int utcOffsetMinutes);
// True when the local time of `now` lies in the quiet hours (from inclusive, to exclusive,
// across midnight when from > to).
bool inQuietHours(const PlayLimits& limits, int64_t now);

// Seconds played on each of the `days` local days up to today, oldest first.
std::vector<int64_t> playSecondsByDay(Transaction& tx, int64_t roleId, int64_t now,
                                      int utcOffsetMinutes, int days);

struct PlayTimeState {
    int reason = 0;                  // protocol::kPlayOpen, kPlayTimeUsedUp or kQuietHours
    std::optional<int> minutesLeft;  // nothing when there is no daily limit
    int64_t secondsToday = 0;
};
PlayTimeState playTimeState(Transaction& tx, int64_t accountId, int64_t roleId, int64_t now);

// The minutes left today as the game reads them: "" without a daily limit.
std::string minutesLeftText(Transaction& tx, int64_t accountId, int64_t roleId, int64_t now);

// The refusal of a play start (2100, 2110) while the parent's limits close play, with the
// reason in "p2"; nothing while play is open.
std::optional<Json::Value> refusalWhenClosed(RequestContext& ctx);

// 2141: "p2" the minutes left today ("" without a daily limit), "p3" why play is closed ("0").
Json::Value playTimeLeft(RequestContext& ctx);

}  // namespace server::rules
