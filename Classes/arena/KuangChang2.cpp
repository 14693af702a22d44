/*
 * Passes the extra-time decision to drill 1001, if that is the screen shown.
 */
#include "arena/KuangChang2.h"

#include "arena/ArenaPlay.h"

void AddChang2() {
    if (KuangChang2* drill = kit::shownScreenAs<KuangChang2>()) drill->extraTime();
}
