#pragma once
#include "arena/ArenaList.h"

// The arena's memory list: drills 2001 and 2002.
class KuangChangListjy : public ArenaList {
  public:
    KuangChangListjy();
    static KuangChangListjy* create() { return engine::createAutoreleased<KuangChangListjy>(); }
};
