#include "arena/KuangChang.h"

#include "arena/ArenaPlay.h"

void AddChang() {
    if (KuangChang* drill = liveScreen<KuangChang>()) drill->extraTime();
}
