"""What a recipe is and what its build function may touch.

A recipe names the files it writes (relative to the output tree), the data files under the
sources folder it reads (or, as `inputs`, the text of what it took from them), and the external
programs it runs. Those, together with the shared
library code and the fonts, make up the key that decides whether its output is still current.
"""

import json
import plistlib
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable


@dataclass
class Recipe:
    name: str
    outputs: list
    build: Callable
    data: list = field(default_factory=list)
    programs: list = field(default_factory=list)
    # Inputs a recipe takes from outside its declared data (say, its share of a long list),
    # as text: part of the key, so a change to one share rebuilds only that recipe.
    inputs: str = ""


class Context:
    """Handed to a build function: reads declared data, writes declared outputs into staging."""

    def __init__(self, recipe, sources, staging):
        self.recipe = recipe
        self.sources = Path(sources)
        self.staging = Path(staging)
        self.written = set()

    def data(self, name):
        if name not in self.recipe.data:
            raise KeyError(f"recipe {self.recipe.name} reads undeclared data file {name}")
        path = self.sources / "data" / name
        if path.suffix == ".json":
            return json.loads(path.read_text(encoding="utf-8"))
        return path.read_text(encoding="utf-8")

    def _target(self, rel):
        if rel not in self.recipe.outputs:
            raise KeyError(f"recipe {self.recipe.name} writes undeclared output {rel}")
        path = self.staging / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        self.written.add(rel)
        return path

    def save_png(self, image, rel):
        # RGBA everywhere, so every loader sees one pixel layout.
        image.convert("RGBA").save(self._target(rel), format="PNG", compress_level=6)

    def save_plist(self, obj, rel):
        self._target(rel).write_bytes(plistlib.dumps(obj, fmt=plistlib.FMT_XML))

    def save_bytes(self, data, rel):
        self._target(rel).write_bytes(data)
