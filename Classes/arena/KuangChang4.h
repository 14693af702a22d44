#pragma once
#include "arena/KuangChangDrill.h"

// The arena's the memory drill with a picture and its character (2002).
class KuangChang4 : public KuangChangDrill {
  public:
    KuangChang4() : KuangChangDrill(2002) {}
    static KuangChang4* create() { return engine::createAutoreleased<KuangChang4>(); }
};

// Goes on after the extra-time offer, as PlayState.buffBought says: more time or the result.
void AddChang4();
