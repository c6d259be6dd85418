#!/usr/bin/env python3
"""link_check.py on small trees: a sound one passes, and each tree with one dangling link
fails naming it, whether the tree is a folder or a zip, or the file is given alone."""
import os
import subprocess
import sys
import tempfile
import zipfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'link_check.py')

SOUND = {
    'README.txt': 'Files\r\nquorvel.exe   the program\r\ndocs\\guide.md the guide\r\ndocs\\parts\\  the parts\r\n',
    'quorvel.exe': '',
    'docs/guide.md': ('# Guide\n\nSee [the parts](parts.md#two-words), [a part](parts/a.srs), [all](parts/*.srs),\n'
                      '[here](#guide), ![picture](pic.png), <https://example.org/not-shipped.md>,\n'
                      '`[code](missing.md)` and [ref].\n\n```\n[fenced](missing.md)\n```\n\n[ref]: parts.md#a-rect-x86\n'),
    'docs/parts.md': '# Parts\n\n## Two words\n\n## A `RECT` (x86)\n\n## Two words\n',
    'docs/pic.png': '',
    'docs/parts/a.srs': '',
    'docs/guide.html': ('<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"></head><body>\n'
                        '<h1 id="guide">Guide</h1><p><a href="parts.html#two-words">parts</a> <a href="#guide">here</a>\n'
                        '<a href="parts.html#%E9%83%A8%E4%BB%B6">部件</a>\n'
                        '<img src="pic.png" alt=""> <a href="https://example.org/not-shipped.html">web</a></p></body></html>\n'),
    'docs/parts.html': ('<html lang="en"><body><h1 id="parts">Parts</h1><h2 id="two-words">Two words</h2>'
                        '<h2 id="部件">部件</h2></body></html>\n'),
}

# Each: what is damaged, the files that change (None removes one), the text the report names.
DAMAGED = [
    ('a linked file is missing', {'docs/parts.md': None}, 'parts.md'),
    ('a heading is missing', {'docs/parts.md': '# Parts\n'}, 'no heading #two-words'),
    ('the second of two headings', {'docs/guide.md': '[x](parts.md#two-words-2)\n'}, '#two-words-2'),
    ('a link leaves the tree', {'docs/guide.md': '[x](../../etc/passwd)\n'}, '../../etc/passwd'),
    ('a pattern matches nothing', {'docs/guide.md': '[x](parts/*.sru)\n'}, 'parts/*.sru'),
    ('a picture is missing', {'docs/pic.png': None}, 'pic.png'),
    ('a reference definition', {'docs/guide.md': '[r]\n\n[r]: nothere.md\n'}, 'nothere.md'),
    ('a Windows path in a text file', {'README.txt': 'Read docs\\missing.md first.\r\n'}, 'docs\\missing.md'),
    ('a listed file in a text file', {'quorvel.exe': None}, 'quorvel.exe'),
    ('an HTML page is missing', {'docs/parts.html': None}, 'parts.html'),
    ('an id is missing', {'docs/parts.html': '<h1 id="parts">Parts</h1>'}, 'has no id #two-words'),
    ('an id on the same page', {'docs/guide.html': '<a href="#nowhere">x</a>'}, '#nowhere'),
    ('a percent-encoded id', {'docs/guide.html': '<a href="parts.html#%E6%97%A0">x</a>'}, 'has no id #无'),
    ('a picture in HTML', {'docs/guide.html': '<img src="missing.png">'}, 'missing.png'),
]


def write(top, files):
    for name, text in files.items():
        path = os.path.join(top, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8', newline='') as f:
            f.write(text)


def run(target):
    done = subprocess.run([sys.executable, CHECK, target], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def run_files(top, files):
    done = subprocess.run([sys.executable, CHECK, '--files', top, *files], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        sound = os.path.join(scratch, 'sound')
        write(sound, SOUND)
        status, output = run(sound)
        if status != 0:
            failures.append(f'the sound tree fails: {output}')
        for what, change, named in DAMAGED:
            files = {k: v for k, v in {**SOUND, **change}.items() if v is not None}
            top = os.path.join(scratch, what.replace(' ', '_'))
            write(top, files)
            archive = top + '.zip'
            with zipfile.ZipFile(archive, 'w') as z:
                for name in files:
                    z.write(os.path.join(top, name), name)
            named_files = [os.path.join(top, name) for name in files]
            for target in (top, archive, named_files):
                status, output = run(target) if isinstance(target, str) else run_files(top, target)
                if status == 0 or named not in output:
                    where = os.path.basename(target) if isinstance(target, str) else 'the files alone'
                    failures.append(f'{what} ({where}): status {status}, {output.strip()}')
    for failure in failures:
        print('FAIL:', failure)
    if failures:
        sys.exit(1)
    print('PASS: the sound tree passes; each dangling link is reported, in a folder and in a zip')


if __name__ == '__main__':
    main()
