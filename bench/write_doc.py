#!/usr/bin/env python3
"""Writes a benchmark run's figures into docs/performance.md as tables, with the date and
the machine, between the two marker lines the document keeps for that script.

Usage: write_doc.py <document> <script> <run output>
  <script>: the benchmark's name as the markers give it, bench/run.sh or bench/win32/run.sh

The run output is what the script printed: "== " section headings, rows of
"<figure> us|ms  <what>  (floor <figure> ms: <what>; <ratio> x)", ratio lines
"<what>: <ratio> x ...", the start-up medians of bench/pairs.awk and the sizes of the
executable. Anything else (the single pairs, notes) stays in the terminal.
"""
import datetime
import os
import platform
import re
import subprocess
import sys

ROW = re.compile(r'^\s*([\d.]+) (us|ms)  (.+?)(?:  \(floor ([\d.]+) ms: (.+?); ([\d.]+) x\))?(\s+OVER.*)?$')
RATIO = re.compile(r'^(.*?ratio[^:]*):\s+([\d.]+) x(.*)$')
MEDIAN = re.compile(r'^median: quorvel ([\d.]+) ms (\d+) KiB, floor ([\d.]+) ms (\d+) KiB, '
                    r'quorvel with an empty catalogue ([\d.]+) ms (\d+) KiB$')
SIZE = re.compile(r'^\s+(x86_64|i686)\s+(\d+) bytes \(([\d.]+) KiB\)(.*)$')
PEAK = re.compile(r'^peak working set: (\d+) MiB$')


def run(*command):
    try:
        return subprocess.run(command, capture_output=True, text=True, timeout=30).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return ''


def machine(script):
    """The machine in one sentence: processor, cores, memory, system and the tools measured."""
    model = ''
    with open('/proc/cpuinfo') as f:
        for line in f:
            if line.startswith('model name'):
                model = re.sub(r'\s+', ' ', line.split(':', 1)[1]).strip()
                break
    with open('/proc/meminfo') as f:
        memory = int(f.readline().split()[1]) / (1 << 20)
    system = platform.system()
    if os.path.exists('/etc/os-release'):
        with open('/etc/os-release') as f:
            fields = dict(line.rstrip('\n').split('=', 1) for line in f if '=' in line)
        system = fields.get('PRETTY_NAME', system).strip('"')
    if script == 'bench/win32/run.sh':
        gcc, wine = run('x86_64-w64-mingw32-g++', '-dumpfullversion'), run('wine', '--version')
        tools = [f'mingw-w64 GCC {gcc}' if gcc else '', wine.replace('wine-', 'Wine ')]
    else:
        gcc = run('gcc', '-dumpfullversion')
        qt = run('dpkg-query', '-W', '-f=${Version}', 'libqt6core6') or run('qtpaths6', '--qt-version')
        tools = [f'GCC {gcc}' if gcc else '', f'Qt {qt.split("+")[0]}' if qt else '']
    return (f'{model or platform.machine()}, {os.cpu_count()} cores, {memory:.0f} GiB of memory, '
            f'{system}' + ''.join(f', {t}' for t in tools if t))


def figure(value, unit):
    value = float(value)
    if unit == 'us':
        return f'{value:.1f} µs' if value < 1000 else f'{value / 1000:.2f} ms'
    return f'{value:,.2f} ms'.replace(',', ' ') if value < 100 else f'{value:,.0f} ms'.replace(',', ' ')


def kib(value):
    return f'{int(value):,} KiB'.replace(',', ' ')


def tables(output):
    """The run's sections as Markdown tables, one per section."""
    sections, rows, title = [], [], None

    def close():
        if title is not None and rows:
            sections.append(f'**{title}**\n\n| what | measured | floor | ratio |\n|---|---|---|---|\n'
                            + ''.join(f'| {" | ".join(r)} |\n' for r in rows))

    for line in output.splitlines():
        if line.startswith('== '):
            close()
            title, rows = line[3:].strip(), []
            continue
        if m := ROW.match(line):
            value, unit, what, floor, floor_what, ratio, over = m.groups()
            rows.append([what, figure(value, unit) + (', OVER' if over else ''),
                         f'{figure(floor, "ms")}: {floor_what}' if floor else '', f'{ratio} ×' if ratio else ''])
        elif m := MEDIAN.match(line):
            q_ms, q_kib, f_ms, f_kib, e_ms, e_kib = m.groups()
            rows.append(['start-up, 1500-line catalogue (median)', f'{q_ms} ms', f'{f_ms} ms: the bare window', ''])
            rows.append(['peak memory at start-up (median)', kib(q_kib), f'{kib(f_kib)}: the bare window', ''])
            rows.append(['start-up with an empty catalogue (median)', f'{e_ms} ms, {kib(e_kib)}', '', ''])
        elif m := RATIO.match(line):
            what, ratio, rest = m.groups()
            rows.append([what.strip(), '', '', f'{ratio} ×{rest.rstrip()}'])
        elif m := SIZE.match(line):
            arch, size, _, verdict = m.groups()
            rows.append([f'`quorvel.exe`, {arch}, static and stripped',
                         f'{int(size):,} bytes'.replace(',', ' ') + verdict, '', ''])
        elif m := PEAK.match(line):
            rows.append(['peak working set of the benchmark', f'{m.group(1)} MiB', '', ''])
    close()
    return '\n'.join(sections)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    document, script, output_file = sys.argv[1:]
    with open(output_file, encoding='utf-8') as f:
        output = f.read()
    body = tables(output)
    if not body:
        sys.exit(f'write_doc: {output_file} holds no figures')
    begin = f'<!-- {script} --write-doc writes from here to its end marker -->'
    end = f'<!-- end of what {script} --write-doc writes -->'
    with open(document, encoding='utf-8') as f:
        text = f.read()
    if begin not in text or end not in text:
        sys.exit(f'write_doc: {document} has no markers for {script}')
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    block = (f'{begin}\nMeasured on {datetime.date.today().isoformat()} by `{script}` on {machine(script)}.\n\n'
             f'{body}{end}')
    with open(document, 'w', encoding='utf-8') as f:
        f.write(head + block + tail)
    print(f'write_doc: the tables of {script} in {document}')


if __name__ == '__main__':
    main()
