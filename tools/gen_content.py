#!/usr/bin/env python3
"""Writes every file that lists characters from tools/assets/data/characters.tsv.

The writers under tools/content/writers/ run in the order of their ORDER numbers; each reads
the table (job.rows) and the files as they stand (job.read, job.kv), and hands back new texts
(job.write, job.write_kv). A later writer sees what an earlier one wrote. The outputs are
committed: run this after changing the table or a writer, and commit what it changed.

    python3 tools/gen_content.py           # rewrite what differs
    python3 tools/gen_content.py --check   # change nothing; list what differs, exit 1 if any
"""

import argparse
import difflib
import importlib.util
import sys
from pathlib import Path

sys.dont_write_bytecode = True
TOOLS = Path(__file__).resolve().parent
sys.path.insert(0, str(TOOLS))

from content import kvxml, table  # noqa: E402

COMMAND = "python3 tools/gen_content.py"
TABLE = "tools/assets/data/characters.tsv"


class Job:
    """What a writer sees: the table, and the files of the tree with this run's changes."""

    def __init__(self, root):
        self.root = Path(root)
        self.rows = table.load(self.root / TABLE)
        self.by_checkpoint = table.by_checkpoint(self.rows)
        self.by_char = {row.char: row for row in self.rows}
        self.written = {}  # relative path -> text, in the order first written

    def path(self, rel):
        return self.root / rel

    def read(self, rel):
        """The file's text as this run left it so far, or as committed; None when absent."""
        if rel in self.written:
            return self.written[rel]
        path = self.path(rel)
        return path.read_text(encoding="utf-8") if path.is_file() else None

    def kv(self, rel):
        text = self.read(rel)
        if text is None:
            raise FileNotFoundError(rel)
        return kvxml.parse(text, rel)

    def write(self, rel, text):
        self.written[rel] = text

    def write_kv(self, rel, kv):
        self.write(rel, kv.render())


def load_writers():
    found = []
    for path in sorted((TOOLS / "content" / "writers").glob("*.py")):
        found_module = importlib.util.spec_from_file_location(f"content_writer_{path.stem}", path)
        module = importlib.util.module_from_spec(found_module)
        found_module.loader.exec_module(module)
        found.append((getattr(module, "ORDER", 50), path.stem, module))
    return [(name, module) for _, name, module in sorted(found, key=lambda f: (f[0], f[1]))]


def run(root):
    """Runs every writer; returns the job with the texts they produced."""
    job = Job(root)
    for name, module in load_writers():
        try:
            module.write(job)
        except (kvxml.KvError, table.TableError, KeyError, ValueError, FileNotFoundError) as err:
            raise SystemExit(f"gen_content: writer {name}: {err}")
    return job


def differences(job):
    """(path, unified diff) for every output that differs from the file on disk."""
    out = []
    for rel, text in job.written.items():
        path = job.path(rel)
        old = path.read_text(encoding="utf-8") if path.is_file() else ""
        if old != text:
            diff = difflib.unified_diff(old.splitlines(True), text.splitlines(True),
                                        f"{rel} (committed)", f"{rel} (generated)", n=0)
            out.append((rel, "".join(list(diff)[:40])))
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="change nothing; fail on differences")
    ap.add_argument("--root", default=str(TOOLS.parent), help="the repository (default: this one)")
    args = ap.parse_args(argv)
    try:
        job = run(args.root)
    except table.TableError as err:
        print(f"gen_content: {err}", file=sys.stderr)
        return 1
    diffs = differences(job)
    if args.check:
        for rel, diff in diffs:
            print(diff, end="" if diff.endswith("\n") else "\n")
        if diffs:
            print(f"gen_content: {len(diffs)} generated file(s) differ from the table: "
                  f"{', '.join(rel for rel, _ in diffs)}\nRun: {COMMAND}", file=sys.stderr)
            return 1
        print(f"gen_content: {len(job.written)} files match the table")
        return 0
    for rel, _ in diffs:
        path = job.path(rel)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(job.written[rel], encoding="utf-8")
        print(f"wrote {rel}")
    print(f"gen_content: {len(diffs)} changed, {len(job.written) - len(diffs)} unchanged")
    return 0


if __name__ == "__main__":
    sys.exit(main())
