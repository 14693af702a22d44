#pragma once
#include <json/json.h>

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class Application;
namespace engine {
class Node;
}

// Reads driver commands, one a line, and answers each with one JSON line. The first failing
// command prints an error line and ends the run with a non-zero status.
class ScriptDriver {
  public:
    ScriptDriver(Application& app, std::ostream& out);
    // True when the command succeeded.
    bool runLine(const std::string& line);
    // 0 when every command succeeded, 1 at the first failure.
    int run(std::istream& in);

    using Args = std::vector<std::string>;
    using Handler = std::function<bool(const Args&)>;

    // Lets a part of the application add its own commands; a handler answers through reply()
    // or fail() exactly once.
    void addCommand(const std::string& name, Handler handler) {
        commands_[name] = std::move(handler);
    }
    // Prints the error line; always false.
    bool fail(const std::string& message);
    // Prints the answer line (the command name is added).
    void reply(Json::Value v);
    bool wantArgs(const Args& a, size_t min, size_t max);
    bool number(const std::string& text, double& out);
    // The topmost visible node so called; prints the error when there is none.
    engine::Node* node(const std::string& name);
    // The current command's text after its name, as typed.
    const std::string& rest() const { return rest_; }
    // The rest of the line after the first argument, as typed (for values with spaces).
    std::string restAfterFirst() const;
    Application& app() { return app_; }

  private:
    bool cmdAdvance(const Args& a);
    bool cmdTap(const Args& a);
    bool cmdTapAt(const Args& a);
    bool cmdSwipe(const Args& a);
    bool cmdTouch(const Args& a);
    bool cmdKey(const Args& a);
    bool cmdScreen(const Args& a);
    bool cmdTree(const Args& a);
    bool cmdState(const Args& a);
    bool cmdSet(const Args& a);
    bool cmdSeed(const Args& a);
    bool cmdMessages(const Args& a);
    bool cmdSounds(const Args& a);
    bool cmdScreenshot(const Args& a);
    bool cmdText(const Args& a);
    bool cmdExpectScreen(const Args& a);
    bool cmdExpectState(const Args& a);

    bool tapAt(float x, float y);

    Application& app_;
    std::ostream& out_;
    std::map<std::string, Handler> commands_;
    std::string command_;
    std::string rest_;  // the text after the command word, as typed
};

Json::Value screenStack();
