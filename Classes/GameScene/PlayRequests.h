#pragma once
#include <functional>

class GameReply;
namespace engine {
class Node;
}  // namespace engine

// The start and the result of an arena drill, a Schulte table or a duel (requests 2110 and
// 2111 for PlayState.gameId), shared by the lists, the games and the result boxes that send
// them. `onOk` gets an accepted reply; a refused or failed one leaves the screen as it is.

// Both stop `screen`'s own timers and pause every sound effect first, so nothing of the screen
// runs on while the reply is awaited.

// Starts the play.
void sendPlayStart(engine::Node* screen, std::function<void(const GameReply&)> onOk);
// Sends the result of the running play ("1,score").
void sendPlayResult(engine::Node* screen, int score, std::function<void(const GameReply&)> onOk);
// Reads an accepted result reply into PlayState and RoleData: the reward pairs, the happiness
// and the attribute.
void readPlayResult(const GameReply& reply);
