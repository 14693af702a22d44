#pragma once
#include "arena/KuangChangDrill.h"

// The arena's the reaction drill with a picture and its character (1002).
class KuangChang3 : public KuangChangDrill {
  public:
    KuangChang3() : KuangChangDrill(1002) {}
    static KuangChang3* create() { return engine::createAutoreleased<KuangChang3>(); }
};

// Goes on after the extra-time offer, as PlayState.buffBought says: more time or the result.
void AddChang3();
