#!/usr/bin/env python3
"""Writes the growth reference tables resources/seed/WHO*.csv from the WHO LMS files.

Usage: convert_growth.py WHO2006_BY_MONTH_DIR WHO2007_BY_MONTH_DIR WHO2006_BY_DAY_DIR

Every value is X = M * (1 + L*S*z) ** (1/L) (L = 0: M * exp(S*z)) with
  B10 = z of the 10th percentile, B97 = z of the 97th, XS = z 0, XSF1 = z -1.
Age tables: one row per age code 0100 ... 0811 (months 12 ... 107); WHO 2006
standards for months 12-60 (length below 24 months, height from 24), WHO 2007
reference for 61-107. Weight-for-height tables: one row per 0.1 cm, 45.0-54.9 cm in
the tables ending in 1 (weight-for-length), 55.0-64.9 cm (weight-for-length) and
65.0-120.0 cm (weight-for-height) in the tables ending in 2.
Heights are written with one decimal, weights with two.
"""
import csv
import math
import os
import sys

from spellcode import ROOT

SEED = os.path.join(ROOT, 'resources', 'seed')
Z10 = -1.2815515655446004   # 10th percentile
Z97 = 1.8807936081512509    # 97th percentile


def lms(l, m, s, z):
    if abs(l) < 1e-12:
        return m * math.exp(s * z)
    return m * (1 + l * s * z) ** (1 / l)


def fail(where, msg):
    raise SystemExit('%s: %s' % (where, msg))


def parse_lms(where, l, m, s):
    try:
        l, m, s = float(l), float(m), float(s)
    except (TypeError, ValueError):
        fail(where, 'L, M, S must be numbers')
    if m <= 0 or s <= 0:
        fail(where, 'M and S must be positive')
    return l, m, s


def monthly_csv(path):
    """{month: (L, M, S)} from a WHO 2006 monthly table."""
    out = {}
    with open(path, encoding='utf-8', newline='') as f:
        for lineno, r in enumerate(csv.DictReader(f), 2):
            where = '%s:%d' % (path, lineno)
            try:
                month = int(r['Month'])
            except (KeyError, TypeError, ValueError):
                fail(where, 'bad month')
            out[month] = parse_lms(where, r.get('L'), r.get('M'), r.get('S'))
    return out


def tab_file(path, key_column, sex):
    """{key: (L, M, S)} for one sex from a tab-separated WHO file."""
    out = {}
    with open(path, encoding='utf-8', newline='') as f:
        for lineno, r in enumerate(csv.DictReader(f, delimiter='\t'), 2):
            where = '%s:%d' % (path, lineno)
            if r.get('sex') not in ('1', '2') or r.get(key_column) is None:
                fail(where, 'malformed row')
            if int(r['sex']) != sex:
                continue
            try:
                key = float(r[key_column])
            except ValueError:
                fail(where, 'bad %s' % key_column)
            out[round(key * 10)] = parse_lms(where, r['l'], r['m'], r['s'])  # tenths / months
    return out


def age_table(early, late, decimals):
    """Rows NL, B10, B97, XS, XSF1 for months 12-107: early(m) for m <= 60, else late."""
    rows = []
    for month in range(12, 108):
        src = early if month <= 60 else late
        params = src(month)
        if params is None:
            fail('month %d' % month, 'no LMS row')
        l, m, s = params
        code = '0%d%02d' % (month // 12, month % 12)
        rows.append([code] + [('%.*f' % (decimals, lms(l, m, s, z))) for z in (Z10, Z97, 0, -1)])
    return rows


def height_table(parts):
    """Rows sg, B10, B97 for each 0.1 cm of the given (from_tenths, to_tenths, lms dict)."""
    rows = []
    for lo, hi, table in parts:
        for tenths in range(lo, hi + 1):
            if tenths not in table:
                fail('%.1f cm' % (tenths / 10), 'no LMS row')
            l, m, s = table[tenths]
            rows.append(['%.1f' % (tenths / 10), '%.2f' % lms(l, m, s, Z10), '%.2f' % lms(l, m, s, Z97)])
    return rows


def write(name, header, rows):
    path = os.path.join(SEED, name + '.csv')
    with open(path + '.tmp', 'w', encoding='utf-8', newline='') as f:
        w = csv.writer(f, lineterminator='\n')
        w.writerow(header)
        w.writerows(rows)
    return path


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    m06, m07, d06 = sys.argv[1:]
    outputs = []
    for sex, word, suffix in ((1, 'boys', 'N'), (2, 'girls', 'V')):
        lfa = monthly_csv(os.path.join(m06, 'lfa_%s_0_2.csv' % word))
        hfa = monthly_csv(os.path.join(m06, 'hfa_%s_2_5.csv' % word))
        wfa = monthly_csv(os.path.join(m06, 'wfa_%s_0_5.csv' % word))
        hfa07 = tab_file(os.path.join(m07, 'hfawho2007.txt'), 'age', sex)
        wfa07 = tab_file(os.path.join(m07, 'wfawho2007.txt'), 'age', sex)
        wfl = tab_file(os.path.join(d06, 'wflanthro.txt'), 'length', sex)
        wfh = tab_file(os.path.join(d06, 'wfhanthro.txt'), 'height', sex)
        height = age_table(lambda mo: lfa.get(mo) if mo < 24 else hfa.get(mo),
                           lambda mo: hfa07.get(mo * 10), 1)
        weight = age_table(lambda mo: wfa.get(mo), lambda mo: wfa07.get(mo * 10), 2)
        age_header = ['NL', 'B10', 'B97', 'XS', 'XSF1']
        outputs.append(write('WHONLSG%s2' % suffix, age_header, height))
        outputs.append(write('WHONLTZ%s2' % suffix, age_header, weight))
        outputs.append(write('WHOSGTZ%s1' % suffix, ['sg', 'B10', 'B97'], height_table([(450, 549, wfl)])))
        outputs.append(write('WHOSGTZ%s2' % suffix, ['sg', 'B10', 'B97'],
                             height_table([(550, 649, wfl), (650, 1200, wfh)])))
    for path in outputs:  # all tables were made; only now replace the old ones
        os.replace(path + '.tmp', path)
        print(os.path.basename(path))


if __name__ == '__main__':
    main()
