#!/usr/bin/env python3
"""Generates the sound recipes alone into a scratch folder and measures what they wrote."""

import array
import importlib.util
import json
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import few_characters

# Byte-code caches of the imported recipe would land in the scratch sources.
sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parent.parent
SUMMARY = re.compile(r"^(\d+) generated, (\d+) cached, (\d+) copied")

# name: (shortest, longest) in seconds
EFFECTS = {
    "chumo": (0.1, 1.0), "pt_y": (0.1, 1.0), "jg_y": (0.1, 1.0), "anjiancuowu": (0.1, 1.0),
    "xiaoyouxi_right": (0.1, 1.0), "xiaoyouxi_wrong": (0.1, 1.0), "shijian": (0.5, 1.0),
    "shengli": (1.6, 2.5), "shibai": (1.2, 1.9), "shengji": (1.2, 1.9),
}
MUSIC = ["bg", "fbg", "xiaoyouxi_bj"]
# How long each intro page stays up; its narration must end well before the page turns.
PAGE_SECONDS = [21, 18, 20, 25]


def probe(path):
    """Channels, length, peak and RMS level of a sound, as sox measures them."""
    info = subprocess.run(["soxi", str(path)], capture_output=True, text=True, check=True).stdout
    stats = subprocess.run(["sox", str(path), "-n", "stats"], capture_output=True, text=True,
                           check=True).stderr

    def field(text, label):
        match = re.search(rf"^{re.escape(label)}\s*:?\s+(-?[\d.]+|-inf)", text, re.M)
        if not match:
            raise AssertionError(f"no {label!r} for {path}:\n{text}")
        return float(match.group(1))

    return {"channels": int(field(info, "Channels")), "length": field(stats, "Length s"),
            "peak_db": field(stats, "Pk lev dB"), "rms_db": field(stats, "RMS lev dB"),
            "encoding": re.search(r"Sample Encoding\s*:\s*(\S+)", info).group(1)}


def samples(path):
    raw = subprocess.run(["sox", str(path), "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                          "-"], capture_output=True, check=True).stdout
    values = array.array("h")
    values.frombytes(raw)
    return values


class Workspace:
    """A copy of the recipe sources holding only the sound recipes.

    The whole voice table is spoken once, for the checks of the voices themselves; a tree that
    only shows what a change rebuilds speaks the few messages it names."""

    def __init__(self, few_messages=None):
        self.root = Path(tempfile.mkdtemp(prefix="gen_sounds_"))
        self.sources = self.root / "sources"
        shutil.copytree(TOOLS / "assets", self.sources,
                        ignore=shutil.ignore_patterns("__pycache__"))
        few_characters.keep(self.sources)
        if few_messages is not None:
            few_characters.few_voices(self.sources, few_messages)
        for recipe in (self.sources / "recipes").glob("*.py"):
            if not recipe.name.startswith("sound"):
                recipe.unlink()
        self.resources = self.root / "resources"
        self.resources.mkdir()
        self.out = self.root / "out"
        self.cache = self.root / "cache"

    def run(self):
        proc = subprocess.run(
            [sys.executable, str(TOOLS / "gen_assets.py"), "--sources", str(self.sources),
             "--resources", str(self.resources), "--out", str(self.out),
             "--cache", str(self.cache)],
            capture_output=True, text=True, check=False)
        if proc.returncode != 0:
            raise AssertionError(f"generator exit {proc.returncode}:\n{proc.stdout}{proc.stderr}")
        match = SUMMARY.match(proc.stdout.strip().splitlines()[-1])
        return tuple(int(g) for g in match.groups()[:2])

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Sounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ws = Workspace()
        cls.ws.run()
        cls.res = cls.ws.out / "GameResHD"
        data = cls.ws.sources / "data" / "characters.json"
        doc = json.loads(data.read_text(encoding="utf-8"))
        cls.characters, cls.readings = doc["characters"], doc["readings"]

    @classmethod
    def tearDownClass(cls):
        cls.ws.remove()

    def assertAudible(self, info, name):
        self.assertLessEqual(info["peak_db"], -0.5, f"{name} is too close to clipping")
        self.assertGreaterEqual(info["peak_db"], -6, f"{name} is not normalised")
        self.assertGreater(info["rms_db"], -35, f"{name} is nearly silent")

    def test_every_sound_is_ogg_vorbis(self):
        names = ([f"{n}.ogg" for n in [*EFFECTS, *MUSIC]]
                 + [f"shuoming{i}.ogg" for i in range(1, 5)]
                 + [f"shizi/{c}.ogg" for c in self.characters]
                 + [f"voice/{v}.ogg" for v in self.voices()])
        for name in names:
            with self.subTest(name=name):
                head = (self.res / name).read_bytes()[:64]
                self.assertTrue(head.startswith(b"OggS"))
                self.assertIn(b"\x01vorbis", head)
        found = {p.relative_to(self.res).as_posix() for p in self.res.rglob("*.ogg")}
        self.assertEqual(found, set(names))

    def voices(self):
        rows = (self.res / "voice" / "index.txt").read_text(encoding="utf-8").splitlines()
        said = {row.split("\t")[1] for row in rows}
        # The voices of whole boxes (a title with its lines) are not in the index.
        return said | {p.stem for p in (self.res / "voice").glob("*.ogg")}

    def loudness(self, path):
        stats = subprocess.run(["sox", str(path), "-n", "stats"], capture_output=True,
                               text=True, check=True).stderr
        return float(re.search(r"^RMS Pk dB\s+(-?[\d.]+)", stats, re.M).group(1))

    def test_shown_texts_are_said_as_loud_as_the_characters(self):
        characters = [self.loudness(self.res / f"shizi/{c}.ogg") for c in self.characters]
        for vid in ["tip_window.dengji", "messages.quit", "arena.wanfa.jiyi_wanfa_02",
                    "purchase.bj_kx", "hub.fanying"]:
            with self.subTest(voice=vid):
                path = self.res / "voice" / f"{vid}.ogg"
                info = probe(path)
                self.assertGreater(info["length"], 0.3)
                self.assertLess(info["length"], 12)
                self.assertAudible(info, vid)
                level = self.loudness(path)
                self.assertGreaterEqual(level, min(characters) - 1.0)
                self.assertLessEqual(level, max(characters) + 1.0)

    def test_a_changed_text_remakes_only_its_own_voices(self):
        ws = Workspace(few_characters.FEW_MESSAGES + ["bad_info"])
        try:
            ws.run()
            res = ws.out / "GameResHD"
            before = {p: p.stat().st_mtime_ns for p in res.rglob("*.ogg")}
            data = ws.sources / "data" / "messages.json"
            doc = json.loads(data.read_text(encoding="utf-8"))
            doc["messages"]["bad_info"] = "信息不对哦"
            data.write_text(json.dumps(doc, ensure_ascii=False), encoding="utf-8")
            rebuilt, _ = ws.run()
            # The voice's shard and the index.
            self.assertEqual(rebuilt, 2)
            after = {p: p.stat().st_mtime_ns for p in res.rglob("*.ogg")}
            changed = {p.name for p in after if after[p] != before.get(p)}
            self.assertIn("messages.bad_info.ogg", changed)
            self.assertLess(len(changed), len(after) / 8)
            index = (res / "voice" / "index.txt").read_text(encoding="utf-8")
            self.assertIn("信息不对哦\tmessages.bad_info\n", index)
            self.assertNotIn("信息错误\t", index)
        finally:
            ws.remove()

    def test_effects_are_short_and_audible(self):
        for name, (low, high) in EFFECTS.items():
            with self.subTest(name=name):
                info = probe(self.res / f"{name}.ogg")
                self.assertGreaterEqual(info["length"], low)
                self.assertLessEqual(info["length"], high)
                self.assertAudible(info, name)

    def test_music_is_mono_and_loops_without_a_click(self):
        for name in MUSIC:
            with self.subTest(name=name):
                path = self.res / f"{name}.ogg"
                info = probe(path)
                self.assertEqual(info["channels"], 1)
                self.assertGreaterEqual(info["length"], 20)
                self.assertLessEqual(info["length"], 40)
                self.assertAudible(info, name)
                self.assertLess(path.stat().st_size, 400_000)
                # A click is a sharp bend in the wave: the bend where the last sample runs
                # back into the first is no sharper than the music's own sharpest ones.
                x = samples(path)
                bends = sorted(abs(x[i + 2] - 2 * x[i + 1] + x[i]) for i in range(len(x) - 2))
                seam = max(abs(x[-2] - 2 * x[-1] + x[0]), abs(x[-1] - 2 * x[0] + x[1]))
                self.assertLessEqual(seam, bends[int(len(bends) * 0.999)])

    def test_narration_ends_well_before_its_page_turns(self):
        for i, page in enumerate(PAGE_SECONDS, start=1):
            with self.subTest(page=i):
                info = probe(self.res / f"shuoming{i}.ogg")
                self.assertGreater(info["length"], 4)
                self.assertLess(info["length"], 0.8 * page)
                self.assertAudible(info, f"shuoming{i}")

    def test_each_character_is_spoken_briefly(self):
        lengths = set()
        for ch in self.characters:
            with self.subTest(character=ch):
                info = probe(self.res / f"shizi/{ch}.ogg")
                # The syllable, then the word.
                self.assertGreater(info["length"], 0.8)
                self.assertLessEqual(info["length"], 2.5)
                self.assertAudible(info, ch)
                lengths.add(info["length"])
        # Different syllables come out at different lengths: the speaker read each one.
        self.assertGreater(len(lengths), 1)

    def test_every_character_is_read_in_mandarin(self):
        # A text that espeak-ng does not know comes out spelled in another language.
        sys.path.insert(0, str(self.ws.sources))
        module_spec = importlib.util.spec_from_file_location(
            "sounds_recipe", self.ws.sources / "recipes" / "sounds.py")
        recipe = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(recipe)
        for ch, reading in self.readings.items():
            for text in (reading["syllable"], reading["spoken"]):
                with self.subTest(character=ch, text=text):
                    phonemes = subprocess.run(["espeak-ng", "-v", recipe.VOICE, "-q", "-x", text],
                                              capture_output=True, text=True,
                                              check=True).stdout
                    self.assertEqual(phonemes.count("_|"), len(text.split()), phonemes)
                    self.assertNotIn("(", phonemes)

    def test_added_character_rebuilds_only_the_pronunciations(self):
        ws = Workspace(few_characters.FEW_MESSAGES)
        try:
            ws.run()
            res = ws.out / "GameResHD"
            others = {p: p.stat().st_mtime_ns for p in res.glob("*.ogg")}
            data = ws.sources / "data" / "characters.json"
            chars = json.loads(data.read_text(encoding="utf-8"))
            chars["characters"].append("书")
            chars["readings"]["书"] = {"id": 501, "pinyin": "shū", "word": "书包",
                                      "syllable": "shu1", "spoken": "shu1 bao1"}
            data.write_text(json.dumps(chars, ensure_ascii=False), encoding="utf-8")
            rebuilt, cached = ws.run()
            self.assertTrue((res / "shizi" / "书.ogg").is_file())
            self.assertGreater(rebuilt, 0)
            self.assertEqual({p: p.stat().st_mtime_ns for p in res.glob("*.ogg")}, others)
            self.assertEqual(ws.run(), (0, rebuilt + cached))
        finally:
            ws.remove()

if __name__ == "__main__":
    unittest.main()
