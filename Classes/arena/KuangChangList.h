#pragma once
#include "arena/ArenaList.h"

// The arena's reaction list: drills 1001, 1002 and the Schulte table 1003.
class KuangChangList : public ArenaList {
  public:
    KuangChangList();
    static KuangChangList* create() { return engine::createAutoreleased<KuangChangList>(); }
};
