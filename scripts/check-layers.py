#!/usr/bin/env python3
"""Keeps the folders in their layers.

The order of the folders, lowest first, is the GESTAO_LAYERS list of the top
CMakeLists.txt. A file of a layer includes only its own folder and the folders
below it, and every project include names its folder from the project root
("widgets/keypad.h"). Tests, the benchmark and the tools sit above every layer
but their includes name a folder too. Generated headers (ui_*.h, *.moc) are
the build's own and are left alone.

Usage: check-layers.py [--root DIR]   (exit 1 and one line per fault)
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LAYERS = re.compile(r'set\(\s*GESTAO_LAYERS\s+([^)]*)\)', re.S)
# Folders above every layer: they may include any layer.
ABOVE = ('tests', 'bench', 'tools')
SOURCES = ('.cpp', '.h')


def read_layers(root):
    with open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8') as f:
        m = LAYERS.search(f.read())
    if not m:
        raise SystemExit('check-layers: no set(GESTAO_LAYERS ...) in CMakeLists.txt')
    return m.group(1).split()


def generated(name):
    base = os.path.basename(name)
    return base.startswith(('ui_', 'moc_')) or base.endswith('.moc')


def source_files(root, tops):
    for top in tops:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith('.'))
            for name in sorted(filenames):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def check(root):
    layers = read_layers(root)
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    tops = [d for d in layers + list(ABOVE) if os.path.isdir(os.path.join(root, d))]
    for path in source_files(root, tops):
        own = path.split(os.sep)[0]
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            for lineno, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or generated(m.group(1)):
                    continue
                inc = m.group(1)
                folder = inc.split('/')[0] if '/' in inc else ''
                where = '%s:%d: "%s"' % (path, lineno, inc)
                if folder not in rank and folder not in ABOVE:
                    faults.append(where + ' names no folder of the project')
                elif not os.path.isfile(os.path.join(root, inc)):
                    faults.append(where + ' is no file of the project')
                elif own in rank and (folder not in rank or rank[folder] > rank[own]):
                    faults.append(where + ' runs uphill (%s is above %s)' % (folder, own))
    return faults


def main():
    parser = argparse.ArgumentParser(description='Checks that includes follow the order of the folders.')
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    args = parser.parse_args()
    faults = check(os.path.abspath(args.root))
    for fault in faults:
        print(fault)
    if faults:
        print('check-layers: %d include(s) out of order' % len(faults))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
