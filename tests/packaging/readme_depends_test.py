#!/usr/bin/env python3
"""readme_depends.py on small READMEs: the words of the README before it named the release fail,
a README that names the Depends' release passes, and one that names another fails."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'readme_depends.py')
DEPENDS = ('fonts-wqy-microhei | fonts-noto-cjk, libc6 (>= 2.34), libqt6core6 (>= 6.4.0), '
           'libqt6gui6 (>= 6.1.2), libqt6widgets6 (>= 6.1.2), libstdc++6 (>= 11)')

# Each: what the README says, the Depends, whether the check passes.
CASES = [
    ('the README of 1.00, any Qt 6',
     '`constants/*.sru`, and the notices; `apt` brings Qt 6 (no one release: any that has the Qt\n'
     'functions the program calls) and a CJK font', DEPENDS, False),
    ('the release the Depends ask for', 'The package needs Qt 6.4\nor newer (libqt6core6 (>= 6.4.0)).', DEPENDS, True),
    ('an older release', 'The package needs Qt 6.2 or newer.', DEPENDS, False),
    ('the right release and another', 'Qt 6.4 or newer. Elsewhere: Qt 6.2 or newer.', DEPENDS, False),
    ('the right release, but any Qt 6 too', 'Qt 6.4 or newer; any Qt 6 will do.', DEPENDS, False),
    ('Depends that ask for more', 'The package needs Qt 6.4 or newer.', 'libqt6core6 (>= 6.5.1), libqt6gui6 (>= 6.1.2)', False),
    ('Depends without Qt', 'The package needs Qt 6.4 or newer.', 'libc6 (>= 2.34)', False),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        readme = os.path.join(scratch, 'README.md')
        for what, text, depends, passes in CASES:
            with open(readme, 'w', encoding='utf-8') as f:
                f.write(text)
            done = subprocess.run([sys.executable, CHECK, readme, '--depends', depends], capture_output=True, text=True)
            if (done.returncode == 0) != passes:
                failures.append(f'{what}: status {done.returncode}, {(done.stdout + done.stderr).strip()}')
    for failure in failures:
        print('FAIL:', failure)
    if failures:
        sys.exit(1)
    print('PASS: a README passes only when it names the Qt release the Depends ask for, and no other')


if __name__ == '__main__':
    main()
