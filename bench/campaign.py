#!/usr/bin/env python3
"""Random play over every screen on the reference server, with a stuck detector.

Each seed runs the built server and the headless game (driven one command at a time through the
script driver) on a fresh folder, creates a role and then plays random inputs drawn from the
seed: taps on what is shown, taps anywhere, drags, two fingers at once, the back and menu keys
and clock advances. Every `--probe-every` inputs a probe checks that the child is never stuck:
from wherever the play is, the back key and the visible exits must reach the hub within 20
inputs. The game ending by itself (the quit dialog's "退出") is followed by a new sign-in.

Reported per seed and in total: inputs played, crashes (the game or the server dying by a
signal or an unexpected status), sanitizer reports (in either's standard error), stuck states
(the screen, its overlays and the inputs that led there) and driver errors (a command the
driver refused, which ends that game: a fault of this script or of the driver, not of the
game). The run fails unless crashes, sanitizer reports and stuck states are all zero.

Usage: bench/campaign.py [--build DIR] [--seeds 1-8] [--events N] [--jobs J] [--device KIND]
Run it on a sanitizer build (scripts/test.sh build-asan -DSPROUT_SANITIZE=ON ...) to look for
memory and undefined-behaviour faults; CI runs a short slice as a test.
"""

import argparse
import json
import multiprocessing
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HUB = "MenuScene"
# The buttons that close a box or lead back (or on, as a how-to-play's GO, to a game that can be
# paused and left), most closing first; pressed by the probe. A box's "ok" comes last: it is the
# only way out of some (the purchase dialog's "fruit is short" form), and leads on elsewhere.
EXITS = [
    "messagebox_no", "messagebox_ok", "gate_cancel", "guanbi", "tsguanbi", "close", "btclose",
    "wcback",
    "ptback", "repeatback", "exit_s", "exit_x", "tuichu_btn", "liebiao", "touxiang", "back",
    "back_s",
    "back_x", "zhu_back", "pause", "zanting_x", "zanting_s", "howto_go", "ok",
]
PROBE_LIMIT = 20
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       r"UndefinedBehaviorSanitizer")


class GameGone(Exception):
    pass


class DriverRefused(Exception):
    pass


class Game:
    """The game binary on its script driver, one command at a time."""

    def __init__(self, build, flags, err_path, program=None):
        self.err_path = err_path
        self.err = open(err_path, "ab")
        cmd = (program or [os.path.join(build, "app", "sprout"), "--headless"]) + \
            ["--script", "-"] + flags
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self.err, start_new_session=True)

    def run(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
            out = self.proc.stdout.readline()
        except (BrokenPipeError, OSError):
            out = b""
        if not out:
            raise GameGone(line)
        answer = json.loads(out)
        if "error" in answer:
            raise DriverRefused(line + ": " + answer["error"])
        return answer

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            status = self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            status = self.proc.wait()
        self.err.close()
        return status


def visible_nodes(tree):
    """(name, class) of every node shown, its parents shown too."""
    found = []
    stack = [tree]
    while stack:
        node = stack.pop()
        if not node.get("visible", True) or node.get("opacity", 255) == 0:
            continue
        if node.get("name"):
            found.append((node["name"], node.get("class", "")))
        stack.extend(node.get("children", []))
    return found


class Campaign:
    def __init__(self, args, seed):
        self.args = args
        self.seed = seed
        self.rng = random.Random(seed)
        self.folder = tempfile.mkdtemp(prefix="sprout-campaign-%d-" % seed)
        self.events = 0
        self.crashes = []
        self.stuck = []
        self.driver_errors = []
        self.recent = []  # the last inputs, for a stuck report
        self.games = 0
        self.hub_overlays = set()
        self.endings = {}  # how each game ended: the command it ended on, or its status
        self.screens = {}  # screen and box classes met, with how often a probe started there
        self.size = (640, 960) if args.device == "large-tablet" else (320, 480)

    # -- processes -------------------------------------------------------------------------
    def start_server(self):
        self.server_err = os.path.join(self.folder, "server.err")
        cmd = [os.path.join(self.args.build, "server", "sprout-server"), "--host", "127.0.0.1",
               "--login-port", "0", "--game-port", "0", "--data",
               os.path.join(self.folder, "data"), "--resources",
               os.path.join(self.args.build, "Resources"), "--platform-secret",
               os.path.join(self.folder, "secret"), "--rate", "0"]
        self.server = subprocess.Popen(cmd, stdout=subprocess.PIPE,
                                       stderr=open(self.server_err, "ab"),
                                       start_new_session=True)
        line = self.server.stdout.readline().decode()
        m = re.match(r"listening login ([^:]+):(\d+)", line)
        if not m:
            raise RuntimeError("the server did not start: " + line)
        self.login = "127.0.0.1:" + m.group(2)

    def start_game(self, create_role):
        self.games += 1
        flags = ["--login-server", self.login, "--platform-secret",
                 os.path.join(self.folder, "secret"), "--writable",
                 os.path.join(self.folder, "game"), "--device", self.args.device]
        err = os.path.join(self.folder, "game-%d.err" % self.games)
        self.game = Game(self.args.build, flags, err)
        g = self.game
        g.run("seed %d" % (self.seed * 1000 + self.games))
        for line in ["advance 3.1", "tap go", "advance 1.1", "wait-net 10", "advance 1.1",
                     "wait-net 10", "advance 0.1"]:
            g.run(line)
        screen = g.run("screen")["screen"]
        if screen == "Role_Sele_Scene":
            for line in ["tap nan", "tap nickname", "text nickname 小%d" % (self.seed % 100),
                         "tap create", "wait-net 10", "advance 0.5"]:
                g.run(line)
            if self.seed % 2 == 0:
                # Every other seed plays a grown role, for whom the arena, the duel and the
                # world are open: the server's record is raised and the child signs in again.
                self.game.close()
                self.grow()
                self.games -= 1
                return self.start_game(False)
        else:
            # The intro of a returning child, skipped by a tap.
            for line in ["advance 2.2", "tap-at %d %d" % (self.size[0] / 2, self.size[1] / 2),
                         "advance 0.5"]:
                g.run(line)
        s = g.run("screen")
        if s["screen"] != HUB:
            raise RuntimeError("the sign-in ended on " + s["screen"])
        self.hub_overlays = set(s.get("overlays", []))

    def grow(self):
        db = sqlite3.connect(os.path.join(self.folder, "data", "sprout.db"), timeout=30)
        db.execute("UPDATE roles SET level = 20, exp = 0, kaixinzhi = kaixinzhi_max, fruit = 500, "
                   "shiziliang = 300, jiyi = 30, zuonao = 30, younao = 30, shuli = 30, "
                   "wenyi = 30, jiaoliu = 30, check_point_id = 1035")
        db.commit()
        db.close()

    def end_game(self, why):
        """Closes the game; a crash unless it ended as the driver or the quit dialog ends it."""
        status = self.game.close()
        err = open(self.game.err_path, "rb").read().decode(errors="replace")
        reports = [l for l in err.splitlines() if SANITIZER.search(l)]
        if reports:
            self.crashes.append({"kind": "sanitizer", "game": self.games, "why": why,
                                 "report": reports[:5], "recent": self.recent[-20:],
                                 "stderr": self.game.err_path})
        elif status not in (0, 1):
            self.crashes.append({"kind": "status %d" % status, "game": self.games, "why": why,
                                 "recent": self.recent[-20:], "stderr": self.game.err_path})
        ending = " | ".join(self.recent[-3:]) if status == 0 else "status %d" % status
        self.endings[ending] = self.endings.get(ending, 0) + 1
        return status

    # -- inputs ----------------------------------------------------------------------------
    def point(self):
        return self.rng.uniform(0, self.size[0]), self.rng.uniform(0, self.size[1])

    def random_input(self):
        g = self.game
        r = self.rng.random()
        if r < 0.40:
            nodes = visible_nodes(g.run("tree")["tree"])
            # A message box is what the child sees: its buttons, with the quit dialog's "退出"
            # mostly spared, so that play goes deep between sign-ins (a tap by name on what the
            # box covers would land on the box anyway).
            boxed = [(n, c) for n, c in nodes if n.startswith("messagebox_")]
            if boxed:
                nodes = boxed
                if self.rng.random() < 0.9:
                    nodes = [(n, c) for n, c in nodes if n != "messagebox_yes"]
            # Mostly what can be pressed, so that play goes on into the modes.
            pressable = [(n, c) for n, c in nodes if c == "Button" or c.startswith("MenuItem")]
            if pressable and self.rng.random() < 0.75:
                nodes = pressable
            if nodes:
                name = self.rng.choice(nodes)[0]
                if " " not in name and not name.startswith("#"):
                    return "tap " + name
            return "tap-at %.1f %.1f" % self.point()
        if r < 0.55:
            return "tap-at %.1f %.1f" % self.point()
        if r < 0.64:
            (x1, y1), (x2, y2) = self.point(), self.point()
            return "swipe %.1f %.1f %.1f %.1f %.2f" % (x1, y1, x2, y2, self.rng.uniform(0.05, 0.8))
        if r < 0.68:
            return "two-fingers"
        if r < 0.73:
            return "key back"
        if r < 0.75:
            return "key menu"
        return "advance %.2f" % min(8.0, self.rng.expovariate(1 / 0.8))

    def play(self, line):
        self.recent.append(line)
        self.events += 1
        if line == "two-fingers":
            (a, b), (c, d) = self.point(), self.point()
            self.game.run("touch begin 1 %.1f %.1f 2 %.1f %.1f" % (a, b, c, d))
            self.game.run("advance 0.05")
            self.game.run("touch move 1 %.1f %.1f 2 %.1f %.1f" % (a, b + 40, c, d - 40))
            self.game.run("advance 0.05")
            self.game.run("touch end 1 %.1f %.1f 2 %.1f %.1f" % (a, b + 40, c, d - 40))
            return
        self.game.run(line)
        if not line.startswith("advance"):
            self.game.run("advance 0.05")

    def at_hub(self):
        s = self.game.run("screen")
        return s["screen"] == HUB and set(s.get("overlays", [])) <= self.hub_overlays, s

    def probe(self):
        """From here, the back key and visible exits reach the hub within PROBE_LIMIT inputs.

        In each state the back key is tried once; then the shown exits are pressed in their
        order (a message box's own button first), each once in that state before any again, and
        the back key again only where no exit is shown.
        """
        seen = []
        tried_back = set()
        tried = {}  # state -> the exits pressed there
        for i in range(PROBE_LIMIT + 1):
            hub, s = self.at_hub()
            if i == 0:
                for name in [s["screen"]] + s.get("overlays", []):
                    self.screens[name] = self.screens.get(name, 0) + 1
            if hub:
                return
            state = "%s %s" % (s["screen"], s.get("overlays", []))
            seen.append(state)
            if i == PROBE_LIMIT:
                break
            # Buttons only: the arena list's scroll view is also called "liebiao", and a tap on
            # its middle starts a drill rather than leaving.
            shown = {name for name, cls in visible_nodes(self.game.run("tree")["tree"])
                     if cls not in ("ScrollView", "PageView")}
            exits = [name for name in EXITS if name in shown]
            boxed = any(name.startswith("messagebox_") for name in exits)
            if boxed or (state in tried_back and exits):
                # The first exit not yet pressed here: one under a box does nothing, the box's
                # own (its close, its cancel, its OK) comes soon after.
                done = tried.setdefault(state, set())
                untried = [name for name in exits if name not in done] or exits
                if len(untried) == len(exits):
                    done.clear()
                done.add(untried[0])
                line = "tap " + untried[0]
            else:
                line = "key back"
                tried_back.add(state)
            self.play(line)
            self.play("advance 0.6")
        self.stuck.append({"game": self.games, "at": seen[-1], "path": seen,
                           "recent": self.recent[-PROBE_LIMIT * 3:]})
        raise GameGone("stuck")  # a fresh game, so that one trap is counted once

    # -- the run ---------------------------------------------------------------------------
    def run(self):
        started = time.time()
        self.start_server()
        create = True
        try:
            while self.events < self.args.events:
                try:
                    self.start_game(create)
                    create = False
                    while self.events < self.args.events:
                        if self.events % self.args.probe_every == 0:
                            self.probe()
                        self.play(self.random_input())
                    self.probe()
                    self.end_game("done")
                except GameGone as gone:
                    status = self.end_game(str(gone))
                    if status == 1 and str(gone) != "stuck":
                        self.driver_errors.append({"game": self.games, "after": str(gone)})
                except DriverRefused as refused:
                    self.driver_errors.append({"game": self.games, "after": str(refused)})
                    self.end_game(str(refused))
        finally:
            self.server.send_signal(signal.SIGTERM)
            try:
                status = self.server.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.server.kill()
                status = self.server.wait()
            err = open(self.server_err, "rb").read().decode(errors="replace")
            reports = [l for l in err.splitlines() if SANITIZER.search(l)]
            if reports or status != 0:
                self.crashes.append({"kind": "server: status %d" % status,
                                     "report": reports[:5], "stderr": self.server_err})
        result = {"seed": self.seed, "events": self.events, "games": self.games,
                  "crashes": self.crashes, "stuck": self.stuck,
                  "driverErrors": self.driver_errors, "screens": self.screens, "endings": self.endings, "seconds": round(time.time() - started, 1)}
        if not (self.crashes or self.stuck) and not self.args.keep:
            shutil.rmtree(self.folder, ignore_errors=True)
        else:
            result["folder"] = self.folder
        return result


def run_seed(job):
    args, seed = job
    try:
        return Campaign(args, seed).run()
    except Exception as e:  # a seed that could not even start counts as a crash
        return {"seed": seed, "events": 0, "games": 0, "stuck": [], "driverErrors": [],
                "crashes": [{"kind": "campaign", "why": repr(e)}]}


def seeds_of(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default="build")
    p.add_argument("--seeds", default="1")
    p.add_argument("--events", type=int, default=2000, help="inputs per seed")
    p.add_argument("--jobs", type=int, default=1)
    p.add_argument("--device", default="android")
    p.add_argument("--probe-every", type=int, default=120)
    p.add_argument("--keep", action="store_true", help="keep every seed's folder")
    p.add_argument("--report", help="write the whole result as JSON here")
    p.add_argument("--known-trap", action="append", default=[], metavar="CLASS",
                   help="a stuck state with this screen or box is reported but does not fail "
                        "the run (a trap already known and being mended)")
    args = p.parse_args()
    jobs = [(args, s) for s in seeds_of(args.seeds)]
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        results = []
        for r in pool.imap_unordered(run_seed, jobs):
            results.append(r)
            print("seed %d: %d inputs in %d games, %d crashes, %d stuck, %d driver errors (%ss)"
                  % (r["seed"], r["events"], r["games"], len(r["crashes"]), len(r["stuck"]),
                     len(r["driverErrors"]), r.get("seconds", "-")), flush=True)
            for c in r["crashes"]:
                print("  crash: " + json.dumps(c, ensure_ascii=False), flush=True)
            for s in r["stuck"]:
                print("  stuck: " + json.dumps(s, ensure_ascii=False), flush=True)
            for d in r["driverErrors"][:3]:
                print("  driver error: " + json.dumps(d, ensure_ascii=False), flush=True)
    total = {k: sum(len(r[k]) if isinstance(r[k], list) else r[k] for r in results)
             for k in ("events", "crashes", "stuck", "driverErrors")}
    screens = {}
    for r in results:
        for name, n in r.get("screens", {}).items():
            screens[name] = screens.get(name, 0) + n
    print("met: " + ", ".join("%s %d" % kv for kv in sorted(screens.items(), key=lambda kv: -kv[1])))
    sanitizer = sum(1 for r in results for c in r["crashes"] if c.get("report"))
    print("total: %d inputs over %d seeds: %d crashes (%d with sanitizer reports), %d stuck, "
          "%d driver errors" % (total["events"], len(results), total["crashes"], sanitizer,
                                total["stuck"], total["driverErrors"]))
    if args.report:
        with open(args.report, "w") as f:
            json.dump(results, f, ensure_ascii=False, indent=1)
    known = sum(1 for r in results for st in r["stuck"]
                if any(k in st["at"].replace("'", " ").replace(",", " ").split()
                       for k in args.known_trap))
    if known:
        print("%d of the stuck states are known traps (%s)" % (known, ", ".join(args.known_trap)))
    return 0 if total["crashes"] == 0 and total["stuck"] == known else 1


if __name__ == "__main__":
    sys.exit(main())
