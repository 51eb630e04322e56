#!/usr/bin/env python3
"""Writes resources/seed/YYbz.csv (recommended daily intakes, ages 0-6) from the 2013
Chinese DRIs table, with the reference body weights from the WHO weight-for-age files.

Usage: convert_yybz.py CN_DRIS_2013_CSV WFA_BOYS_0_5_CSV WFA_GIRLS_0_5_CSV WFAWHO2007_TXT

Rules (see resources/seed/SOURCES.md):
* age 0 takes the 0.5-1 year values, ages 1-6 the group that holds the age;
  age 6 energy is the moderate-activity value;
* a nutrient's value is its RNI, else its AI (energy: the EER);
* tzn/tzv = WHO median weight-for-age at the middle of the year of age (age 0: at
  9 months, the middle of 0.5-1 year), one decimal;
* age 0 energy = 80 kcal/kg/d (the table's value for 0.5-1 year) x tzn or tzv;
* fat g = energy x (35 % for ages 0-3, 30 % for 4-6) / 9;
  carbohydrate g = (energy - 4 x protein - 9 x fat) / 4, per sex;
* shcdl = vitamin A, i = iodine, vd = vitamin D, si empty.
"""
import csv
import math
import os
import sys

from spellcode import ROOT

OUT = os.path.join(ROOT, 'resources', 'seed', 'YYbz.csv')
COLUMNS = ['nl', 'tzn', 'tzv', 'nlkn', 'nlkv', 'dbzn', 'dbzv', 'zfn', 'zfv', 'ca', 'fe', 'zn', 'si',
           'i', 'shcdl', 'vd', 've', 'vc', 'tshhwn', 'tshhwv', 'va', 'vb1', 'vb2', 'vpp', 'se']


def fail(msg):
    raise SystemExit('YYbz: ' + msg)


def read_dri(path):
    rows = []
    with open(path, encoding='utf-8', newline='') as f:
        for lineno, r in enumerate(csv.DictReader(f), 2):
            try:
                r['age_from_y'] = float(r['age_from_y'])
                r['age_to_y'] = float(r['age_to_y'])
            except (KeyError, TypeError, ValueError):
                fail('%s:%d: bad age range' % (path, lineno))
            rows.append(r)
    return rows


def dri(rows, nutrient, age, sex, pal=''):
    """The value of one nutrient for an age (0 means 0.5-1 year) and sex."""
    a = 0.5 if age == 0 else age
    found = [r for r in rows
             if r['nutrient_en'].startswith(nutrient) and r['age_from_y'] <= a < r['age_to_y']
             and r['sex'] in ('both', sex) and r['pal'] == pal
             and not r['unit'].startswith('kcal/(kg')]
    # single-year rows win over wider groups
    found.sort(key=lambda r: r['age_to_y'] - r['age_from_y'])
    for r in found:
        for col in ('eer', 'rni', 'ai'):
            if r[col].strip():
                try:
                    return float(r[col])
                except ValueError:
                    fail('%s age %d: %r is not a number' % (nutrient, age, r[col]))
    fail('no value for %s at age %d (%s)' % (nutrient, age, sex))


def median_weights(path, months):
    with open(path, encoding='utf-8', newline='') as f:
        table = {int(r['Month']): float(r['M']) for r in csv.DictReader(f)}
    return table


def who2007_median(path, sex, month):
    with open(path, encoding='utf-8', newline='') as f:
        for r in csv.DictReader(f, delimiter='\t'):
            if int(r['sex']) == sex and int(r['age']) == month:
                return float(r['m'])
    fail('no WHO 2007 weight for month %d' % month)


def num(x, decimals):
    s = '%.*f' % (decimals, x)
    return s.rstrip('0').rstrip('.') if '.' in s else s


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    rows = read_dri(sys.argv[1])
    boys = median_weights(sys.argv[2], None)
    girls = median_weights(sys.argv[3], None)
    out = []
    for age in range(0, 7):
        month = 9 if age == 0 else age * 12 + 6
        if month <= 60:
            tz = {'male': boys[month], 'female': girls[month]}
        else:
            tz = {'male': who2007_median(sys.argv[4], 1, month),
                  'female': who2007_median(sys.argv[4], 2, month)}
        tz = {k: round(v, 1) for k, v in tz.items()}
        rec = {'nl': str(age), 'tzn': num(tz['male'], 1), 'tzv': num(tz['female'], 1), 'si': ''}
        fat_share = 0.35 if age <= 3 else 0.30
        for sex, suffix in (('male', 'n'), ('female', 'v')):
            if age == 0:
                energy = round(80 * tz[sex])
            else:
                energy = dri(rows, 'energy', age, sex, 'moderate' if age == 6 else '')
            protein = dri(rows, 'protein', age, sex)
            fat = energy * fat_share / 9
            carb = (energy - 4 * protein - 9 * fat) / 4
            if carb <= 0:
                fail('carbohydrate not positive at age %d' % age)
            rec['nlk' + suffix] = num(energy, 0)
            rec['dbz' + suffix] = num(protein, 1)
            rec['zf' + suffix] = num(fat, 2)
            rec['tshhw' + suffix] = num(carb, 2)
        for col, nutrient in (('ca', 'calcium'), ('fe', 'iron'), ('zn', 'zinc'), ('i', 'iodine'),
                              ('vd', 'vitamin D'), ('ve', 'vitamin E'), ('vc', 'vitamin C'),
                              ('va', 'vitamin A'), ('vb1', 'thiamin'), ('vb2', 'riboflavin'),
                              ('vpp', 'niacin'), ('se', 'selenium')):
            m, f = dri(rows, nutrient, age, 'male'), dri(rows, nutrient, age, 'female')
            if m != f:
                fail('%s differs by sex at age %d; the table has one column' % (nutrient, age))
            if col in ('va', 'se') and m != math.floor(m):
                fail('%s must be whole at age %d' % (nutrient, age))
            rec[col] = num(m, 2)
        rec['shcdl'] = rec['va']
        out.append(rec)
    with open(OUT + '.tmp', 'w', encoding='utf-8', newline='') as f:
        w = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator='\n')
        w.writeheader()
        w.writerows(out)
    os.replace(OUT + '.tmp', OUT)
    for rec in out:
        print(','.join(rec[c] for c in COLUMNS))


if __name__ == '__main__':
    main()
