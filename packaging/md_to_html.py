#!/usr/bin/env python3
"""Turns one Markdown document into the HTML page the Windows zips carry beside it.

Usage: md_to_html.py <cmark-gfm> <page.md> <page.html>

cmark-gfm renders GitHub's Markdown (tables included); this wraps its output in a page that
declares its language (zh-CN for a .zh-CN.md page, English otherwise) and UTF-8, gives each
heading the anchor GitHub gives it, so that links with a #fragment still land, and points the
links between the documents at their HTML pages.
"""
import html
import os
import re
import subprocess
import sys
import unicodedata

HEADING = re.compile(r'<h([1-6])>(.*?)</h\1>', re.S)
MD_LINK = re.compile(r'href="(?![a-zA-Z][a-zA-Z0-9+.-]*:)([^"#]*?)\.md((?:#[^"]*)?)"')
STYLE = """body { font-family: "Segoe UI", "Microsoft YaHei", sans-serif; max-width: 60em; margin: 1em auto;
       padding: 0 1em; line-height: 1.5; }
code, pre { font-family: Consolas, "Courier New", monospace; background: #f4f4f4; }
pre { padding: 0.5em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; vertical-align: top; }"""


def slug(text):
    """A heading's anchor as GitHub makes it: lower case, punctuation dropped, spaces to -."""
    text = text.strip().lower()
    kept = ''.join(c for c in text if c in ' -_' or unicodedata.category(c)[0] in 'LNM')
    return kept.replace(' ', '-')


def page(body, lang):
    seen = {}
    title = []

    def anchor(m):
        text = html.unescape(re.sub(r'<[^>]+>', '', m.group(2)))
        base = slug(text)
        n = seen.get(base, 0)
        seen[base] = n + 1
        if not title:
            title.append(text.strip())
        return '<h%s id="%s">%s</h%s>' % (m.group(1), html.escape(base if n == 0 else f'{base}-{n}'), m.group(2), m.group(1))

    body = HEADING.sub(anchor, body)
    body = MD_LINK.sub(lambda m: f'href="{m.group(1)}.html{m.group(2)}"', body)
    return (f'<!DOCTYPE html>\n<html lang="{lang}">\n<head>\n<meta charset="utf-8">\n'
            f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f'<title>{html.escape(title[0] if title else "Quorvel")}</title>\n<style>\n{STYLE}\n</style>\n'
            f'</head>\n<body>\n{body}</body>\n</html>\n')


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cmark, source, target = sys.argv[1:]
    body = subprocess.run([cmark, '--validate-utf8', '-e', 'table', '-e', 'autolink', '-e', 'strikethrough',
                           '-e', 'tagfilter', source], check=True, capture_output=True).stdout.decode('utf-8')
    lang = 'zh-CN' if source.endswith('.zh-CN.md') else 'en'
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    with open(target, 'w', encoding='utf-8', newline='\r\n') as f:
        f.write(page(body, lang))


if __name__ == '__main__':
    main()
