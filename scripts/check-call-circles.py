#!/usr/bin/env python3
"""Checks that no source files of the program call each other in a circle.

A file calls another when one of the symbols its object file leaves undefined is defined by the
other's object file. The check reads the symbols with nm over the object files of a build (the
program's and its libraries'; tests, benchmarks and Qt's generated code aside), links each undefined
symbol to the file that defines it, and looks for strongly connected sets of files in that
graph. Inline functions and template instances (nm's W and V) are defined in every file that
uses them and tie nobody. Each circle is printed with the symbols on each of its edges; the
exit status is 1 if there is any.

    scripts/check-call-circles.py [--build build/release]
"""
import argparse
import collections
import os
import subprocess
import sys


def source_of(build, obj):
    """platform/core/window.cpp for build/platform/CMakeFiles/<target>.dir/core/window.cpp.o"""
    rel = os.path.relpath(obj, build)
    folder, _, rest = rel.partition('CMakeFiles' + os.sep)
    inside = rest.split('.dir' + os.sep, 1)[1][:-len('.o')]
    # CMake writes a source outside the target's folder with "__" for each "..".
    inside = inside.replace('__' + os.sep, '..' + os.sep)
    return os.path.normpath(os.path.join(folder, inside))


def object_files(build):
    for root, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if not d.endswith('_autogen')]
        parts = os.path.relpath(root, build).split(os.sep)
        if parts[0] in ('tests', 'bench', '_deps'):
            continue
        if 'CMakeFiles' not in parts:
            continue
        for f in files:
            if f.endswith('.o') and not f.startswith('moc_') and 'mocs_compilation' not in f:
                yield os.path.join(root, f)


def nm(args, obj):
    return subprocess.run(['nm', *args, obj], capture_output=True, text=True,
                          check=True).stdout.splitlines()


def read_symbols(build):
    defined = {}                          # symbol -> file defining it
    wanted = collections.defaultdict(set)  # file -> symbols it leaves undefined
    for obj in sorted(object_files(build)):
        src = source_of(build, obj)
        if not os.path.exists(src):
            continue  # left in the build by a source removed since
        for line in nm(['--defined-only', '--extern-only'], obj):
            parts = line.split()
            if len(parts) == 3 and parts[1] in 'TBDRGSu':
                defined.setdefault(parts[2], src)
        wanted[src].update(line.split()[-1] for line in nm(['--undefined-only'], obj))
    return defined, wanted


def strongly_connected(nodes, edges):
    """Tarjan's algorithm without recursion; only the sets of two files or more."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(sorted(edges[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            v, it = work[-1]
            w = next(it, None)
            if w is not None:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges[w]))))
                elif w in on_stack:
                    low[v] = min(low[v], index[w])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                group = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    group.append(w)
                    if w == v:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return found


def demangle(symbols):
    out = subprocess.run(['c++filt'], input='\n'.join(symbols), capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(symbols, out))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default='build/release')
    args = parser.parse_args()
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    if not os.path.isdir(args.build):
        print(f'call circles: no {args.build}: build it first')
        return 1

    defined, wanted = read_symbols(args.build)
    if not wanted:
        print(f'call circles: no object files in {args.build}')
        return 1
    edges = collections.defaultdict(dict)  # file -> {file it calls: [symbols]}
    for src, symbols in wanted.items():
        for s in sorted(symbols):
            target = defined.get(s)
            if target is not None and target != src:
                edges[src].setdefault(target, []).append(s)

    circles = strongly_connected(sorted(wanted), edges)
    names = demangle(sorted({s for c in circles for a in c for b in c
                             for s in edges[a].get(b, [])}))
    for circle in circles:
        print(f'call circles: {len(circle)} files call each other:')
        for a in circle:
            for b in sorted(set(edges[a]) & set(circle)):
                print(f'  {a} -> {b}: ' + '; '.join(names[s] for s in edges[a][b]))
    if not circles:
        print(f'call circles: none among {len(wanted)} files')
    return 1 if circles else 0


if __name__ == '__main__':
    sys.exit(main())
