#!/usr/bin/env python3
"""Memory along the whole path through the game, on the reference server.

The start-up path first (the notice, the sign-in, role creation, the hub); then the role is
grown on the server (level, happiness, fruit and checkpoint past the first chapter, so that
every mode is open), the child signs in again and walks from the hub into every mode and back:
the chapter map, a checkpoint list, a falling grid and a cannon grid mid-play, a reaction drill,
the Schulte table, a memory drill, the duel mid-play, the world map, the jigsaw and the library.
Each step prints the pictures alive (count, decoded MiB), the resident set, the peak so far,
where the resident pages lie (the game's `memory` command reads its own smaps: heap, anonymous
maps, the OpenGL driver's libraries in the window, code, files) and the largest picture alive; the walk is made ROUNDS times and the hub's resident set after each
round shows whether memory grows. Not a test: a step that cannot be reached is reported and
the walk goes on from the hub.

Usage: bench/memory_path.sh [BUILD_DIR]     (ROUNDS=20, WINDOW=1 for the window under $DISPLAY)
"""

import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from campaign import EXITS, Game, GameGone, visible_nodes  # noqa: E402

HUB = "MenuScene"
# Per step: pictures alive (count, decoded MiB), resident and peak MiB, then where the resident
# pages lie (MiB, from smaps): malloc's heap, what malloc has in use (its large blocks mapped
# apart included) and holds free in the heap, anonymous maps,
# the OpenGL driver's libraries, the rest of the code, other mapped files, the rest.
ROW = "%-17s %-19s %5d %6.1f %8.1f %8.1f %5.1f %5.1f %5.1f %5.1f %5.1f %5.1f %5.1f %5.1f  %s"
HEAD = "%-17s %-19s %5s %6s %8s %8s %5s %5s %5s %5s %5s %5s %5s %5s  %s"
# The campaign's exits, a screen's own way back before a list's button (which, on a list,
# starts a drill).
BACK = ["back", "back_s", "back_x", "zhu_back"]
WAY_HOME = [n for n in EXITS if n not in BACK and n not in ("liebiao", "howto_go")]
WAY_HOME[WAY_HOME.index("touxiang"):WAY_HOME.index("touxiang")] = BACK + ["liebiao"]


def start_server(build, folder):
    with open(os.path.join(folder, "secret"), "w") as f:
        f.write(os.urandom(24).hex())
    cmd = [os.path.join(build, "server", "sprout-server"), "--host", "127.0.0.1", "--login-port",
           "0", "--game-port", "0", "--data", os.path.join(folder, "data"), "--resources",
           os.path.join(build, "Resources"), "--platform-secret",
           os.path.join(folder, "secret"), "--rate", "0"]
    server = subprocess.Popen(cmd, stdout=subprocess.PIPE,
                              stderr=open(os.path.join(folder, "server.err"), "ab"))
    m = re.match(r"listening login ([^:]+):(\d+)", server.stdout.readline().decode())
    if not m:
        raise RuntimeError("the server did not start")
    return server, "127.0.0.1:" + m.group(2)


class Walk:
    def __init__(self, build, folder, login, window):
        self.build, self.folder, self.login, self.window = build, folder, login, window
        self.rows = []

    def start(self, n):
        flags = ["--login-server", self.login, "--platform-secret",
                 os.path.join(self.folder, "secret"), "--writable",
                 os.path.join(self.folder, "game")]
        # The window's walk: the game's window drawing every frame (bench/window_walk.cpp).
        program = [os.path.join(self.build, "bench", "bench_window_walk")] if self.window else None
        self.game = Game(self.build, flags, os.path.join(self.folder, "game-%d.err" % n), program)

    def run(self, line):
        return self.game.run(line)

    def screen(self):
        return self.run("screen")

    def shown(self):
        return {name for name, _ in visible_nodes(self.run("tree")["tree"])}

    def resident_kib(self):
        """Where the game's resident pages lie, from its smaps: malloc's heap, anonymous maps
        (large allocations, a driver's buffers), the OpenGL driver's libraries (Mesa's under
        Xvfb, which SDL loads for the window: the machine's share, not the game's), the rest of
        the code, other mapped files (fonts) and the rest (stacks, shared memory)."""
        kib = dict.fromkeys(("heap", "anon", "gl", "code", "files", "other"), 0)
        kind = "other"
        try:
            with open("/proc/%d/smaps" % self.game.proc.pid) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        kib[kind] += int(line.split()[1])
                    elif re.match(r"[0-9a-f]+-[0-9a-f]+ ", line):
                        fields = line.split(None, 5)
                        name = fields[5].strip() if len(fields) > 5 else ""
                        if not name:
                            kind = "anon"
                        elif name == "[heap]":
                            kind = "heap"
                        elif re.search(r"libLLVM|/dri/|libGL|libgallium", name):
                            kind = "gl"
                        elif ".so" in name or fields[1] == "r-xp":
                            kind = "code"
                        elif name.startswith("/") and not name.startswith(("/dev/", "/memfd:")):
                            kind = "files"
                        else:
                            kind = "other"
        except OSError:
            pass
        return kib

    def memory(self, step, quiet=False):
        v = self.run("memory")
        largest = v["live"][0]["path"].rsplit("/", 1)[-1] if v["live"] else "-"
        r = self.resident_kib()
        m = v.get("malloc", {})
        mib = [r["heap"] / 1024, m.get("inUseKiB", 0) / 1024, m.get("freeKiB", 0) / 1024] + [
            r[k] / 1024 for k in ("anon", "gl", "code", "files", "other")]
        row = (step, self.screen()["screen"], v["textures"], v["textureBytes"] / 2**20,
               v["residentKiB"] / 1024, v["peakKiB"] / 1024, *mib, largest)
        self.rows.append(row)
        if not quiet:
            print(ROW % row, flush=True)
        return row

    def home(self):
        """Back to the hub through the back key and the exits a child can see."""
        self.trail = []
        for _ in range(30):
            s = self.screen()
            self.trail.append("%s %s" % (s["screen"], s.get("overlays", [])))
            if s["screen"] == HUB and set(s.get("overlays", [])) <= self.hub_overlays:
                self.run("advance 1")  # the screen that left is freed once the switch settles
                return True
            exits = [n for n in WAY_HOME if n in self.shown()]
            self.trail.append("tap " + exits[0] if exits else "key back")
            self.run(self.trail[-1])
            self.run("advance 1.2")
        return False

    def sign_in(self, create):
        for line in ["advance 2.5"] + (["memory"] if create else []) + [
                "advance 0.6", "tap go", "advance 1.1", "wait-net 10", "advance 1.1",
                "wait-net 10", "advance 1"]:
            if line == "memory":
                self.memory("health notice")
            else:
                self.run(line)
        if create:
            self.memory("sign-in")
            for line in ["tap nv", "tap nickname", "text nickname 小明", "tap create",
                         "wait-net 10", "advance 3"]:
                self.run(line)
        else:
            for line in ["advance 2.2", "tap-at 160 240", "advance 0.5"]:
                self.run(line)
        s = self.screen()
        if s["screen"] != HUB:
            raise RuntimeError("the sign-in ended on " + s["screen"])
        self.hub_overlays = set(s.get("overlays", []))

    def play(self, step, lines, quiet=False):
        """Runs the lines from the hub, then measures, and goes back to the hub. A button that
        is not shown ends the step as not reached (the driver would end the game on it)."""
        missing = None
        for line in lines:
            optional = line.startswith("?")
            if optional or line.startswith("tap "):
                name = line.split(" ", 1)[1] if not optional else line[1:]
                if name not in self.shown():
                    if optional:
                        continue
                    missing = name
                    break
                line = "tap " + name
            self.run(line)
        if missing:
            print("%-17s not reached: no %s on %s" % (step, missing, self.screen()["screen"]),
                  flush=True)
        else:
            self.memory(step, quiet)
        try:
            home = self.home()
        except GameGone:
            raise RuntimeError("the game ended on the way back from %s: %s" % (step,
                                                                              self.trail[-8:]))
        if not home:
            raise RuntimeError("no way back to the hub from %s: %s" % (step, self.trail[-8:]))


# The checkpoint lists' own buttons: the first checkpoint (a falling grid) and one of the
# first chapter's fifth, a cannon grid.
MODES = [
    ("chapter map", ["tap chuzheng", "advance 4"]),
    ("checkpoint list", ["tap chuzheng", "advance 4", "tap bigmap1", "advance 5.2"]),
    ("falling grid", ["tap chuzheng", "advance 4", "tap bigmap1", "advance 5.2", "tap ZGK1001",
                      "wait-net 10", "advance 1.5", "?howto_go", "advance 3.3", "advance 6"]),
    ("cannon grid", ["tap chuzheng", "advance 4", "tap bigmap1", "advance 5.2", "tap ZGK1005",
                     "wait-net 10", "advance 1.5", "?howto_go", "advance 3.3", "advance 6"]),
    ("reaction drill", ["tap main_fanying", "advance 5.2", "tap fy_game1", "wait-net 10",
                        "advance 1.5", "tap game_go01", "advance 3.3", "advance 3"]),
    ("Schulte table", ["tap main_fanying", "advance 5.2", "tap fy_game3", "wait-net 10",
                       "advance 1.5", "tap game_go01", "advance 3.3", "advance 3"]),
    ("memory drill", ["tap main_jiyi", "advance 5.2", "tap jy_game1", "wait-net 10",
                      "advance 1.5", "tap game_go01", "advance 3.3", "advance 3"]),
    ("duel", ["tap jingji", "advance 5.2", "tap qz_game1", "advance 0.1", "tap zhunbei_s",
              "tap zhunbei_x", "wait-net 10", "advance 0.1", "advance 20"]),
    ("world map", ["tap main_shijie", "advance 5.3"]),
    ("library", ["tap main_shijie", "advance 5.3", "tap huoshan", "wait-net 10", "advance 0.1",
                 "wait-net 10", "advance 1.5", "tap ziku", "advance 1.5"]),
    ("jigsaw", ["tap main_shijie", "advance 5.3", "tap huoshan", "wait-net 10", "advance 0.1",
                "wait-net 10", "advance 1.5", "?repeat", "wait-net 10", "advance 1.5"]),
]


def grow(folder):
    db = sqlite3.connect(os.path.join(folder, "data", "sprout.db"), timeout=30)
    db.execute("UPDATE roles SET level = 20, exp = 0, kaixinzhi_max = 500, kaixinzhi = 500, "
               "fruit = 5000, shiziliang = 300, check_point_id = 1035")
    # The first region's sets all done on other days: it comes round for review, from where
    # the jigsaw and the library open.
    db.execute("INSERT INTO world_regions (role_id, region, sets_done, current_set) "
               "SELECT role_id, 0, 10, 1001 FROM roles")
    db.commit()
    db.close()


def main():
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build")
    rounds = int(os.environ.get("ROUNDS", "1"))
    window = os.environ.get("WINDOW", "") not in ("", "0")
    folder = tempfile.mkdtemp(prefix="sprout-memory-")
    server = None
    try:
        server, login = start_server(build, folder)
        walk = Walk(build, folder, login, window)
        print("%s, %d round(s) through every mode" % ("window" if window else "headless", rounds))
        print(HEAD % ("step", "screen", "pics", "MiB", "rest MiB", "peak MiB", "heap",
                      "used", "free", "anon", "GL", "code", "files", "other", "largest"))
        walk.start(1)
        walk.sign_in(True)
        walk.memory("hub")
        walk.game.close()
        grow(folder)
        print("-- signed in again, the role grown")
        walk.start(2)
        walk.sign_in(False)
        walk.run("advance 1")
        walk.memory("hub")
        hubs = []
        for r in range(rounds):
            for step, lines in MODES:
                walk.play(step, lines, quiet=r > 0)
            hubs.append(walk.memory("hub, round %d" % (r + 1)))
        walk.game.close()
        peak = max(row[5] for row in walk.rows)
        print("hub resident: first %.1f MiB, last %.1f MiB (%d rounds); peak %.1f MiB" %
              (hubs[0][4], hubs[-1][4], rounds, peak))
    except (GameGone, RuntimeError) as e:
        print("the walk stopped: %s (logs in %s)" % (e, folder))
        folder = None
        return 1
    finally:
        if server:
            server.terminate()
            server.wait()
        if folder:
            shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
