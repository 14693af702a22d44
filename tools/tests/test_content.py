#!/usr/bin/env python3
"""The character table and the files generated from it."""

import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parent.parent
ROOT = TOOLS.parent
sys.path.insert(0, str(TOOLS))

from content import kvxml, speech, table  # noqa: E402

TABLE = ROOT / "tools/assets/data/characters.tsv"
RES = ROOT / "Resources/GameResHD"


def generate(root, *args):
    return subprocess.run([sys.executable, str(TOOLS / "gen_content.py"), "--root", str(root),
                           *args], capture_output=True, text=True, check=False)


def configured_characters():
    """(file, id or None, name) for every character a configuration file names."""
    found = []
    for path in sorted(RES.glob("DGK*.xml")):
        for key, value in kvxml.parse(path.read_text(encoding="utf-8"), path.name).entries.items():
            parts = kvxml.items(value)
            found += [(f"{path.name} {key}", int(parts[i]), parts[i + 1])
                      for i in range(0, len(parts), 2)]
    check = kvxml.parse((RES / "Check.xml").read_text(encoding="utf-8"), "Check.xml")
    for key, value in check.entries.items():
        found += [(f"Check.xml {key}", None, name) for name in kvxml.items(value)[9:29]]
    return found


class Table(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = table.load(TABLE)

    def test_five_hundred_distinct_characters_ten_a_checkpoint(self):
        self.assertEqual([r.id for r in self.rows], list(range(1, 501)))
        self.assertEqual(len({r.char for r in self.rows}), 500)
        checkpoints = table.by_checkpoint(self.rows)
        self.assertEqual(sorted(checkpoints), list(range(1001, 1051)))
        for checkpoint, rows in checkpoints.items():
            self.assertEqual(len(rows), 10, checkpoint)
            self.assertEqual(len({r.theme for r in rows}), 1, checkpoint)

    def test_chapter_one_keeps_its_hundred_characters(self):
        chapter_one = ("一二三四五六七八九十人口手足目耳头牙大小日月水火山石田土木禾竹天地云雨风"
                       "花草鸟鱼虫马牛羊米瓜果贝羽毛上下左右中东西南北出多少来去你我他爸妈女白红学"
                       "汉字开心门儿子个几文本刀尺不了早见车力工飞入生明比自在")
        self.assertEqual("".join(r.char for r in self.rows[:100]), chapter_one)

    def test_one_tone_mark_a_syllable_except_the_listed_neutral_ones(self):
        for row in self.rows:
            with self.subTest(char=row.char):
                marks = table.tone_marks(row.pinyin)
                if row.pinyin in table.NEUTRAL_SYLLABLES:
                    self.assertEqual(marks, [])
                else:
                    self.assertEqual(len(marks), 1, row.pinyin)
                for syllable in row.word_syllables():
                    self.assertLessEqual(len(table.tone_marks(syllable)), 1, row.word_pinyin)

    def test_each_reading_is_the_one_in_its_word(self):
        for row in self.rows:
            with self.subTest(char=row.char):
                self.assertEqual(row.pinyin, row.syllable_in_word())
        # Polyphonic characters, read by hand: the word decides.
        readings = {"长": "cháng", "了": "le", "还": "huán", "种": "zhǒng", "乐": "lè",
                    "干": "gān", "得": "dé", "为": "wèi", "切": "qiē", "落": "luò", "给": "gěi"}
        by_char = {r.char: r for r in self.rows}
        for char, reading in readings.items():
            self.assertEqual(by_char[char].pinyin, reading, char)

    def test_a_malformed_row_is_refused_with_its_line(self):
        lines = TABLE.read_text(encoding="utf-8").splitlines()
        cases = [
            (3, lambda cells: cells.__setitem__(0, "7"), "ids run 1, 2, 3"),
            (3, lambda cells: cells.__setitem__(4, "sān"), "one syllable per character"),
            (3, lambda cells: cells.__setitem__(3, "二个"), "contain the character"),
        ]
        for line, change, why in cases:
            with self.subTest(why=why), tempfile.TemporaryDirectory() as tmp:
                cells = lines[line].split("\t")
                change(cells)
                bad = Path(tmp) / "characters.tsv"
                bad.write_text("\n".join(lines[:line] + ["\t".join(cells)] + lines[line + 1:]),
                               encoding="utf-8")
                with self.assertRaises(table.TableError) as err:
                    table.load(bad)
                self.assertIn(f":{line + 1} ", str(err.exception))
                self.assertIn(why, str(err.exception))


class Speech(unittest.TestCase):
    def test_tones_as_spoken(self):
        cases = [("一天", "yī tiān", "yi4 tian1"), ("一半", "yī bàn", "yi2 ban4"),
                 ("第一", "dì yī", "di4 yi1"), ("一月", "yī yuè", "yi1 yue4"),
                 ("不要", "bù yào", "bu2 yao4"), ("不敢", "bù gǎn", "bu4 gan3"),
                 ("好了", "hǎo le", "hao3 le5"), ("绿叶", "lǜ yè", "lv4 ye4"),
                 ("你好", "nǐ hǎo", "ni3 hao3")]
        for word, reading, spoken in cases:
            with self.subTest(word=word):
                row = table.Row(1, word[0], reading.split()[0], word, reading, 1, 1, 1001, "", 0)
                self.assertEqual(speech.word_text(row), spoken)


    def test_every_spoken_text_is_read_as_mandarin_syllables(self):
        # A text that espeak-ng does not know comes out spelled in another language, marked
        # with a language switch in brackets; one Mandarin syllable ends with "_|".
        readings = json.loads((ROOT / "tools/assets/data/characters.json")
                              .read_text(encoding="utf-8"))["readings"]
        texts = [t for r in readings.values() for t in (r["syllable"], r["spoken"])]
        said = subprocess.run(["espeak-ng", "-v", "cmn-latn-pinyin", "-q", "-x", "--stdin"],
                              input="".join(f"{t}.\n" for t in texts), capture_output=True,
                              text=True, check=True).stdout
        lines = [line for line in said.splitlines() if line.strip()]
        self.assertEqual(len(lines), len(texts))
        for text, phonemes in zip(texts, lines):
            with self.subTest(text=text):
                self.assertNotIn("(", phonemes)
                self.assertEqual(phonemes.count("_|"), len(text.split()), phonemes)


class Generated(unittest.TestCase):
    def test_committed_files_match_the_table(self):
        proc = generate(ROOT, "--check")
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)

    def test_a_corrected_reading_is_a_difference_until_regenerated(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            for rel in ("tools/assets/data", "Resources/GameResHD"):
                shutil.copytree(ROOT / rel, root / rel)
            tsv = root / "tools/assets/data/characters.tsv"
            text = tsv.read_text(encoding="utf-8")
            tsv.write_text(text.replace("虫\tchóng\t虫子\tchóng zi", "虫\tchǒng\t虫子\tchǒng zi"),
                           encoding="utf-8")
            check = root / "Resources/GameResHD/Check.xml"
            check.write_text(check.read_text(encoding="utf-8").replace(",二,三,", ",三,二,", 1),
                             encoding="utf-8")
            proc = generate(root, "--check")
            self.assertEqual(proc.returncode, 1)
            self.assertIn("characters.json", proc.stderr)
            self.assertIn("Check.xml", proc.stderr)
            self.assertIn("Run: python3 tools/gen_content.py", proc.stderr)
            self.assertEqual(generate(root).returncode, 0)
            self.assertEqual(generate(root, "--check").returncode, 0)
            self.assertIn('"syllable": "chong3"', (root / "tools/assets/data/characters.json")
                          .read_text(encoding="utf-8"))
            self.assertEqual(check.read_text(encoding="utf-8"),
                             (RES / "Check.xml").read_text(encoding="utf-8"))

    def test_every_configured_character_is_in_the_table_under_its_id(self):
        by_char = {r.char: r for r in table.load(TABLE)}
        found = configured_characters()
        self.assertGreaterEqual(len(found), 500 + 200)
        for where, ident, name in found:
            with self.subTest(where=where, name=name):
                self.assertIn(name, by_char)
                if ident is not None:
                    self.assertEqual(by_char[name].id, ident)
                    self.assertIn(by_char[name].checkpoint_key, where)


def read_strokes(path):
    """{character: (id, pinyin, [(outline, [(x, y), ...]), ...])} from the stroke file."""
    lines = [ln for ln in path.read_text(encoding="utf-8").splitlines() if not ln.startswith("#")]
    found, i = {}, 0
    while i < len(lines):
        char, ident, pinyin, count = lines[i].split(" ")
        strokes = []
        for k in range(int(count)):
            outline, median = lines[i + 1 + 2 * k], [int(v) for v in lines[i + 2 + 2 * k].split()]
            strokes.append((outline, list(zip(median[::2], median[1::2]))))
        found[char] = (int(ident), pinyin, strokes)
        i += 1 + 2 * int(count)
    return found


class Strokes(unittest.TestCase):
    def test_every_configured_character_has_its_strokes_as_the_table_counts_them(self):
        strokes = read_strokes(RES / "strokes.txt")
        by_char = {r.char: r for r in table.load(TABLE)}
        self.assertEqual(set(strokes), set(by_char))
        for _, _, name in configured_characters():
            self.assertIn(name, strokes)
        for char, row in by_char.items():
            with self.subTest(char=char):
                ident, pinyin, char_strokes = strokes[char]
                self.assertEqual((ident, pinyin), (row.id, row.pinyin))
                self.assertEqual(len(char_strokes), row.strokes)
                for outline, median in char_strokes:
                    self.assertRegex(outline, r"^M-?\d+ -?\d+([MLQCZ ]|-?\d+)*Z$")
                    self.assertGreaterEqual(len(median), 2)
                    for x, y in median:
                        self.assertTrue(-200 <= x <= 1224 and -200 <= y <= 1224, (x, y))


if __name__ == "__main__":
    unittest.main()
