// The server's FSRS against the reference implementation (ts-fsrs, pinned in
// tests/server/fsrs/package-lock.json), replaying a table of review histories through both.
#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "rules/Fsrs.h"

namespace server::rules::fsrs {
namespace {

constexpr int64_t kDay = 86400;
// 2026-01-01 09:30 UTC: a review in the morning, so "days" are whole calendar days later.
constexpr int64_t kStart = 1767259800;

struct History {
    double retention;
    std::vector<std::pair<int64_t, int>> reviews;  // seconds after the start, rating 1..4
};

int64_t at(int days, int hours = 0) {
    return days * kDay + hours * 3600;
}

const std::vector<History>& histories() {
    static const std::vector<History> table = {
        // Always right: intervals grow.
        {0.9, {{0, 3}, {at(3), 3}, {at(11), 3}, {at(35), 3}, {at(110), 3}}},
        // Forgotten at once, then learned.
        {0.9, {{0, 1}, {at(1), 1}, {at(2), 3}, {at(5), 3}, {at(14), 3}}},
        // A lapse after a long interval.
        {0.9, {{0, 3}, {at(3), 3}, {at(12), 3}, {at(60), 1}, {at(61), 3}}},
        // Hard answers and an easy one.
        {0.9, {{0, 2}, {at(1), 2}, {at(3), 2}, {at(7), 4}, {at(30), 2}}},
        // Reviews on the same day and late ones.
        {0.9, {{0, 3}, {at(0, 3), 1}, {at(0, 6), 3}, {at(20), 3}, {at(200), 3}}},
        // Early reviews (before they fall due).
        {0.9, {{0, 4}, {at(1), 3}, {at(2), 3}, {at(3), 1}, {at(4), 2}}},
        // Other retentions.
        {0.8, {{0, 3}, {at(4), 3}, {at(15), 2}, {at(40), 3}, {at(41), 1}}},
        {0.95, {{0, 3}, {at(2), 3}, {at(6), 3}, {at(13), 1}, {at(14), 3}}},
        {0.7, {{0, 1}, {at(1), 3}, {at(5), 3}, {at(30), 3}, {at(400), 3}}},
        // The highest retention the settings take; a review late one evening, another next morning.
        {0.97, {{0, 3}, {at(1), 4}, {at(4), 3}, {at(9, 13), 3}, {at(10, 1), 2}}},
        // Lapse after lapse: stability at its floor, difficulty at its ceiling.
        {0.9, {{0, 1}, {at(1), 1}, {at(2), 1}, {at(3), 1}, {at(4), 1}, {at(5), 1}, {at(9), 3}}},
        // Years between reviews: the longest intervals.
        {0.9, {{0, 4}, {at(20), 4}, {at(200), 4}, {at(1500), 4}, {at(9000), 3}}},
    };
    return table;
}

struct Step {
    int64_t dueDay;
    double stability;
    double difficulty;
};

// The reference's steps, or why there are none (`broken` when node and ts-fsrs are there but
// gave no result).
std::vector<std::vector<Step>> referenceSteps(std::string& why, bool& broken) {
    const std::filesystem::path dir = std::filesystem::path(SPROUT_SOURCE) / "tests/server/fsrs";
    if (std::system("node --version > /dev/null 2>&1") != 0) {
        why = "node is missing (scripts/install-deps.sh installs it)";
        return {};
    }
    if (!std::filesystem::exists(dir / "node_modules/ts-fsrs/package.json")) {
        why =
            "ts-fsrs is not installed: npm ci --prefix tests/server/fsrs (scripts/install-deps.sh "
            "runs it)";
        return {};
    }
    Json::Value input(Json::arrayValue);
    for (const History& h : histories()) {
        Json::Value item;
        item["retention"] = h.retention;
        item["start"] = Json::Int64(kStart);
        item["reviews"] = Json::Value(Json::arrayValue);
        for (auto [after, rating] : h.reviews) {
            Json::Value r(Json::arrayValue);
            r.append(Json::Int64(after));
            r.append(rating);
            item["reviews"].append(r);
        }
        input.append(item);
    }
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                 ("fsrs-histories-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << Json::FastWriter().write(input);
    std::string command = "node " + (dir / "reference.cjs").string() + " " + file.string();
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        ::pclose(pipe);
    }
    std::filesystem::remove(file);
    Json::Value root;
    if (!Json::Reader().parse(output, root) || !root.isArray()) {
        why = "the reference printed no result: " + output.substr(0, 200);
        broken = true;
        return {};
    }
    std::vector<std::vector<Step>> out;
    for (const Json::Value& history : root) {
        std::vector<Step> steps;
        for (const Json::Value& s : history) {
            steps.push_back(
                {dayOf(s["due"].asInt64()), s["stability"].asDouble(), s["difficulty"].asDouble()});
        }
        out.push_back(steps);
    }
    return out;
}

TEST(Fsrs, SchedulesAsTheReferenceImplementation) {
    std::string why;
    bool broken = false;
    std::vector<std::vector<Step>> reference = referenceSteps(why, broken);
    if (reference.empty()) {
        // CI installs both, so there a missing reference is a failure, not a skip.
        if (broken || std::getenv("CI") != nullptr) FAIL() << why;
        GTEST_SKIP() << why;
    }
    ASSERT_EQ(reference.size(), histories().size());
    for (size_t h = 0; h < histories().size(); ++h) {
        const History& history = histories()[h];
        Parameters p;
        p.desiredRetention = history.retention;
        std::optional<Memory> memory;
        int64_t last = 0;
        ASSERT_EQ(reference[h].size(), history.reviews.size());
        for (size_t k = 0; k < history.reviews.size(); ++k) {
            SCOPED_TRACE("history " + std::to_string(h) + " review " + std::to_string(k));
            int64_t now = kStart + history.reviews[k].first;
            int elapsed = memory ? static_cast<int>(dayOf(now) - dayOf(last)) : 0;
            Review r = review(p, memory, elapsed, static_cast<Rating>(history.reviews[k].second));
            const Step& want = reference[h][k];
            EXPECT_EQ(dayOf(now + r.intervalDays * kDay), want.dueDay);
            EXPECT_NEAR(r.memory.stability, want.stability, want.stability * 0.01);
            EXPECT_NEAR(r.memory.difficulty, want.difficulty, want.difficulty * 0.01);
            memory = r.memory;
            last = now;
        }
    }
}

TEST(Fsrs, RetrievabilityFallsToTheDesiredRetentionWhenDue) {
    Parameters p;
    EXPECT_DOUBLE_EQ(retrievability(p, 0, 5), 1);
    EXPECT_NEAR(retrievability(p, 5, 5), 0.9, 1e-9);
    Review first = review(p, std::nullopt, 0, Rating::Good);
    EXPECT_NEAR(retrievability(p, first.intervalDays, first.memory.stability), 0.9, 0.03);
    // A better answer never comes back sooner.
    int previous = 0;
    for (Rating g : {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy}) {
        int interval = review(p, first.memory, 3, g).intervalDays;
        EXPECT_GT(interval, previous);
        previous = interval;
    }
    EXPECT_EQ(dayOf(0), 0);
    EXPECT_EQ(dayOf(86399), 0);
    EXPECT_EQ(dayOf(-1), -1);
}

}  // namespace
}  // namespace server::rules::fsrs
