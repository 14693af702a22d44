#include "arena/KuangChangList.h"

namespace {
const ArenaListKind kReaction{"KuangChangList",
                              "kuangchanglistfy.xml",
                              "GameResHD/kuangchanglistfy_1/kuangchanglistfy_1.json",
                              "kuangchanglistfy_1/",
                              1001,
                              false};

// Lives for the whole run: each build of the list files its entries here again.
ArenaList::EntryTable& reactionEntries() {
    static ArenaList::EntryTable* table = new ArenaList::EntryTable();
    return *table;
}
}  // namespace

KuangChangList::KuangChangList() : ArenaList(kReaction, reactionEntries()) {}
