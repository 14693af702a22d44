"""The resource folders of the device rows other than the phone's.

Every row shows the same portrait screens at two pixels per design unit: the phone row at content
scale 2, the small phones at content scale 2 as well, and the large tablet at content scale 1
with its design units doubled. So a picture has the same pixel size on every row, and each
row's folder holds the phone's files: hand-written configuration and generated pictures alike.
`mirror` links them there after every run, so a new recipe or configuration file reaches every
row by itself. A recipe may still write a file of its own into a row's folder; the mirror then
leaves that one alone.
"""

import os
import shutil
from pathlib import Path

PHONE = "GameResHD"
ROWS = ("resources_ipadhd", "resources_iphonehd", "resources_iphone")


def _same(a, b):
    try:
        if os.path.samefile(a, b):
            return True
        sa, sb = a.stat(), b.stat()
    except OSError:
        return False
    return sa.st_size == sb.st_size and a.read_bytes() == b.read_bytes()


def _place(source, target):
    """`target` becomes a hard link to `source`, or a copy where links are refused."""
    target.parent.mkdir(parents=True, exist_ok=True)
    tmp = target.with_name(target.name + ".tmp")
    tmp.unlink(missing_ok=True)
    try:
        os.link(source, tmp)
    except OSError:
        shutil.copyfile(source, tmp)
    os.replace(tmp, target)


def mirror(out, own, previous):
    """Mirrors every file under `out`/GameResHD into every row's folder.

    `own` are paths (relative to `out`) that recipes write themselves; they are not touched.
    `previous` is what the last run mirrored: copies whose phone file is gone are removed.
    Returns the mirrored paths, for the next run.
    """
    out = Path(out)
    phone = out / PHONE
    names = sorted(p.relative_to(phone).as_posix() for p in phone.rglob("*")
                   if p.is_file() and not p.name.endswith(".tmp"))
    mirrored = []
    for row in ROWS:
        for name in names:
            rel = f"{row}/{name}"
            if rel in own:
                continue
            target = out / rel
            if not _same(phone / name, target):
                _place(phone / name, target)
            mirrored.append(rel)
    for rel in set(previous) - set(mirrored) - set(own):
        (out / rel).unlink(missing_ok=True)
    return mirrored
