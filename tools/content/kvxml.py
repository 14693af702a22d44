"""The game's key/value XML files: a root element holding one element per key, each with a
text value, one a line. Reading keeps the header (declaration and comments) so a rewrite
changes only what it means to."""

import re
from dataclasses import dataclass, field

ENTRY = re.compile(r"^\s*<([A-Za-z_][\w.-]*)>(.*)</\1>\s*$")
OPEN = re.compile(r"^\s*<([A-Za-z_][\w.-]*)>\s*$")
CLOSE = re.compile(r"^\s*</([A-Za-z_][\w.-]*)>\s*$")
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>'


class KvError(ValueError):
    pass


@dataclass
class KvFile:
    root: str
    comment: str = ""
    entries: dict = field(default_factory=dict)  # key -> value text, in file order

    def render(self):
        lines = [DECLARATION]
        if self.comment:
            lines.append(f"<!-- {self.comment} -->")
        lines.append(f"<{self.root}>")
        lines += [f"    <{key}>{escape(value)}</{key}>" for key, value in self.entries.items()]
        lines.append(f"</{self.root}>")
        return "\n".join(lines) + "\n"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def unescape(text):
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")


def parse(text, name="file"):
    """A KvFile from the text of one of these files; raises KvError on any other shape."""
    kv = None
    comments = []
    for number, line in enumerate(text.splitlines(), start=1):
        stripped = line.strip()
        if not stripped or stripped.startswith("<?xml"):
            continue
        if stripped.startswith("<!--") and stripped.endswith("-->"):
            comments.append(stripped[4:-3].strip())
            continue
        if kv is None:
            match = OPEN.match(line)
            if not match:
                raise KvError(f"{name}:{number}: expected the root element")
            kv = KvFile(match.group(1), " ".join(comments))
            continue
        match = ENTRY.match(line)
        if match:
            if match.group(1) in kv.entries:
                raise KvError(f"{name}:{number}: key {match.group(1)} appears twice")
            kv.entries[match.group(1)] = unescape(match.group(2))
            continue
        match = CLOSE.match(line)
        if match and match.group(1) == kv.root:
            return kv
        raise KvError(f"{name}:{number}: not a key/value line: {stripped}")
    raise KvError(f"{name}: no closing root element")


def items(value):
    """The items of a comma list whose items each end with a comma."""
    if value and not value.endswith(","):
        raise KvError(f"comma list does not end with a comma: {value!r}")
    return value.split(",")[:-1] if value else []


def join(values):
    return "".join(f"{v}," for v in values)
