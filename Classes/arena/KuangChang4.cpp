/*
 * Passes the extra-time decision to drill 2002, if that is the screen shown.
 */
#include "arena/KuangChang4.h"

#include "arena/ArenaPlay.h"

void AddChang4() {
    if (KuangChang4* drill = kit::shownScreenAs<KuangChang4>()) drill->extraTime();
}
