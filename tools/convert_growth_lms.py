#!/usr/bin/env python3
"""Writes resources/seed/WHOLMS.csv, the WHO L, M, S parameters the z-scores use.

Usage: convert_growth_lms.py WHO2006_BY_DAY_DIR WHO2007_BY_MONTH_DIR

One row per indicator (zb), sex (xb: 1 boy, 2 girl) and key (jz), values as WHO prints them:
  LHFA06 length/height for age, WHO 2006, key = age in days (0-730 lying, 731 on standing)
  WFA06  weight for age, WHO 2006, days
  BMI06  BMI for age, WHO 2006, days
  WFL06  weight for length, WHO 2006, key = length in cm (45.0-110.0 by 0.1)
  WFH06  weight for height, WHO 2006, key = height in cm (65.0-120.0 by 0.1)
  HFA07  height for age, WHO 2007 reference, key = whole months (60-229)
  WFA07  weight for age, WHO 2007 reference, months (60-121)
  BMI07  BMI for age, WHO 2007 reference, months (60-229)
"""
import csv
import os
import sys

from spellcode import ROOT

SEED = os.path.join(ROOT, 'resources', 'seed')

SOURCES = [  # (indicator, folder index, file, key column)
    ('LHFA06', 0, 'lenanthro.txt', 'age'),
    ('WFA06', 0, 'weianthro.txt', 'age'),
    ('BMI06', 0, 'bmianthro.txt', 'age'),
    ('WFL06', 0, 'wflanthro.txt', 'length'),
    ('WFH06', 0, 'wfhanthro.txt', 'height'),
    ('HFA07', 1, 'hfawho2007.txt', 'age'),
    ('WFA07', 1, 'wfawho2007.txt', 'age'),
    ('BMI07', 1, 'bfawho2007.txt', 'age'),
]


def fail(where, msg):
    raise SystemExit('%s: %s' % (where, msg))


def number(where, text):
    try:
        return float(text)
    except (TypeError, ValueError):
        fail(where, 'not a number: %r' % (text,))


def rows_of(indicator, path, key_column):
    out = []
    seen = set()
    with open(path, encoding='utf-8', newline='') as f:
        for lineno, r in enumerate(csv.DictReader(f, delimiter='\t'), 2):
            where = '%s:%d' % (path, lineno)
            if r.get('sex') not in ('1', '2'):
                fail(where, 'sex must be 1 or 2')
            key = r.get(key_column)
            number(where, key)
            l, m, s = (r.get(c) for c in ('l', 'm', 's'))
            number(where, l)
            if number(where, m) <= 0 or number(where, s) <= 0:
                fail(where, 'M and S must be positive')
            if (r['sex'], key) in seen:
                fail(where, 'duplicate key')
            seen.add((r['sex'], key))
            out.append([indicator, r['sex'], key, l.strip(), m.strip(), s.strip()])
    if len(seen) < 2:
        fail(path, 'no rows')
    return out


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    folders = sys.argv[1:]
    rows = []
    for indicator, folder, name, key in SOURCES:
        rows.extend(rows_of(indicator, os.path.join(folders[folder], name), key))
    path = os.path.join(SEED, 'WHOLMS.csv')
    with open(path + '.tmp', 'w', encoding='utf-8', newline='') as f:
        w = csv.writer(f, lineterminator='\n')
        w.writerow(['zb', 'xb', 'jz', 'L', 'M', 'S'])
        w.writerows(rows)
    os.replace(path + '.tmp', path)
    print('WHOLMS.csv', len(rows))


if __name__ == '__main__':
    main()
