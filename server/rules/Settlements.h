// Settlements answered once: a client that got no answer sends its settlement again, and a
// repeat of one already applied gets the first answer back with nothing applied twice.
#pragma once

#include "Handlers.h"

namespace server::rules {

// What a settlement settles, which tells a repeat from a new settlement.
enum class Settles {
    Play,    // the role's latest play (2101, 2111)
    Jigsaw,  // the jigsaw of the region in "p2" (2121)
};

// `settle` wrapped: its accepted answer is kept with the request's content (every member but
// "tt" and "key") and the state of what it settled. The same content again, while that state is
// as the settlement left it, is answered with the kept answer without running `settle`.
Handler answeredOnce(Handler settle, Settles what);

}  // namespace server::rules
