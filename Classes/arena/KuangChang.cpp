/*
 * Passes the extra-time decision to drill 2001, if that is the screen shown.
 */
#include "arena/KuangChang.h"

#include "arena/ArenaPlay.h"

void AddChang() {
    if (KuangChang* drill = kit::shownScreenAs<KuangChang>()) drill->extraTime();
}
