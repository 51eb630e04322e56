#!/usr/bin/env python3
"""Writes the model diets: resources/seed/MenuTemplate.csv (daily amount per food and
age step, in kilograms) and tools/recommended_menus.txt (the one-day menus that
render_menu_pictures draws into resources/pictures/age*_menu.jpg).

Usage: make_menu_templates.py
Reads resources/seed/FoodNutrition.csv (food numbers, names, energy, protein).

Each age step has daily targets per food group (raw edible grams) taken from the
preschool dietary pagoda (2-3 years and 4-5 years, see resources/seed/SOURCES.md);
a menu variant spreads every group over the dishes of the day by fixed shares, so
the menu of the picture and the template rows are the same amounts.
"""
import csv
import os
from collections import OrderedDict

from spellcode import ROOT

SEED = os.path.join(ROOT, 'resources', 'seed')
MENUS = os.path.join(ROOT, 'tools', 'recommended_menus.txt')

STEPS = [('1-2岁', 'age1-2_menu.jpg'), ('2岁', 'age2_menu.jpg'), ('2岁半', 'age2half_menu.jpg'),
         ('3岁', 'age3_menu.jpg'), ('3岁半', 'age3half_menu.jpg'), ('4岁', 'age4_menu.jpg'),
         ('4岁半', 'age4half_menu.jpg'), ('5岁', 'age5_menu.jpg'), ('5岁半', 'age5half_menu.jpg'),
         ('6岁', 'age6_menu.jpg')]
# YYbz age whose standard the step is compared with on the picture
STEP_AGE = [1, 2, 2, 3, 3, 4, 4, 5, 5, 6]

# Daily targets, grams of raw edible food, per step (order of STEPS).
TARGETS = {
    'cereal': [75, 80, 90, 100, 110, 115, 125, 130, 140, 150],
    'tuber':  [20, 25, 25, 30, 30, 35, 40, 40, 45, 50],
    'veg':    [100, 110, 130, 150, 170, 180, 200, 220, 240, 250],
    'fruit':  [100, 110, 120, 130, 150, 160, 180, 190, 200, 200],
    'meat':   [50, 50, 55, 60, 60, 65, 65, 70, 70, 75],
    'egg':    [40, 50, 50, 50, 50, 50, 50, 50, 50, 50],
    'milk':   [500, 500, 450, 400, 400, 400, 350, 350, 350, 350],
    'soy':    [15, 20, 25, 30, 35, 40, 45, 50, 55, 60],      # as 北豆腐, about 1/3 soybean
    'nut':    [0, 0, 0, 0, 0, 5, 5, 8, 8, 10],                # ground, in dishes
    'oil':    [10, 12, 14, 15, 17, 20, 20, 22, 23, 25],
    'salt':   [1.5, 1.5, 1.5, 1.5, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5],
}
GROUP_NAMES = OrderedDict([('cereal', '谷类'), ('tuber', '薯类'), ('veg', '蔬菜'), ('fruit', '水果'),
                           ('meat', '畜禽肉鱼'), ('egg', '蛋类'), ('milk', '奶类'), ('soy', '大豆制品'),
                           ('nut', '坚果'), ('oil', '烹调油'), ('salt', '盐')])

FOODS = {  # key -> food number in FoodNutrition
    'rice': '012101', 'flour': '011206', 'millet': '015101', 'cornmeal': '013109',
    'noodle': '011301x', 'potato': '021101', 'sweetpotato': '021205',
    'bokchoy': '045120', 'rape': '045125', 'broccoli': '045217', 'spinach': '045301',
    'carrot': '041204', 'tomato': '043119', 'cucumber': '043208', 'pumpkin': '043213',
    'wax': '043221', 'mushroom': '051019', 'fungus': '051014',
    'apple': '061101x', 'banana': '065033', 'orange': '064101', 'pear': '061201x', 'kiwi': '063909',
    'pork': '081110', 'beef': '082108x', 'chicken': '091112', 'fish': '121226', 'shrimp': '122108',
    'liver': '081214', 'egg': '111101x', 'milk': '101101x', 'yogurt': '103001x',
    'tofu': '031306', 'peanut': '072004', 'oil': '192004', 'salt': '207001',
}

# A variant: meals -> dishes -> (food, group, share of the group's daily target).
# The shares of every group add up to 1 in each variant.
VARIANTS = {
    'A': [
        ('早餐', [('牛奶', [('milk', 'milk', .55)]),
                 ('青菜肉末小包子', [('flour', 'cereal', .25), ('pork', 'meat', .15), ('bokchoy', 'veg', .10),
                                  ('oil', 'oil', .10), ('salt', 'salt', .15)]),
                 ('蒸鸡蛋羹', [('egg', 'egg', 1.0), ('oil', 'oil', .05), ('salt', 'salt', .05)])]),
        ('早点', [('苹果', [('apple', 'fruit', .50)])]),
        ('午餐', [('二米饭', [('rice', 'cereal', .35), ('millet', 'cereal', .10)]),
                 ('番茄土豆炖牛肉', [('beef', 'meat', .30), ('tomato', 'veg', .15), ('potato', 'tuber', 1.0),
                                  ('oil', 'oil', .25), ('salt', 'salt', .25)]),
                 ('蒜蓉西兰花炒胡萝卜', [('broccoli', 'veg', .20), ('carrot', 'veg', .10), ('oil', 'oil', .20),
                                    ('salt', 'salt', .15)]),
                 ('豆腐青菜汤', [('tofu', 'soy', .50), ('rape', 'veg', .10), ('salt', 'salt', .10)])]),
        ('午点', [('酸奶', [('yogurt', 'milk', .45)]), ('香蕉', [('banana', 'fruit', .50)]),
                 ('花生小米糕|小米糕', [('millet', 'cereal', .05), ('flour', 'cereal', .05), ('peanut', 'nut', 1.0)])]),
        ('晚餐', [('香菇鸡丝青菜面', [('noodle', 'cereal', .20), ('chicken', 'meat', .25), ('mushroom', 'veg', .10),
                                  ('spinach', 'veg', .15), ('oil', 'oil', .15), ('salt', 'salt', .20)]),
                 ('清蒸鲈鱼', [('fish', 'meat', .30), ('salt', 'salt', .05)]),
                 ('家常豆腐烧冬瓜', [('tofu', 'soy', .50), ('wax', 'veg', .10), ('oil', 'oil', .25),
                                  ('salt', 'salt', .05)])]),
    ],
    'B': [
        ('早餐', [('牛奶燕麦小米粥', [('milk', 'milk', .55), ('millet', 'cereal', .10)]),
                 ('胡萝卜鸡蛋饼', [('flour', 'cereal', .15), ('egg', 'egg', 1.0), ('carrot', 'veg', .10),
                                ('oil', 'oil', .15), ('salt', 'salt', .10)])]),
        ('早点', [('橙子', [('orange', 'fruit', .50)])]),
        ('午餐', [('软米饭', [('rice', 'cereal', .40)]),
                 ('土豆烧鸡块', [('chicken', 'meat', .35), ('potato', 'tuber', .60), ('carrot', 'veg', .05),
                              ('oil', 'oil', .25), ('salt', 'salt', .25)]),
                 ('肉末炒油菜', [('pork', 'meat', .15), ('rape', 'veg', .25), ('oil', 'oil', .15),
                              ('salt', 'salt', .15)]),
                 ('番茄豆腐汤', [('tomato', 'veg', .15), ('tofu', 'soy', .60), ('salt', 'salt', .10)])]),
        ('午点', [('酸奶', [('yogurt', 'milk', .45)]), ('蒸红薯', [('sweetpotato', 'tuber', .40)]),
                 ('梨', [('pear', 'fruit', .50)])]),
        ('晚餐', [('玉米面发糕', [('cornmeal', 'cereal', .10), ('flour', 'cereal', .25)]),
                 ('虾仁炒黄瓜', [('shrimp', 'meat', .25), ('cucumber', 'veg', .20), ('oil', 'oil', .20),
                              ('salt', 'salt', .20)]),
                 ('花生碎拌菠菜|蒜蓉拌菠菜', [('spinach', 'veg', .15), ('peanut', 'nut', 1.0), ('oil', 'oil', .10),
                                  ('salt', 'salt', .10)]),
                 ('猪肝木耳小白菜汤', [('liver', 'meat', .25), ('fungus', 'veg', .05), ('bokchoy', 'veg', .05),
                                    ('tofu', 'soy', .40), ('oil', 'oil', .15), ('salt', 'salt', .10)])]),
    ],
    'C': [
        ('早餐', [('牛奶', [('milk', 'milk', .55)]),
                 ('南瓜小米粥', [('millet', 'cereal', .10), ('pumpkin', 'veg', .10)]),
                 ('白菜猪肉小馄饨', [('flour', 'cereal', .15), ('pork', 'meat', .20), ('bokchoy', 'veg', .10),
                                  ('oil', 'oil', .10), ('salt', 'salt', .15)])]),
        ('早点', [('猕猴桃', [('kiwi', 'fruit', .40)])]),
        ('午餐', [('杂粮饭', [('rice', 'cereal', .35), ('cornmeal', 'cereal', .05)]),
                 ('清蒸鲈鱼', [('fish', 'meat', .35), ('salt', 'salt', .10)]),
                 ('西兰花炒鸡蛋', [('broccoli', 'veg', .20), ('egg', 'egg', 1.0), ('oil', 'oil', .30),
                                ('salt', 'salt', .20)]),
                 ('冬瓜豆腐汤', [('wax', 'veg', .10), ('tofu', 'soy', .50), ('salt', 'salt', .10)])]),
        ('午点', [('酸奶', [('yogurt', 'milk', .45)]), ('苹果', [('apple', 'fruit', .60)]),
                 ('花生酥饼|小酥饼', [('flour', 'cereal', .10), ('peanut', 'nut', 1.0), ('oil', 'oil', .10)])]),
        ('晚餐', [('番茄牛肉面', [('noodle', 'cereal', .25), ('beef', 'meat', .25), ('tomato', 'veg', .15),
                              ('oil', 'oil', .20), ('salt', 'salt', .25)]),
                 ('土豆丝炒胡萝卜', [('potato', 'tuber', 1.0), ('carrot', 'veg', .10), ('oil', 'oil', .20),
                                  ('salt', 'salt', .10)]),
                 ('香菇油菜烧豆腐', [('mushroom', 'veg', .05), ('rape', 'veg', .10), ('tofu', 'soy', .50),
                                  ('oil', 'oil', .10), ('salt', 'salt', .10)]),
                 ('鸡茸菠菜羹', [('chicken', 'meat', .20), ('spinach', 'veg', .10)])]),
    ],
}
STEP_VARIANT = ['A', 'B', 'C', 'A', 'B', 'C', 'A', 'B', 'C', 'A']


def grams(target, share):
    g = target * share
    if g < 10:
        return round(g, 1)  # oil, salt and small amounts to a tenth of a gram
    return float(round(g / 5) * 5) if g >= 30 else float(round(g))


def fmt(g):
    g = round(g, 1)
    return ('%d' % g) if g == int(g) else ('%.1f' % g)


def check_variants():
    for name, meals in VARIANTS.items():
        totals = {}
        for _, dishes in meals:
            for _, items in dishes:
                for food, group, share in items:
                    if food not in FOODS:
                        raise SystemExit('variant %s: unknown food %s' % (name, food))
                    totals[group] = totals.get(group, 0) + share
        for group in TARGETS:
            if abs(totals.get(group, 0) - 1) > 1e-9:
                raise SystemExit('variant %s: shares of %s add up to %.2f' % (name, group, totals.get(group, 0)))


def main():
    check_variants()
    with open(os.path.join(SEED, 'FoodNutrition.csv'), encoding='utf-8', newline='') as f:
        foods = {r['foodid']: r for r in csv.DictReader(f)}
    with open(os.path.join(SEED, 'YYbz.csv'), encoding='utf-8', newline='') as f:
        standards = {int(r['nl']): r for r in csv.DictReader(f)}
    for key, fid in FOODS.items():
        if fid not in foods:
            raise SystemExit('food %s (%s) is not in FoodNutrition.csv' % (fid, key))

    template_rows = []
    lines = []
    for i, (step, picture) in enumerate(STEPS):
        variant = VARIANTS[STEP_VARIANT[i]]
        day = OrderedDict()
        group_total = OrderedDict((g, 0.0) for g in GROUP_NAMES)
        energy = protein = 0.0
        lines.append('STEP\t%s\t%s' % (step, picture))
        for meal, dishes in variant:
            meal_dishes = []
            for dish, items in dishes:
                # "name|name without nuts": the second when the step has no nuts
                full, _, plain = dish.partition('|')
                dish = full if not plain or TARGETS['nut'][i] > 0 else plain
                parts = []
                for food, group, share in items:
                    g = grams(TARGETS[group][i], share)
                    if g <= 0:
                        continue
                    fid = FOODS[food]
                    day[fid] = day.get(fid, 0) + g
                    group_total[group] += g
                    row = foods[fid]
                    energy += g * float(row['energy'] or 0) / 100
                    protein += g * float(row['protein'] or 0) / 100
                    parts.append('%s %s克' % (short_name(row['foodname']), fmt(g)))
                if parts:
                    meal_dishes.append('DISH\t%s\t%s' % (dish, '、'.join(parts)))
            if meal_dishes:
                lines.append('MEAL\t%s' % meal)
                lines.extend(meal_dishes)
        lines.append('GROUPS\t' + '  '.join('%s %s克' % (GROUP_NAMES[g], fmt(v))
                                            for g, v in group_total.items() if v > 0))
        std = standards[STEP_AGE[i]]
        lines.append('ENERGY\t全天约 %d 千卡，蛋白质约 %.0f 克（%d岁推荐：男 %s / 女 %s 千卡，蛋白质 %s 克）'
                     % (round(energy), protein, STEP_AGE[i], std['nlkn'], std['nlkv'], std['dbzn']))
        for fid, g in day.items():
            template_rows.append([fid, foods[fid]['foodname'], step, '%.4f' % (g / 1000)])
        print('%s: %d kcal, protein %.1f g, %d foods' % (step, round(energy), protein, len(day)))

    tmp = os.path.join(SEED, 'MenuTemplate.csv.tmp')
    with open(tmp, 'w', encoding='utf-8', newline='') as f:
        w = csv.writer(f, lineterminator='\n')
        w.writerow(['foodid', 'foodName', 'Name', 'foodgross'])
        w.writerows(template_rows)
    with open(MENUS + '.tmp', 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(tmp, os.path.join(SEED, 'MenuTemplate.csv'))
    os.replace(MENUS + '.tmp', MENUS)


def short_name(name):
    """The food's name without the table's qualifiers, as a cook would write it."""
    for sep in ('（', '[', '('):
        name = name.split(sep)[0]
    return name


if __name__ == '__main__':
    main()
