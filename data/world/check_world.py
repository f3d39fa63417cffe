#!/usr/bin/env python3
"""Checks the world files of Orvane Online (format: docs/world-format.md).

Usage: check_world.py [WORLD_DIR] [--summary]
WORLD_DIR defaults to the folder of this script. Prints one line per problem, FILE:LINE[:COL]: text,
and exits with 0 when the world is clean, 1 otherwise. --summary also lists the maps and their links.
Standard library only.
"""
import os
import re
import sys
from collections import deque

# ---------------------------------------------------------------------------------------------
# The game's constants and our picture sheets (src/art/catalogue.h).

MAP_W, MAP_H = 16, 12
MAX_MAP = 1000
TILE_MAX = 1791  # 7 tiles a row, 256 rows in the editor's sheet view

TILE_COUNT, SPRITE_COUNT, ITEM_PIC_COUNT = 84, 18, 27
MUSIC_FILES = range(1, 6)  # music1.mid .. music5.mid

FRINGE_TILES = {26, 59, 60, 55, 56, 57, 58, 63, 64, 65, 70, 71, 72}
MASK_THINGS = {24, 25, 27, 34, 41, 48, 53, 66, 67, 61, 62, 68, 69, 73, 74, 75, 76, 77, 78, 79, 80,
               81, 82, 83}
WATER_A = {28, 29, 30, 35, 36, 37, 42, 43, 44}
WATER_B = {n + 3 for n in WATER_A}
TORCH, TORCH_B = 77, 78
DOOR = 53
WALLS = {49, 50, 51, 52, 54}
SOLID_THINGS = {34, 41, 48, 61, 62, 66, 67, 68, 69, 73, 74, 75, 76, 77, 79, 80, 81, 82, 83}


def layer_of(n):
    if n in FRINGE_TILES:
        return "fringe"
    if n in MASK_THINGS or n in WATER_A or n in WATER_B:
        return "mask"
    return "ground"


ITEM_TYPES = ["none", "weapon", "armor", "helmet", "shield", "potion-add-hp", "potion-add-mp",
              "potion-add-sp", "potion-sub-hp", "potion-sub-mp", "potion-sub-sp", "key", "currency",
              "spell"]
NPC_BEHAVIORS = ["attack-on-sight", "attack-when-attacked", "friendly", "shop-keeper", "guard"]
SPELL_TYPES = ["add-hp", "add-mp", "add-sp", "sub-hp", "sub-mp", "sub-sp", "give-item"]
MORALS = ["none", "safe-zone"]
TILE_TYPES = ["none", "blocked", "warp", "item", "npc-avoid", "key", "key-open"]
T_NONE, T_BLOCKED, T_WARP, T_ITEM, T_AVOID, T_KEY, T_KEYOPEN = range(7)
IT_KEY, IT_CURRENCY, IT_SPELL = 11, 12, 13

BYTE = (0, 255)
INTEGER = (-32768, 32767)
LONG = (-2147483648, 2147483647)
POS_LONG = (1, 2147483647)


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, where, text):
        self.lines.append(f"{where}: {text}")


def loc(path, line=None, col=None):
    if line is None:
        return path
    if col is None:
        return f"{path}:{line}"
    return f"{path}:{line}:{col}"


NUMBER_RE = re.compile(r"-?[0-9]+\Z")


def strip_comment(text):
    """Removes a trailing comment: a '#' that follows a blank."""
    m = re.search(r"[ \t]#", text)
    return text[:m.start()] if m else text


def read_lines(world, rel, problems):
    """The file's lines as (number, text), or None if the file is missing. Bad bytes are reported."""
    path = os.path.join(world, rel)
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        problems.add(rel, "file is missing")
        return None
    raw = data.split(b"\n")
    if raw and raw[-1] == b"":
        raw.pop()
    out = []
    for i, line in enumerate(raw, 1):
        if line.endswith(b"\r"):
            line = line[:-1]
        for b in line:
            if b != 9 and not 32 <= b <= 126:
                problems.add(loc(rel, i), f"byte not allowed (value {b})")
                break
        out.append((i, "".join(chr(b) if (b == 9 or 32 <= b <= 126) else "?" for b in line)))
    return out


def is_skippable(text):
    s = text.strip(" \t")
    return s == "" or s.startswith("#")


def parse_number(word, where, problems, name, rng):
    if not NUMBER_RE.match(word):
        problems.add(where, f"{name}: '{word}' is not a number")
        return None
    v = int(word)
    if not rng[0] <= v <= rng[1]:
        problems.add(where, f"{name} must be {rng[0]}..{rng[1]}, not {v}")
        return None
    return v


def parse_enum(word, names, where, problems, field):
    w = word.lower()
    if w in names:
        return names.index(w)
    if NUMBER_RE.match(word) and 0 <= int(word) < len(names):
        return int(word)
    problems.add(where, f"{field}: unknown value '{word}' (one of {', '.join(names)}, or 0..{len(names) - 1})")
    return None


# ---------------------------------------------------------------------------------------------
# Field descriptions: name -> (kind, arg). Kinds: text N; num (lo, hi); enum names; list (count range, lo, hi).

CLASS_FIELDS = {
    "name": ("text", 20), "str": ("num", BYTE), "def": ("num", BYTE), "speed": ("num", BYTE),
    "magi": ("num", BYTE), "hp": ("num", POS_LONG), "mp": ("num", (0, LONG[1])),
    "sp": ("num", (0, LONG[1])), "sprite": ("list", ((2, 2), (0, 255))),
}
ITEM_FIELDS = {
    "name": ("text", 20), "pic": ("num", (0, 255)), "type": ("enum", ITEM_TYPES),
    "data1": ("num", INTEGER), "data2": ("num", INTEGER), "data3": ("num", INTEGER),
}
NPC_FIELDS = {
    "name": ("text", 20), "attacksay": ("text", 100), "sprite": ("num", (0, 255)),
    "spawnsecs": ("num", (0, LONG[1])), "behavior": ("enum", NPC_BEHAVIORS), "range": ("num", BYTE),
    "dropchance": ("num", (0, 32767)), "dropitem": ("num", BYTE), "dropitemvalue": ("num", (0, 255)),
    "str": ("num", BYTE), "def": ("num", BYTE), "speed": ("num", BYTE), "magi": ("num", BYTE),
}
SHOP_FIELDS = {
    "name": ("text", 20), "joinsay": ("text", 100), "leavesay": ("text", 100),
    "fixesitems": ("num", (0, 1)), "trade": ("list", ((4, 4), LONG)),
}
SPELL_FIELDS = {
    "name": ("text", 20), "classreq": ("classreq", None), "levelreq": ("num", (1, 255)),
    "type": ("enum", SPELL_TYPES), "data1": ("num", INTEGER), "data2": ("num", INTEGER),
    "data3": ("num", (0, 0)),
}
MAP_FIELDS = {
    "name": ("text", 20), "revision": ("num", (0, LONG[1])), "moral": ("enum", MORALS),
    "up": ("num", (0, MAX_MAP)), "down": ("num", (0, MAX_MAP)), "left": ("num", (0, MAX_MAP)),
    "right": ("num", (0, MAX_MAP)), "music": ("num", BYTE), "bootmap": ("num", (0, MAX_MAP)),
    "bootx": ("num", (0, 15)), "booty": ("num", (0, 11)), "shop": ("num", BYTE),
    "npc": ("list", ((1, 5), BYTE)),
}
REQUIRED = {
    "class": ["name", "hp"], "item": ["name", "type"], "npc": ["name", "behavior"],
    "shop": ["name"], "spell": ["name", "type"], "map": ["name"],
}


class Record:
    def __init__(self, kind, number, path, line):
        self.kind, self.number, self.path, self.line = kind, number, path, line
        self.values = {}   # field -> value
        self.where = {}    # field -> line number
        self.trades = []   # (line, [4 numbers])

    def get(self, field, default=0):
        return self.values.get(field, default)

    def at(self, field):
        return loc(self.path, self.where.get(field, self.line))


def parse_field(rec, fields, lineno, text, problems):
    """Parses one field line into rec. text is the line without leading blanks."""
    where = loc(rec.path, lineno)
    m = re.match(r"(\S+)[ \t]*(.*)\Z", text)
    key, rest = m.group(1).lower(), m.group(2)
    if key not in fields:
        problems.add(where, f"unknown field '{m.group(1)}' in {rec.kind} {rec.number}")
        return
    kind, arg = fields[key]
    if key in rec.where and key != "trade":
        problems.add(where, f"field '{key}' given twice (first at line {rec.where[key]})")
        return
    if kind == "text":
        value = rest.rstrip(" \t")
        if len(value) > arg:
            problems.add(where, f"{key} is {len(value)} characters long; at most {arg}")
            return
        rec.values[key] = value
        rec.where[key] = lineno
        return
    words = strip_comment(rest).split()
    if kind == "list":
        (cmin, cmax), rng = arg
        if not cmin <= len(words) <= cmax:
            want = f"{cmin}" if cmin == cmax else f"{cmin} to {cmax}"
            problems.add(where, f"{key} needs {want} numbers, not {len(words)}")
            return
        nums = [parse_number(w, where, problems, key, rng) for w in words]
        if None in nums:
            return
        if key == "trade":
            if len(rec.trades) == 8:
                problems.add(where, "more than 8 trade offers")
                return
            rec.trades.append((lineno, nums))
            rec.where.setdefault(key, lineno)
            return
        rec.values[key] = nums
        rec.where[key] = lineno
        return
    if len(words) != 1:
        problems.add(where, f"{key} needs one value, not {len(words)}")
        return
    if kind == "num":
        v = parse_number(words[0], where, problems, key, arg)
    elif kind == "enum":
        v = parse_enum(words[0], arg, where, problems, key)
    elif kind == "classreq":
        v = 0 if words[0].lower() == "all" else parse_number(words[0], where, problems, key, BYTE)
    else:
        raise AssertionError(kind)
    if v is not None:
        rec.values[key] = v
        rec.where[key] = lineno


def check_required(rec, problems):
    for f in REQUIRED[rec.kind]:
        if f not in rec.values:
            problems.add(loc(rec.path, rec.line), f"{rec.kind} {rec.number}: required field '{f}' is missing")
    if "name" in rec.values and rec.values["name"] == "":
        problems.add(rec.at("name"), f"{rec.kind} {rec.number}: the name is empty")


def parse_record_file(world, rel, kind, fields, lo, hi, problems):
    lines = read_lines(world, rel, problems)
    records = {}
    if lines is None:
        return records, False
    rec = None
    for lineno, text in lines:
        if is_skippable(text):
            continue
        body = text.lstrip(" \t")
        words = strip_comment(body).split()
        if words[0].lower() in ("class", "item", "npc", "shop", "spell", "map"):
            where = loc(rel, lineno)
            if rec is not None:
                check_required(rec, problems)
                rec = None
            if words[0].lower() != kind:
                problems.add(where, f"'{words[0]}' records do not belong in {rel} (only '{kind}')")
                continue
            if len(words) != 2:
                problems.add(where, f"a header is '{kind} NUMBER'")
                continue
            n = parse_number(words[1], where, problems, f"{kind} number", (lo, hi))
            if n is None:
                continue
            if n in records:
                problems.add(where, f"{kind} {n} is defined twice (first at line {records[n].line})")
                continue
            rec = Record(kind, n, rel, lineno)
            records[n] = rec
            continue
        if rec is None:
            problems.add(loc(rel, lineno), f"field line before the first '{kind}' header")
            continue
        parse_field(rec, fields, lineno, body, problems)
    if rec is not None:
        check_required(rec, problems)
    return records, True


# ---------------------------------------------------------------------------------------------
# Map files.

SETTING_KEYS = ("ground", "mask", "anim", "fringe", "type", "data1", "data2", "data3",
                "warp", "item", "key", "keyopen")


class Tile:
    __slots__ = ("ground", "mask", "anim", "fringe", "type", "data1", "data2", "data3", "src")

    def __init__(self):
        self.ground = self.mask = self.anim = self.fringe = 0
        self.type = self.data1 = self.data2 = self.data3 = 0
        self.src = None  # (line, col) of the symbol that last set the type


class MapFile(Record):
    def __init__(self, number, path, line):
        super().__init__("map", number, path, line)
        self.tiles = [[Tile() for _ in range(MAP_W)] for _ in range(MAP_H)]
        self.grids = 0
        self.tile_src = {}  # (x, y) -> (line, col) last symbol that set each tile at all

    def tile(self, x, y):
        return self.tiles[y][x]


def parse_setting(word, where, problems):
    """One KEY=VALUE of a legend line -> dict field -> value, or None."""
    if "=" not in word:
        problems.add(where, f"setting '{word}' needs the form KEY=VALUE")
        return None
    key, value = word.split("=", 1)
    key = key.lower()
    if key not in SETTING_KEYS:
        problems.add(where, f"unknown setting '{key}' (one of {', '.join(SETTING_KEYS)})")
        return None
    if key in ("ground", "mask", "anim", "fringe"):
        v = parse_number(value, where, problems, key, (0, TILE_MAX))
        return None if v is None else {key: v}
    if key == "type":
        v = parse_enum(value, TILE_TYPES, where, problems, "type")
        return None if v is None else {"type": v}
    if key in ("data1", "data2", "data3"):
        v = parse_number(value, where, problems, key, INTEGER)
        return None if v is None else {key: v}
    counts = {"warp": 3, "item": 2, "key": 2, "keyopen": 2}
    parts = value.split(",")
    if len(parts) != counts[key]:
        problems.add(where, f"{key}= needs {counts[key]} numbers separated by commas, not '{value}'")
        return None
    nums = [parse_number(p, where, problems, key, INTEGER) for p in parts]
    if None in nums:
        return None
    ttype = {"warp": T_WARP, "item": T_ITEM, "key": T_KEY, "keyopen": T_KEYOPEN}[key]
    out = {"type": ttype, "data1": nums[0], "data2": nums[1], "data3": nums[2] if key == "warp" else 0}
    return out


def parse_map_file(world, rel, problems):
    lines = read_lines(world, rel, problems)
    if lines is None:
        return None
    m = None
    legend = {}           # symbol -> (settings dict, line)
    declared_since_grid = set()
    i = 0
    while i < len(lines):
        lineno, text = lines[i]
        i += 1
        if is_skippable(text):
            continue
        body = text.lstrip(" \t")
        words = strip_comment(body).split()
        head = words[0].lower()
        where = loc(rel, lineno)
        if m is None:
            if head != "map" or len(words) != 2:
                problems.add(where, "a map file must begin with the header 'map N'")
                return None
            n = parse_number(words[1], where, problems, "map number", (1, MAX_MAP))
            if n is None:
                return None
            m = MapFile(n, rel, lineno)
            digits = re.match(r"([0-9]+)", os.path.basename(rel))
            if digits and int(digits.group(1)) != n:
                problems.add(where, f"the file name says map {int(digits.group(1))} but the header says map {n}")
            continue
        if head == "map":
            problems.add(where, "a second 'map' header; a map file holds one map")
            continue
        if head == "legend":
            rest = re.match(r"[Ll][Ee][Gg][Ee][Nn][Dd][ \t]+(.*)\Z", body)
            if not rest or rest.group(1) == "":
                problems.add(where, "legend needs a symbol")
                continue
            after = rest.group(1)
            sym = after[0]
            if len(after) > 1 and after[1] not in " \t":
                problems.add(where, f"legend symbol must be one character, not '{after.split()[0]}'")
                continue
            settings_text = strip_comment(" " + after[1:])
            settings = {}
            ok = True
            for w in settings_text.split():
                s = parse_setting(w, where, problems)
                if s is None:
                    ok = False
                    continue
                for k, v in s.items():
                    if k in settings:
                        problems.add(where, f"legend '{sym}' sets {k} twice")
                        ok = False
                    settings[k] = v
            if sym in declared_since_grid:
                problems.add(where, f"symbol '{sym}' declared twice before a grid (first at line {legend[sym][1]})")
                continue
            declared_since_grid.add(sym)
            if ok:
                legend[sym] = (settings, lineno)
            else:
                legend[sym] = ({}, lineno)  # declared, so its uses are not reported again
            continue
        if head == "grid":
            declared_since_grid = set()
            m.grids += 1
            for k in range(MAP_H):
                if i >= len(lines):
                    problems.add(loc(rel, lineno), f"the file ends inside this grid (after {k} of 12 rows)")
                    break
                rl, row = lines[i]
                i += 1
                row = row.rstrip(" \t")
                rw = loc(rel, rl)
                if row.strip(" \t") == "":
                    problems.add(rw, f"grid row {k} expected; blank lines are not allowed in a grid")
                    continue
                if len(row) != MAP_W:
                    problems.add(rw, f"grid row {k} has {len(row)} characters; it needs 16")
                    continue
                if " " in row or "\t" in row:
                    problems.add(rw, f"grid row {k} contains a blank")
                    continue
                for x, ch in enumerate(row):
                    if ch not in legend:
                        problems.add(loc(rel, rl, x + 1), f"symbol '{ch}' is not declared")
                        continue
                    t = m.tile(x, k)
                    settings = legend[ch][0]
                    for key, v in settings.items():
                        setattr(t, key, v)
                    if "type" in settings:
                        t.src = (rl, x + 1)
                    if settings:
                        m.tile_src[(x, k)] = (rl, x + 1)
            continue
        parse_field(m, MAP_FIELDS, lineno, body, problems)
    if m is None:
        problems.add(rel, "empty map file (no 'map N' header)")
        return None
    check_required(m, problems)
    if m.grids == 0:
        problems.add(loc(rel, m.line), f"map {m.number} has no grid")
    return m


# ---------------------------------------------------------------------------------------------
# Cross-references and per-type data.


class World:
    pass


def load(world_dir, problems):
    w = World()
    w.dir = world_dir
    w.classes, ok = parse_record_file(world_dir, "classes.txt", "class", CLASS_FIELDS, 0, 255, problems)
    if ok and not w.classes:
        problems.add("classes.txt", "no class is defined; at least one is needed")
    for k, n in enumerate(sorted(w.classes)):
        if n != k:
            problems.add(loc("classes.txt", w.classes[n].line), f"class numbers must run 0, 1, 2 ... without a gap; {k} is missing")
            break
    w.items, _ = parse_record_file(world_dir, "items.txt", "item", ITEM_FIELDS, 1, 255, problems)
    w.npcs, _ = parse_record_file(world_dir, "npcs.txt", "npc", NPC_FIELDS, 1, 255, problems)
    w.shops, _ = parse_record_file(world_dir, "shops.txt", "shop", SHOP_FIELDS, 1, 255, problems)
    w.spells, _ = parse_record_file(world_dir, "spells.txt", "spell", SPELL_FIELDS, 1, 255, problems)
    w.maps = {}
    mdir = os.path.join(world_dir, "maps")
    if not os.path.isdir(mdir):
        problems.add("maps", "the folder maps/ is missing")
    else:
        for name in sorted(os.listdir(mdir), key=lambda s: s.encode()):
            if not name.endswith(".txt"):
                continue
            rel = "maps/" + name
            m = parse_map_file(world_dir, rel, problems)
            if m is None:
                continue
            if m.number in w.maps:
                problems.add(loc(rel, m.line), f"map {m.number} is also defined in {w.maps[m.number].path}")
                continue
            w.maps[m.number] = m
    cross_check(w, problems)
    return w


def cross_check(w, problems):
    for n, it in w.items.items():
        t = it.get("type", None)
        if t is None:
            continue
        d = [it.get("data1"), it.get("data2"), it.get("data3")]
        names = ["data1", "data2", "data3"]
        tname = ITEM_TYPES[t]
        if 1 <= t <= 4:
            rules = [(0, 255), (0, 255), (0, 0)]
        elif 5 <= t <= 10:
            rules = [(0, 255), (0, 0), (0, 0)]
        elif t == IT_SPELL:
            rules = [(1, 255), (0, 0), (0, 0)]
        else:
            rules = [None, None, None]
        for k in range(3):
            r = rules[k]
            if r and not r[0] <= d[k] <= r[1]:
                problems.add(it.at(names[k]), f"{names[k]} of a {tname} item must be {r[0] if r[0] == r[1] else f'{r[0]}..{r[1]}'}, not {d[k]}")
        if t == IT_SPELL and 1 <= d[0] <= 255 and d[0] not in w.spells:
            problems.add(it.at("data1"), f"item {n} teaches spell {d[0]}, which is not defined")
    for n, npc in w.npcs.items():
        di = npc.get("dropitem")
        if di and di not in w.items:
            problems.add(npc.at("dropitem"), f"npc {n} drops item {di}, which is not defined")
        if di and npc.get("dropitemvalue") < 1:
            problems.add(npc.at("dropitemvalue"), f"npc {n} drops item {di}: dropitemvalue must be 1..255")
    for n, shop in w.shops.items():
        for lineno, (gi, gv, ti, tv) in shop.trades:
            where = loc(shop.path, lineno)
            if gi == gv == ti == tv == 0:
                continue
            if 0 in (gi, gv, ti, tv):
                problems.add(where, "an offer is either four numbers above 0 or four zeros")
                continue
            for item in (gi, ti):
                if item not in w.items:
                    problems.add(where, f"offer names item {item}, which is not defined")
            for q in (gv, tv):
                if q < 1:
                    problems.add(where, f"offer quantity must be at least 1, not {q}")
    for n, sp in w.spells.items():
        cr = sp.get("classreq")
        if cr > len(w.classes):
            problems.add(sp.at("classreq"), f"classreq {cr} names class {cr - 1}, which is not defined")
        t = sp.get("type", None)
        if t is None:
            continue
        d1, d2 = sp.get("data1"), sp.get("data2")
        if t == 6:
            if d1 not in w.items:
                problems.add(sp.at("data1"), f"give-item spell names item {d1}, which is not defined")
            if not 1 <= d2 <= 32767:
                problems.add(sp.at("data2"), f"data2 (quantity) of a give-item spell must be 1..32767, not {d2}")
        elif not 0 <= d1 <= 255:
            problems.add(sp.at("data1"), f"data1 (amount) of a {SPELL_TYPES[t]} spell must be 0..255, not {d1}")
    for n, m in w.maps.items():
        for f in ("up", "down", "left", "right", "bootmap"):
            v = m.get(f)
            if v and v not in w.maps:
                problems.add(m.at(f), f"{f} names map {v}, which is not defined")
        s = m.get("shop")
        if s and s not in w.shops:
            problems.add(m.at("shop"), f"shop {s} is not defined")
        for slot, v in enumerate(m.get("npc", [])):
            if v and v not in w.npcs:
                problems.add(m.at("npc"), f"npc slot {slot + 1} names npc {v}, which is not defined")
        for y in range(MAP_H):
            for x in range(MAP_W):
                check_tile(w, m, x, y, problems)
    if 1 not in w.maps:
        problems.add("maps", "map 1 is not defined; new characters start there")
    elif w.maps[1].get("bootmap") == 0:
        problems.add(w.maps[1].at("bootmap") if "bootmap" in w.maps[1].where else loc(w.maps[1].path, w.maps[1].line),
                     "map 1 needs a boot point (bootmap): new characters start there")


def tile_where(m, x, y):
    t = m.tile(x, y)
    if t.src:
        return loc(m.path, t.src[0], t.src[1])
    return loc(m.path, m.line)


def check_tile(w, m, x, y, problems):
    t = m.tile(x, y)
    where = tile_where(m, x, y)
    d = (t.data1, t.data2, t.data3)
    name = f"tile ({x},{y})"
    if t.type in (T_NONE, T_BLOCKED, T_AVOID):
        if d != (0, 0, 0):
            problems.add(where, f"{name} of type {TILE_TYPES[t.type]} must have data 0 0 0, not {d[0]} {d[1]} {d[2]}")
    elif t.type == T_WARP:
        if d[0] not in w.maps:
            problems.add(where, f"{name} warps to map {d[0]}, which is not defined")
        if not 0 <= d[1] <= 15 or not 0 <= d[2] <= 11:
            problems.add(where, f"{name} warps to ({d[1]},{d[2]}), outside the map")
    elif t.type == T_ITEM:
        if d[0] not in w.items:
            problems.add(where, f"{name} holds item {d[0]}, which is not defined")
        elif w.items[d[0]].get("type") == IT_CURRENCY:
            if not 1 <= d[1] <= 32767:
                problems.add(where, f"{name}: quantity must be 1..32767, not {d[1]}")
        elif d[1] != 1:
            problems.add(where, f"{name}: quantity of an item that is not currency must be 1, not {d[1]}")
        if d[2] != 0:
            problems.add(where, f"{name}: data3 of an item tile must be 0")
    elif t.type == T_KEY:
        if d[0] not in w.items:
            problems.add(where, f"{name} opens with item {d[0]}, which is not defined")
        elif w.items[d[0]].get("type") != IT_KEY:
            problems.add(where, f"{name} opens with item {d[0]}, which is not of type key")
        if d[1] not in (0, 1):
            problems.add(where, f"{name}: data2 (take key) must be 0 or 1, not {d[1]}")
        if d[2] != 0:
            problems.add(where, f"{name}: data3 of a key tile must be 0")
    elif t.type == T_KEYOPEN:
        if not 0 <= d[0] <= 15 or not 0 <= d[1] <= 11:
            problems.add(where, f"{name} opens ({d[0]},{d[1]}), outside the map")
        elif m.tile(d[0], d[1]).type != T_KEY:
            problems.add(where, f"{name} opens ({d[0]},{d[1]}), which is not a key tile")
        if d[2] != 0:
            problems.add(where, f"{name}: data3 of a key-open tile must be 0")


# ---------------------------------------------------------------------------------------------
# World checks: how our default world is built.

OPPOSITE = {"up": "down", "down": "up", "left": "right", "right": "left"}


def walkable(t, open_doors=False):
    if t.type == T_BLOCKED:
        return False
    if t.type == T_KEY and not open_doors:
        return False
    return True


def world_checks(w, problems):
    for n, c in w.classes.items():
        if "sprite" in c.values:
            for s in c.values["sprite"]:
                if s >= SPRITE_COUNT:
                    problems.add(c.at("sprite"), f"sprite {s} is not in our sprite sheet (0..{SPRITE_COUNT - 1})")
        elif 2 * n + 1 >= SPRITE_COUNT:
            problems.add(loc(c.path, c.line), f"class {n} has no sprite line and sprite {2 * n + 1} does not exist")
    for n, it in w.items.items():
        if it.get("pic") >= ITEM_PIC_COUNT:
            problems.add(it.at("pic"), f"item picture {it.get('pic')} is not in our item sheet (0..{ITEM_PIC_COUNT - 1})")
    for n, npc in w.npcs.items():
        if npc.get("sprite") >= SPRITE_COUNT:
            problems.add(npc.at("sprite"), f"sprite {npc.get('sprite')} is not in our sprite sheet (0..{SPRITE_COUNT - 1})")
    for n, m in w.maps.items():
        mus = m.get("music")
        if mus and mus not in MUSIC_FILES:
            problems.add(m.at("music"), f"music {mus}: there is no music{mus}.mid (1..5)")
        check_layers(m, problems)
        for f in ("up", "down", "left", "right"):
            other = m.get(f)
            if other and other in w.maps and w.maps[other].get(OPPOSITE[f]) != n:
                problems.add(m.at(f), f"map {n}'s {f} is {other}, but map {other}'s {OPPOSITE[f]} is {w.maps[other].get(OPPOSITE[f])}, not {n}")
        check_edges(w, m, problems)
        for y in range(MAP_H):
            for x in range(MAP_W):
                t = m.tile(x, y)
                if t.type == T_WARP and t.data1 in w.maps and 0 <= t.data2 <= 15 and 0 <= t.data3 <= 11:
                    dest = w.maps[t.data1].tile(t.data2, t.data3)
                    if not walkable(dest) or dest.type == T_WARP:
                        problems.add(tile_where(m, x, y), f"warp ({x},{y}) lands on map {t.data1} ({t.data2},{t.data3}), which is not a walkable tile without a warp")
        bm = m.get("bootmap")
        if bm in w.maps:
            dest = w.maps[bm].tile(m.get("bootx"), m.get("booty"))
            if not walkable(dest) or dest.type == T_WARP:
                problems.add(m.at("bootmap"), f"boot point map {bm} ({m.get('bootx')},{m.get('booty')}) is not a walkable tile without a warp")
        elif bm == 0:
            problems.add(loc(m.path, m.line), f"map {n} has no boot point")
        if any(m.get("npc", [])) and not any(
                walkable(t) and t.type not in (T_WARP, T_KEY, T_AVOID) for row in m.tiles for t in row):
            problems.add(m.at("npc"), f"map {n} has NPCs but no tile where an NPC can appear")
    reachability(w, problems)


def check_layers(m, problems):
    for y in range(MAP_H):
        for x in range(MAP_W):
            t = m.tile(x, y)
            where = loc(m.path, *m.tile_src.get((x, y), (m.line, None)))
            for lay in ("ground", "mask", "anim", "fringe"):
                v = getattr(t, lay)
                if v >= TILE_COUNT:
                    problems.add(where, f"tile ({x},{y}): {lay} picture {v} is not in our tile sheet (0..{TILE_COUNT - 1})")
                    continue
                if lay == "ground":
                    if layer_of(v) != "ground":
                        problems.add(where, f"tile ({x},{y}): picture {v} belongs on the {layer_of(v)} layer, not ground")
                elif lay == "mask":
                    if v and (layer_of(v) != "mask" or v in WATER_B or v == TORCH_B):
                        problems.add(where, f"tile ({x},{y}): picture {v} does not belong on the mask layer")
                elif lay == "anim":
                    if v and not ((v in WATER_B and t.mask == v - 3) or (v == TORCH_B and t.mask == TORCH)):
                        problems.add(where, f"tile ({x},{y}): anim {v} must be the second frame of the mask {t.mask}")
                elif lay == "fringe":
                    if v and layer_of(v) != "fringe":
                        problems.add(where, f"tile ({x},{y}): picture {v} does not belong on the fringe layer")
            if t.mask in WATER_A and t.anim != t.mask + 3:
                problems.add(where, f"tile ({x},{y}): water {t.mask} needs its second frame {t.mask + 3} on anim")
            if t.mask == TORCH and t.anim != TORCH_B:
                problems.add(where, f"tile ({x},{y}): the torch needs its second frame {TORCH_B} on anim")
            solid = t.ground in WALLS or t.mask in WATER_A or t.mask in SOLID_THINGS
            if solid and t.type != T_BLOCKED:
                problems.add(where, f"tile ({x},{y}) shows a wall, water or a solid thing but is not blocked")
            if t.mask == DOOR and t.type not in (T_BLOCKED, T_KEY, T_WARP):
                problems.add(where, f"tile ({x},{y}): a door must be blocked, a key tile or a warp")


def edge_cells(f):
    if f == "up":
        return [((x, 0), (x, MAP_H - 1)) for x in range(MAP_W)]
    if f == "down":
        return [((x, MAP_H - 1), (x, 0)) for x in range(MAP_W)]
    if f == "left":
        return [((0, y), (MAP_W - 1, y)) for y in range(MAP_H)]
    return [((MAP_W - 1, y), (0, y)) for y in range(MAP_H)]


def check_edges(w, m, problems):
    for f in ("up", "down", "left", "right"):
        other = m.get(f)
        if not other or other not in w.maps:
            continue
        o = w.maps[other]
        for (x, y), (ox, oy) in edge_cells(f):
            if walkable(m.tile(x, y), True) and not walkable(o.tile(ox, oy), True):
                problems.add(m.at(f), f"map {m.number} ({x},{y}) leads {f} to map {other} ({ox},{oy}), which is blocked")


def reachability(w, problems):
    if 1 not in w.maps or w.maps[1].get("bootmap") not in w.maps:
        return None
    start_map = w.maps[1].get("bootmap")
    start = (start_map, w.maps[1].get("bootx"), w.maps[1].get("booty"))
    have = set()        # items that can be had: item tiles, shop offers, NPC drops
    opened = set()      # (map, x, y) of key tiles that a reached key-open tile opens
    while True:
        found_before = (len(have), len(opened))
        seen = {start}
        todo = deque([start])
        while todo:
            mn, x, y = todo.popleft()
            m = w.maps[mn]
            t = m.tile(x, y)
            nxt = []
            if t.type == T_WARP:
                if t.data1 in w.maps and 0 <= t.data2 <= 15 and 0 <= t.data3 <= 11:
                    nxt.append((t.data1, t.data2, t.data3))
            else:
                for f, (dx, dy) in (("up", (0, -1)), ("down", (0, 1)), ("left", (-1, 0)), ("right", (1, 0))):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < MAP_W and 0 <= ny < MAP_H:
                        nxt.append((mn, nx, ny))
                    elif m.get(f) in w.maps:
                        nxt.append((m.get(f), nx % MAP_W, ny % MAP_H))
            if t.type == T_ITEM:
                have.add(t.data1)
            if t.type == T_KEYOPEN:
                opened.add((mn, t.data1, t.data2))
            if m.get("shop") in w.shops:
                for _, (gi, gv, ti, tv) in w.shops[m.get("shop")].trades:
                    if gi > 0:
                        have.add(gi)
            for s in m.get("npc", []):
                if s in w.npcs and w.npcs[s].get("dropitem") and w.npcs[s].get("dropchance"):
                    have.add(w.npcs[s].get("dropitem"))
            for cell in nxt:
                if cell in seen:
                    continue
                ct = w.maps[cell[0]].tile(cell[1], cell[2])
                if ct.type == T_BLOCKED:
                    continue
                if ct.type == T_KEY and ct.data1 not in have and cell not in opened:
                    continue
                seen.add(cell)
                todo.append(cell)
        if (len(have), len(opened)) == found_before:
            break
    reached_maps = {c[0] for c in seen}
    for n, m in sorted(w.maps.items()):
        if n not in reached_maps:
            problems.add(loc(m.path, m.line), f"map {n} cannot be reached on foot from the start on map {start_map}")
            continue
        for y in range(MAP_H):
            for x in range(MAP_W):
                t = m.tile(x, y)
                if t.type in (T_WARP, T_ITEM, T_KEYOPEN, T_KEY) and (n, x, y) not in seen:
                    problems.add(tile_where(m, x, y), f"{TILE_TYPES[t.type]} tile ({x},{y}) cannot be reached on foot")
    return seen


# ---------------------------------------------------------------------------------------------


def summary(w):
    out = []
    for n, m in sorted(w.maps.items()):
        links = " ".join(f"{f}={m.get(f)}" for f in ("up", "down", "left", "right") if m.get(f))
        warps = sorted({(t.data1, t.data2, t.data3) for row in m.tiles for t in row if t.type == T_WARP})
        wtxt = ", ".join(f"warp->{a} ({b},{c})" for a, b, c in warps)
        out.append(f"map {n:3} {m.get('name', ''):20} {MORALS[m.get('moral')]:9} music {m.get('music')} "
                   f"shop {m.get('shop')} npc {m.get('npc', [])} {links} {wtxt}")
    return "\n".join(out)


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    world_dir = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    problems = Problems()
    w = load(world_dir, problems)
    if not problems.lines:
        world_checks(w, problems)
    for line in problems.lines:
        print(line)
    if "--summary" in argv:
        print(summary(w))
    if problems.lines:
        print(f"{len(problems.lines)} problem(s) in {world_dir}", file=sys.stderr)
        return 1
    print(f"world OK: {len(w.classes)} classes, {len(w.items)} items, {len(w.npcs)} npcs, "
          f"{len(w.shops)} shops, {len(w.spells)} spells, {len(w.maps)} maps")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
