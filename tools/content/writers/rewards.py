"""The twenty reward slots (items 9 ... 28) of every level entry in Check.xml: the ten
characters of the level's checkpoint, twice, so that every reward a play can show is a
character of the word list the settlement is judged by. Every other item stays as it is."""

import re

from content import kvxml

ORDER = 60
CHECK = "Resources/GameResHD/Check.xml"
SMALL_CHECK = "Resources/GameResHD/SmallCheck.xml"
FIRST_SLOT, SLOTS = 9, 20
LEVEL_KEY = re.compile(r"^ZDS(\d+)$")


def level_checkpoints(job):
    """Level key -> checkpoint id: from item 13 of each SmallCheck.xml row, and for a level no
    row names yet, the checkpoint of the same number."""
    named = {}
    if job.read(SMALL_CHECK) is not None:
        for key, value in job.kv(SMALL_CHECK).entries.items():
            parts = kvxml.items(value)
            if key.startswith("ZGK") and len(parts) > 13:
                named[parts[13]] = int(key[3:])
    return named


def write(job):
    kv = job.kv(CHECK)
    named = level_checkpoints(job)
    for key, value in kv.entries.items():
        match = LEVEL_KEY.match(key)
        if not match:
            continue
        checkpoint = named.get(key, int(match.group(1)))
        rows = job.by_checkpoint.get(checkpoint)
        if not rows:
            raise ValueError(f"{CHECK}: level {key} is for checkpoint {checkpoint}, "
                             "which the table does not have")
        parts = kvxml.items(value)
        if len(parts) < FIRST_SLOT + SLOTS:
            raise ValueError(f"{CHECK}: level {key} has {len(parts)} items, fewer than "
                             f"{FIRST_SLOT + SLOTS}")
        names = [row.char for row in rows]
        parts[FIRST_SLOT:FIRST_SLOT + SLOTS] = (names * SLOTS)[:SLOTS]
        kv.entries[key] = kvxml.join(parts)
    job.write_kv(CHECK, kv)
