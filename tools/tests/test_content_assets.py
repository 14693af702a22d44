#!/usr/bin/env python3
"""The built resource tree has a picture and a voice for every character the configuration
names. Usage: test_content_assets.py RESOURCES (the build's generated tree)."""

import concurrent.futures
import json
import re
import statistics
import subprocess
import sys
import unittest
from pathlib import Path

from PIL import Image

sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TOOLS))

from content import kvxml  # noqa: E402

RESOURCES = Path(sys.argv.pop(1) if len(sys.argv) > 1 else TOOLS.parent / "build" / "Resources")
RES = RESOURCES / "GameResHD"
STATS = re.compile(r"^(Length s|RMS Pk dB|RMS lev dB|Pk lev dB)\s+(-?[\d.]+|-inf)", re.M)


def configured_names():
    """Every character name the configuration files give the game to show and speak."""
    names = set()
    for path in sorted(RES.glob("DGK*.xml")):
        for value in kvxml.parse(path.read_text(encoding="utf-8"), path.name).entries.values():
            names.update(kvxml.items(value)[1::2])
    check = kvxml.parse((RES / "Check.xml").read_text(encoding="utf-8"), "Check.xml")
    for value in check.entries.values():
        names.update(n for n in kvxml.items(value)[9:29] if n)
    return names


def measure(path):
    said = subprocess.run(["sox", str(path), "-n", "stats"], capture_output=True, text=True,
                          check=True).stderr
    return {label: float(value) for label, value in STATS.findall(said)}


class BuiltCharacters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.names = sorted(configured_names())
        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            cls.sounds = dict(zip(cls.names, pool.map(
                lambda n: measure(RES / "shizi" / f"{n}.ogg")
                if (RES / "shizi" / f"{n}.ogg").is_file() else None, cls.names)))

    def test_the_configuration_names_the_whole_table(self):
        doc = json.loads((TOOLS / "assets/data/characters.json").read_text(encoding="utf-8"))
        self.assertEqual(set(self.names), set(doc["characters"]))
        self.assertEqual(len(self.names), 500)

    def test_every_character_has_its_picture(self):
        for name in self.names:
            with self.subTest(name=name), Image.open(RES / "zi" / f"{name}.png") as img:
                self.assertEqual((img.size, img.mode), ((144, 144), "RGBA"))
                # The character's ink on the face: a font without the glyph draws nothing there
                # (一, the lightest, has some 350 dark pixels).
                face = img.convert("L").crop((14, 46, 130, 126))
                self.assertGreater(sum(1 for v in face.getdata() if v < 90), 200)

    def test_every_voice_is_short_audible_and_as_loud_as_the_others(self):
        for name, stats in self.sounds.items():
            with self.subTest(name=name):
                self.assertIsNotNone(stats, f"no shizi/{name}.ogg")
                self.assertGreaterEqual(stats["Length s"], 0.3)
                self.assertLessEqual(stats["Length s"], 2.5)
                self.assertGreater(stats["RMS lev dB"], -35, "nearly silent")
                self.assertLess(stats["Pk lev dB"], -0.5, "too close to clipping")
        loudness = [s["RMS Pk dB"] for s in self.sounds.values() if s]
        middle = statistics.median(loudness)
        for name, stats in self.sounds.items():
            with self.subTest(name=name):
                self.assertLess(abs(stats["RMS Pk dB"] - middle), 1.5)


if __name__ == "__main__":
    unittest.main()
