#!/usr/bin/env python3
"""Writes symbol libraries in the team's layout, in place.

    python3 tools/format-content.py content/level1.json [more.json ...]

Each shape, each simple child (one without nested objects) and each label table stands on one
line; symbols, views and children with nested objects are spread over lines. A symbol's fields
come in the order name, class, frames, labels, views, shapes, children; a view's as view,
shapes, children. Nothing else changes: the JSON read back is the same value.
"""
import json
import sys

SYMBOL_ORDER = ["name", "class", "frames", "labels", "views", "shapes", "children"]
VIEW_ORDER = ["view", "shapes", "children"]


def ordered(obj, order):
    keys = [k for k in order if k in obj] + [k for k in obj if k not in order]
    return {k: obj[k] for k in keys}


def flat(value):
    """A value written on one line: no object inside it."""
    if isinstance(value, dict):
        return all(not isinstance(v, dict) and flat(v) for v in value.values())
    if isinstance(value, list):
        return all(not isinstance(v, dict) and flat(v) for v in value)
    return True


def one_line(value):
    if isinstance(value, dict):
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + one_line(v) for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(one_line(v) for v in value) + "]"
    return json.dumps(value, ensure_ascii=False)


def write(value, indent, role=None):
    pad = " " * indent
    inner = " " * (indent + 1)
    if isinstance(value, dict):
        if role == "symbol":
            value = ordered(value, SYMBOL_ORDER)
        elif role == "view":
            value = ordered(value, VIEW_ORDER)
        if role not in ("symbol", "view", "top") and flat(value):
            return one_line(value)
        items = []
        for k, v in value.items():
            child_role = {"symbols": "symbol", "views": "view"}.get(k)
            items.append(inner + json.dumps(k, ensure_ascii=False) + ": " + write(v, indent + 1, child_role))
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(not isinstance(v, dict) for v in value) and flat(value):
            return one_line(value)
        return "[\n" + ",\n".join(inner + write(v, indent + 1, role) for v in value) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        text = write(data, 0, "top") + "\n"
        if json.loads(text) != data:
            print(f"{path}: the formatted text reads back differently; left as it was", file=sys.stderr)
            return 1
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
