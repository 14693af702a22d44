#pragma once
#include <functional>
#include <string>

class GameReply;
namespace engine {
class Node;
}  // namespace engine

// What a settlement (2101, 2111, 2121) says when it does not go through.
constexpr const char* kSettlementTitle = "提示";
constexpr const char* kSettlementRetryText = "网络不太好，再试一次";
constexpr const char* kSettlementRetryYes = "再试一次";
constexpr const char* kSettlementRetryNo = "返回";
constexpr const char* kSettlementRefusedText = "这一局没有记上，回到列表再玩一次吧！";

// A settlement is kept until the server has it. When it fails in transport, times out or gets
// a status, the child is offered to send it again and the very same body goes again (the
// server answers a repeat of a settlement it applied with its first answer); "返回" takes the
// way back. A refusal says so, and its OK takes the way back.
struct SettlementHandlers {
    std::function<void(const GameReply&)> ok = nullptr;
    // The way back to the list the play was started from.
    std::function<void()> back = nullptr;
};
void postSettlement(engine::Node* screen, const std::string& body, SettlementHandlers handlers);
