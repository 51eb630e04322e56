#!/usr/bin/env python3
"""Writes the spell table: resources/spell/hzdat.txt (the 6763 GB2312 hanzi, one a
line, in GB2312 code order) and resources/spell/pydat.txt (the initial of each
character's most common reading, lower case, on the same line).

Usage: make_spell_table.py KMANDARIN_8105_TXT PINYIN_TXT
Readings come from the first file when it has the character, else from the second.
"""
import os
import sys
import unicodedata

from spellcode import SPELL_DIR


def read_readings(path):
    readings = {}
    with open(path, encoding='utf-8') as f:
        for lineno, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            head, sep, rest = line.partition(':')
            if not sep or not head.startswith('U+'):
                raise SystemExit('%s:%d: malformed line: %s' % (path, lineno, line))
            try:
                cp = int(head[2:], 16)
            except ValueError:
                raise SystemExit('%s:%d: bad code point %s' % (path, lineno, head))
            first = rest.split('#', 1)[0].strip().split(',')[0].strip()
            if not first:
                raise SystemExit('%s:%d: no reading' % (path, lineno))
            readings.setdefault(chr(cp), first)
    return readings


def initial(reading):
    for c in unicodedata.normalize('NFD', reading):
        if 'a' <= c.lower() <= 'z':
            return c.lower()
    return None


def gb2312_hanzi():
    for row in range(0xB0, 0xF8):
        for col in range(0xA1, 0xFF):
            try:
                yield bytes([row, col]).decode('gb2312')
            except UnicodeDecodeError:
                continue  # the five empty cells at the end of row 0xD7


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    common = read_readings(sys.argv[1])
    fallback = read_readings(sys.argv[2])
    chars, codes = [], []
    for ch in gb2312_hanzi():
        reading = common.get(ch) or fallback.get(ch)
        if reading is None:
            raise SystemExit('no reading for %s (U+%04X)' % (ch, ord(ch)))
        code = initial(reading)
        if code is None:
            raise SystemExit('reading %r of %s has no letter' % (reading, ch))
        chars.append(ch)
        codes.append(code)
    if len(chars) != 6763:
        raise SystemExit('expected 6763 GB2312 hanzi, got %d' % len(chars))
    os.makedirs(SPELL_DIR, exist_ok=True)
    # Written to temporary names first so that a failure leaves no half table.
    for name, lines in (('hzdat.txt', chars), ('pydat.txt', codes)):
        tmp = os.path.join(SPELL_DIR, name + '.tmp')
        with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
            f.write('\n'.join(lines) + '\n')
    for name in ('hzdat.txt', 'pydat.txt'):
        os.replace(os.path.join(SPELL_DIR, name + '.tmp'), os.path.join(SPELL_DIR, name))
    print('spell table: %d characters' % len(chars))


if __name__ == '__main__':
    main()
