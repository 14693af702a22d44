"""What the speaker is given for a row: tone-numbered pinyin, read by espeak-ng's
cmn-latn-pinyin voice, so the tone heard is the table's and not the speaker's guess."""

from . import table

# 一 keeps its first tone before these (dates and ordinals), and after 第 or another number.
YI_KEEPS_BEFORE = set("月号日")
YI_KEEPS_AFTER = set("第十")


def numbered(syllable, tone=None):
    """"shuǐ" -> "shui3", "lǜ" -> "lv4", "le" -> "le5"."""
    return table.plain(syllable).replace("ü", "v") + str(tone or table.tone_number(syllable))


def spoken_tones(word, syllables):
    """The tones of a word as it is said: 不 and 一 change before the next syllable's tone.
    The third tone before a third tone is left to the speaker, which changes it itself."""
    tones = [table.tone_number(s) for s in syllables]
    for i, ch in enumerate(word[:-1]):
        after = tones[i + 1]
        if ch == "不" and tones[i] == 4 and after == 4:
            tones[i] = 2
        elif ch == "一" and tones[i] == 1 and word[i + 1] not in YI_KEEPS_BEFORE \
                and (i == 0 or word[i - 1] not in YI_KEEPS_AFTER) and after != 5:
            tones[i] = 2 if after == 4 else 4
    return tones


def syllable_text(row):
    return numbered(row.pinyin)


def word_text(row):
    syllables = row.word_syllables()
    return " ".join(numbered(s, t) for s, t in zip(syllables, spoken_tones(row.word, syllables)))
