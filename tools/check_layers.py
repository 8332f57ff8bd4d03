#!/usr/bin/env python3
"""Checks the includes of the layer folders as they are written, against the layer table the
libraries link (CMakeLists.txt hands it over):

    check_layers.py ROOT platform= persistence=platform rules=persistence ... app=home,services

Each FOLDER=LOWER,... names the folders a layer's library links directly; a layer may include
itself and everything below it. Fails, naming file and line, on an include of a higher or
sideways layer (one a compile would refuse too, and one in a header no file of its own layer
compiles), on any include holding "..", which would reach around the include folders from the
file's own place, and on a circle of folders in the includes as found. tests/ and bench/ are
checked for "..". Exit 0 when all holds, 1 with the findings, 2 on a wrong argument.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def parse_table(args):
    table = {}
    for arg in args:
        folder, sep, lower = arg.partition("=")
        if not sep or not folder:
            raise ValueError(f"expected FOLDER=LOWER,...: {arg!r}")
        table[folder] = [x for x in lower.split(",") if x]
    for folder, lower in table.items():
        for x in lower:
            if x not in table:
                raise ValueError(f"{folder} links {x}, which is no layer of the table")
    return table


def reach(table):
    """Every layer with the layers it may include; a circle in the table itself is an error."""
    out = {}

    def walk(folder, path):
        if folder in path:
            raise ValueError("the layer table has a circle: " + " -> ".join(path + [folder]))
        if folder not in out:
            seen = {folder}
            for x in table[folder]:
                seen |= walk(x, path + [folder])
            out[folder] = seen
        return out[folder]

    for folder in table:
        walk(folder, [])
    return out


def layer_of(path, layers):
    """The layer a path of the repository (or an include) lies in: the longest folder prefix."""
    best = None
    for layer in layers:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def sources(root, folder):
    for base, dirs, files in os.walk(os.path.join(root, folder)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                full = os.path.join(base, name)
                yield os.path.relpath(full, root).replace(os.sep, "/")


def includes(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def circles(edges):
    """The folders' strongly connected groups of more than one (Tarjan's)."""
    index, low, stack, on, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return groups


def check(root, table):
    allowed = reach(table)
    layers = list(table)
    findings = []
    edges = {}
    for top in ("tests", "bench"):
        if os.path.isdir(os.path.join(root, top)):
            for rel in sources(root, top):
                for number, _, inc in includes(root, rel):
                    if ".." in inc.split("/"):
                        findings.append(f"{rel}:{number}: \"{inc}\" reaches out by a relative path")
    for layer in layers:
        for rel in sources(root, layer):
            if layer_of(rel, layers) != layer:
                continue  # a layer of its own inside this folder (platform/sdl)
            for number, _, inc in includes(root, rel):
                if ".." in inc.split("/"):
                    findings.append(f"{rel}:{number}: \"{inc}\" reaches out by a relative path")
                    continue
                target = layer_of(inc, layers)
                if target is None:
                    if inc.split("/")[0] in ("tests", "bench"):
                        findings.append(f"{rel}:{number}: \"{inc}\": {layer}/ includes {inc.split('/')[0]}/")
                    continue  # the same folder's file, or a library's
                if target != layer:
                    edges.setdefault(layer, set()).add(target)
                if target not in allowed[layer]:
                    findings.append(f"{rel}:{number}: \"{inc}\": {layer}/ may not include {target}/ "
                                    f"(it may include {', '.join(sorted(allowed[layer]))})")
    for group in circles(edges):
        findings.append("folders that include each other in a circle: " + ", ".join(group))
    return findings


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    try:
        table = parse_table(argv[2:])
        for folder in table:
            if not os.path.isdir(os.path.join(root, folder)):
                raise ValueError(f"no folder {folder} in {root}")
        findings = check(root, table)
    except ValueError as e:
        print(f"check_layers: {e}", file=sys.stderr)
        return 2
    for f in findings:
        print(f)
    if findings:
        print(f"check_layers: {len(findings)} finding(s) against the layers", file=sys.stderr)
        return 1
    print(f"check_layers: {len(table)} layers, every include goes downward")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
