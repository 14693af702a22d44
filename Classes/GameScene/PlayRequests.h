#pragma once
#include <functional>
#include <string>
#include <vector>

#include "protocol/Answers.h"

class GameReply;
namespace engine {
class Node;
}  // namespace engine

// The start and the result of an arena drill, a Schulte table or a duel (requests 2110 and
// 2111 for PlayState.gameId), shared by the lists, the games and the result boxes that send
// them.

// Both stop `screen`'s own timers and pause every sound effect first, so nothing of the screen
// runs on while the reply is awaited.

// Starts the play at PlayState.price happiness. With too little happiness the refill dialog
// opens over `screen` instead and nothing is sent. An accepted start sets the happiness the
// server left (and the status bar of `screen`, if it has one) and the due characters it named
// (PlayState.dueChars) before `onOk`; a refusal or a failure says so in a message box and leaves
// the screen as it was.
void sendPlayStart(engine::Node* screen, std::function<void(const GameReply&)> onOk);
// Sends the result of the running play ("1,score") as a settlement (see SettlementPost.h): kept
// until the server has it; `back` is the way to the list when the child gives up or the server
// refuses. A picture and character drill sends its answers about characters with it.
void sendPlayResult(engine::Node* screen, int score, std::function<void(const GameReply&)> onOk,
                    std::function<void()> back,
                    const std::vector<protocol::CharacterAnswer>& answers = {});
// Reads an accepted result reply into PlayState and RoleData: the reward pairs (those it leaves
// out are 0), the happiness and the attribute.
void readPlayResult(const GameReply& reply);

// Refreshes the status bar of `screen` (tag kit::tag::kStatusBar), if it has one.
void refreshStatusBar(engine::Node* screen);

// The minutes left today from a reply's member ("" for no limit), as of now.
void readMinutesLeft(const std::string& text);
// The minutes left now: the server's last word less the minutes since; -1 without a limit.
int minutesLeftNow();
// A start (2100, 2110) refused because a parent's limit closes play: says why in a spoken box
// whose button leads back to the hub, and returns true. False for any other reply.
bool showPlayClosed(const GameReply& reply);

// What the game says when a parent's limit closes play.
constexpr const char* kPlayTimeUpText = "今天的游戏时间用完啦，明天再来吧！";
constexpr const char* kQuietHoursText = "现在是休息时间，休息好了再来吧！";

// What a start that did not go through says.
constexpr const char* kPlayStartTitle = "提示";
constexpr const char* kPlayStartRefusedText = "现在不能开始，先去玩别的吧！";
constexpr const char* kPlayStartFailedText = "网络不太好，再试一次";
