/*
 * Posts one settlement body through GameHttp and turns each outcome into a caller's handler or a
 * message box. A failed delivery can loop: the retry button calls postSettlement again with the
 * same body and a copy of the handlers, until the server answers or the player takes the way back.
 */
#include "GameScene/SettlementPost.h"

#include <memory>
#include <utility>

#include "GameScene/GameHttp.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/ui/MessageBox.h"
#include "kit/ShownScreen.h"

using namespace engine;

void postSettlement(Node* screen, const std::string& body, SettlementHandlers handlers) {
    auto shared = std::make_shared<const SettlementHandlers>(std::move(handlers));
    RefPtr<Node> keep(screen);
    auto back = [shared] {
        if (shared->back) shared->back();
    };
    GameHttp::sharedGameHttp()->PostGame(
        screen, body,
        {.ok =
             [shared](const GameReply& r) {
                 if (shared->ok) shared->ok(r);
             },
         .refused =
             [back](const GameReply&) {
                 Log::line("settlement refused by the server");
                 MessageBox::show(kSettlementTitle, kSettlementRefusedText, back);
             },
         .failed =
             [keep, body, shared, back](RequestFailure why) {
                 Log::line("settlement not delivered (%s): offered again", failureName(why));
                 MessageBox::ask(
                     kSettlementTitle, kSettlementRetryText, kSettlementRetryYes,
                     kSettlementRetryNo,
                     [keep, body, shared] {
                         // The box may be answered after another screen has taken over, in which
                         // case nothing is sent; keep makes the pointer valid for this test.
                         if (kit::isShown(keep.get())) postSettlement(keep.get(), body, *shared);
                     },
                     back);
             }});
}
