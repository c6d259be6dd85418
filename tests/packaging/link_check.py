#!/usr/bin/env python3
"""Every link in the Markdown and text files of a shipped tree leads to something shipped.

Usage: link_check.py <folder | .zip | .deb> [<folder inside it>]
       link_check.py --files <folder> <file>...   (only those files, inside the folder)

Markdown: inline links and images, reference definitions and <autolinks>. A relative target
must name a file or folder inside the tree (a * in it must match at least one), and a
#fragment must be a heading of the Markdown file it names, slugged as GitHub does. Web
addresses are left alone: they are not part of what is shipped.
HTML: every href and src, relative ones checked the same way, a #fragment against the ids of
the page it names.
Text files have no link syntax; what a reader follows there is a path written the Windows
way (docs\\structures.md) or a file named at the start of a line of a file list, and each
must be there, relative to the text file.
"""
import fnmatch
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import unicodedata
import urllib.parse
import zipfile

INLINE = re.compile(r'!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\)')
REFERENCE = re.compile(r'^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$', re.M)
AUTOLINK = re.compile(r'<([a-zA-Z][a-zA-Z0-9+.-]*:[^\s<>]*)>')
FENCE = re.compile(r'^ {0,3}(```|~~~).*?^ {0,3}\1', re.M | re.S)
CODE = re.compile(r'(`+)(?:(?!\1).)+?\1', re.S)
HEADING = re.compile(r'^ {0,3}#{1,6}[ \t]+(.*?)[ \t#]*$', re.M)
WINDOWS_PATH = re.compile(r'(?<![\w\\:.])((?:[\w.*-]+\\)+[\w.*-]*)')
LISTED_FILE = re.compile(r'^([\w-]+\.[A-Za-z0-9]{1,4})\s{2,}\S', re.M)


def slug(heading):
    """A heading's anchor as GitHub makes it: lower case, punctuation dropped, spaces to -."""
    text = re.sub(r'`([^`]*)`', r'\1', heading)
    text = re.sub(r'\[([^\]]*)\]\([^)]*\)', r'\1', text)
    text = text.strip().lower()
    kept = ''.join(c for c in text if c in ' -_' or unicodedata.category(c)[0] in 'LNM')
    return kept.replace(' ', '-')


def anchors(path, cache={}):
    if path not in cache:
        seen, found = {}, set()
        for heading in HEADING.findall(FENCE.sub('', read(path))):
            base = slug(heading)
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f'{base}-{n}')
        cache[path] = found
    return cache[path]


def read(path):
    with open(path, 'rb') as f:
        data = f.read()
    for encoding in ('utf-8-sig', 'utf-16'):
        try:
            return data.decode(encoding).replace('\r\n', '\n')
        except UnicodeDecodeError:
            pass
    return data.decode('latin-1')


class _Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets, self.ids = [], set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ('href', 'src') and value is not None:
                self.targets.append(value)
            elif name == 'id' or (name == 'name' and tag == 'a'):
                self.ids.add(value)


def html_links(path, cache={}):
    """The targets and the ids of an HTML page."""
    if path not in cache:
        parser = _Links()
        parser.feed(read(path))
        cache[path] = parser
    return cache[path]


def check_html(top, path):
    problems = []
    for target in html_links(path).targets:
        if not target or re.match(r'[a-zA-Z][a-zA-Z0-9+.-]*:', target):
            continue
        file_part, _, fragment = target.partition('#')
        # A browser finds the element whose id is the fragment percent-decoded (UTF-8), as
        # cmark-gfm writes a link to a Chinese heading.
        fragment = urllib.parse.unquote(fragment)
        linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
        if file_part and not exists(top, os.path.dirname(path), file_part):
            problems.append(f'{target}: no {file_part} is shipped')
        elif fragment and linked.endswith('.html') and fragment not in html_links(linked).ids:
            problems.append(f'{target}: {os.path.relpath(linked, top)} has no id #{fragment}')
    return problems


def check_file(top, path):
    """The problems of one file, or None when it is no document."""
    name = os.path.basename(path)
    if name.endswith('.md'):
        return check_markdown(top, path)
    if name.endswith('.html'):
        return check_html(top, path)
    if name == '32bitapi.txt':
        return None  # the catalogue: declarations, not a document
    if name.endswith('.txt') or name in ('NOTICE', 'copyright', 'README'):
        return check_text(top, path)
    return None


def strip_code(text):
    return CODE.sub('', FENCE.sub('', text))


def exists(top, base, target):
    """Whether target, relative to folder base, names something inside top."""
    path = os.path.normpath(os.path.join(base, target))
    if os.path.relpath(path, top).startswith('..'):
        return False
    if '*' in target:
        folder, pattern = os.path.split(path)
        return os.path.isdir(folder) and any(fnmatch.fnmatch(n, pattern) for n in os.listdir(folder))
    return os.path.exists(path)


def check_markdown(top, path):
    problems = []
    text = strip_code(read(path))
    targets = INLINE.findall(text) + REFERENCE.findall(text) + AUTOLINK.findall(text)
    for target in targets:
        if not target or re.match(r'[a-zA-Z][a-zA-Z0-9+.-]*:', target):
            continue
        file_part, _, fragment = target.partition('#')
        # A browser finds the element whose id is the fragment percent-decoded (UTF-8), as
        # cmark-gfm writes a link to a Chinese heading.
        fragment = urllib.parse.unquote(fragment)
        linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
        if file_part and not exists(top, os.path.dirname(path), file_part):
            problems.append(f'{target}: no {file_part} is shipped')
        elif fragment and linked.endswith('.md') and fragment not in anchors(linked):
            problems.append(f'{target}: {os.path.relpath(linked, top)} has no heading #{fragment}')
    return problems


def check_text(top, path):
    problems = []
    text = read(path)
    base = os.path.dirname(path)
    for target in WINDOWS_PATH.findall(text) + LISTED_FILE.findall(text):
        if not exists(top, base, target.replace('\\', '/')):
            problems.append(f'{target}: not shipped')
    return problems


def unpack(package, into):
    if package.endswith('.zip'):
        with zipfile.ZipFile(package) as z:
            z.extractall(into)
    elif package.endswith('.deb'):
        subprocess.run(['dpkg-deb', '-x', package, into], check=True)
    else:
        sys.exit(f'{package}: not a folder, .zip or .deb')


def report(top, paths):
    checked, problems = 0, []
    for path in paths:
        found = check_file(top, path)
        if found is None:
            continue
        checked += 1
        problems += [f'{os.path.relpath(path, top)}: {p}' for p in found]
    for problem in problems:
        print(problem, file=sys.stderr)
    if checked == 0:
        sys.exit(f'{top}: no Markdown, HTML or text file to check')
    print(f'{checked} shipped Markdown, HTML and text files, ' +
          (f'{len(problems)} dangling links' if problems else 'every link resolves'))
    sys.exit(1 if problems else 0)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == '--files':
        top = os.path.realpath(sys.argv[2])
        report(top, [os.path.realpath(p) for p in sys.argv[3:]])
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as scratch:
        top = sys.argv[1]
        if not os.path.isdir(top):
            unpack(top, scratch)
            top = scratch
        top = os.path.realpath(os.path.join(top, sys.argv[2]) if len(sys.argv) == 3 else top)
        report(top, [os.path.join(folder, name) for folder, _, names in sorted(os.walk(top)) for name in sorted(names)])


if __name__ == '__main__':
    main()
