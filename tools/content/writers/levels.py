"""The adventure's configuration from its difficulty curve (tools/config/levels.py):
SmallCheck.xml, the level entries of Check.xml, guankaCheck.xml and the table in
docs/levels.md. The reward slots are taken from this run's word lists."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "config"))
import gen_config  # noqa: E402
import levels  # noqa: E402

ORDER = 30
RES = "Resources/GameResHD/"
DOC = "docs/levels.md"


def write(job):
    cps = levels.checkpoints()

    def words(chapter, checkpoint):
        return [(str(row.id), row.char) for row in job.by_checkpoint.get(checkpoint, [])]

    job.write(RES + "SmallCheck.xml", gen_config.small_check(cps))
    job.write(RES + "Check.xml", gen_config.check(cps, words))
    job.write(RES + "guankaCheck.xml", gen_config.guanka_check())
    job.write(DOC, gen_config.doc(cps, job.read(DOC)))
