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
