#!/usr/bin/env python3
"""Builds the game's resource tree.

Hand-written files under --resources (XML configuration, layouts) are copied unchanged; pictures,
sprite sheets and particle files are drawn by the recipes under <sources>/recipes/. Each recipe's
outputs are rebuilt only when its key changes: the hash of its recipe module, the shared library
under <sources>/assetlib/, the data files it declares, the fonts, the programs it runs and the
generator version. Keys live in a manifest in the --cache folder.
"""

import argparse
import concurrent.futures
import hashlib
import importlib.util
import json
import os
import shutil
import sys
from pathlib import Path

# Byte-code caches would land in the source tree and look like changed inputs to the build.
sys.dont_write_bytecode = True

# Bump when a change here alters what recipes produce.
GENERATOR_VERSION = "1"
MANIFEST = "manifest.json"


def load_recipe_module(path):
    module_spec = importlib.util.spec_from_file_location(f"sprout_recipe_{path.stem}", path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


def discover(sources):
    """Every recipe, in a stable order, with the module file it came from."""
    found = []
    names = set()
    for path in sorted((sources / "recipes").glob("*.py")):
        try:
            module = load_recipe_module(path)
        except Exception as err:
            raise SystemExit(f"gen_assets: cannot load {path.name}: {err}")
        for recipe in getattr(module, "RECIPES", []):
            if recipe.name in names:
                raise SystemExit(f"gen_assets: two recipes are called {recipe.name}")
            names.add(recipe.name)
            found.append((path, recipe))
    return found


def file_digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def program_identity(name):
    where = shutil.which(name)
    if not where:
        return f"{name}:missing"
    st = os.stat(where)
    return f"{name}:{where}:{st.st_size}:{int(st.st_mtime)}"


def recipe_key(sources, module_path, recipe, library_digest, font_identity):
    h = hashlib.sha256()
    for part in (GENERATOR_VERSION, recipe.name, "|".join(recipe.outputs), library_digest,
                 font_identity, file_digest(module_path), recipe.inputs):
        h.update(part.encode("utf-8") + b"\0")
    for name in sorted(recipe.data):
        h.update(name.encode("utf-8") + b"=" + file_digest(sources / "data" / name).encode())
    for program in sorted(recipe.programs):
        h.update(program_identity(program).encode("utf-8"))
    return h.hexdigest()


def library_digest(sources):
    h = hashlib.sha256()
    for path in sorted((sources / "assetlib").rglob("*.py")):
        h.update(str(path.relative_to(sources)).encode() + b"=" + file_digest(path).encode())
    return h.hexdigest()


def build_one(sources, module_path, recipe_name, out):
    """Runs one recipe into a staging folder, then moves its outputs into place."""
    sys.path.insert(0, str(sources))
    from assetlib.recipe import Context

    module = load_recipe_module(Path(module_path))
    recipe = next(r for r in module.RECIPES if r.name == recipe_name)
    staging = Path(out) / ".staging" / recipe.name
    shutil.rmtree(staging, ignore_errors=True)
    staging.mkdir(parents=True)
    try:
        ctx = Context(recipe, sources, staging)
        recipe.build(ctx)
        missing = set(recipe.outputs) - ctx.written
        if missing:
            raise RuntimeError(f"did not write {', '.join(sorted(missing))}")
        sizes = {}
        for rel in recipe.outputs:
            target = Path(out) / rel
            target.parent.mkdir(parents=True, exist_ok=True)
            os.replace(staging / rel, target)
            sizes[rel] = target.stat().st_size
        return sizes
    finally:
        shutil.rmtree(staging, ignore_errors=True)


def copy_handwritten(resources, out, generated, previous):
    """Copies changed hand-written files; removes copies whose original is gone."""
    copied, present = 0, []
    for path in sorted(resources.rglob("*")):
        rel_path = path.relative_to(resources)
        if not path.is_file() or any(part.startswith(".") for part in rel_path.parts):
            continue
        rel = rel_path.as_posix()
        if rel in generated:
            raise SystemExit(f"gen_assets: {rel} is both hand-written and generated")
        present.append(rel)
        target = out / rel
        data = path.read_bytes()
        if target.is_file() and target.stat().st_size == len(data) and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        tmp = target.with_name(target.name + ".tmp")
        tmp.write_bytes(data)
        os.replace(tmp, target)
        copied += 1
    for rel in set(previous) - set(present):
        (out / rel).unlink(missing_ok=True)
    return copied, present


def read_manifest(cache, out):
    try:
        manifest = json.loads((cache / MANIFEST).read_text(encoding="utf-8"))
    except (OSError, ValueError):
        manifest = {}
    if manifest.get("out") != str(out):
        manifest = {}
    manifest["out"] = str(out)
    manifest.setdefault("recipes", {})
    manifest.setdefault("copied", [])
    return manifest


def write_manifest(cache, manifest):
    tmp = cache / (MANIFEST + ".tmp")
    tmp.write_text(json.dumps(manifest, indent=1, sort_keys=True), encoding="utf-8")
    os.replace(tmp, cache / MANIFEST)


def is_current(entry, key, out):
    if not entry or entry.get("key") != key:
        return False
    for rel, size in entry.get("outputs", {}).items():
        target = out / rel
        if not target.is_file() or target.stat().st_size != size:
            return False
    return True


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sources", required=True, help="recipe sources (tools/assets)")
    ap.add_argument("--resources", required=True, help="hand-written resource tree")
    ap.add_argument("--out", required=True, help="resource tree to fill")
    ap.add_argument("--cache", required=True, help="folder for the manifest")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--force", action="store_true", help="rebuild every recipe")
    args = ap.parse_args(argv)

    sources = Path(args.sources).resolve()
    resources = Path(args.resources).resolve()
    out = Path(args.out).resolve()
    cache = Path(args.cache).resolve()
    out.mkdir(parents=True, exist_ok=True)
    cache.mkdir(parents=True, exist_ok=True)
    sys.path.insert(0, str(sources))
    from assetlib import fonts, rows

    recipes = discover(sources)
    manifest = read_manifest(cache, out)
    generated = {rel for _, r in recipes for rel in r.outputs}

    copied, manifest["copied"] = copy_handwritten(resources, out, generated, manifest["copied"])

    current = {r.name for _, r in recipes}
    for name in list(manifest["recipes"]):
        if name not in current:
            for rel in manifest["recipes"][name].get("outputs", {}):
                if rel not in generated:
                    (out / rel).unlink(missing_ok=True)
            del manifest["recipes"][name]

    lib = library_digest(sources)
    font_id = fonts.identity()
    todo = []
    for module_path, recipe in recipes:
        key = recipe_key(sources, module_path, recipe, lib, font_id)
        if args.force or not is_current(manifest["recipes"].get(recipe.name), key, out):
            todo.append((module_path, recipe, key))

    failed = 0

    def finish(recipe, key, outcome):
        nonlocal failed
        try:
            sizes = outcome()
        except Exception as err:  # a broken recipe must not stop the others
            failed += 1
            manifest["recipes"].pop(recipe.name, None)
            print(f"gen_assets: recipe {recipe.name} failed: {err}", file=sys.stderr)
            return
        manifest["recipes"][recipe.name] = {"key": key, "outputs": sizes}
        write_manifest(cache, manifest)

    if len(todo) > 1 and args.jobs > 1:
        with concurrent.futures.ProcessPoolExecutor(min(args.jobs, len(todo))) as pool:
            futures = [(r, k, pool.submit(build_one, sources, str(m), r.name, str(out)))
                       for m, r, k in todo]
            for recipe, key, fut in futures:
                finish(recipe, key, fut.result)
    else:
        for module_path, recipe, key in todo:
            finish(recipe, key, lambda: build_one(sources, module_path, recipe.name, out))
    shutil.rmtree(out / ".staging", ignore_errors=True)
    manifest["mirrored"] = rows.mirror(out, generated | set(manifest["copied"]),
                                      manifest.get("mirrored", []))
    write_manifest(cache, manifest)

    built = len(todo) - failed
    print(f"{built} generated, {len(recipes) - len(todo)} cached, {copied} copied"
          + (f", {failed} failed" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
