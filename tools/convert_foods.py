#!/usr/bin/env python3
"""Writes resources/seed/FoodNutrition.csv from the two public food tables.

Usage: convert_foods.py CFCT6_FOODS_CSV CFCT2002_GROUPS13_20_CSV

* the 6th-edition table gives categories 01-13, 19 and 21 (category 13: energy,
  protein, fat and carbohydrate only, the other nutrient columns of those pages are
  unreliable);
* the 2002-era table gives categories 14-18 and 20 (rows graded A or B, plus 精盐
  with its sodium mended), numbered category + subgroup + running number.
Spell = MakeSpellCode(foodname, 30) from resources/spell.
Stops with a message on a malformed row and writes nothing then.
"""
import csv
import os
import sys
from collections import Counter, OrderedDict

from spellcode import ROOT, load_table, make_spell_code

OUT = os.path.join(ROOT, 'resources', 'seed', 'FoodNutrition.csv')

COLUMNS = ['foodid', 'foodname', 'foodish', 'water', 'energy', 'Energy_kJ', 'protein', 'fat',
           'carbohydra', 'fiber', 'Cholesterol', 'Ash', 'vita', 'carotene', 'Retinol', 'Thiamin',
           'Riboflavin', 'Niacin', 'VitC', 'vite', 'a_Vit_E', 'ca', 'p', 'k', 'na', 'mg', 'fe',
           'zn', 'se', 'cu', 'mn', 'Remark', 'Spell']

# Our column <- source column (both tables use the same source names).
SOURCE = OrderedDict([
    ('foodish', 'edible_pct'), ('water', 'water_g'), ('energy', 'energy_kcal'),
    ('Energy_kJ', 'energy_kj'), ('protein', 'protein_g'), ('fat', 'fat_g'),
    ('carbohydra', 'cho_g'), ('fiber', 'fiber_g'), ('Cholesterol', 'cholesterol_mg'),
    ('Ash', 'ash_g'), ('vita', 'vita_ug'), ('carotene', 'carotene_ug'), ('Retinol', 'retinol_ug'),
    ('Thiamin', 'thiamin_mg'), ('Riboflavin', 'riboflavin_mg'), ('Niacin', 'niacin_mg'),
    ('VitC', 'vitc_mg'), ('vite', 'vite_total_mg'), ('a_Vit_E', 'vite_alpha_mg'),
    ('ca', 'ca_mg'), ('p', 'p_mg'), ('k', 'k_mg'), ('na', 'na_mg'), ('mg', 'mg_mg'),
    ('fe', 'fe_mg'), ('zn', 'zn_mg'), ('se', 'se_ug'), ('cu', 'cu_mg'), ('mn', 'mn_mg'),
])
# Category 13 of the 6th edition: only these are reliable.
INFANT_KEEP = {'foodish', 'energy', 'Energy_kJ', 'protein', 'fat', 'carbohydra'}

CATEGORIES = ['谷类及制品', '薯类、淀粉及制品', '干豆类及制品', '蔬菜类及制品', '菌藻类', '水果类及制品',
              '坚果、种子类', '畜肉类及制品', '禽肉类及制品', '乳类及制品', '蛋类及制品', '鱼虾蟹贝类',
              '婴幼儿食品', '小吃、甜饼', '速食食品', '饮料类', '含酒精饮料', '糖、蜜饯类', '油脂类',
              '调味品类', '药食两用食物及其它']

# Subgroups of the 2002-era edition. The source lists each category in the book's
# order, subgroup after subgroup; a subgroup begins at the named food.
SUBGROUP_STARTS = {
    '14': [('艾窝窝', 1), ('蛋糕(均值)', 2)],
    '15': [('蛋片', 2), ('菠萝豆', 3), ('培根', 1)],
    '16': [('百令可乐', 1), ('VC橘汁', 2), ('胡萝卜素王', 3), ('果味奶', 4), ('巧克力豆奶', 5),
           ('茶砖[砖茶]', 6), ('宝宝福', 7), ('冰棍', 8), ('红景天饮料', 9)],
    '17': [('啤酒(均值)', 1), ('碧绿酒', 2), ('蜜酒', 3)],
    '18': [('白砂糖', 1), ('花生牛轧糖', 2), ('海棠脯', 3)],
    '20': [('酱油(均值)', 1), ('醋(均值)', 2), ('豆瓣酱', 3), ('腐乳(白)[酱豆腐]', 4), ('八宝菜', 5),
           ('八角[大料，大茴香]', 6), ('湖盐[青盐]', 7)],
}
EXTRA_CATEGORIES = set(SUBGROUP_STARTS)
SALT = '精盐'
SALT_SODIUM = '39311'


def fail(where, msg):
    raise SystemExit('%s: %s' % (where, msg))


def number(token, where, column):
    """A 6th-edition cell: '—' not measured -> empty, 'Tr' -> 0, trailing '*' dropped."""
    t = token.strip()
    if t in ('', '—'):
        return ''
    if t == 'Tr':
        return '0'
    if t.endswith('*'):
        t = t[:-1]
    try:
        float(t)
    except ValueError:
        fail(where, 'column %s holds %r, not a number' % (column, token))
    return t


def read_csv(path, required):
    with open(path, encoding='utf-8-sig', newline='') as f:
        reader = csv.DictReader(f)
        missing = [c for c in required if c not in (reader.fieldnames or [])]
        if missing:
            fail(path, 'missing columns ' + ', '.join(missing))
        rows = []
        for lineno, r in enumerate(reader, 2):
            if None in r or any(v is None for v in r.values()):
                fail('%s:%d' % (path, lineno), 'wrong number of fields')
            rows.append((lineno, r))
        return rows


def cfct6_rows(path):
    out = []
    for lineno, r in read_csv(path, ['code', 'name', 'cat2', 'remark'] + list(SOURCE.values())):
        where = '%s:%d' % (path, lineno)
        code = r['code'].strip()
        if not (6 <= len(code) <= 7 and code[:6].isdigit() and (len(code) == 6 or code[6] == 'x')):
            fail(where, 'bad food code %r' % code)
        if code[:2] != r['cat2'].strip():
            fail(where, 'code %s is not in category %s' % (code, r['cat2']))
        if code[:2] in EXTRA_CATEGORIES:
            fail(where, 'category %s is expected from the other table' % code[:2])
        name = r['name'].strip()
        if not name:
            fail(where, 'empty name')
        row = {'foodid': code, 'foodname': name, 'Remark': r['remark'].strip()}
        for col, src in SOURCE.items():
            row[col] = number(r[src], where, src)
            if code.startswith('13') and col not in INFANT_KEEP:
                row[col] = ''
        if code.startswith('13') and any(c.isdigit() for c in row['Remark']):
            row['Remark'] = ''  # numbers of the extra vitamin columns spilled into it
        if code.startswith('13') and row['foodish'] == '':
            row['foodish'] = '100'  # processed food: all of it is eaten
        out.append(row)
    return out


def extra_rows(path):
    out = []
    counters = Counter()
    sub = {}
    required = [c for c in SOURCE.values() if c != 'vite_alpha_mg']  # this table has no α-E
    for lineno, r in read_csv(path, ['name', 'cat2', 'confidence', 'remark'] + required):
        where = '%s:%d' % (path, lineno)
        cat = r['cat2'].strip()
        name = r['name'].strip()
        starts = dict(SUBGROUP_STARTS.get(cat, []))
        if name in starts:
            sub[cat] = starts[name]
        if cat not in EXTRA_CATEGORIES:
            continue
        if r['confidence'] not in ('A', 'B') and name != SALT:
            continue
        if cat not in sub:
            fail(where, 'no subgroup known for the first food %s of category %s' % (name, cat))
        if not name:
            fail(where, 'empty name')
        prefix = '%s%d' % (cat, sub[cat])
        counters[prefix] += 1
        row = {'foodid': '%s%03d' % (prefix, counters[prefix]), 'foodname': name,
               'Remark': r['remark'].strip()}
        for col, src in SOURCE.items():
            v = (r.get(src) or '').strip()
            if v:
                try:
                    float(v)
                except ValueError:
                    fail(where, 'column %s holds %r, not a number' % (src, v))
            row[col] = v
        if row['foodish'] == '':
            row['foodish'] = '100'  # processed food: all of it is eaten
        if name == SALT:
            row['na'] = SALT_SODIUM
        out.append(row)
    return out


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    table = load_table()
    rows = cfct6_rows(sys.argv[1]) + extra_rows(sys.argv[2])
    seen = set()
    for row in rows:
        if row['foodid'] in seen:
            fail(row['foodid'], 'food number used twice')
        seen.add(row['foodid'])
        row['Spell'] = make_spell_code(row['foodname'], 30, table)
    rows.sort(key=lambda r: r['foodid'][:2])  # stable: the tables' own order within a category
    tmp = OUT + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='') as f:
        w = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator='\n')
        w.writeheader()
        for row in rows:
            w.writerow(row)
    os.replace(tmp, OUT)
    counts = Counter(r['foodid'][:2] for r in rows)
    for i, name in enumerate(CATEGORIES, 1):
        print('%02d %s %d' % (i, name, counts.get('%02d' % i, 0)))
    print('total %d' % len(rows))


if __name__ == '__main__':
    main()
