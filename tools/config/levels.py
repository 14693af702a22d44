"""The adventure's fifty checkpoints: how hard each one is, and the rows that say so.

The curve is a handful of anchor values interpolated over the checkpoints, so it rises without
steps a child would feel; where a whole-number setting must step (the spawn period), the counts
step back at the same time so that the objects per second keep rising smoothly.
"""

CHAPTERS = 5
PER_CHAPTER = 10
COUNT = CHAPTERS * PER_CHAPTER
FIRST_ID = 1001
# Checkpoints of the cannon game: the middle and the last one of every chapter.
CANNON_AT = (5, 10)
# The least level of each checkpoint: chapter 1 is reachable with one star per checkpoint, the
# later chapters with two stars on average (see docs/levels.md).
LEAST_LEVEL = [1, 1, 1, 2, 2, 2, 3, 3, 4, 4,
               5, 5, 5, 5, 6, 6, 6, 6, 7, 7,
               7, 7, 7, 8, 8, 8, 8, 9, 9, 9,
               10, 10, 10, 10, 10, 11, 11, 11, 11, 11,
               12, 12, 12, 12, 12, 12, 12, 12, 12, 12]
# Entry requirements of chapters 2..5: least level, reaction (shuli) and memory (jiyi). The
# reaction drills open at level 10 and the memory drills at level 5 ("SmallGame.xml").
CHAPTER_ENTRY = {2: (5, 0, 2), 3: (7, 0, 4), 4: (10, 2, 5), 5: (12, 4, 6)}
BACKGROUNDS = ["youxi_bj01", "youxi_bj02", "youxi_bj03", "youxi_bj04", "youxi_bj05"]
OBJECT_SETS = ["wuti01", "wuti02"]

# (checkpoint index from 0, value) anchors; values between are interpolated.
SECONDS = [(0, 60), (19, 75), (49, 90)]
PENALTY_WRONG = [(0, 1), (49, 3)]
PENALTY_MISS = [(0, 1), (49, 3)]
REWARD_ODDS = [(0, 2), (49, 5)]
# Spawn period in seconds with the least and most objects of a step, by checkpoint range.
SPAWNS = [(0, 3, 1, 1), (4, 3, 1, 2), (14, 2, 1, 1), (20, 2, 1, 2), (34, 2, 1, 3),
          (40, 1, 1, 1), (46, 1, 1, 2)]
ROWS = [(0, 2), (3, 3), (24, 4)]
# Objects to clear; the spawn settings above keep this between about a third and three fifths
# of the objects that appear within the limit. The cannon game asks a little less, since the
# cannons must be moved under the right column first.
TARGET = [(0, 8), (9, 14), (19, 22), (29, 30), (39, 40), (49, 55)]
CANNON_SHARE = 0.85


def interpolate(anchors, i):
    for (i0, v0), (i1, v1) in zip(anchors, anchors[1:]):
        if i0 <= i <= i1:
            return v0 + (v1 - v0) * (i - i0) / (i1 - i0)
    return anchors[-1][1]


def step(table, i):
    row = table[0]
    for candidate in table:
        if candidate[0] <= i:
            row = candidate
    return row[1:]


def checkpoint(i):
    """Checkpoint i (0..49) as a dictionary of its settings."""
    chapter, k = i // PER_CHAPTER + 1, i % PER_CHAPTER + 1
    seconds = int(round(interpolate(SECONDS, i) / 5) * 5)
    period, least, most = step(SPAWNS, i)
    rows = step(ROWS, i)[0]
    cannon = k in CANNON_AT
    target = int(round(interpolate(TARGET, i) * (CANNON_SHARE if cannon else 1)))
    return {
        "id": FIRST_ID + i,
        "chapter": chapter,
        "index": k,
        "level": LEAST_LEVEL[i],
        "kind": 2 if cannon else 1,
        "cost": 1 if i < 5 else (2 if i < 30 else 3),
        "seconds": seconds,
        "target": target,
        "wrong": int(round(interpolate(PENALTY_WRONG, i))),
        "miss": int(round(interpolate(PENALTY_MISS, i))),
        "least": least,
        "most": most,
        "period": period,
        "rows": rows,
        "odds": int(round(interpolate(REWARD_ODDS, i))),
        "background": BACKGROUNDS[chapter - 1],
        "objects": OBJECT_SETS[0 if k <= 5 else 1],
    }


def checkpoints():
    return [checkpoint(i) for i in range(COUNT)]


def appearing(cp):
    """How many objects appear within the limit when the spawn rows never fill up."""
    return cp["seconds"] / cp["period"] * (cp["least"] + cp["most"]) / 2


def least_win_seconds(cp):
    """The quickest a checkpoint can be won: objects appear only at the spawn steps."""
    steps = -(-cp["target"] // cp["most"])
    return (steps - 1) * cp["period"]
