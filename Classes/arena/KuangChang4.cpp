#include "arena/KuangChang4.h"

#include "arena/ArenaPlay.h"

void AddChang4() {
    if (KuangChang4* drill = liveScreen<KuangChang4>()) drill->extraTime();
}
