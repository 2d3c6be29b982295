#!/usr/bin/env python3
"""Checks the layering of the product folders from their #include "..." lines.

Fails when two top-level folders include each other, directly or through others, and when
tokenizer/ includes anything outside itself. Prints which folder includes which.
Usage: check-layers.py [ROOT]   (default: the checkout this script belongs to)
"""
import os
import re
import sys

PRODUCT = ['tokenizer', 'report', 'platform', 'ui', 'tools', 'comm', 'debugterm', 'ide',
           'cli', 'consoles', 'helpview', 'loader']
SELF_CONTAINED = ['tokenizer']
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def source_files(root):
    for top in PRODUCT:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(('.h', '.cpp')):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(includer, included, files, problems):
    """The product file an include names: beside the includer first, else the one file
    whose path ends in the included name. None for headers outside the product folders."""
    beside = os.path.normpath(os.path.join(os.path.dirname(includer), included))
    if beside in files:
        return beside
    found = [f for f in files if f == included or f.endswith('/' + included)]
    if len(found) > 1:
        problems.append(f'{includer}: "{included}" is ambiguous: {", ".join(sorted(found))}')
    return found[0] if len(found) == 1 else None


def folder_edges(root, problems):
    files = set(source_files(root))
    edges = {}
    for includer in sorted(files):
        with open(os.path.join(root, includer), encoding='utf-8', errors='replace') as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                target = match and resolve(includer, match.group(1), files, problems)
                if not target:
                    continue
                source, dest = includer.split('/')[0], target.split('/')[0]
                if source != dest:
                    edges.setdefault((source, dest), []).append(
                        f'{includer}:{number} includes {target}')
    return edges


def find_loop(edges):
    """A list of folders that include each other in a ring, or None."""
    graph = {}
    for source, dest in edges:
        graph.setdefault(source, []).append(dest)
    state = {}

    def visit(node, path):
        state[node] = 'open'
        for nxt in sorted(graph.get(node, [])):
            if state.get(nxt) == 'open':
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                loop = visit(nxt, path + [nxt])
                if loop:
                    return loop
        state[node] = 'done'
        return None

    for node in sorted(graph):
        if node not in state:
            loop = visit(node, [node])
            if loop:
                return loop
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    problems = []
    edges = folder_edges(os.path.abspath(root), problems)
    for (source, dest), lines in sorted(edges.items()):
        print(f'{source} -> {dest} ({len(lines)})')
    for (source, dest), lines in sorted(edges.items()):
        if source in SELF_CONTAINED:
            problems.append(f'{source}/ includes {dest}/: ' + '; '.join(lines))
    loop = find_loop(edges)
    if loop:
        rings = [f'{a} -> {b}: {edges[(a, b)][0]}' for a, b in zip(loop, loop[1:])]
        problems.append('include loop ' + ' -> '.join(loop) + '\n  ' + '\n  '.join(rings))
    for problem in problems:
        print('layer check: ' + problem, file=sys.stderr)
    print('layer check: ' + ('failed' if problems else 'no include loop between folders'))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
