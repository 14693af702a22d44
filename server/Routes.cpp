#include "Handlers.h"
#include "Parent.h"
#include "rules/Rules.h"

namespace server {

// The one place where every request code gets its handler.
void registerAllHandlers(Router& router, const SignInSettings& signIn) {
    registerAccountHandlers(router, signIn);
    registerPurchaseHandlers(router);
    registerParentHandlers(router);
    rules::registerRulesHandlers(router);
}

}  // namespace server
