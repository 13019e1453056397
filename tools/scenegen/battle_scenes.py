#!/usr/bin/env python3
# Writes the battle scenes (3-act1, 7-act2) and the parts they share with the menus: the map with
# its routes and pad sites, the enemy and gun templates, the HUD, the build panel, the result box
# and the pause menu. Edit the tables here and run it again rather than editing the JSON by hand.
import json, os
import pathlib
ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = str(ROOT / 'assets/scenes/parts')
def dump(name, obj):
    with open(os.path.join(OUT, name), 'w') as f:
        f.write(json.dumps(obj, indent=1, ensure_ascii=False) + "\n")

PATH = [(-7.0, 1.9), (-4.2, 1.9), (-4.2, -0.6), (-1.6, -0.6), (-1.6, 2.1), (1.4, 2.1), (1.4, -1.4), (4.2, -1.4), (4.2, 1.0), (7.0, 1.0)]
AIR = [(-7.0, -2.2), (-3.0, 0.6), (0.0, 0.0), (3.0, 2.6), (7.0, 2.4)]
# Every site keeps clear of the HUD bar, the build panel, the speed, AUTO and CANCEL boxes, and the
# coin panel, which opens by itself over the top right from mission 3 on.
PADS = {101: (-5.5, 0.8), 102: (-3.0, 0.6), 103: (-2.9, -1.7), 104: (-5.3, -0.9), 105: (-0.1, 1.0), 106: (-0.1, -0.6),
        107: (-0.6, -1.9), 108: (2.8, -0.2), 109: (2.8, 1.2), 110: (5.5, -0.5), 111: (-4.3, -1.6), 112: (-2.9, 2.3),
        113: (2.8, 2.5), 114: (-6.0, -1.8), 115: (0.45, -2.0), 116: (5.8, -1.4)}

OPEN_PADS = {101, 102, 103, 105, 106, 108, 109, 110}

def site(n, p):
    shown = n in OPEN_PADS
    return {"name": f"Tile ({n})", "pos": list(p), "behaviour": "Tile", "children": [
        {"name": "pad", "sprite": {"sprite": "pad" if shown else "spots", "size": [0.8, 0.8], "order": -10,
                                   "pick": "${PICK}", "enabled": shown},
         "animator": {"initial": "still", "states": {
             "still": {"alpha": 1, "time": 0.1},
             "dim": {"alpha": 0.55, "time": 0.35, "next": "lit", "after": 0.35},
             "lit": {"alpha": 1, "time": 0.35, "next": "dim", "after": 0.35}},
             "transitions": [{"from": "still", "to": "dim", "when": {"f": True}},
                             {"from": "dim", "to": "still", "when": {"f": False}},
                             {"from": "lit", "to": "still", "when": {"f": False}}]}},
        {"name": "drop", "particles": {"sprite": "drop_dust", "burst": 16, "duration": 0.1, "life": [0.4, 0.8],
                                        "speed": [0.4, 1.2], "size": [0.15, 0.3], "endSize": 0.45,
                                        "color": "#e8cf9cd0", "endColor": "#e8cf9c00", "order": 9}}]}

# The map, its two routes and the pad sites: shared by the battles and the menu's demo.
world = [
    {"name": "map", "sprite": {"sprite": "${MAP}", "size": [12.8, 7.2], "order": -100}},
    {"name": "Route", "children":
        [{"name": f"path[{i}]", "pos": list(p), "behaviour": "CPoint"} for i, p in enumerate(PATH)] +
        [{"name": f"air_path[{i}]", "pos": list(p), "behaviour": "CPoint"} for i, p in enumerate(AIR)]},
    {"name": "Pads", "children": [site(n, p) for n, p in PADS.items()]},
]
dump('world.json', world)

def burst(sprite, n, life, speed, size, end, c0, c1, gravity=None, order=10):
    p = {"sprite": sprite, "burst": n, "duration": 0.1, "life": life, "speed": speed, "size": size,
         "endSize": end, "color": c0, "endColor": c1, "order": order}
    if gravity: p["gravity"] = gravity
    return p

# kind: name, spawner, sprite px, object scale, speed, health, reward, death sound, air, blast size
KINDS = [
    ("SCOUT", "initE1", "en_scout", (52, 52), 0.8, 1.1, 4, 10, "boom_small", False, 1.0),
    ("RAIDER", "initE2", "en_raider", (58, 62), 0.85, 1.0, 6, 14, "boom_small", False, 1.1),
    ("JEEP", "initE3", "en_jeep", (60, 72), 0.9, 1.2, 12, 26, "boom_medium", False, 1.2),
    ("TANK", "initE4", "en_tank", (72, 86), 1.0, 0.85, 26, 50, "boom_medium", False, 1.4),
    ("HEAVY TANK", "initE5", "en_heavy", (86, 104), 1.1, 0.65, 60, 110, "boom_large", False, 1.6),
    ("BEHEMOTH", "initE6", "en_behemoth", (130, 150), 1.5, 0.45, 600, 800, "boom_large", False, 2.4),
    ("DRONE", "initFE1", "en_drone", (56, 56), 0.8, 1.5, 5, 12, "boom_air", True, 1.0),
    ("GUNSHIP", "initFE2", "en_gunship", (84, 92), 1.0, 1.25, 10, 20, "boom_air", True, 1.3),
    ("BOMBER", "initFE3", "en_bomber", (112, 92), 1.1, 1.05, 22, 35, "boom_air", True, 1.5),
    ("SKY FORTRESS", "initFE4", "en_fortress", (170, 140), 1.5, 0.6, 70, 120, "boom_large", True, 2.4),
]

# The night battle doubles every unit's health at spawn and a shield multiplies it by ten, so its
# scene carries its own speed, health and reward for each kind (rewards follow the health the
# units really have, or the GP to answer a phase would never come in), and the reward a shielded
# one pays: five times a plain one's (drones, which open phases early, three), so a shielded
# column that costs the guns tenfold pays for the guns it takes while the first missions, nearly
# all plain, pay as before. The kinds that come shielded in the first
# phases (scouts, raiders, jeeps, drones, gunships) are light and slow enough for the guns the
# night starts on, and tanks and heavy tanks light and slow enough that the shielded columns
# closing missions 19 to 22 can be held.
# kind: speed, health, reward, shielded reward
NIGHT = {
    "SCOUT": (0.35, 1, 10, 50), "RAIDER": (0.8, 1, 12, 60), "JEEP": (0.55, 2, 18, 90), "TANK": (0.5, 4, 26, 130),
    "HEAVY TANK": (0.3, 4, 36, 180), "BEHEMOTH": (0.45, 300, 900, 4500), "DRONE": (0.75, 1, 18, 60),
    "GUNSHIP": (0.6, 2, 24, 120), "BOMBER": (0.9, 7, 36, 180), "SKY FORTRESS": (0.45, 20, 110, 550),
}

def night(k):
    speed, hp, vlu, svlu = NIGHT[k[0]]
    return k[:5] + (speed, hp, vlu) + k[8:] + (svlu,)

def enemy(k):
    name, sname, sprite, px, s, speed, hp, vlu, boom, air, blast = k[:11]
    order = 2 if air else 0
    children = [
        {"name": "shield", "particles": {"sprite": "shield_ring", "burst": 1, "rate": 2.5, "loop": True, "duration": 1,
                                          "local": True, "life": [0.8, 0.8], "speed": [0, 0],
                                          "size": [round(max(px) / 100 * 1.05, 2)] * 2, "endSize": round(max(px) / 100 * 1.25, 2),
                                          "color": "#8ff0ffc0", "endColor": "#8ff0ff10", "order": order + 1}},
        {"name": "shot", "particles": burst("spark", 5, [0.1, 0.25], [0.5, 1.5], [0.06, 0.1], 0.02, "#fff3b0ff", "#ff9a3000", order=12)},
        {"name": "exp[0]", "particles": burst("fire_puff", int(12 * blast), [0.3, 0.6], [0.3, 1.3 * blast], [0.2 * blast, 0.4 * blast],
                                              0.05, "#ffd27aff", "#ff5a1a00")},
        {"name": "exp[1]", "particles": burst("smoke_puff", int(7 * blast), [0.9, 1.5], [0.1, 0.5 * blast], [0.25 * blast, 0.4 * blast],
                                              0.75 * blast, "#5a5048c0", "#3a343000", gravity=[0, 0.3], order=11)},
        {"name": "exp[2]", "particles": burst("debris", int(9 * blast), [0.4, 0.8], [1.0, 2.4 * blast], [0.05, 0.1], 0.04,
                                              "#3a2a20ff", "#3a2a2000")},
    ]
    fields = {"movespeed": speed, "vlu": vlu, "sname": sname, "health": hp, "fhealth": hp, "air": air}
    if len(k) > 11:
        fields["svlu"] = k[11]
    if air:
        children.append({"name": "inob[0]", "pos": [0.12, -0.22],
                         "sprite": {"sprite": "air_shadow", "size": [round(px[0] / 100 / s * 0.9, 3), round(px[1] / 100 / s * 0.6, 3)], "order": 1}})
    else:
        fields["inob"] = []
    fields["exp"] = ["exp[0]", "exp[1]", "exp[2]"]
    return {"name": name, "pos": [-20, 0], "scale": [s, s],
            "sprite": {"sprite": sprite, "size": [round(px[0] / 100 / s, 3), round(px[1] / 100 / s, 3)], "order": order},
            "audio": {"clip": boom, "volume": 0.5},
            "behaviours": [{"class": "Enemy", "fields": fields}],
            "children": children}

def enemy_templates(kinds):
    return [enemy(k) for k in kinds] + [
    {"name": "pb", "pos": [-20, 0], "behaviours": [{"class": "ProBar", "fields": {"prog": 100}}],
     "children": [
         {"name": "back", "sprite": {"sprite": "hb_back", "size": [0.5, 0.14], "pivot": [0, 0.5], "order": 5}},
         {"name": "bar", "sprite": {"sprite": "hb_fill", "size": [0.5, 0.14], "pivot": [0, 0.5], "order": 6}}]},
    {"name": "pt", "pos": [-20, 0], "sprite": {"sprite": "air_dot", "size": [0.22, 0.22], "order": -5}, "behaviour": "Pts"},
]
dump('enemies.json', enemy_templates(KINDS))
dump('enemies_night.json', enemy_templates([night(k) for k in KINDS]))
ELIST = [k[0] for k in KINDS]

def label(name, pos, text, size, color="#fff1d6", font="bold", **kw):
    t = {"text": text, "size": size, "font": font, "color": color, "shadow": True}
    t.update(kw)
    return {"name": name, "pos": pos, "text": t}

def button(name, pos, op, label_text, sprite="btn_sand", size=(170, 58), arg=None, color="#3a2414", fsize=22):
    b = {"op": op, "sound": "click"}
    if arg is not None: b.update(arg)
    return {"name": name, "pos": list(pos), "image": {"sprite": sprite, "size": list(size)}, "button": b,
            "children": [{"name": name + "_label", "text": {"text": label_text, "size": fsize, "font": "bold", "color": color}}]}

def star(i, pos, big):
    sz = 118 if big else 100
    return {"name": f"slot{i}", "pos": pos, "image": {"sprite": "star_empty", "size": [sz, sz], "raycast": False, "order": 44},
            "children": [{"name": f"s{i}", "image": {"sprite": "star_full", "size": [sz, sz], "raycast": False, "order": 45},
                          "animator": {"initial": "off", "states": {
                              "off": {"scale": [0, 0], "time": 0.01},
                              "pop": {"scale": [1.3, 1.3], "time": 0.12, "next": "on", "after": 0.12},
                              "on": {"scale": [1, 1], "time": 0.1}},
                              "transitions": [{"from": "off", "to": "pop", "when": {"fin": True}}]}}]}

def start_button():
    b = button("start_phase", (556, -302), "startMission", "START", sprite="btn_start", size=(140, 70), color="#10240e", fsize=24)
    b["children"][0]["pos"] = [16, 3]  # clear of the play disc on the left
    return b

def reset_button():
    # Drops whatever the panel has picked; the battle shows it only while something is. It sits
    # between the hidden sites 114 and 103, so it never covers an offered pad.
    b = button("panel_reset", (-445, -226), "resetPanel", "CANCEL", sprite="btn_speed", size=(120, 40), fsize=16)
    b["active"] = False
    return b

ITEMS = [  # picture, op, argument, price label index
    ("g1", "chooseGun", {"str": "TALOS"}), ("g2", "chooseGun", {"str": "BORS"}), ("g3", "chooseGun", {"str": "SOLO"}),
    ("ag1", "chooseGun", {"str": "ZAT"}), ("ag2", "chooseGun", {"str": "BLOB"}),
    ("item_pad", "chooseSpec", {"int": 1}), ("item_booster", "chooseSpec", {"int": 2}), ("item_oil", "chooseSpec", {"int": 3}),
    ("item_refill", "refillAll", None), ("item_megaboost", "boostAll", None), ("builder_1", "openBuilderPanel", None),
]
SLOT_X = [-588, -492, -396, -300, -204, -96, 0, 96, 204, 300, 408]
LOCKED = "#5a5a5aff"

def item(i):
    sprite, op, arg = ITEMS[i]
    b = {"op": op}
    if arg: b.update(arg)
    kids = [{"name": f"items[{i}]", "pos": [0, 6], "image": {"sprite": sprite, "size": [66, 66], "color": LOCKED,
                                                             "raycast": False, "order": 31}}]
    if i in (8, 9):
        kids[0]["image"].update({"fillMethod": "radial", "fill": 1})
    if i < 8:
        kids.append({"name": f"gpr[{i}]", "pos": [0, -33], "text": {"text": "-", "size": 14, "font": "bold", "color": "#3a2414",
                                                                      "order": 33}})
    if i < 5 or 5 <= i < 8:
        name = f"g_select[{i}]" if i < 5 else f"spec_select[{i - 5}]"
        kids.append({"name": name, "alpha": 0, "image": {"sprite": "select_ring", "size": [100, 100], "raycast": False, "order": 32},
                     "animator": {"initial": "off", "states": {"off": {"alpha": 0, "time": 0.1},
                                                               "on": {"alpha": 1, "time": 0.1, "next": "pulse", "after": 0.4},
                                                               "pulse": {"alpha": 0.6, "time": 0.4, "next": "on", "after": 0.4}},
                                  "transitions": [{"from": "off", "to": "on", "when": {"f": True}},
                                                  {"from": "on", "to": "off", "when": {"f": False}},
                                                  {"from": "pulse", "to": "off", "when": {"f": False}}]}})
    if i < 10:  # shown until bought; the builder button is never locked
        kids.append({"name": f"locks[{i}]", "pos": [28, 27], "image": {"sprite": "mn_lock", "size": [29, 35], "raycast": False,
                                                                        "order": 34}})
    return {"name": f"slot{i}", "pos": [SLOT_X[i], -302], "image": {"sprite": "item_slot", "size": [90, 90], "order": 30},
            "button": b, "children": kids}

def toggle(name, pos, op, icon):
    return {"name": name + "_btn", "pos": pos, "image": {"sprite": "btn_pause", "size": [50, 50], "color": "#00000000"},
            "button": {"op": op}, "children": [{"name": name, "image": {"sprite": icon, "size": [44, 44], "raycast": False}}]}

def box(name, pos, op, arg, label_text, ticked=False, width=78):
    b = {"op": op}
    if arg: b.update(arg)
    half = width / 2
    return {"name": name + "_box", "pos": pos, "image": {"sprite": "btn_speed", "size": [width, 40]}, "button": b, "children": [
        {"name": name, "pos": [-half + 19, 2], "image": {"sprite": "tick" if ticked else "untick", "size": [26, 26], "raycast": False}},
        {"name": name + "_label", "pos": [15, 2], "text": {"text": label_text, "size": 16, "font": "bold", "color": "#3a2414"}}]}

def exchange(i, coins, gp):
    return {"name": f"offer{i}", "pos": [0, 60 - 50 * (i - 1)], "image": {"sprite": "coin_btn", "size": [176, 46]},
            "button": {"op": "addCoin", "int": i}, "children": [
                {"name": f"offer{i}_label", "text": {"text": f"{coins} C  >  {gp} GP", "size": 14, "font": "bold", "color": "#3a2414"}}]}

hud = [
    # The bar stops taps: nothing on the map under it is meant to be reached.
    {"name": "hud", "pos": [0, 328], "image": {"sprite": "hud_bar", "size": [1280, 64]}},
    {"name": "menu_btn", "pos": [-606, 328], "image": {"sprite": "btn_pause", "size": [52, 52]}, "button": {"op": "menuHandle"}},
    {"name": "act_chip", "pos": [-450, 328], "image": {"sprite": "hud_chip", "size": [236, 48], "raycast": False}, "children": [
        label("act", [0, 9], "KALAHARI DAY TIME", 15, "#f3c98b"),
        label("mission", [0, -11], "Mission #1", 16)]},
    toggle("items[11]", [-300, 328], "onoffMusic", "icon_music"),
    toggle("items[12]", [-246, 328], "onoffSound", "icon_sound"),
    label("level_display", [0, 340], "PHASE 1/10", 28),
    label("next", [0, 310], "", 16, "#f3d9a8", font="sans"),
    {"name": "life_chip", "pos": [318, 328], "image": {"sprite": "hud_chip", "size": [196, 48], "raycast": False}, "children": [
        {"name": "life_icon", "pos": [-74, 0], "image": {"sprite": "life_icon", "size": [28, 28], "raycast": False}},
        label("left", [14, 0], "10 LIFES LEFT", 18)]},
    {"name": "gp_chip", "pos": [510, 328], "image": {"sprite": "hud_chip", "size": [170, 48], "raycast": False}, "children": [
        {"name": "gp_icon", "pos": [-62, 0], "image": {"sprite": "gp_icon", "size": [28, 28], "raycast": False}},
        label("gpd", [12, 0], "0 GP", 20, "#ffe27a")]},
    {"name": "coin_open", "pos": [618, 328], "image": {"sprite": "coin", "size": [40, 40]}, "button": {"op": "openCoinpanel"}},
    {"name": "coinePanel", "pos": [820, 150], "animator": {"initial": "hidden", "states": {
        "hidden": {"pos": [820, 150], "time": 0.25}, "shown": {"pos": [522, 150], "time": 0.3}},
        "transitions": [{"from": "hidden", "to": "shown", "when": {"f": True}}, {"from": "shown", "to": "hidden", "when": {"f": False}}]},
     "image": {"sprite": "coin_panel", "size": [220, 300], "raycast": True, "order": 20}, "children": [
        {"name": "s_gp", "pos": [0, 122], "text": {"text": "0 GP", "size": 20, "font": "bold", "color": "#ffe27a", "shadow": True, "order": 22},
         "animator": {"initial": "still", "states": {"still": {"scale": [1, 1], "time": 0.08}, "blink": {"scale": [1.2, 1.2], "time": 0.05}},
                      "transitions": [{"from": "still", "to": "blink", "when": {"blink": True}}, {"from": "blink", "to": "still", "when": {"blink": False}}]}},
        label("s_coins", [0, 100], "0 C ", 16, "#f3c98b", order=22),
        exchange(1, 400, 100), exchange(2, 1500, 500), exchange(3, 2500, 1000), exchange(4, 6000, 2500),
        # As wide as the exchanges above it, so its Enter mark sits beside the label.
        {"name": "coin_close", "pos": [0, -128], "image": {"sprite": "btn_sand", "size": [176, 36]}, "button": {"op": "closeCoinPanel", "focus": True},
         "children": [{"name": "coin_close_label", "text": {"text": "CLOSE", "size": 16, "font": "bold", "color": "#3a2414"}}]}]},
    {"name": "panel", "pos": [0, -305], "image": {"sprite": "panel_bar", "size": [1280, 110], "raycast": True, "order": 29}},
] + [item(i) for i in range(11)] + [
    {"name": "bset", "pos": [408, -520], "animator": {"initial": "shut", "states": {
        "shut": {"pos": [408, -520], "time": 0.2}, "open": {"pos": [330, -196], "time": 0.25}},
        "transitions": [{"from": "shut", "to": "open", "when": {"open": True}}, {"from": "open", "to": "shut", "when": {"open": False}}]},
     "image": {"sprite": "builder_panel", "size": [380, 120], "order": 34}, "children": [
        {"name": f"b{k}", "pos": [-135 + 90 * (k - 1), 0], "image": {"sprite": f"builder_{k}", "size": [80, 80], "order": 35},
         "button": {"op": "setBuilder", "int": k}} for k in range(1, 5)]},
    box("x1", [390, -226], "changeSpeed", {"int": 1}, "x1", True),
    box("x2", [474, -226], "changeSpeed", {"int": 2}, "x2"),
    box("x4", [558, -226], "changeSpeed", {"int": 4}, "x4"),
    box("at", [474, -180], "changeAutoPlay", None, "AUTO", width=104),
    start_button(),
    reset_button(),
    {"name": "out_back", "pos": [0, 40], "image": {"sprite": "white", "size": [1280, 110], "color": "#000000aa", "raycast": False, "order": 60}},
    {"name": "txt", "pos": [0, 40], "text": {"text": "", "size": 34, "font": "bold", "color": "#ffffff", "shadow": True, "order": 61, "box": [1100, 100]}},
]

def leak_panel():
    # After a phase that let units through: kinds, where the last gun lost them, and a strip per
    # route (red where no gun reaches). It sits on open sand above the panel, clear of the pads.
    W = 250
    def strip(s, label_text, y):
        return {"name": f"strips[{s}]", "pos": [0, y], "children": [
            {"name": f"strip_label[{s}]", "pos": [-128, 0], "text": {"text": label_text, "size": 12, "font": "bold",
                                                                    "color": "#f3d9a8", "align": "left", "box": [60, 16]}},
            {"name": f"strip_bar[{s}]", "pos": [26, 0], "image": {"sprite": "leak_route", "size": [W, 10], "raycast": False}, "children": [
                {"name": f"gaps[{s * 4 + g}]", "active": False, "image": {"sprite": "leak_gap", "size": [10, 10], "raycast": False}}
                for g in range(4)] + [
                {"name": f"marks[{s * 3 + k}]", "pos": [0, 11], "active": False,
                 "image": {"sprite": "leak_mark", "size": [13, 12], "raycast": False}} for k in range(3)]}]}
    return {"name": "leak_panel", "pos": [-70, -176], "behaviours": [{"class": "LeakPanel", "fields": {
                "panel": "leak_box", "title": "leak_title", "lines": [f"lines[{i}]" for i in range(3)],
                "strips": ["strips[0]", "strips[1]"], "gaps": [f"gaps[{i}]" for i in range(8)],
                "marks": [f"marks[{i}]" for i in range(6)], "stripWidth": W}}],
            "children": [{"name": "leak_box", "image": {"sprite": "leak_panel", "size": [340, 150]}, "children": [
                label("leak_title", [-12, 56], "", 14, "#ffd98a"),
                {"name": "leak_close", "pos": [151, 56], "image": {"sprite": "leak_close", "size": [26, 26]},
                 "button": {"op": "closeLeaks", "sound": "click"}},
                ] + [{"name": f"lines[{i}]", "pos": [0, 33 - 17 * i], "text": {"text": "", "size": 13, "color": "#fff1d6",
                                                                               "align": "left", "box": [310, 16]}} for i in range(3)] + [
                strip(0, "ROAD", -24), strip(1, "AIR", -46),
                label("leak_legend", [0, -64], "RED: NO GUN REACHES  -  MARK: THE LAST GUN LOST THEM", 10, "#d9c3a0", font="sans")]}]}

hud.append(leak_panel())

def lift(o, image_order, text_order):
    if "image" in o: o["image"]["order"] = image_order
    if "text" in o: o["text"]["order"] = text_order
    for ch in o.get("children", []): lift(ch, image_order, text_order)

for o in hud:
    if o["name"] == "leak_panel": lift(o, 26, 27)
    if o["name"] == "coinePanel":
        for ch in o["children"]: lift(ch, 21, 22)
    if o["name"] in ("start_phase", "panel_reset") or o["name"].endswith("_box"):
        o["image"]["order"] = 31
        for ch in o["children"]:
            (ch.get("text") or ch.get("image"))["order"] = 32

# The battle stands blurred behind the pause menu and the result box: each menu's animator has its
# backdrop take the frame beneath as it opens. Space starts a phase here, so the blur has no key.
def backdrop(name, order):
    return {"name": name, "image": {"sprite": "white", "size": [1280, 720], "raycast": False, "enabled": False, "order": order},
            "behaviours": [{"class": "Blur", "fields": {"radius": 6, "passes": 3, "key": "", "frame": True}}]}

pause = {"name": "pause_menu", "alpha": 0, "scale": [0.8, 0.8], "active": True,
         "animator": {"initial": "closed", "states": {"closed": {"alpha": 0, "scale": [0.8, 0.8], "time": 0.12,
                                                                 "calls": [{"op": "unblur", "target": "pause_blur"}]},
                                                      "open": {"alpha": 1, "scale": [1, 1], "time": 0.18,
                                                               "calls": [{"op": "blurNow", "target": "pause_blur"}]}},
                      "transitions": [{"from": "closed", "to": "open", "when": {"open": True}},
                                      {"from": "open", "to": "closed", "when": {"open": False}}]},
         "children": [
             {"name": "pause_dim", "image": {"sprite": "white", "size": [2600, 1500], "color": "#00000080", "order": 50}},
             {"name": "pause_frame", "image": {"sprite": "pause_panel", "size": [520, 440], "raycast": False, "order": 51}},
             {"name": "pause_title", "pos": [0, 170], "text": {"text": "PAUSED", "size": 40, "font": "bold", "color": "#fff1d6", "shadow": True, "order": 52}},
             button("resume", (0, 90), "menuHandle", "RESUME", sprite="btn_green", size=(300, 62), color="#10240e", arg={"focus": True}),
             button("restart_btn", (0, 15), "restart", "RESTART", size=(300, 62), arg={"bool": True}),
             button("home_btn", (0, -60), "gotoHome", "MISSION MAP", size=(300, 62)),
             button("menu_home", (0, -135), "gotoMenu", "MAIN MENU", sprite="btn_red", size=(300, 62), color="#fff1d6"),
         ]}
for b in pause["children"][3:]:
    b["image"]["order"] = 53
    b["children"][0]["text"]["order"] = 54

result = {"name": "finbox", "alpha": 0, "scale": [0.6, 0.6], "animator": {"initial": "hidden", "states": {
              "hidden": {"scale": [0.6, 0.6], "alpha": 0, "time": 0.01},
              "open": {"scale": [1, 1], "alpha": 1, "time": 0.3, "calls": [{"op": "blurNow", "target": "fin_blur"}]}},
              "transitions": [{"from": "hidden", "to": "open", "when": {"fin": True}}]},
          "children": [
              {"name": "fin_dim", "image": {"sprite": "white", "size": [2600, 1500], "color": "#0000008c", "order": 40}},
              {"name": "fin_b_img", "image": {"sprite": "result_frame", "size": [660, 470], "raycast": False, "order": 41}},
              {"name": "shineContainer", "pos": [0, 96], "scale": [0, 0], "children": [
                  {"name": "shine", "image": {"sprite": "shine", "size": [300, 300], "raycast": False, "order": 42}, "behaviour": "Pts"}]},
              {"name": "ribbon", "pos": [0, 214], "image": {"sprite": "ribbon", "size": [520, 90], "raycast": False, "order": 43}, "children": [
                  {"name": "fin_b_title", "pos": [0, 6], "text": {"text": "MISSION COMPLETE", "size": 32, "font": "bold", "color": "#fff6e0", "shadow": True, "order": 44}}]},
              {"name": "stars", "pos": [0, 0], "children": [star(1, [-120, 92], False), star(2, [0, 112], True), star(3, [120, 92], False)]},
              {"name": "soldier", "pos": [-222, -92], "alpha": 0, "animator": {"initial": "away", "states": {
                  "away": {"pos": [-300, -92], "alpha": 0, "time": 0.01}, "in": {"pos": [-222, -92], "alpha": 1, "time": 0.4}},
                  "transitions": [{"from": "away", "to": "in", "when": {"fin": True}}]},
               "children": [{"name": "sld_img", "image": {"sprite": "s_victory", "size": [150, 194], "raycast": False, "order": 45}}]},
              {"name": "xp", "pos": [70, 8], "text": {"text": "", "size": 30, "font": "bold", "color": "#ffd45c", "shadow": True, "order": 46}},
              {"name": "msg", "pos": [70, -62], "text": {"text": "", "size": 19, "color": "#fff1d6", "box": [380, 90], "order": 46}},
              {"name": "fin_hint", "pos": [70, -128], "text": {"text": "", "size": 16, "font": "bold", "color": "#ffd98a", "shadow": True, "box": [420, 24], "order": 46}},
              button("fin_home", (-20, -184), "gotoHome", "MISSIONS", arg={"focus": True}),
              button("fin_restart", (170, -184), "restart", "RESTART", sprite="btn_green", color="#10240e", arg={"bool": False}),
          ]}
for b in result["children"][-2:]:
    b["image"]["order"] = 47
    b["children"][0]["text"]["order"] = 48


# Guns. Their names, GP and market prices and descriptions are the catalogue's
# (assets/catalogue.json), which the game reads as well. Market prices are set against the earnings
# of act 1 (a three-star run of all twelve missions pays 23100 coins; 3150 after mission 5, 14550
# after mission 10): BORS at 2500 is within reach after the first four or five missions, ZAT at
# 15000, which act 2 needs against flyers, around missions 10 to 12, and SOLO (45000) and BLOB
# (30000) are goals of act 2, whose missions pay 6000 to 15000 each. Base stats sit just under each
# gun's first upgrade level.
with open(ROOT / 'assets/catalogue.json') as f:
    CATALOGUE = {g["key"]: g for g in json.load(f)["guns"]}

def sold(k):
    g = CATALOGUE[k.upper()]
    return g["battle_price"], g["market_price"], g["description"]

STATS = [
    # key, gid, pow, speed, range, rate, boost frames, oil per shot, aim, air, ground, jelly
    ("talos", 0, 1.3, 2.5, 3, 40, 600, 0.01, 6, False, True, False),
    ("bors", 1, 4.0, 3.0, 4, 40, 600, 0.012, 4, False, True, False),
    ("solo", 2, 7.5, 2.6, 4, 46, 480, 0.015, 3, False, True, False),
    ("zat", 3, 2.6, 3.8, 4, 50, 600, 0.01, 7, True, False, False),
    ("blob", 4, 0.0, 2.8, 3, 40, 0, 0.01, 5, True, True, True),
]
# key, gid, GP price, market price, pow, speed, range, rate, boost frames, oil per shot, aim, air, ground, jelly, desc
GUNS = [(k, gid, *sold(k)[:2], *rest, sold(k)[2]) for k, gid, *rest in STATS]
GLIST = [f"gun_{g[0]}" for g in GUNS]
BULLET_SIZES = {"talos": (0.1, 0.18), "bors": (0.16, 0.24), "solo": (0.18, 0.34), "zat": (0.1, 0.22), "blob": (0.22, 0.22)}

def bar(name, pos, sprite, size, scale, active=True, order=6):
    return {"name": name, "pos": pos, "scale": scale, "active": active,
            "sprite": {"sprite": sprite, "size": size, "pivot": [0, 0.5], "order": order}}

def gun(g):
    k, gid, vlu, bvlue, pw, sp, rg, rt, boost, oil, aim, air, ground, jelly, desc = g
    fields = {"gid": gid, "vlu": vlu, "bvlue": bvlue, "f_pow": pw, "f_speed": sp, "f_range": rg, "f_rate": rt,
              "pow": pw, "speed": sp, "range": rg, "rate": rt, "max_b_time": boost, "oil_cost": oil,
              "aim_speed": aim, "air": air, "ground": ground, "jellgun": jelly, "desc": desc,
              "gimg": f"tur_{k}", "boost_attach": f"tur_{k}_b", "boost_on": f"tur_{k}_on", "b": f"b_{k}"}
    return {"name": f"gun_{k}", "pos": [-20, 5],
            "sprite": {"sprite": f"base_{k}", "size": [0.72, 0.72], "order": 1},
            "behaviours": [{"class": "Gun", "fields": fields}],
            "children": [
                {"name": "boost_anim", "active": False, "sprite": {"sprite": "boost_glow", "size": [1.1, 1.1], "order": 0},
                 "behaviour": "Pts"},
                {"name": "gun", "sprite": {"sprite": f"tur_{k}", "size": [0.56, 0.84], "order": 3},
                 "audio": {"clip": f"shot_{k}", "volume": 0.3},
                 "animator": {"initial": "idle", "states": {
                     "idle": {"scale": [1, 1], "time": 0.08}, "fire": {"scale": [1.08, 0.88], "time": 0.03}},
                     "transitions": [{"from": "idle", "to": "fire", "when": {"shoot": True}},
                                     {"from": "fire", "to": "idle", "when": {"shoot": False}}]}},
                {"name": "oil_tank", "pos": [0.3, -0.18], "active": False,
                 "sprite": {"sprite": "oil_tank", "size": [0.26, 0.34], "order": 4}},
                {"name": "bars", "pos": [-0.31, -0.44], "children": [
                    bar("oil_back", [-0.01, 0], "bar_slot", [0.64, 0.1], [1, 1], order=5),
                    bar("oil_cap", [0, 0], "bar_oil", [0.2, 0.07], [3, 1])] if True else []},
                bar("boost", [-0.31, -0.53], "bar_boost", [0.062, 0.06], [10, 1], active=False),
                bar("up_prog", [-0.31, 0.46], "bar_job", [0.062, 0.07], [0, 1], active=False, order=7),
                {"name": "mwheel", "pos": [0.34, 0.34], "active": False, "sprite": {"sprite": "mwheel", "size": [0.32, 0.32], "order": 7},
                 "behaviour": "Spin"},
                {"name": "br", "pos": [0, 0.1], "particles": {"sprite": "smoke_dark", "burst": 0, "rate": 7, "loop": True, "duration": 1,
                                                 "life": [0.8, 1.4], "speed": [0.15, 0.45], "angle": [60, 120],
                                                 "size": [0.2, 0.3], "endSize": 0.6, "color": "#3a302ac0",
                                                 "endColor": "#3a302a00", "order": 12}},
            ]}

def bullet(k, jelly):
    w, h = BULLET_SIZES[k]
    fields = {"speed": 1, "jell": jelly}
    if jelly: fields["jeller"] = "jeller"
    return {"name": f"b_{k}", "pos": [-20, 5], "sprite": {"sprite": f"bul_{k}", "size": [w, h], "order": 8},
            "behaviours": [{"class": "Bullet", "fields": fields}]}

gun_templates = [gun(g) for g in GUNS] + [bullet(g[0], g[13]) for g in GUNS] + [
    {"name": "jeller", "pos": [-20, 5], "sprite": {"sprite": "jelly", "size": [0.27, 0.27], "order": 4, "color": "#ffffffd8"},
     "audio": {"clip": "jelly_hit", "volume": 0.4}, "behaviour": "Jeller"},
    {"name": "flying_coin", "ui": True, "pos": [-2000, 0], "image": {"sprite": "coin", "size": [36, 36], "raycast": False, "order": 70},
     "behaviour": "CoinMove"},
]
dump('guns.json', gun_templates)

# The menu's demo battle has a few guns of its own on the pads, so its units meet fire. They never
# run dry and reach a little further, as the demo's map is drawn larger.
DEMO_GUNS = [("talos", 105), ("bors", 102), ("talos", 108), ("solo", 106), ("talos", 110), ("bors", 103)]

def demo_gun(k, site):
    g = gun(next(x for x in GUNS if x[0] == k))
    g["name"] = f"demo_gun_{site}"
    g["pos"] = list(PADS[site])
    fields = g["behaviours"][0]["fields"]
    fields.update({"unlim": True, "f_range": fields["f_range"] + 1, "range": fields["range"] + 1})
    for ch in g["children"]:
        if ch["name"] == "bars":
            ch["active"] = False  # no oil to show
    return g

dump('menu_guns.json', [demo_gun(k, site) for k, site in DEMO_GUNS])

objects = [
    {"name": "Main Camera", "camera": {"size": 3.6, "background": "#1a120c"}},
    {"include": "parts/world.json", "vars": {"PICK": True}},
    {"name": "gun_options", "pos": [-200, -200], "children": [
        {"name": "ring", "scale": [0.6, 0.6], "animator": {"initial": "rest", "states": {
            "rest": {"scale": [1, 1], "time": 0.12}, "pop": {"scale": [0.6, 0.6], "time": 0.01}},
            "transitions": [{"from": "rest", "to": "pop", "when": {"f": True}}, {"from": "pop", "to": "rest", "when": {"f": False}}]},
         "children": [
            {"name": "op1", "pos": [-0.68, 0], "sprite": {"sprite": "sell", "size": [0.6, 0.6], "order": 21, "pick": True},
             "behaviours": [{"class": "SpriteClick", "fields": {"bid": 1}}]},
            {"name": "op2", "pos": [0, 0.08], "sprite": {"sprite": "refill", "size": [0.6, 0.6], "order": 21, "pick": True},
             "behaviours": [{"class": "SpriteClick", "fields": {"bid": 2}}]},
            {"name": "op3", "pos": [0.68, 0], "sprite": {"sprite": "boost_na", "size": [0.6, 0.6], "order": 21, "pick": True},
             "behaviours": [{"class": "SpriteClick", "fields": {"bid": 3}}]}]}]},
    {"name": "range_circle", "pos": [-20, -20], "sprite": {"sprite": "range_circle", "size": [2, 2], "order": 15},
     "behaviour": "RangeCircle"},
    {"name": "MissionController", "audio": {"clip": "${MUSIC}", "loop": True, "volume": 0.5, "playOnAwake": True},
     "behaviours": [{"class": "MissionController", "fields": {
         "elist": ELIST, "life": 10, "glist": GLIST, "gun_options_animation": "ring", "menu": "pause_menu",
         "tut": "tutorial"}}]},
    {"name": "ActEvents", "behaviours": [{"class": "ActEvents", "fields": {"at": "at", "x1": "x1", "x2": "x2", "x4": "x4"}}]},
    {"name": "PlayGame", "behaviours": [{"class": "PlayGame", "fields": {
        "log_user": True, "battle_txt": "txt", "battle_back": "out_back"}}]},
    {"name": "Sounds", "children": [
        {"name": "star", "audio": {"clip": "star", "volume": 0.6}},
        {"name": "letter", "audio": {"clip": "letter", "volume": 0.35}},
        {"name": "won", "audio": {"clip": "won", "volume": 0.7}},
        {"name": "lost", "audio": {"clip": "lost", "volume": 0.7}},
        {"name": "lost_life", "audio": {"clip": "life_lost", "volume": 0.5}},
        {"name": "clips[0]", "audio": {"clip": "phase_start", "volume": 0.6}},
        {"name": "clips[1]", "audio": {"clip": "gun_built", "volume": 0.6}},
        {"name": "gun_click", "audio": {"clip": "ring_open", "volume": 0.5}},
        {"name": "gun_btn_click", "audio": {"clip": "click", "volume": 0.5}},
        {"name": "gbtn_click", "audio": {"clip": "gun_pick", "volume": 0.5}},
        {"name": "pad_sound", "audio": {"clip": "pad_bought", "volume": 0.6}},
        {"name": "sell_sound", "audio": {"clip": "gun_sold", "volume": 0.6}},
        {"name": "boost_sound", "audio": {"clip": "boost_on", "volume": 0.6}},
        {"name": "refill_sound", "audio": {"clip": "refill_done", "volume": 0.5}},
        {"name": "low_fuel", "audio": {"clip": "low_fuel", "volume": 0.5}},
        {"name": "coin_sound", "audio": {"clip": "coin_fly", "volume": 0.5}},
        {"name": "clips[2]", "audio": {"clip": "wrong", "volume": 0.6}}]},
]
dump('battle_objects.json', objects)
# The briefing sits over the top bar, a little smaller, clear of every open pad and of the panel
# and controls it talks about.
briefing = {"include": "parts/tutorial.json", "vars": {"TUT_AT": [-40, 260], "TUT_AWAY": [-40, 560], "TUT_SCALE": [0.8, 0.8]}}
dump('battle_hud.json', [{"name": "Canvas", "children": hud + [backdrop("fin_blur", 39), result, backdrop("pause_blur", 49), pause,
                                                                 briefing]}])
SCENES = str(ROOT / 'assets/scenes')
# The battle loads the interstitial shown as it is left for the mission pick; the gun panel fills
# the bottom of the picture, so no banner.
ads = {"name": "AdsManage", "behaviours": [{"class": "AdsManage", "fields": {"strip": False}}]}
# A battle is left for the mission pick or the main menu without a loading screen; and its code
# shows the builders' pictures, the pads and the lost mission's result.
AHEAD = [2, 4]
SHOWN = [f"builder_{i}" for i in range(1, 5)] + [f"builder_{i}_lock" for i in range(2, 5)] + ["pad", "spots", "s_surrender", "ribbon_fail"]
for num, name, mp, mus, foes in [(3, 'act1', 'map_day', 'battle_day', 'enemies'), (7, 'act2', 'map_night', 'battle_night', 'enemies_night')]:
    doc = {"name": name, "ahead": AHEAD, "sprites": SHOWN,
           "objects": [{"include": "parts/battle_objects.json", "vars": {"MAP": mp, "MUSIC": mus}}, ads],
           "ui": [{"include": "parts/battle_hud.json"}],
           "templates": [{"include": f"parts/{foes}.json"}, {"include": "parts/guns.json"}]}
    with open(f"{SCENES}/{num}-{name}.json", 'w') as f:
        f.write(json.dumps(doc, indent=1) + "\n")
print("ok")
