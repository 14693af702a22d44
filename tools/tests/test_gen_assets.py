#!/usr/bin/env python3
"""Runs the asset generator into a scratch folder and checks what it wrote and when."""

import atexit
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from PIL import Image, ImageChops, ImageStat

import few_characters

TOOLS = Path(__file__).resolve().parent.parent
ROOT = TOOLS.parent
MANIFEST = "manifest.json"
SUMMARY = re.compile(r"^(\d+) generated, (\d+) cached, (\d+) copied")


# The cache the first generation from nothing left behind (GeneratedTree runs first): a later
# workspace starts from it, as a developer's tree does, so that only one generation from
# nothing runs here.
WARM = {}


def forget_warm_cache():
    if "root" in WARM:
        shutil.rmtree(WARM.pop("root"), ignore_errors=True)


atexit.register(forget_warm_cache)


class Workspace:
    """A private copy of the recipe sources plus an output and a cache folder."""

    def __init__(self, warm=False):
        self.root = Path(tempfile.mkdtemp(prefix="gen_assets_"))
        self.sources = self.root / "sources"
        shutil.copytree(TOOLS / "assets", self.sources,
                        ignore=shutil.ignore_patterns("__pycache__"))
        few_characters.keep(self.sources)
        few_characters.few_voices(self.sources)
        self.out = self.root / "out"
        self.cache = self.root / "cache"
        if warm and "root" in WARM:
            # The tree and its manifest, which names the tree it describes.
            shutil.copytree(WARM["root"] / "out", self.out)
            shutil.copytree(WARM["root"] / "cache", self.cache)
            manifest = self.cache / MANIFEST
            doc = json.loads(manifest.read_text(encoding="utf-8"))
            doc["out"] = str(self.out.resolve())
            manifest.write_text(json.dumps(doc), encoding="utf-8")

    def keep_cache(self):
        forget_warm_cache()
        WARM["root"] = Path(tempfile.mkdtemp(prefix="gen_assets_cache_"))
        shutil.move(str(self.out), str(WARM["root"] / "out"))
        shutil.move(str(self.cache), str(WARM["root"] / "cache"))

    def run(self, expect_ok=True):
        proc = subprocess.run(
            [sys.executable, str(TOOLS / "gen_assets.py"), "--sources", str(self.sources),
             "--resources", str(ROOT / "Resources"), "--out", str(self.out),
             "--cache", str(self.cache)],
            capture_output=True, text=True, check=False)
        if (proc.returncode == 0) != expect_ok:
            raise AssertionError(f"generator exit {proc.returncode}:\n{proc.stdout}{proc.stderr}")
        self.errors = proc.stderr
        match = SUMMARY.match(proc.stdout.strip().splitlines()[-1])
        if not match:
            raise AssertionError(f"no summary line in:\n{proc.stdout}")
        return tuple(int(g) for g in match.groups())

    def stamps(self):
        return {p: p.stat().st_mtime_ns for p in self.out.rglob("*") if p.is_file()}

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def rect(text):
    return [int(v) for v in re.findall(r"-?\d+", text)]


class GeneratedTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ws = Workspace()
        cls.first = cls.ws.run()
        cls.before = cls.ws.stamps()
        cls.second = cls.ws.run()
        cls.after = cls.ws.stamps()
        cls.res = cls.ws.out / "GameResHD"

    @classmethod
    def tearDownClass(cls):
        cls.ws.keep_cache()
        cls.ws.remove()

    def test_first_run_builds_every_recipe_and_copies_configuration(self):
        generated, cached, copied = self.first
        self.assertGreater(generated, 0)
        self.assertEqual(cached, 0)
        self.assertGreater(copied, 0)

    def test_second_run_writes_nothing(self):
        self.assertEqual(self.second, (0, self.first[0], 0))
        self.assertEqual(self.before, self.after)

    def test_pictures_have_screen_sizes(self):
        for name, size in [("logo.png", (640, 960)), ("jiankangyouxigonggao.png", (640, 960)),
                           ("snow.png", (32, 32)), ("360Login_1/bg.png", (640, 960)),
                           ("360Login_1/go.png", (400, 120)),
                           ("360Login_1/go_on.png", (400, 120))]:
            with self.subTest(name=name), Image.open(self.res / name) as img:
                self.assertEqual(img.size, size)
                self.assertEqual(img.mode, "RGBA")

    def test_every_row_holds_every_phone_file(self):
        # Configuration and pictures alike, byte for byte: each row shows the portrait screens at
        # the phone's pixel size.
        phone = sorted(p.relative_to(self.res).as_posix() for p in self.res.rglob("*")
                       if p.is_file())
        self.assertIn("SmallGame.xml", phone)
        self.assertIn("360Login_1/bg.png", phone)
        for folder in ("resources_ipadhd", "resources_iphonehd", "resources_iphone"):
            with self.subTest(folder=folder):
                row = self.ws.out / folder
                held = sorted(p.relative_to(row).as_posix() for p in row.rglob("*")
                              if p.is_file())
                self.assertEqual(held, phone)
                for name in ("SmallGame.xml", "logo.png", "360Login_1/bg.png"):
                    self.assertEqual((row / name).read_bytes(), (self.res / name).read_bytes())

    def test_pressed_sign_in_button_is_darker(self):
        def brightness(name):
            with Image.open(self.res / "360Login_1" / name) as img:
                stat = ImageStat.Stat(img.convert("L"), mask=img.getchannel("A"))
                return stat.mean[0]

        self.assertLess(brightness("go_on.png"), brightness("go.png") - 5)

    def load_sheet(self, plist):
        """Checks a sheet's layout and returns {frame name: frame picture}."""
        with open(self.res / plist, "rb") as f:
            sheet = plistlib.load(f)
        meta = sheet["metadata"]
        self.assertEqual(meta["format"], 2)
        self.assertEqual(meta["textureFileName"], plist.replace(".plist", ".png"))
        with Image.open(self.res / meta["textureFileName"]) as texture:
            texture.load()
        self.assertEqual(list(texture.size), rect(meta["size"]))
        tw, th = texture.size
        pictures, boxes = {}, []
        for name, f in sheet["frames"].items():
            with self.subTest(frame=name):
                x, y, w, h = rect(f["frame"])
                self.assertLessEqual(x + w, tw)
                self.assertLessEqual(y + h, th)
                self.assertEqual(rect(f["sourceSize"]), [w, h])
                self.assertEqual(rect(f["sourceColorRect"]), [0, 0, w, h])
                self.assertEqual(rect(f["offset"]), [0, 0])
                self.assertIs(f["rotated"], False)
                boxes.append((x, y, x + w, y + h))
                pictures[name] = texture.crop((x, y, x + w, y + h))
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                overlap = a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
                self.assertFalse(overlap, f"frames {a} and {b} overlap")
        return pictures

    def test_sheets_hold_their_frames(self):
        sheets = [
            ("shuoming.plist", {f"shuoming_0{i}.png": (640, 960) for i in range(1, 5)}),
            ("win_tx.plist", {**{f"WIN_100{i:02d}.png": (300, 300) for i in range(8)},
                              **{f"Xing_100{i:02d}.png": (120, 120) for i in range(1, 6)},
                              **{f"houzi-sx100{i:02d}.png": (220, 220) for i in range(4)}}),
            ("game1.plist", {**{f"{n}.png": (240, 240) for n in range(1, 5)},
                             "g_top.png": (640, 80), "pause.png": (64, 64),
                             "zgk_buy01.png": (72, 72), "zgk_buy02.png": (72, 72),
                             **{f"button{n}{s}.png": (212, 160)
                                for n in range(1, 4) for s in ("", str(n))}}),
            ("shengji.plist", {**{f"jiantou_100{i:02d}.png": (640, 960) for i in range(4)},
                               "shengji01.png": (400, 200)}),
        ]
        for plist, expected in sheets:
            with self.subTest(sheet=plist):
                pictures = self.load_sheet(plist)
                self.assertEqual({n: p.size for n, p in pictures.items()}, expected)

    def test_hub_and_account_sheets_hold_exactly_their_frames(self):
        figure = (300, 380)
        sheets = [
            ("role_create.plist", {
                "sel_bj.png": (640, 960), "name_bj.png": (280, 52), "nan.png": (192, 88),
                "nv.png": (192, 88), "create.png": (240, 96), "chosen.png": (224, 120),
                **{f"11100{i:02d}.png": figure for i in range(1, 14)},
                **{f"22200{i:02d}.png": figure for i in range(1, 15)}}),
            ("yanbao.plist", {"shilibaohu.png": (640, 960), "yanbao_nan.png": (240, 360),
                              "yanbao_nv.png": (240, 360), "yanbao_time.png": (120, 120),
                              **{f"pangxie00{i:02d}.png": (120, 100) for i in range(1, 9)}}),
            ("menumain.plist", {"menunj.png": (1280, 960), "menu_yun.png": (160, 104),
                                **{f"54400{i:02d}.png": (120, 120) for i in range(8)}}),
        ]
        for plist, expected in sheets:
            with self.subTest(sheet=plist):
                pictures = self.load_sheet(plist)
                self.assertEqual({n: p.size for n, p in pictures.items()}, expected)

    def test_hub_and_box_pictures_have_twice_their_point_sizes(self):
        mode = (132, 112)
        sizes = {
            **{f"{m}{s}.png": mode for m in ("main_fanying", "jingji", "main_jiyi", "main_shijie")
               for s in ("", "1")},
            "chuzheng.png": (200, 128), "suo.png": (96, 104),
            "MainMenu_1/bar.png": (480, 88), "MainMenu_1/man.png": (104, 104),
            "MainMenu_1/woman.png": (104, 104), "hhlldd_1/bj.png": (600, 840),
            "hhlldd_1/man130.png": (130, 130), "hhlldd_1/woman130.png": (130, 130),
            "hhlldd_1/lv02.png": (140, 20), "Menuback_1/back.png": (104, 80),
            "TipWindows_1/bj.png": (540, 400), "TipWindows_1/nan.png": (140, 140),
            "TipWindows_1/nv.png": (140, 140), "TipWindows_1/jiyi.png": (320, 192),
            "goumai_1/bj_kx.png": (540, 400), "goumai_1/ok.png": (220, 84),
        }
        for name, size in sizes.items():
            with self.subTest(name=name), Image.open(self.res / name) as img:
                self.assertEqual(img.size, size)
                self.assertEqual(img.mode, "RGBA")

    def test_closed_modes_look_grey(self):
        def colourfulness(name):
            with Image.open(self.res / name) as img:
                hsv = img.convert("RGB").convert("HSV")
                return ImageStat.Stat(hsv.getchannel("S"), mask=img.getchannel("A")).mean[0]

        for mode in ("main_fanying", "jingji", "main_jiyi", "main_shijie"):
            with self.subTest(mode=mode):
                self.assertLess(colourfulness(f"{mode}1.png"), colourfulness(f"{mode}.png") / 3)

    def test_victory_shine_turns_and_star_grows(self):
        frames = self.load_sheet("win_tx.plist")
        shine = [frames[f"WIN_100{i:02d}.png"] for i in range(8)]
        for i, frame in enumerate(shine):
            with self.subTest(frame=i):
                alpha = frame.getchannel("A")
                self.assertEqual(alpha.getpixel((0, 0)), 0)
                self.assertGreater(alpha.getpixel((150, 150)), 200)
                turned = ImageChops.difference(frame, shine[(i + 1) % len(shine)])
                self.assertIsNotNone(turned.getbbox(), "two shine frames are the same")

        def covered(name):
            return sum(1 for v in frames[name].getchannel("A").getdata() if v > 128)

        sizes = [covered(f"Xing_100{i:02d}.png") for i in range(1, 6)]
        self.assertEqual(sizes[:3], sorted(sizes[:3]))
        self.assertLess(sizes[0], sizes[4] / 4)
        self.assertGreater(sizes[2], sizes[4])

    def test_snow_falls_down_forever_across_the_screen(self):
        with open(self.res / "snow.plist", "rb") as f:
            snow = plistlib.load(f)
        self.assertEqual(snow["textureFileName"], "snow.png")
        self.assertEqual(snow["duration"], -1)
        self.assertEqual(snow["emitterType"], 0)
        self.assertEqual(snow["angle"], 270)
        self.assertLess(snow["gravityy"], 0)
        left = snow["sourcePositionx"] - snow["sourcePositionVariancex"]
        right = snow["sourcePositionx"] + snow["sourcePositionVariancex"]
        self.assertLessEqual(left, 0)
        self.assertGreaterEqual(right, 320)
        for colour in ("start", "finish"):
            for channel in ("Red", "Green", "Blue", "Alpha"):
                self.assertIn(f"{colour}Color{channel}", snow)
                self.assertIn(f"{colour}ColorVariance{channel}", snow)

    def test_the_few_voices_are_spoken_and_indexed(self):
        index = (self.res / "voice" / "index.txt").read_text(encoding="utf-8")
        self.assertEqual(index, "提示\tmessages.title\n确定\tmessages.ok\n"
                                "要退出游戏吗？\tmessages.quit\n")
        for vid in few_characters.FEW_MESSAGES:
            with self.subTest(voice=vid):
                head = (self.res / "voice" / f"messages.{vid}.ogg").read_bytes()[:4]
                self.assertEqual(head, b"OggS")

    def test_handwritten_files_are_copied_unchanged(self):
        rel = "GameResHD/SmallGame.xml"
        self.assertEqual((self.ws.out / rel).read_bytes(), (ROOT / "Resources" / rel).read_bytes())


PROBE = """
from assetlib.recipe import Recipe


def build(ctx):
    ctx.save_bytes(ctx.data("probe.txt").encode(), "GameResHD/probe/probe.txt")


RECIPES = [Recipe("probe", ["GameResHD/probe/probe.txt"], build, data=["probe.txt"])]
"""


def append(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text)


class Rebuilds(unittest.TestCase):
    """One workspace walked through a sequence of edits; each step names what must rebuild."""

    @classmethod
    def setUpClass(cls):
        cls.ws = Workspace(warm=True)
        (cls.ws.sources / "data" / "probe.txt").write_text("one", encoding="utf-8")
        (cls.ws.sources / "recipes" / "zz_probe.py").write_text(PROBE, encoding="utf-8")
        generated, cached, _ = cls.ws.run()
        cls.total = generated + cached

    @classmethod
    def tearDownClass(cls):
        cls.ws.remove()

    def test_only_recipes_whose_inputs_changed_are_rebuilt_and_removed_ones_cleaned(self):
        src, out = self.ws.sources, self.ws.out
        steps = [
            ("edited recipe", lambda: append(src / "recipes" / "snow.py", "\n"), 1),
            ("deleted output", lambda: os.remove(out / "GameResHD" / "logo.png"), 1),
            ("edited data file", lambda: append(src / "data" / "probe.txt", "two"), 1),
            ("nothing changed", lambda: None, 0),
        ]
        for label, change, rebuilt in steps:
            with self.subTest(label):
                change()
                self.assertEqual(self.ws.run()[:2], (rebuilt, self.total - rebuilt))
        self.assertTrue((out / "GameResHD" / "logo.png").is_file())
        probe = out / "GameResHD" / "probe" / "probe.txt"
        self.assertEqual(probe.read_text(encoding="utf-8"), "onetwo")

        # A recipe that reads a data file it did not declare would escape the cache key.
        sneaky = src / "recipes" / "zz_sneaky.py"
        sneaky.write_text(PROBE.replace('data=["probe.txt"]', "").replace('"probe"', '"sneaky"')
                          .replace("probe/probe.txt", "probe/sneaky.txt"), encoding="utf-8")
        self.assertEqual(self.ws.run(expect_ok=False), (0, self.total, 0))
        self.assertIn("recipe sneaky failed", self.ws.errors)
        self.assertFalse((out / "GameResHD" / "probe" / "sneaky.txt").exists())
        sneaky.unlink()

        # A recipe's new picture reaches every row, and a picture that is gone leaves them.
        row_probe = out / "resources_iphone" / "probe" / "probe.txt"
        self.assertEqual(row_probe.read_text(encoding="utf-8"), "onetwo")
        (src / "recipes" / "zz_probe.py").unlink()
        self.assertEqual(self.ws.run()[:2], (0, self.total - 1))
        self.assertFalse(probe.exists(), "a removed recipe's output stays behind")
        self.assertFalse(row_probe.exists(), "a removed picture stays behind in a row")


if __name__ == "__main__":
    unittest.main()
