"""Spell codes of food names, computed exactly like MakeSpellCode in
src/food/spell_rules.cpp: the name is walked as GB18030 bytes, an ASCII byte is
copied, a double-byte character found in the spell table is replaced by its code,
any other double-byte unit is copied unchanged, and the limit counts input bytes.
"""
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
SPELL_DIR = os.path.join(ROOT, 'resources', 'spell')


def load_table(spell_dir=SPELL_DIR):
    """Returns {gb18030 bytes of a character: code} from the two parallel lists."""
    with open(os.path.join(spell_dir, 'hzdat.txt'), encoding='utf-8') as f:
        chars = f.read().split('\n')
    with open(os.path.join(spell_dir, 'pydat.txt'), encoding='utf-8') as f:
        codes = f.read().split('\n')
    if chars and chars[-1] == '':
        chars.pop()
    if codes and codes[-1] == '':
        codes.pop()
    if len(chars) != len(codes):
        raise SystemExit('spell table: %d characters but %d codes' % (len(chars), len(codes)))
    table = {}
    for ch, code in zip(chars, codes):
        key = ch.encode('gb18030')
        if len(key) == 2 and key not in table:  # the first matching line wins
            table[key] = code
    return table


def make_spell_code(text, limit, table):
    data = text.encode('gb18030')
    n = len(data)
    if limit != 0 and limit < n:
        n = limit
    out = bytearray()
    i = 0
    while i < n:
        b = data[i]
        if b < 0x80:
            out.append(b)
            i += 1
            continue
        pair = data[i:i + 2]  # the trail byte is taken even beyond the limit
        code = table.get(pair)
        if code is not None:
            out += code.encode('ascii')
        else:
            out += pair
        i += 2
    # A four-byte character cut by the limit leaves half a sequence; drop it.
    while True:
        try:
            return out.decode('gb18030')
        except UnicodeDecodeError as e:
            out = out[:e.start]
