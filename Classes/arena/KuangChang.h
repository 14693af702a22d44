#pragma once
#include "arena/KuangChangDrill.h"

// The arena's the memory drill with the same picture (2001).
class KuangChang : public KuangChangDrill {
  public:
    KuangChang() : KuangChangDrill(2001) {}
    static KuangChang* create() { return engine::createAutoreleased<KuangChang>(); }
};

// Goes on after the extra-time offer, as PlayState.buffBought says: more time or the result.
void AddChang();
