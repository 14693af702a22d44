#!/usr/bin/env python3
"""Every text a screen or a box shows has a voice: the texts of the texts table, the texts of
the layouts and every Chinese text the code writes (message boxes, labels). Run with the
built resource tree: test_voices.py <build>/Resources."""

import json
import re
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
DATA = ROOT / "tools" / "assets" / "data"
CJK = re.compile(r"[\u3400-\u9fff]")
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
# Literals that name something rather than show it.
# Literals never shown as they stand: a font name, and the tail of the composed lock reasons
# "N级开放" and "闯完第N章开放" and the prices "N个果实" (their voices are messages.lock_level_N,
# messages.lock_chapter_N and prices.fruit_N;
# the hub's test checks every gate's text, the price tests every price the files ask for).
NOT_SHOWN = {"黑体", "级开放", "个果实", "闯完第", "章开放"}
# A text shown with a number in it is said in parts: <id>.0, the number's voice, <id>.1.
PLACEHOLDER = "{n}"
NUMBERS = range(1, 21)
RESOURCES = None


def table_texts():
    found = []

    def walk(where, node):
        if isinstance(node, str):
            found.append((where, node))
        elif isinstance(node, list):
            for i, x in enumerate(node):
                walk(f"{where}[{i}]", x)
        elif isinstance(node, dict):
            for k, x in node.items():
                if k != "comment":
                    walk(f"{where}.{k}", x)

    for name in ("texts.json", "messages.json"):
        walk(name, json.loads((DATA / name).read_text(encoding="utf-8")))
    return found


def without_comments(text):
    """JSON with the // comments the layout reader accepts, as plain JSON."""
    out, in_string, i = [], False, 0
    while i < len(text):
        ch = text[i]
        if in_string:
            out.append(ch)
            if ch == "\\":
                out.append(text[i + 1])
                i += 1
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
            out.append(ch)
        elif text.startswith("//", i):
            i = text.find("\n", i)
            if i < 0:
                break
            continue
        else:
            out.append(ch)
        i += 1
    return "".join(out)


def layout_texts():
    found = []

    def walk(where, node):
        if isinstance(node, dict):
            for k, x in node.items():
                if k in ("text", "buttonText", "placeHolder") and isinstance(x, str):
                    found.append((where, x))
                else:
                    walk(where, x)
        elif isinstance(node, list):
            for x in node:
                walk(where, x)

    for path in sorted((ROOT / "Resources").rglob("*.json")):
        walk(str(path.relative_to(ROOT)),
             json.loads(without_comments(path.read_text(encoding="utf-8"))))
    return found


def code_texts():
    """Chinese literals of the game and the engine, outside comments and log lines."""
    found = []
    for folder in ("Classes", "engine"):
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                code = line.split("//", 1)[0]
                if "Log::line" in code or code.lstrip().startswith("*"):
                    continue
                for text in LITERAL.findall(code):
                    if text not in NOT_SHOWN:
                        found.append((f"{path.relative_to(ROOT)}:{number}", text))
    return found


def voice_index():
    path = RESOURCES / "GameResHD" / "voice" / "index.txt"
    rows = [line.split("\t") for line in path.read_text(encoding="utf-8").splitlines()]
    return {text: vid for text, vid in rows}


class EveryShownTextHasAVoice(unittest.TestCase):
    def test_every_shown_text_has_its_voice(self):
        index = voice_index()
        shown = [(w, t) for w, t in table_texts() + layout_texts() + code_texts()
                 if CJK.search(t)]
        self.assertGreater(len(shown), 150)
        missing = []

        def has_voice(vid):
            voice = RESOURCES / "GameResHD" / "voice" / f"{vid}.ogg"
            return vid is not None and voice.is_file() and voice.read_bytes()[:4] == b"OggS"

        templates = 0
        for where, text in shown:
            vid = index.get(text)
            if PLACEHOLDER in text:
                # Only the tables hold templates; the id is the text's place in its table.
                templates += 1
                tid = where.split(".json.", 1)[-1]
                parts = [f"{tid}.0", f"{tid}.1"] + [f"numbers.{n}" for n in NUMBERS]
                if ".json." not in where or not all(has_voice(p) for p in parts):
                    missing.append(f"{where}: {text} (said in parts)")
            elif not has_voice(vid):
                missing.append(f"{where}: {text}")
        self.assertGreater(templates, 0, "the templates' texts were not seen")
        self.assertEqual(missing, [], "shown texts without a voice (add them to "
                         "tools/assets/data/messages.json)")

    def test_every_row_reaches_the_voices(self):
        for row in ("resources_iphone", "resources_iphonehd", "resources_ipadhd"):
            self.assertTrue((RESOURCES / row / "voice" / "index.txt").is_file(), row)

    def test_the_code_scan_sees_the_message_calls(self):
        texts = {t for _, t in code_texts()}
        self.assertIn("要退出游戏吗？", texts)
        self.assertIn("信息错误", texts)


if __name__ == "__main__":
    RESOURCES = Path(sys.argv.pop(1)).resolve()
    unittest.main()
