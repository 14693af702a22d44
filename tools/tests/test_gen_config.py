#!/usr/bin/env python3
"""The adventure's difficulty curve holds. (That the committed files are what it writes is
checked with everything else the content generator writes: tools/tests/test_content.py.)"""

import sys
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parent.parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(TOOLS / "config"))
import levels  # noqa: E402


class GeneratedConfig(unittest.TestCase):
    def test_the_curve_rises_and_stays_playable(self):
        cps = levels.checkpoints()
        self.assertEqual([cp["id"] for cp in cps], list(range(1001, 1051)))
        for a, b in zip(cps, cps[1:]):
            for key in ("seconds", "wrong", "miss", "rows", "level", "odds", "cost"):
                self.assertLessEqual(a[key], b[key], (key, a["id"]))
            # Objects per second never fall; the period only shortens.
            self.assertLessEqual(levels.appearing(a) / a["seconds"],
                                 levels.appearing(b) / b["seconds"] + 1e-9, a["id"])
            self.assertGreaterEqual(a["period"], b["period"])
        for cp in cps:
            self.assertTrue(1 <= cp["rows"] <= 5 and 1 <= cp["least"] <= cp["most"], cp["id"])
            self.assertGreaterEqual(cp["period"], 1)
            # Winnable in time, with room to spare for a child.
            self.assertLess(levels.least_win_seconds(cp), cp["seconds"] * 0.6, cp["id"])
            self.assertLess(cp["target"], levels.appearing(cp) * 0.7, cp["id"])
        for chapter in range(1, 6):
            kinds = [cp["kind"] for cp in cps if cp["chapter"] == chapter]
            self.assertIn(2, kinds, chapter)
        self.assertEqual((cps[0]["seconds"], cps[0]["target"], cps[0]["period"]), (60, 8, 3))


if __name__ == "__main__":
    unittest.main()
