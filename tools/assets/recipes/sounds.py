"""Sound effects, music, intro narration and character pronunciation, as Ogg Vorbis files.

Tones are synthesised by sox and speech is spoken by espeak-ng into WAV; oggenc encodes with a
fixed stream serial, and sox runs with repeatable noise, so the same inputs give the same bytes.
Effects, music and narration are normalised to the same peak, which leaves headroom for the
lossy encoder; the character voices are brought to one loudness, so that all of them sound
equally loud one after another.

Music sits on a sample grid: each note starts on the sample its beat falls on, so every voice of
a song ends on the same sample, and the reverb is run over two passes of the song with the second
kept, so the tail of the last bar rings on into the first one and the loop has no seam.
"""

import json
import re
import subprocess
import tempfile
import zlib
from pathlib import Path

from assetlib.recipe import Recipe

# sox's plucked string wants 44.1 kHz or more; music and speech are kept at half that, for size.
RATE = 44100
SMALL_RATE = 22050
PEAK_DB = -3
RES = "GameResHD/"
# Mandarin read from characters; the plain "cmn" voice of espeak-ng reads their pinyin as English.
VOICE = "cmn-latn-pinyin"
CHARACTERS_PER_RECIPE = 25

DATA_DIR = Path(__file__).resolve().parent.parent / "data"


# --- running the tools -------------------------------------------------------------------------

def run(args):
    """Runs a tool; returns what it said on standard error."""
    args = [str(a) for a in args]
    proc = subprocess.run(args, capture_output=True, text=True, check=False)
    if proc.returncode != 0:
        raise RuntimeError(f"{args[0]} exited {proc.returncode}: {proc.stderr.strip()[-400:]}")
    return proc.stderr


class Scratch:
    """Numbered working files of one recipe, removed with the folder."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.count = 0

    def wav(self):
        self.count += 1
        return self.folder / f"{self.count}.wav"


def sox(*args):
    # Clipping anywhere in a chain is a bug in the recipe: sox warns, the recipe fails.
    said = run(["sox", "-R", "-V2", *args])
    if "clipped" in said:
        raise RuntimeError(f"sox clipped: {said.strip()[-300:]}")


def render(scratch, chains, effects=()):
    """The chains one after another (each a list of sox effects on silence), then `effects`."""
    raw = scratch.wav()
    # The null input runs at the output rate, so sample counts mean the same on both sides.
    args = ["-r", RATE, "-c", 1, "-n", "-r", RATE, "-c", 1, "-e", "floating-point", "-b", 32, raw]
    for i, chain in enumerate(chains):
        args += ([":"] if i else []) + chain
    sox(*args)
    if not effects:
        return raw
    out = scratch.wav()
    # Filters ring past full scale; the headroom is given back when the sound is normalised.
    sox(raw, "-e", "floating-point", "-b", 32, out, "gain", -6, *effects)
    return out


def mix(scratch, layers):
    """Sums (file, volume) pairs, scaled so the sum cannot pass full scale."""
    total = sum(volume for _, volume in layers)
    out = scratch.wav()
    if len(layers) == 1:
        sox(layers[0][0], "-e", "floating-point", "-b", 32, out)
        return out
    args = ["-m"]
    for path, volume in layers:
        args += ["-v", round(volume / total, 6), path]
    sox(*args, "-e", "floating-point", "-b", 32, out)
    return out


def encode(ctx, scratch, inputs, rel, quality, effects=()):
    """Joins `inputs`, applies `effects`, normalises and writes the Ogg Vorbis file `rel`."""
    final = scratch.wav()
    sox(*inputs, "-b", 16, final, "gain", -6, *effects, "norm", PEAK_DB)
    ogg = final.with_suffix(".ogg")
    serial = zlib.crc32(rel.encode("utf-8")) & 0x7FFFFFFF
    run(["oggenc", "-Q", "--serial", serial, "-q", quality, "-o", ogg, final])
    ctx.save_bytes(ogg.read_bytes(), rel)


# --- notes and tones ---------------------------------------------------------------------------

NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """MIDI number of a note name such as "C5", "F#4" or "Bb3"."""
    step = NOTE_STEPS[name[0]]
    tail = name[1:]
    while tail[0] in "#b":
        step += 1 if tail[0] == "#" else -1
        tail = tail[1:]
    return 12 * (int(tail) + 1) + step


def hz(pitch):
    """Frequency of a note name or a MIDI number."""
    number = midi(pitch) if isinstance(pitch, str) else pitch
    return round(440.0 * 2 ** ((number - 69) / 12), 3)


def rest(n):
    return ["synth", f"{n}s", "sine", 0, "vol", 0]


def note(n, wave, freq, attack=0.005, release=0.05, extra=()):
    """One tone of `n` samples that rises over `attack` seconds and dies out at its end."""
    fade_out = min(n - 1, round(release * RATE))
    fade_in = min(n - fade_out - 1, round(attack * RATE))
    pitch = [] if freq is None else [freq]
    # Half scale before any filter: a full-scale square or noise would ring into the rails.
    return ["synth", f"{n}s", wave, *pitch, "vol", 0.5, *extra,
            "fade", "h", f"{max(fade_in, 0)}s", f"{n}s", f"{max(fade_out, 0)}s"]


def hit(length, make):
    """A percussive timbre: a fixed-length hit, then silence for the rest of the slot."""
    def timbre(n, freq):
        h = min(n, round(length * RATE))
        return [make(h, freq)] + ([rest(n - h)] if n > h else [])
    return timbre


TIMBRES = {
    "flute": lambda n, f: [note(n, "triangle", f, attack=0.02, release=0.09)],
    "pluck": lambda n, f: [note(n, "pluck", f, attack=0.0, release=0.03)],
    "square": lambda n, f: [note(n, "square", f, attack=0.004, release=0.04)],
    "bass": lambda n, f: [note(n, "triangle", f, attack=0.006, release=0.06)],
    "pad": lambda n, f: [note(n, "sine", f, attack=0.08, release=0.25)],
    "kick": hit(0.14, lambda h, f: note(h, "sine", "150-45", attack=0.001, release=0.12)),
    "hat": hit(0.04, lambda h, f: note(h, "whitenoise", None, attack=0.0, release=0.035,
                                        extra=["highpass", 7000])),
    "snare": hit(0.11, lambda h, f: note(h, "pinknoise", None, attack=0.0, release=0.1,
                                          extra=["bandpass", 2200, "1.2q"])),
}


# --- effects -----------------------------------------------------------------------------------

def tone(seconds, wave, freq, attack=0.003, release=None, extra=()):
    n = max(2, round(seconds * RATE))
    return note(n, wave, freq, attack, seconds if release is None else release, extra)


def silence(seconds):
    return rest(max(1, round(seconds * RATE)))


def notes_of(sequence, wave, attack=0.004, release=0.06):
    """Chains for (note name or None, seconds) pairs played one after another."""
    return [silence(s) if n is None else tone(s, wave, hz(n), attack, min(release, s * 0.9))
            for n, s in sequence]


def fx_touch(s):
    return [(render(s, [tone(0.11, "sine", "1250-820", attack=0.002, release=0.1)]), 0.8),
            (render(s, [tone(0.05, "sine", 2500, attack=0.001, release=0.045)]), 0.15)]


def fx_pop(s):
    sweep = render(s, [tone(0.09, "sine", "420-1700", attack=0.002, release=0.06)])
    sparkle = render(s, [silence(0.05), tone(0.26, "pluck", hz("E7"), attack=0.0, release=0.2)])
    return [(sweep, 0.7), (sparkle, 0.35)]


def fx_cannon(s):
    thump = render(s, [tone(0.32, "sine", "130-38", attack=0.002, release=0.28)])
    whoosh = render(s, [tone(0.55, "brownnoise", None, attack=0.01, release=0.5)],
                    ["lowpass", 1400, "highpass", 120])
    return [(thump, 0.7), (whoosh, 0.6)]


def fx_wrong_press(s):
    # Two falling buzzes, rounded off by the filter so that a miss is told, not scolded.
    buzz = [tone(0.13, "sawtooth", "200-180", attack=0.005, release=0.11), silence(0.05),
            tone(0.16, "sawtooth", "170-150", attack=0.005, release=0.14)]
    return [(render(s, buzz, ["lowpass", 900, "tremolo", 30, 40]), 0.8)]


def fx_right(s):
    ding = [tone(0.1, "sine", hz("C6"), attack=0.002, release=0.09),
            tone(0.5, "sine", hz("G6"), attack=0.002, release=0.48)]
    shimmer = [silence(0.1), tone(0.5, "sine", hz("G7"), attack=0.002, release=0.3)]
    return [(render(s, ding), 0.75), (render(s, shimmer), 0.15)]


def fx_wrong(s):
    boop = [tone(0.34, "sine", "330-200", attack=0.01, release=0.3)]
    return [(render(s, boop), 0.8), (render(s, boop, ["pitch", 1200]), 0.12)]


def fx_tick(s):
    # Exactly one second, ticks at 0 s and 0.5 s: it loops on the beat.
    half = RATE // 2
    click = round(0.035 * RATE)
    tick = [note(click, "sine", 2100, attack=0.0005, release=0.03), rest(half - click),
            note(click, "sine", 1500, attack=0.0005, release=0.03), rest(RATE - half - click)]
    return [(render(s, tick), 0.9)]


def fx_victory(s):
    lead = notes_of([("G4", 0.13), ("C5", 0.13), ("E5", 0.13), ("G5", 0.26), ("E5", 0.13),
                     ("G5", 1.22)], "sawtooth", attack=0.01, release=0.35)
    layers = [(render(s, lead, ["lowpass", 2600]), 0.5)]
    for chord_note in ("C4", "E4", "G4", "C5"):
        layers.append((render(s, [silence(0.78), tone(1.22, "triangle", hz(chord_note),
                                                           attack=0.02, release=0.6)]), 0.2))
    sparkle = [silence(0.78)] + notes_of([("C7", 0.1), ("G7", 0.1), ("E7", 0.1), ("C8", 0.5)],
                                         "pluck", attack=0.0, release=0.08)
    layers.append((render(s, sparkle), 0.12))
    return layers


def fx_defeat(s):
    sad = notes_of([("G4", 0.3), ("F#4", 0.3), ("F4", 0.3), ("E4", 0.6)], "triangle",
                   attack=0.02, release=0.12)
    return [(render(s, sad, ["tremolo", 5, 30, "lowpass", 1800]), 0.8),
            (render(s, [silence(0.9), tone(0.6, "sine", hz("C3"), attack=0.05, release=0.5)]),
             0.35)]


def fx_level_up(s):
    run_up = notes_of([(n, 0.085) for n in ("C5", "E5", "G5", "C6", "E6", "G6")] +
                      [("C7", 0.85)], "pluck", attack=0.0, release=0.5)
    layers = [(render(s, run_up), 0.6)]
    for chord_note in ("C5", "E5", "G5"):
        layers.append((render(s, [silence(0.51), tone(0.85, "triangle", hz(chord_note),
                                                           attack=0.03, release=0.6)]), 0.18))
    return layers


EFFECTS = {
    "chumo": fx_touch,
    "pt_y": fx_pop,
    "jg_y": fx_cannon,
    "anjiancuowu": fx_wrong_press,
    "xiaoyouxi_right": fx_right,
    "xiaoyouxi_wrong": fx_wrong,
    "shijian": fx_tick,
    "shengli": fx_victory,
    "shibai": fx_defeat,
    "shengji": fx_level_up,
}


def build_effects(ctx):
    with tempfile.TemporaryDirectory() as tmp:
        s = Scratch(tmp)
        for name, make in EFFECTS.items():
            encode(ctx, s, [mix(s, make(s))], f"{RES}{name}.ogg", 4)


# --- music -------------------------------------------------------------------------------------

CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7)}


def chord_tones(symbol, low):
    """The triad of a chord symbol ("C", "Am", "Bb", "F#m"), each tone in [low, low + 12)."""
    root = symbol[0] + ("#" if symbol[1:2] == "#" else "b" if symbol[1:2] == "b" else "")
    quality = symbol[len(root):]
    base = midi(root + "4") % 12
    return [low + (base + step - low) % 12 for step in CHORD_SHAPES[quality]]


def parse_bar(text, start, beats):
    """Events (start beat, length in beats, note or None) of one bar written as "E5/1 -/0.5"."""
    events, at = [], start
    for token in text.split():
        name, length = token.split("/")
        length = float(length)
        events.append((at, length, None if name == "-" else hz(name)))
        at += length
    if abs(at - start - beats) > 1e-9:
        raise ValueError(f"bar {text!r} lasts {at - start} beats, not {beats}")
    return events


def grid_end(total, per_beat):
    # Even, so that the song halves exactly to the smaller rate.
    return 2 * round(total * per_beat / 2)


def voice(scratch, events, total, per_beat, timbre, effects=()):
    """Renders events on the sample grid: a note of beats [a, b) covers samples [a, b) * rate."""
    chains, pos = [], 0
    for start, length, freq in sorted(events, key=lambda e: e[0]):
        a, b = round(start * per_beat), round((start + length) * per_beat)
        if a < pos:
            raise ValueError("overlapping notes in one voice")
        if a > pos:
            chains.append(rest(a - pos))
        chains += TIMBRES[timbre](b - a, freq) if freq else [rest(b - a)]
        pos = b
    end = grid_end(total, per_beat)
    if end > pos:
        chains.append(rest(end - pos))
    return render(scratch, chains, effects)


def song_layers(scratch, song):
    beats = song["beats_per_bar"]
    per_beat = RATE * 60.0 / song["bpm"]
    bars = len(song["chords"])
    if len(song["melody"]) != bars:
        raise ValueError("melody and chords differ in length")
    total = bars * beats
    starts = [i * beats for i in range(bars)]

    melody = [e for i, bar in enumerate(song["melody"]) for e in parse_bar(bar, starts[i], beats)]
    layers = []
    for timbre, volume, effects in song["lead"]:
        layers.append((voice(scratch, melody, total, per_beat, timbre, effects), volume))

    chords = [chord_tones(c, 55) for c in song["chords"]]
    roots = [hz(chord_tones(c, 43)[0]) for c in song["chords"]]
    style = song["accompaniment"]
    if style["kind"] == "pad":
        for k in range(3):
            events = [(starts[i], beats, hz(chords[i][k])) for i in range(bars)]
            layers.append((voice(scratch, events, total, per_beat, "pad"), style["volume"]))
    elif style["kind"] == "arp":
        order = (0, 1, 2, 1)
        events = [(starts[i] + j / 2, 0.5, hz(chords[i][order[j % 4]] + (12 if j % 4 == 2 else 0)))
                  for i in range(bars) for j in range(beats * 2)]
        layers.append((voice(scratch, events, total, per_beat, style["timbre"]), style["volume"]))
    elif style["kind"] == "stab":
        for k in range(3):
            events = [(starts[i] + b, 0.5, hz(chords[i][k] + 12)) for i in range(bars)
                      for b in range(1, beats, 2)]
            layers.append((voice(scratch, events, total, per_beat, style["timbre"]),
                           style["volume"]))

    bass = song["bass"]
    every = bass["every"]
    # With "octaves" the bass jumps up an octave on every other note.
    events = [(starts[i] + j * every, every, roots[i] * (2 if bass.get("octaves") and j % 2 else 1))
              for i in range(bars) for j in range(round(beats / every))]
    layers.append((voice(scratch, events, total, per_beat, bass["timbre"], bass.get("effects", ())),
                   bass["volume"]))

    for name, volume, at_beats, length in song["drums"]:
        events = [(starts[i] + b, length, 1) for i in range(bars) for b in at_beats]
        layers.append((voice(scratch, events, total, per_beat, name), volume))
    return layers, grid_end(total, per_beat)


SONGS = {
    # The hub: calm and warm, C major, a flute over plucked broken chords.
    "bg": {
        "bpm": 116, "beats_per_bar": 4,
        "chords": ["C", "G", "Am", "F", "C", "F", "G", "C",
                   "F", "C", "Dm", "G", "Em", "Am", "Dm", "G"],
        "melody": [
            "E5/1 D5/0.5 C5/0.5 E5/1 G5/1", "D5/1 B4/0.5 C5/0.5 D5/2",
            "C5/1 E5/0.5 A5/0.5 G5/1 E5/1", "F5/1.5 E5/0.5 D5/1 C5/1",
            "E5/1 G5/1 C6/1 G5/1", "A5/1 G5/0.5 F5/0.5 E5/1 D5/1",
            "D5/1 E5/0.5 F5/0.5 G5/1 B4/1", "C5/3 -/1",
            "A5/1 A5/0.5 G5/0.5 F5/1 A5/1", "G5/1.5 E5/0.5 C5/2",
            "D5/1 F5/1 A5/1 F5/1", "G5/1 F5/0.5 E5/0.5 D5/2",
            "E5/1 G5/1 B5/1 G5/1", "A5/1.5 G5/0.5 E5/1 C5/1",
            "D5/1 E5/0.5 F5/0.5 A5/1 F5/1", "G5/2 D5/1 B4/1",
        ],
        "lead": [("flute", 0.55, ["lowpass", 4000]), ("pluck", 0.2, [])],
        "accompaniment": {"kind": "arp", "timbre": "pluck", "volume": 0.16},
        "bass": {"timbre": "bass", "every": 2, "volume": 0.35},
        "drums": [("kick", 0.22, (0, 2), 1), ("hat", 0.05, (0.5, 1.5, 2.5, 3.5), 0.5)],
        "reverb": [45, 50, 70],
    },
    # The falling-grid games: quicker, F major, a soft chiptune lead with a driving beat.
    "fbg": {
        "bpm": 136, "beats_per_bar": 4,
        "chords": ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C",
                   "Dm", "Bb", "F", "C", "Dm", "Bb", "Gm", "C"],
        "melody": [
            "C5/0.5 A4/0.5 C5/0.5 F5/0.5 A5/1 F5/1", "G5/0.5 E5/0.5 C5/1 E5/0.5 G5/0.5 C6/1",
            "A5/0.5 F5/0.5 D5/1 F5/0.5 A5/0.5 D6/1", "Bb5/1 A5/0.5 G5/0.5 F5/1 D5/1",
            "C5/0.5 F5/0.5 A5/0.5 C6/0.5 A5/1 F5/1", "G5/0.5 A5/0.5 G5/0.5 E5/0.5 C5/2",
            "D5/0.5 F5/0.5 Bb5/1 A5/0.5 G5/0.5 F5/1", "E5/1 G5/1 C5/2",
            "D5/0.5 F5/0.5 A5/1 A5/0.5 G5/0.5 F5/1", "F5/0.5 D5/0.5 Bb4/1 D5/1 F5/1",
            "A5/0.5 G5/0.5 F5/0.5 A5/0.5 C6/2", "Bb5/0.5 A5/0.5 G5/1 E5/1 C5/1",
            "D5/1 E5/0.5 F5/0.5 A5/1 F5/1", "D6/1 C6/0.5 Bb5/0.5 A5/1 F5/1",
            "G5/0.5 A5/0.5 Bb5/1 D6/1 Bb5/1", "C6/1 G5/1 E5/1 G5/1",
        ],
        "lead": [("square", 0.3, ["lowpass", 2400]), ("flute", 0.25, [])],
        "accompaniment": {"kind": "pad", "volume": 0.09},
        "bass": {"timbre": "square", "every": 0.5, "octaves": True,
                 "volume": 0.22, "effects": ["lowpass", 700]},
        "drums": [("kick", 0.3, (0, 2), 1), ("snare", 0.12, (1, 3), 1),
                  ("hat", 0.05, (0.5, 1.5, 2.5, 3.5), 0.5)],
        "reverb": [30, 50, 50],
    },
    # The parent-child duel: bouncy oom-pah in G major, plucked and bright.
    "xiaoyouxi_bj": {
        "bpm": 150, "beats_per_bar": 4,
        "chords": ["G", "D", "Em", "C", "G", "C", "D", "G",
                   "C", "G", "Am", "D", "Em", "C", "D", "D"],
        "melody": [
            "G5/0.5 D5/0.5 B4/0.5 D5/0.5 G5/1 B5/1", "A5/0.5 F#5/0.5 D5/0.5 F#5/0.5 A5/2",
            "G5/0.5 E5/0.5 B4/0.5 E5/0.5 G5/1 B5/1", "C6/1 B5/0.5 A5/0.5 G5/1 E5/1",
            "D5/1 G5/0.5 G5/0.5 B5/1 G5/1", "E5/1 A5/0.5 A5/0.5 C6/1 A5/1",
            "F#5/0.5 G5/0.5 A5/0.5 B5/0.5 A5/1 F#5/1", "G5/2 -/1 D5/1",
            "E5/0.5 E5/0.5 G5/1 E5/0.5 E5/0.5 C5/1", "D5/0.5 D5/0.5 G5/1 B5/2",
            "C6/0.5 B5/0.5 A5/0.5 G5/0.5 E5/1 A5/1", "F#5/1 A5/1 D6/2",
            "B5/0.5 A5/0.5 G5/0.5 A5/0.5 B5/1 E5/1", "C6/0.5 B5/0.5 A5/0.5 G5/0.5 E5/1 C5/1",
            "A5/0.5 F#5/0.5 D5/0.5 F#5/0.5 A5/1 C6/1", "B5/1 A5/1 F#5/1 D5/1",
        ],
        "lead": [("pluck", 0.6, []), ("flute", 0.18, [])],
        "accompaniment": {"kind": "stab", "timbre": "pluck", "volume": 0.14},
        "bass": {"timbre": "bass", "every": 2, "volume": 0.4},
        "drums": [("kick", 0.22, (0, 2), 1), ("hat", 0.06, (1, 3), 0.5)],
        "reverb": [35, 50, 60],
    },
}


def build_song(name):
    def build(ctx):
        song = SONGS[name]
        with tempfile.TemporaryDirectory() as tmp:
            s = Scratch(tmp)
            layers, length = song_layers(s, song)
            dry = mix(s, layers)
            half = length // 2
            encode(ctx, s, [dry, dry], f"{RES}{name}.ogg", 2,
                   ["reverb", *song["reverb"], "rate", SMALL_RATE, "trim", f"{half}s", f"{half}s"])
    return build


# --- speech ------------------------------------------------------------------------------------

def speak(scratch, text, rate, pitch):
    raw = scratch.wav()
    run(["espeak-ng", "-v", VOICE, "-s", rate, "-p", pitch, "-w", raw, text])
    return raw


# espeak-ng leads and trails with silence of its own; the pads below set the real margins.
TRIM = ["silence", 1, 0.01, "0.5%", "reverse", "silence", 1, 0.01, "0.5%", "reverse"]


def sentence(text):
    return text if text[-1] in "。！？，" else text + "。"


def build_narration(ctx):
    intro = ctx.data("texts.json")["intro"]
    closing = ctx.data("narration.json")["closing"]
    with tempfile.TemporaryDirectory() as tmp:
        s = Scratch(tmp)
        for i, page in enumerate(intro):
            text = "".join(sentence(t) for t in [page["title"], *page["lines"], closing[i]])
            encode(ctx, s, [speak(s, text, 155, 72)], f"{RES}shuoming{i + 1}.ogg", 3,
                   ["rate", SMALL_RATE, "highpass", 70, *TRIM, "pad", 0.3, 0.5])


# A character is said alone, then in its word, a breath apart: the syllable carries the
# table's tone, the word the tones as they are spoken (tone-numbered pinyin for both).
SYLLABLE_RATE, WORD_RATE = 110, 125
GAP = 0.3
PADS = (0.05, 0.1)
LONGEST = 2.45
# Every voice is brought to the same loudness: sox's loudest 50 ms RMS window ("RMS Pk dB"),
# unless that would push its peak past PEAK_LIMIT_DB.
LOUDNESS_DB = -13.0
PEAK_LIMIT_DB = -1.5


def levels(path):
    said = run(["sox", path, "-n", "stats"])

    def field(label):
        match = re.search(rf"^{re.escape(label)}\s+(-?[\d.]+|-inf)", said, re.M)
        return float(match.group(1)) if match else float("-inf")

    return {"peak": field("Pk lev dB"), "loudness": field("RMS Pk dB"), "length": field("Length s")}


def voice_part(scratch, text, rate, after):
    """`text` spoken, trimmed of its silence, with `after` seconds of silence added."""
    out = scratch.wav()
    # In floating point and with headroom: the filter rings past full scale, and the loudness
    # step gives the level back.
    sox(speak(scratch, text, rate, 72), "-e", "floating-point", "-b", 32, out, "gain", -6,
        "highpass", 70, *TRIM, "pad", 0, after)
    return out


def encode_voice(ctx, scratch, reading, rel):
    joined = scratch.wav()
    sox(voice_part(scratch, reading["syllable"], SYLLABLE_RATE, GAP),
        voice_part(scratch, reading["spoken"], WORD_RATE, 0), "-e", "floating-point", "-b", 32,
        joined)
    length = levels(joined)["length"]
    room = LONGEST - sum(PADS)
    if length > room:
        quicker = scratch.wav()
        sox(joined, "-e", "floating-point", "-b", 32, quicker, "tempo", "-s",
            round(length / room + 0.005, 3))
        joined = quicker
    level = levels(joined)
    gain = min(LOUDNESS_DB - level["loudness"], PEAK_LIMIT_DB - level["peak"])
    final = scratch.wav()
    sox(joined, "-b", 16, final, "gain", round(gain, 2), "pad", *PADS)
    ogg = final.with_suffix(".ogg")
    serial = zlib.crc32(rel.encode("utf-8")) & 0x7FFFFFFF
    run(["oggenc", "-Q", "--serial", serial, "-q", 3, "-o", ogg, final])
    ctx.save_bytes(ogg.read_bytes(), rel)


def character_readings():
    # The outputs must be known when the recipes are listed, before any build runs.
    with open(DATA_DIR / "characters.json", encoding="utf-8") as f:
        return json.load(f)["readings"]


def build_characters(share):
    def build(ctx):
        with tempfile.TemporaryDirectory() as tmp:
            s = Scratch(tmp)
            for ch, reading in share.items():
                encode_voice(ctx, s, reading, f"{RES}shizi/{ch}.ogg")
    return build


def character_recipes():
    readings = character_readings()
    chars = list(readings)
    recipes = []
    for k in range(0, len(chars), CHARACTERS_PER_RECIPE):
        share = {ch: {key: readings[ch][key] for key in ("syllable", "spoken")}
                 for ch in chars[k:k + CHARACTERS_PER_RECIPE]}
        recipes.append(Recipe(f"pronunciation_{k // CHARACTERS_PER_RECIPE + 1}",
                              [f"{RES}shizi/{c}.ogg" for c in share], build_characters(share),
                              programs=["espeak-ng", "sox", "oggenc"],
                              inputs=json.dumps(share, ensure_ascii=False, sort_keys=True)))
    return recipes


# --- the voices of shown texts ------------------------------------------------------------------

# Every text a screen, a box or the code shows is also spoken: texts.json (drawn into pictures)
# and messages.json (shown by the code) give each an id; a voice is voice/<id>.ogg, and
# voice/index.txt maps each text shown to the voice that says it. A string inside a list of
# strings is said with its list (the lines of one box are one voice), a box of a title and lines
# is also said whole. Texts without a Chinese character (numbers, "Lv") are not spoken.
# A text shown with a number in it, "第{n}关", is a template: its fixed parts are said as
# <id>.0 and <id>.1 with the number's own voice (numbers.<n> of messages.json) between them.
VOICE_SOURCES = ["texts.json", "messages.json"]
PLACEHOLDER = "{n}"
VOICE_SHARDS = 16
LINE_RATE = 140
LINE_PADS = (0.05, 0.15)
CJK = re.compile(r"[\u3400-\u9fff]")


def spoken(text):
    return bool(CJK.search(text))


def voice_texts():
    """(voices, shown): voices maps id -> the text said; shown maps each text shown -> an id."""
    voices, shown = {}, {}

    def add(vid, text, parts):
        if not spoken(text):
            return
        if vid in voices:
            raise ValueError(f"two voices are called {vid}")
        voices[vid] = text
        for part in parts:
            shown.setdefault(part, vid)

    def walk(vid, node):
        if isinstance(node, str) and PLACEHOLDER in node:
            parts = node.split(PLACEHOLDER)
            if len(parts) != 2 or not all(spoken(part) for part in parts):
                raise ValueError(f"template {vid!r}: one {PLACEHOLDER} between two spoken parts")
            # Not in the index: no one voice says it whole.
            for k, part in enumerate(parts):
                add(f"{vid}.{k}", part, [])
        elif isinstance(node, str):
            add(vid, node, [node])
        elif isinstance(node, list) and node and all(isinstance(x, str) for x in node):
            add(vid, "".join(sentence(x) for x in node), node)
        elif isinstance(node, list):
            for i, x in enumerate(node):
                walk(f"{vid}.{i}", x)
        elif isinstance(node, dict):
            for key, x in node.items():
                if key != "comment":
                    walk(f"{vid}.{key}" if vid else key, x)
            lines = node.get("lines")
            if isinstance(node.get("title"), str) and isinstance(lines, list) \
                    and all(isinstance(x, str) for x in lines):
                add(vid, "".join(sentence(x) for x in [node["title"], *lines]), [])

    for name in VOICE_SOURCES:
        with open(DATA_DIR / name, encoding="utf-8") as f:
            walk("", json.load(f))
    for vid, text in voices.items():
        if not re.fullmatch(r"[a-z0-9_.]+", vid) or "\t" in text or "\n" in text:
            raise ValueError(f"voice {vid!r}: ids are [a-z0-9_.], texts one line")
    return voices, shown


def voice_file(vid):
    return f"{RES}voice/{vid}.ogg"


def encode_line(ctx, scratch, text, rel):
    """A shown text spoken at the characters' loudness."""
    said = voice_part(scratch, sentence(text), LINE_RATE, 0)
    level = levels(said)
    gain = min(LOUDNESS_DB - level["loudness"], PEAK_LIMIT_DB - level["peak"])
    final = scratch.wav()
    sox(said, "-b", 16, final, "gain", round(gain, 2), "pad", *LINE_PADS)
    ogg = final.with_suffix(".ogg")
    serial = zlib.crc32(rel.encode("utf-8")) & 0x7FFFFFFF
    run(["oggenc", "-Q", "--serial", serial, "-q", 3, "-o", ogg, final])
    ctx.save_bytes(ogg.read_bytes(), rel)


def build_lines(share):
    def build(ctx):
        with tempfile.TemporaryDirectory() as tmp:
            s = Scratch(tmp)
            for vid, text in share.items():
                encode_line(ctx, s, text, voice_file(vid))
    return build


def build_index(shown):
    def build(ctx):
        rows = "".join(f"{text}\t{vid}\n" for text, vid in sorted(shown.items()))
        ctx.save_bytes(rows.encode("utf-8"), f"{RES}voice/index.txt")
    return build


def voice_recipes():
    voices, shown = voice_texts()
    # A voice's shard follows from its id alone, so a new or changed text remakes one shard.
    shards = [{} for _ in range(VOICE_SHARDS)]
    for vid, text in voices.items():
        shards[zlib.crc32(vid.encode("utf-8")) % VOICE_SHARDS][vid] = text
    recipes = [Recipe(f"voices_{k + 1}", [voice_file(v) for v in share], build_lines(share),
                      programs=["espeak-ng", "sox", "oggenc"],
                      inputs=json.dumps(share, ensure_ascii=False, sort_keys=True))
               for k, share in enumerate(shards) if share]
    recipes.append(Recipe("voice_index", [f"{RES}voice/index.txt"], build_index(shown),
                          inputs=json.dumps(shown, ensure_ascii=False, sort_keys=True)))
    return recipes


RECIPES = [
    Recipe("sound_effects", [f"{RES}{name}.ogg" for name in EFFECTS], build_effects,
           programs=["sox", "oggenc"]),
    *[Recipe(f"music_{name}", [f"{RES}{name}.ogg"], build_song(name), programs=["sox", "oggenc"])
      for name in SONGS],
    Recipe("narration", [f"{RES}shuoming{i}.ogg" for i in range(1, 5)], build_narration,
           data=["texts.json", "narration.json"], programs=["espeak-ng", "sox", "oggenc"]),
    *character_recipes(),
    *voice_recipes(),
]
