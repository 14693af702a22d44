"""The character table: one row per character, the curriculum's single source."""

import csv
import unicodedata
from dataclasses import dataclass
from pathlib import Path

COLUMNS = ["id", "char", "pinyin", "word", "word_pinyin", "strokes", "chapter", "checkpoint",
           "theme", "frequency"]
CHAPTERS = 5
CHECKPOINTS_PER_CHAPTER = 10
CHARACTERS_PER_CHECKPOINT = 10
# Characters whose own reading is toneless: particles and suffixes that are only ever neutral.
NEUTRAL_SYLLABLES = {"de", "le", "ma", "me", "men", "ne"}
TONE_MARKS = {
    "ā": 1, "á": 2, "ǎ": 3, "à": 4, "ē": 1, "é": 2, "ě": 3, "è": 4, "ī": 1, "í": 2, "ǐ": 3,
    "ì": 4, "ō": 1, "ó": 2, "ǒ": 3, "ò": 4, "ū": 1, "ú": 2, "ǔ": 3, "ù": 4, "ǖ": 1, "ǘ": 2,
    "ǚ": 3, "ǜ": 4,
}


class TableError(ValueError):
    pass


@dataclass(frozen=True)
class Row:
    id: int
    char: str
    pinyin: str
    word: str
    word_pinyin: str
    strokes: int
    chapter: int
    checkpoint: int
    theme: str
    frequency: int  # rank in the character frequency list, 0 when the list lacks it

    @property
    def checkpoint_key(self):
        return f"ZGK{self.checkpoint}"

    @property
    def chapter_key(self):
        return f"DGK{1000 + self.chapter}"

    def word_syllables(self):
        return self.word_pinyin.split(" ")

    def syllable_in_word(self):
        """The reading the character has in its word (its first place there)."""
        return self.word_syllables()[list(self.word).index(self.char)]


def tone_marks(syllable):
    return [TONE_MARKS[c] for c in unicodedata.normalize("NFC", syllable) if c in TONE_MARKS]


def tone_number(syllable):
    """1-4, or 5 for a neutral syllable."""
    marks = tone_marks(syllable)
    return marks[0] if marks else 5


def plain(syllable):
    """The syllable without its tone mark, ü kept."""
    out = []
    for c in unicodedata.normalize("NFD", syllable):
        if unicodedata.combining(c) and c != "\u0308":
            continue
        out.append(c)
    return unicodedata.normalize("NFC", "".join(out))


def load(path):
    """The rows of the table, checked for shape; raises TableError naming the row at fault."""
    path = Path(path)
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
        missing = [c for c in COLUMNS if c not in (reader.fieldnames or [])]
        if missing:
            raise TableError(f"{path.name}: missing columns {', '.join(missing)}")
        rows = []
        for line, cells in enumerate(reader, start=2):
            try:
                row = Row(id=int(cells["id"]), char=cells["char"], pinyin=cells["pinyin"],
                          word=cells["word"], word_pinyin=cells["word_pinyin"],
                          strokes=int(cells["strokes"]), chapter=int(cells["chapter"]),
                          checkpoint=int(cells["checkpoint"]), theme=cells["theme"],
                          frequency=int(cells["frequency"] or 0))
            except (TypeError, ValueError) as err:
                raise TableError(f"{path.name}:{line}: {err}") from None
            check_row(row, len(rows) + 1, f"{path.name}:{line}")
            rows.append(row)
    return rows


def check_row(row, expected_id, where):
    def fail(why):
        raise TableError(f"{where} ({row.char}): {why}")

    if row.id != expected_id:
        fail(f"id {row.id}, expected {expected_id}: ids run 1, 2, 3 ... in order")
    if len(row.char) != 1:
        fail("char must be one character")
    if row.char not in row.word or not 2 <= len(row.word) <= 3:
        fail(f"word {row.word} must have two or three characters and contain the character")
    if len(row.word_syllables()) != len(row.word):
        fail(f"word_pinyin {row.word_pinyin!r} must have one syllable per character")
    index = (row.id - 1) // CHARACTERS_PER_CHECKPOINT
    if row.checkpoint != 1001 + index or row.chapter != index // CHECKPOINTS_PER_CHAPTER + 1:
        fail(f"id {row.id} belongs to checkpoint {1001 + index}, chapter "
             f"{index // CHECKPOINTS_PER_CHAPTER + 1}")


def by_checkpoint(rows):
    out = {}
    for row in rows:
        out.setdefault(row.checkpoint, []).append(row)
    return out
