/*
 * Turns script commands into one-finger drags sent to the engine's touch dispatcher while the
 * application is stepped between moves. Both handlers check their arguments, build a path of
 * points and pass it to drag, which asks along for the finger's place at each step. One handler
 * takes its points from the command line, the other from a stroke of the character on the open
 * card. The reply goes out only after the finger is up.
 */
#include "TraceCommands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Application.h"
#include "ScriptDriver.h"
#include "engine/core/Director.h"
#include "engine/core/TouchDispatcher.h"
#include "kit/ShownScreen.h"
#include "writing/CharacterCard.h"

using namespace engine;

namespace {

// The topmost character card over the shown screen.
CharacterCard* openCard() {
    Node* screen = kit::shownScreen();
    if (!screen) return nullptr;
    const auto& children = screen->getChildren();
    // Children are searched from the back of the list, so of several cards the last one is
    // returned.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* card = dynamic_cast<CharacterCard*>(*it)) return card;
    }
    return nullptr;
}

// Gives the point at distance `at` from the start, using up whole segments first. For (0,0),
// (10,0), (10,10) and 15, the first segment takes 10 and the remaining 5 gives (10,5). The path
// must not be empty. A distance past the end, such as from float rounding, stops at the last
// point.
Vec2 along(const std::vector<Vec2>& path, float at) {
    for (size_t i = 1; i < path.size(); ++i) {
        float len = path[i].distance(path[i - 1]);
        if (at <= len || i + 1 == path.size()) {
            float t = len > 0 ? std::min(at / len, 1.0f) : 1.0f;
            return path[i - 1] + (path[i] - path[i - 1]) * t;
        }
        at -= len;
    }
    return path.back();
}

// One finger down at the first point, a move a frame along the path, up at the last.
void drag(ScriptDriver& driver, const std::vector<Vec2>& path, double seconds) {
    auto* td = Director::getInstance()->getTouchDispatcher();
    double interval = Director::getInstance()->getAnimationInterval();
    // At least one step, so a time of 0 still sends a move, straight to the end. With an interval
    // of 1/60, 0.6 seconds gives 36 steps.
    long steps = std::max(1L, static_cast<long>(std::lround(seconds / interval)));
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += path[i].distance(path[i - 1]);
    td->touchesBegan({{0, path.front()}});
    for (long i = 1; i <= steps; ++i) {
        // Stepping first puts a step between the touch down and the first move, and between each
        // two moves.
        driver.app().step();
        td->touchesMoved({{0, along(path, total * static_cast<float>(i) / steps)}});
    }
    td->touchesEnded({{0, path.back()}});
}

Json::Value pointsJson(const std::vector<Vec2>& path) {
    Json::Value v(Json::arrayValue);
    for (const Vec2& p : path) {
        Json::Value q(Json::arrayValue);
        q.append(p.x);
        q.append(p.y);
        v.append(q);
    }
    return v;
}

}  // namespace

void addTraceCommands(ScriptDriver& driver) {
    driver.addCommand("trace", [&driver](const ScriptDriver::Args& a) {
        if (a.size() < 5 || (a.size() - 1) % 2 != 0)
            return driver.fail("expects S followed by two or more X Y pairs");
        double s = 0;
        if (!driver.number(a[0], s)) return false;
        if (s < 0) return driver.fail("a trace cannot take negative time");
        std::vector<Vec2> path;
        for (size_t i = 1; i < a.size(); i += 2) {
            double x, y;
            if (!driver.number(a[i], x) || !driver.number(a[i + 1], y)) return false;
            path.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        drag(driver, path, s);
        Json::Value v(Json::objectValue);
        v["points"] = static_cast<int>(path.size());
        driver.reply(v);
        return true;
    });
    driver.addCommand("trace-stroke", [&driver](const ScriptDriver::Args& a) {
        if (!driver.wantArgs(a, 1, 3)) return false;
        double n = 0;
        double s = 0.6;
        bool reverse = false;
        if (!driver.number(a[0], n)) return false;
        // The word and the time may come in either order after the stroke number.
        for (size_t i = 1; i < a.size(); ++i) {
            if (a[i] == "reverse") {
                reverse = true;
            } else if (!driver.number(a[i], s)) {
                return false;
            }
        }
        CharacterCard* card = openCard();
        if (!card) return driver.fail("no character card is open");
        const auto& strokes = card->character().strokes;
        // The cast drops any fraction, so 1.9 picks stroke 1.
        int k = static_cast<int>(n);
        if (k < 0 || k >= static_cast<int>(strokes.size()))
            return driver.fail("the character has " + std::to_string(strokes.size()) + " strokes");
        std::vector<Vec2> path;
        for (const writing::Point& p : strokes[static_cast<size_t>(k)].median)
            path.push_back(card->toScreen(p));
        if (reverse) std::reverse(path.begin(), path.end());
        drag(driver, path, s);
        Json::Value v(Json::objectValue);
        v["path"] = pointsJson(path);
        // Read after the drag, so both values include its effect on the card.
        v["done"] = card->strokeDone();
        v["misses"] = card->misses();
        driver.reply(v);
        return true;
    });
}
