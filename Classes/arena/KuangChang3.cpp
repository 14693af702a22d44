/*
 * Passes the extra-time decision to drill 1002, if that is the screen shown.
 */
#include "arena/KuangChang3.h"

#include "arena/ArenaPlay.h"

void AddChang3() {
    if (KuangChang3* drill = kit::shownScreenAs<KuangChang3>()) drill->extraTime();
}
