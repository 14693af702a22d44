"""Cuts a scratch copy of the asset sources down to a few characters.

Five hundred character pictures and voices are made once by the build, with its cache, and
checked there (test_content_assets.py); a test that generates a scratch tree from nothing needs
only a few to show that the recipes work.
"""

import json

# The first of chapter 1, a neutral syllable, a changed tone in the word and a three-syllable
# word.
SAMPLE = ["一", "了", "不", "比"]


def keep(sources, chars=SAMPLE):
    path = sources / "data" / "characters.json"
    doc = json.loads(path.read_text(encoding="utf-8"))
    doc["characters"] = [c for c in doc["characters"] if c in chars]
    doc["readings"] = {c: r for c, r in doc["readings"].items() if c in chars}
    path.write_text(json.dumps(doc, ensure_ascii=False, indent=1), encoding="utf-8")
    return doc


# Two hundred shown texts are spoken once by the build, with its cache, and checked there
# (test_voices.py, test_sounds.py); a scratch tree speaks a few messages to show that the voice
# recipes and their index still build.
VOICE_SOURCES_LINE = 'VOICE_SOURCES = ["texts.json", "messages.json"]'
FEW_MESSAGES = ["title", "ok", "quit"]


def few_voices(sources, ids=FEW_MESSAGES):
    recipe = sources / "recipes" / "sounds.py"
    code = recipe.read_text(encoding="utf-8")
    if VOICE_SOURCES_LINE not in code:
        raise AssertionError(f"{recipe} no longer reads its voices from {VOICE_SOURCES_LINE}")
    recipe.write_text(code.replace(VOICE_SOURCES_LINE, 'VOICE_SOURCES = ["messages.json"]'),
                      encoding="utf-8")
    path = sources / "data" / "messages.json"
    doc = json.loads(path.read_text(encoding="utf-8"))
    doc = {"messages": {k: v for k, v in doc["messages"].items() if k in ids}}
    path.write_text(json.dumps(doc, ensure_ascii=False, indent=1), encoding="utf-8")
    return doc
