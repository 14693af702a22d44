#pragma once
#include "arena/KuangChangDrill.h"

// The arena's the reaction drill with the same picture (1001).
class KuangChang2 : public KuangChangDrill {
  public:
    KuangChang2() : KuangChangDrill(1001) {}
    static KuangChang2* create() { return engine::createAutoreleased<KuangChang2>(); }
};

// Goes on after the extra-time offer, as PlayState.buffBought says: more time or the result.
void AddChang2();
