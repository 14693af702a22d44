#include "arena/KuangChangListjy.h"

namespace {
const ArenaListKind kMemory{"KuangChangListjy",
                            "kuangchanglistjy.xml",
                            "GameResHD/kuangchanglistjy_1/kuangchanglistjy_1.json",
                            "kuangchanglistjy_1/",
                            2001,
                            true};

// Lives for the whole run: each build of the list files its entries here again.
ArenaList::EntryTable& memoryEntries() {
    static ArenaList::EntryTable* table = new ArenaList::EntryTable();
    return *table;
}
}  // namespace

KuangChangListjy::KuangChangListjy() : ArenaList(kMemory, memoryEntries()) {}
