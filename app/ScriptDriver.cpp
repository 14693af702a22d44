/*
 * Runs a text script against the game, a line at a time, and answers in single-line JSON. A line
 * is split into a command word and the rest, the word is looked up in a table of handlers, and the
 * handler touches, steps or inspects the engine through the Director, the Application and
 * GameData. Handlers finish through `reply` or `fail`, which both print the current command's
 * name, so that name must be set before a handler runs. A handler's false result travels back
 * through `runLine` to `run`, which stops the script there.
 */
#include "ScriptDriver.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Application.h"
#include "BoxCommands.h"
#include "GameDataFields.h"
#include "GameScene/GameData.h"
#include "MemoryCommands.h"
#include "NetCommands.h"
#include "NodeQuery.h"
#include "PlatformCommands.h"
#include "TraceCommands.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TouchGroup.h"
#include "kit/ShownScreen.h"

using namespace engine;

namespace {
std::string compact(const Json::Value& v) {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    b["emitUTF8"] = true;
    return Json::writeString(b, v);
}

// Runs of blanks count as one separator and leave no empty words, so the original spacing is lost
// here. Commands that need it use `restAfterFirst`.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Boxes over a screen are the layers added to it; the layers that hold a screen's widgets and
// menus are part of the screen.
bool isOverlay(Node* n) {
    // TouchGroup and Menu are ruled out by name because the Layer cast alone would let them
    // through if they derive from it.
    return dynamic_cast<Layer*>(n) && !dynamic_cast<ui::TouchGroup*>(n) && !dynamic_cast<Menu*>(n);
}

// Walks the tree depth first, so a layer is listed before the layers inside it. A hidden node ends
// the walk for its whole subtree. `skip` is left out of the list but still descended into, because
// boxes hang below the screen itself; a null `skip` leaves nothing out.
void collectLayers(Node* n, Json::Value& into, Node* skip) {
    if (!n->isVisible()) return;
    for (Node* c : n->getChildren()) {
        if (c != skip && isOverlay(c)) into.append(c->typeName());
        collectLayers(c, into, skip);
    }
}

}  // namespace

// The "screen" and "overlays" keys are present even with no scene, as null and an empty list. The
// two transition keys appear only while the running scene is a TransitionScene, so their absence
// tells a script that the change is over.
Json::Value screenStack() {
    Json::Value v(Json::objectValue);
    Director* d = Director::getInstance();
    Scene* scene = kit::shownScene();
    v["screen"] = Json::nullValue;
    Json::Value overlays(Json::arrayValue);
    if (scene) {
        Node* screen = kit::shownScreen();
        if (screen) v["screen"] = screen->typeName();
        collectLayers(scene, overlays, screen);
    }
    v["overlays"] = overlays;
    if (auto* t = dynamic_cast<TransitionScene*>(d->getRunningScene())) {
        v["transition"] = t->code();
        v["transitionProgress"] = t->progress();
    }
    return v;
}

// The handlers capture `this`, so the driver must stay at one address while its table is in use,
// and `out` must outlive it.
ScriptDriver::ScriptDriver(Application& app, std::ostream& out) : app_(app), out_(out) {
    auto bind = [this](bool (ScriptDriver::*fn)(const Args&)) {
        return [this, fn](const Args& a) { return (this->*fn)(a); };
    };
    // Assigning the table replaces whatever it held, so the add calls below have to come after it.
    commands_ = {
        {"advance", bind(&ScriptDriver::cmdAdvance)},
        {"tap", bind(&ScriptDriver::cmdTap)},
        {"tap-at", bind(&ScriptDriver::cmdTapAt)},
        {"swipe", bind(&ScriptDriver::cmdSwipe)},
        {"touch", bind(&ScriptDriver::cmdTouch)},
        {"key", bind(&ScriptDriver::cmdKey)},
        {"screen", bind(&ScriptDriver::cmdScreen)},
        {"tree", bind(&ScriptDriver::cmdTree)},
        {"state", bind(&ScriptDriver::cmdState)},
        {"set", bind(&ScriptDriver::cmdSet)},
        {"seed", bind(&ScriptDriver::cmdSeed)},
        {"messages", bind(&ScriptDriver::cmdMessages)},
        {"sounds", bind(&ScriptDriver::cmdSounds)},
        {"screenshot", bind(&ScriptDriver::cmdScreenshot)},
        {"text", bind(&ScriptDriver::cmdText)},
        {"expect-screen", bind(&ScriptDriver::cmdExpectScreen)},
        {"expect-state", bind(&ScriptDriver::cmdExpectState)},
    };
    addPlatformCommands(*this);
    addNetCommands(*this);
    addBoxCommands(*this);
    addMemoryCommands(*this);
    addTraceCommands(*this);
}

// Gives the text after the first argument with its inner spacing intact. For the line `text box Li
// Bai`, `rest_` is "box Li  Bai" and the result is "Li  Bai" with both spaces. Blanks at the end
// of the line are kept too, and a lone first word gives an empty string.
std::string ScriptDriver::restAfterFirst() const {
    size_t end = rest_.find_first_of(" \t");
    if (end == std::string::npos) return "";
    size_t start = rest_.find_first_not_of(" \t", end);
    return start == std::string::npos ? "" : rest_.substr(start);
}

// Always returns false, so a handler can report and leave in one statement. The endl flushes, so a
// program driving the game through a pipe sees the answer before it sends the next line.
bool ScriptDriver::fail(const std::string& message) {
    Json::Value v(Json::objectValue);
    v["cmd"] = command_;
    v["error"] = message;
    out_ << compact(v) << std::endl;
    return false;
}

// `v` must be an object or null, since a key is added to it; a null value turns into an object at
// that point.
void ScriptDriver::reply(Json::Value v) {
    v["cmd"] = command_;
    out_ << compact(v) << std::endl;
}

// Prints the error itself, as `number` and `node` do, so a caller only returns false; a second
// `fail` would print two errors for one command. Handlers call it before they index into the
// arguments.
bool ScriptDriver::wantArgs(const Args& a, size_t min, size_t max) {
    if (a.size() >= min && a.size() <= max) return true;
    return fail(min == max ? "expects " + std::to_string(min) + " argument(s)"
                           : "expects " + std::to_string(min) + " to " + std::to_string(max) +
                                 " arguments");
}

// The whole word has to be a number: "12x" leaves `end` on the x and is refused. The isfinite test
// turns away "inf", "nan" and values too large for a double, such as "1e999", which strtod
// accepts. `out` is written even on failure, so it may be used only after a true result.
bool ScriptDriver::number(const std::string& text, double& out) {
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    if (text.empty() || !end || *end != 0 || !std::isfinite(out))
        return fail("not a number: \"" + text + "\"");
    return true;
}

// Searches the running scene, which during a scene change is the transition, whereas `screenStack`
// starts from the shown scene.
Node* ScriptDriver::node(const std::string& name) {
    Node* found = findTopmostNode(Director::getInstance()->getRunningScene(), name);
    if (!found) fail("no visible node \"" + name + "\"");
    return found;
}

// Blank lines and lines starting with # succeed without output. `rest_` keeps the text after the
// command as typed, while `args` holds the same text cut into words; both are set before the
// handler is called because handlers mix the two.
bool ScriptDriver::runLine(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') return true;
    line = line.substr(start);
    size_t space = line.find_first_of(" \t");
    command_ = line.substr(0, space);
    rest_.clear();
    if (space != std::string::npos) {
        size_t r = line.find_first_not_of(" \t", space);
        if (r != std::string::npos) rest_ = line.substr(r);
    }
    Args args = splitWords(rest_);
    auto it = commands_.find(command_);
    if (it == commands_.end()) return fail("unknown command");
    return it->second(args);
}

// Returns 1 at the first failed line and 0 otherwise, which makes a script usable as a test. The
// end of the game is checked after a line has run, and any lines left are then not read.
int ScriptDriver::run(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (!runLine(line)) return 1;
        if (Director::getInstance()->hasEnded()) break;
    }
    return 0;
}

// The `||` order matters here: `a[0]` is read only once the count is known to be right, and `s`
// has no value until `number` succeeds.
bool ScriptDriver::cmdAdvance(const Args& a) {
    double s;
    if (!wantArgs(a, 1, 1) || !number(a[0], s)) return false;
    if (s < 0) return fail("cannot go back in time");
    app_.advance(s);
    Json::Value v;
    v["time"] = Director::getInstance()->getTotalTime();
    reply(v);
    return true;
}

// Both halves of the tap use touch id 0 and no frame runs between them. Whatever the tap sets
// going needs a later `advance` to play out.
bool ScriptDriver::tapAt(float x, float y) {
    auto* td = Director::getInstance()->getTouchDispatcher();
    td->touchesBegan({{0, {x, y}}});
    td->touchesEnded({{0, {x, y}}});
    return true;
}

bool ScriptDriver::cmdTap(const Args& a) {
    if (!wantArgs(a, 1, 1)) return false;
    Node* n = node(a[0]);
    if (!n) return false;
    // The centre is taken before the tap and the node is not used after it, since a touch handler
    // may remove the node. The touch goes to this point, so whatever the dispatcher finds there
    // receives it, even if that is something lying over the named node.
    Vec2 c = nodeCentre(n);
    tapAt(c.x, c.y);
    Json::Value v;
    v["at"].append(c.x);
    v["at"].append(c.y);
    reply(v);
    return true;
}

bool ScriptDriver::cmdTapAt(const Args& a) {
    double x, y;
    if (!wantArgs(a, 2, 2) || !number(a[0], x) || !number(a[1], y)) return false;
    tapAt(static_cast<float>(x), static_cast<float>(y));
    reply(Json::Value(Json::objectValue));
    return true;
}

bool ScriptDriver::cmdSwipe(const Args& a) {
    double x1, y1, x2, y2, s = 0.2;
    if (!wantArgs(a, 4, 5) || !number(a[0], x1) || !number(a[1], y1) || !number(a[2], x2) ||
        !number(a[3], y2))
        return false;
    if (a.size() == 5 && !number(a[4], s)) return false;
    if (s < 0) return fail("a swipe cannot take negative time");
    auto* td = Director::getInstance()->getTouchDispatcher();
    double interval = Director::getInstance()->getAnimationInterval();
    // Turns the duration into whole frames. With an interval of 1/60 s the default 0.2 s gives 12
    // steps; a duration of 0 still gives one, so there is always a move between the press and the
    // release.
    long steps = std::max(1L, static_cast<long>(std::lround(s / interval)));
    td->touchesBegan({{0, {static_cast<float>(x1), static_cast<float>(y1)}}});
    for (long i = 1; i <= steps; ++i) {
        // The frame runs before the move, so the game has stepped since the previous touch event.
        // On the last pass `t` is 1 and the move reaches the end point, where the release follows.
        app_.step();
        double t = static_cast<double>(i) / steps;
        td->touchesMoved(
            {{0,
              {static_cast<float>(x1 + (x2 - x1) * t), static_cast<float>(y1 + (y2 - y1) * t)}}});
    }
    td->touchesEnded({{0, {static_cast<float>(x2), static_cast<float>(y2)}}});
    reply(Json::Value(Json::objectValue));
    return true;
}

bool ScriptDriver::cmdTouch(const Args& a) {
    // One phase word plus groups of three: `begin 0 100 200 1 300 200` has 7 words, and the 6
    // after the phase make two fingers.
    if (a.size() < 4 || (a.size() - 1) % 3 != 0)
        return fail("expects begin|move|end followed by ID X Y groups");
    // All groups are parsed before anything is dispatched, so a bad number in a later group sends
    // no touch at all. The points then go out in one call, as one event with several fingers.
    // Nothing here releases a finger on its own: it stays down across commands until an `end` or
    // `cancel` with its id.
    std::vector<std::pair<int, Vec2>> points;
    for (size_t i = 1; i < a.size(); i += 3) {
        double id, x, y;
        if (!number(a[i], id) || !number(a[i + 1], x) || !number(a[i + 2], y)) return false;
        points.push_back({static_cast<int>(id), {static_cast<float>(x), static_cast<float>(y)}});
    }
    auto* td = Director::getInstance()->getTouchDispatcher();
    if (a[0] == "begin") {
        td->touchesBegan(points);
    } else if (a[0] == "move") {
        td->touchesMoved(points);
    } else if (a[0] == "end") {
        td->touchesEnded(points);
    } else if (a[0] == "cancel") {
        td->touchesCancelled(points);
    } else {
        return fail("unknown touch phase \"" + a[0] + "\"");
    }
    reply(Json::Value(Json::objectValue));
    return true;
}

bool ScriptDriver::cmdKey(const Args& a) {
    if (!wantArgs(a, 1, 1)) return false;
    auto* kd = Director::getInstance()->getKeyDispatcher();
    if (a[0] == "back") {
        kd->dispatchBack();
    } else if (a[0] == "menu") {
        kd->dispatchMenu();
    } else {
        return fail("unknown key \"" + a[0] + "\"");
    }
    reply(Json::Value(Json::objectValue));
    return true;
}

bool ScriptDriver::cmdScreen(const Args& a) {
    if (!wantArgs(a, 0, 0)) return false;
    reply(screenStack());
    return true;
}

bool ScriptDriver::cmdTree(const Args& a) {
    if (!wantArgs(a, 0, 1)) return false;
    Node* root = Director::getInstance()->getRunningScene();
    if (a.size() == 1) {
        root = node(a[0]);
        if (!root) return false;
    }
    Json::Value v;
    // With no running scene the tree is printed as null.
    v["tree"] = root ? describeTree(root) : Json::Value();
    reply(v);
    return true;
}

bool ScriptDriver::cmdState(const Args& a) {
    if (!wantArgs(a, 0, 0)) return false;
    Director* d = Director::getInstance();
    // "frame" and "director" are added beside the game's own records in this printout only.
    // `cmdExpectState` builds its value from `gameStateJson` alone and does not see them.
    Json::Value v = gameStateJson(*GameData::SharedGameData());
    Json::Value frame;
    frame["device"] = deviceKindName(Device::getKind());
    frame["resourceDirectory"] = app_.settings().resourceDirectory;
    frame["frameSize"].append(d->getFrameSize().width);
    frame["frameSize"].append(d->getFrameSize().height);
    frame["designSize"].append(d->getWinSize().width);
    frame["designSize"].append(d->getWinSize().height);
    frame["contentScale"] = d->getContentScaleFactor();
    frame["fitPolicy"] = resolutionPolicyName(d->getResolutionPolicy());
    frame["frameInterval"] = d->getAnimationInterval();
    frame["viewport"].append(d->getViewport().origin.x);
    frame["viewport"].append(d->getViewport().origin.y);
    frame["viewport"].append(d->getViewport().size.width);
    frame["viewport"].append(d->getViewport().size.height);
    // Set to an array first, so that an empty list prints as [] instead of the key being missing.
    // `cmdMessages` and `cmdSounds` do the same with their lists.
    frame["searchPaths"] = Json::arrayValue;
    for (const auto& p : FileUtils::getInstance()->getSearchPaths()) frame["searchPaths"].append(p);
    v["frame"] = frame;
    v["director"]["paused"] = d->isPaused();
    v["director"]["time"] = d->getTotalTime();
    reply(v);
    return true;
}

// The value is the rest of the line, so it may contain spaces; the count is therefore a minimum.
// At least one word of value is needed, so this command cannot write an empty string.
bool ScriptDriver::cmdSet(const Args& a) {
    if (a.size() < 2) return fail("expects RECORD.FIELD VALUE");
    std::string value = restAfterFirst();
    if (!setGameStateField(*GameData::SharedGameData(), a[0], value))
        return fail("cannot set \"" + a[0] + "\" to \"" + value + "\"");
    reply(Json::Value(Json::objectValue));
    return true;
}

bool ScriptDriver::cmdSeed(const Args& a) {
    if (!wantArgs(a, 1, 1)) return false;
    char* end = nullptr;
    long seed = std::strtol(a[0].c_str(), &end, 10);
    // The first test catches a word with no leading digits, the second one with something after
    // them, such as "12x". A minus sign is accepted.
    if (end == a[0].c_str() || *end) return fail("expects a whole number");
    // GameRandom draws from this generator: a seeded run picks the same numbers every time.
    srand48(seed);
    reply(Json::Value(Json::objectValue));
    return true;
}

bool ScriptDriver::cmdMessages(const Args& a) {
    if (!wantArgs(a, 0, 0)) return false;
    Json::Value v;
    v["messages"] = Json::arrayValue;
    for (const auto& m : MessageBox::shown()) {
        Json::Value e;
        e["title"] = m.title;
        e["text"] = m.text;
        v["messages"].append(e);
    }
    reply(v);
    return true;
}

bool ScriptDriver::cmdSounds(const Args& a) {
    if (!wantArgs(a, 0, 0)) return false;
    Json::Value v;
    v["sounds"] = Json::arrayValue;
    for (const auto& r : AudioEngine::getInstance()->requests()) {
        Json::Value e;
        e["kind"] = r.kind;
        e["file"] = r.name;
        e["played"] = r.path;  // empty when the file is missing
        e["loop"] = r.loop;
        v["sounds"].append(e);
    }
    v["musicVolume"] = AudioEngine::getInstance()->getMusicVolume();
    v["voice"] = AudioEngine::getInstance()->currentVoice();
    // Reports whether a voice is playing, not a reading of the music's actual level.
    v["musicDucked"] = AudioEngine::getInstance()->voicePlaying();
    reply(v);
    return true;
}

bool ScriptDriver::cmdScreenshot(const Args& a) {
    if (!wantArgs(a, 1, 1)) return false;
    // The file name is a single word, so a path with spaces is refused by the argument count.
    if (!app_.saveScreenshot(a[0])) return fail("cannot write \"" + a[0] + "\"");
    Json::Value v;
    v["file"] = a[0];
    reply(v);
    return true;
}

// The text may be left out, in which case an empty string is inserted.
bool ScriptDriver::cmdText(const Args& a) {
    if (a.empty()) return fail("expects NAME TEXT");
    Node* n = node(a[0]);
    if (!n) return false;
    auto* field = dynamic_cast<ui::TextField*>(n);
    if (!field) return fail("\"" + a[0] + "\" is not an edit box");
    std::string text = restAfterFirst();
    field->insertText(text);
    Json::Value v;
    // Read back from the field, so the reply shows what the box holds after the insertion and not
    // just what was sent.
    v["text"] = field->getText();
    reply(v);
    return true;
}

bool ScriptDriver::cmdExpectScreen(const Args& a) {
    if (!wantArgs(a, 1, 1)) return false;
    Json::Value s = screenStack();
    // With no screen shown this is an empty string, which no argument can equal, so the check
    // fails then.
    std::string shown = s["screen"].isString() ? s["screen"].asString() : "";
    if (shown != a[0]) return fail("expected screen " + a[0] + ", showing " + compact(s));
    reply(s);
    return true;
}

// Compares text with text. Strings are taken without quotes and other values in their JSON form,
// so a level of 5 matches "5" but not "05", and a flag matches "true" or "false".
bool ScriptDriver::cmdExpectState(const Args& a) {
    if (a.size() < 2) return fail("expects RECORD.FIELD VALUE");
    Json::Value state = gameStateJson(*GameData::SharedGameData());
    Json::Value cur = state;
    std::string path = a[0];
    size_t dot = path.find('.');
    // Splits at the first dot: "RoleData.level" reads `level` inside `RoleData`, while "sceneId"
    // has no dot and is taken whole from the top level. An unknown top-level name yields null,
    // which the failure message shows as "found null".
    cur = state[path.substr(0, dot)];
    if (dot != std::string::npos) cur = cur[path.substr(dot + 1)];
    std::string want = restAfterFirst();
    std::string have = cur.isString() ? cur.asString() : compact(cur);
    if (have != want) return fail("expected " + path + " = " + want + ", found " + have);
    Json::Value v;
    v["value"] = cur;
    reply(v);
    return true;
}
