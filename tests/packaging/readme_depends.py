#!/usr/bin/env python3
"""The Qt release the README says the Debian package needs is the one its Depends ask for.

Usage: readme_depends.py <README.md> <quorvel_*.deb | --depends "<Depends field>">

The package's need is the highest (>= X.Y) among its libqt6* dependencies; the README must say
"Qt X.Y or newer", name no other "Qt N.M or newer" for the package, and never claim that any
Qt 6 will do.
"""
import re
import subprocess
import sys

QT_DEPENDENCY = re.compile(r'\blibqt6\w*\s*\(>=\s*(\d+)\.(\d+)(?:\.\d+)?\)')
CLAIM = re.compile(r'\bQt (\d+\.\d+) or newer')
ANY_QT = re.compile(r'\bany (?:release of )?Qt 6\b|\bany that has the Qt functions', re.I)


def problems(readme, depends):
    needs = [(int(a), int(b)) for a, b in QT_DEPENDENCY.findall(depends)]
    if not needs:
        return [f'the Depends name no libqt6 package with a version: {depends}']
    need = '%d.%d' % max(needs)
    text = re.sub(r'\s+', ' ', readme)
    found = []
    claims = set(CLAIM.findall(text))
    if need not in claims:
        found.append(f'the README does not say "Qt {need} or newer", which the package\'s Depends ask for')
    for other in sorted(claims - {need}):
        found.append(f'the README says "Qt {other} or newer", the package\'s Depends ask for Qt {need}')
    for claim in ANY_QT.findall(text):
        found.append(f'the README says "{claim}", the package\'s Depends ask for Qt {need} or newer')
    return found


def main():
    if len(sys.argv) == 4 and sys.argv[2] == '--depends':
        depends = sys.argv[3]
    elif len(sys.argv) == 3:
        depends = subprocess.run(['dpkg-deb', '-f', sys.argv[2], 'Depends'], check=True,
                                 capture_output=True, text=True).stdout
    else:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding='utf-8') as f:
        found = problems(f.read(), depends)
    for problem in found:
        print(f'{sys.argv[1]}: {problem}', file=sys.stderr)
    if found:
        sys.exit(1)
    print(f'{sys.argv[1]} names the Qt release the package needs')


if __name__ == '__main__':
    main()
