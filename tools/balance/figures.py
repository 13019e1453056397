#!/usr/bin/env python3
"""The balance figures: the strong player on every mission with a fresh record and with every gun
and component owned at upgrade level 0 and 5, then a whole campaign from a fresh save.

    tools/balance/figures.py [--game build/dustline] [--sets fresh,L0,L5] [--missions 13-24]
                             [--campaign | --no-campaign] [--battles 150] [--jobs 4] [--phases]
                             [--report FILE]

Each mission is played straight from the mission pick with the briefings seen, headless and
offline, at most --jobs games at once. It prints a table of lives left per mission (a loss shows
the phase it fell in), with --phases the lives lost in each phase, and the campaign's trajectory.
"""
import argparse
import concurrent.futures as cf
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
GUNS = 5
STATS = ("damage", "speed", "range", "rate")
ITEMS = ("BORS", "SOLO", "ZAT", "BLOB", "GUN PAD", "BOOSTER", "OIL COMPONENT")
POLL_SECONDS = 5
GIVE_UP_SECONDS = 3600  # game time; a battle longer than this is reported as stuck
CAMPAIGN_WALL_SECONDS = 600  # a campaign takes about a minute; one that runs on is stuck


def save_for(kind):
    """The set-pref lines of a record: briefings seen, then everything owned at level 0 or 5."""
    lines = ["set-pref tc string set"] + [f"set-pref tut_{i} int 1" for i in range(17)]
    if kind == "fresh":
        return lines
    level = {"L0": 0, "L5": 5}[kind]
    lines += [f'set-pref "{item}" int 1' for item in ITEMS]
    # A level past a stat's table reads as its last.
    lines += [f"set-pref g{gid}{stat} int {level}" for gid in range(GUNS) for stat in STATS]
    return lines


def play_mission(game, kind, mission):
    """Plays one mission; returns its lives left, the phase it ended in and the lives lost a phase."""
    act, slot = (mission - 1) // 12 + 1, (mission - 1) % 12 + 1
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, XDG_DATA_HOME=data)
        p = subprocess.Popen([game, "--headless", "--offline", "--data-dir", data, "--bot", "strong", "--script", "-"],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                             env=env)
        send = lambda line: (p.stdin.write(line + "\n"), p.stdin.flush())
        for line in save_for(kind) + [f"enter-mission {act} {slot}", "wait-scene 7 900" if act == 2 else "wait-scene 3 900"]:
            send(line)
        lost, life, level, state = {}, 10, 0, {}
        for _ in range(GIVE_UP_SECONDS // POLL_SECONDS):
            send(f"seconds {POLL_SECONDS}")
            send("battle")
            out = p.stdout.readline()
            if not out or out.startswith("FAIL"):
                break
            state = json.loads(out)
            if state["life"] < life:
                lost[state["level"]] = lost.get(state["level"], 0) + life - state["life"]
            life, level = state["life"], state["level"]
            if state["finish"]:
                break
        send("quit")
        p.communicate()
    return {"mission": mission, "lives": max(life, 0), "phase": level, "phases": state.get("phases", 0),
            "finished": bool(state.get("finish")), "lost": lost}


def cell(r):
    if not r["finished"]:
        return f"stuck ({r['phase']})"
    return str(r["lives"]) if r["lives"] > 0 else f"0 ({r['phase']})"


def stars(r):
    return 0 if r["lives"] <= 0 else 3 if r["lives"] >= 10 else 2 if r["lives"] >= 5 else 1


def table(rows, missions, show_phases):
    out = []
    for act in (1, 2):
        ms = [m for m in missions if (m - 1) // 12 + 1 == act]
        if not ms:
            continue
        out.append("| mission | " + " | ".join(str(m) for m in ms) + " |")
        out.append("|---|" + "---|" * len(ms))
        for kind, res in rows.items():
            out.append(f"| {kind} | " + " | ".join(cell(res[m]) for m in ms) + " |")
        out.append("")
    if show_phases:
        for kind, res in rows.items():
            for m in missions:
                r = res[m]
                phases = ", ".join(f"{ph}: -{n}" for ph, n in sorted(r["lost"].items())) or "none"
                out.append(f"{kind} mission {m}: {cell(r)} lives, {stars(r)} stars; lost by phase: {phases}")
        out.append("")
    return "\n".join(out)


def campaign(game, battles, keep=None):
    with tempfile.TemporaryDirectory() as data:
        report = os.path.join(data, "report.jsonl")
        env = dict(os.environ, XDG_DATA_HOME=data)
        try:
            subprocess.run([game, "--headless", "--offline", "--data-dir", os.path.join(data, "save"), "--bot",
                            "strong", "--campaign", "--campaign-battles", str(battles), "--report", report],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=False,
                           timeout=CAMPAIGN_WALL_SECONDS)
        except subprocess.TimeoutExpired:
            pass  # a run that stopped making battles: its report so far, without a summary
        if keep:
            shutil.copyfile(report, keep)
        with open(report) as f:
            lines = [json.loads(l) for l in f]
        if not lines or not lines[-1].get("summary"):
            lines.append({"summary": True, "battles": len(lines), "three_star_missions": "?", "complete": False,
                          "coins_earned": "?", "coins_spent": "?", "attempts_per_mission": 0, "longest_mission": "?",
                          "longest_attempts": "?", "wall_seconds": f"stopped after {CAMPAIGN_WALL_SECONDS}"})
        return lines


def trajectory(lines):
    battles, summary = lines[:-1], lines[-1]
    first, tries, attempts, bought = {}, {}, {}, []
    for b in battles:
        tries[b["mission"]] = tries.get(b["mission"], 0) + 1
        if b["stars"] == 3 and b["mission"] not in first:
            first[b["mission"]] = b["battle"]
            attempts[b["mission"]] = tries[b["mission"]]
        bought += [f"{x} ({b['battle']})" for x in b["bought"]]
    out = [f"campaign: {summary['battles']} battles, {summary['three_star_missions']}/24 missions with three stars, "
           f"complete: {summary['complete']}, {summary['coins_earned']} coins earned, {summary['coins_spent']} spent, "
           f"{summary['attempts_per_mission']:.2f} attempts per mission, longest: mission {summary['longest_mission']} "
           f"({summary['longest_attempts']} attempts), {summary['wall_seconds']} s",
           "first three stars (mission: battle): " + ", ".join(f"{m}: {n}" for m, n in sorted(first.items())),
           "attempts to three stars (as the report counts them): " +
           ", ".join(f"{m}: {n}" for m, n in sorted(attempts.items())),
           "battles played per mission: " + ", ".join(f"{m}: {n}" for m, n in sorted(tries.items())),
           "purchases (battle): " + ", ".join(bought)]
    last = battles[-1] if battles else None
    if last and not summary["complete"]:
        out.append(f"last battle: mission {last['mission']} {last['result']} in phase {last['phase']}, "
                   f"{last['lives']} lives")
    return "\n".join(out)


def mission_range(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += range(int(a), int(b or a) + 1)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default=str(ROOT / "build/dustline"))
    ap.add_argument("--sets", default="fresh,L0,L5")
    ap.add_argument("--missions", default="1-24")
    ap.add_argument("--campaign", dest="campaign", action="store_true", default=True)
    ap.add_argument("--no-campaign", dest="campaign", action="store_false")
    ap.add_argument("--battles", type=int, default=150)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--report", help="keep the campaign's report (one JSON line a battle) in this file")
    ap.add_argument("--phases", action="store_true", help="the lives lost in each phase too")
    a = ap.parse_args()
    kinds = [k for k in a.sets.split(",") if k]
    missions = mission_range(a.missions)
    rows = {k: {} for k in kinds}
    with cf.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        camp = pool.submit(campaign, a.game, a.battles, a.report) if a.campaign else None
        jobs = {pool.submit(play_mission, a.game, k, m): (k, m) for k in kinds for m in missions}
        for j in cf.as_completed(jobs):
            k, m = jobs[j]
            rows[k][m] = j.result()
        print(table(rows, missions, a.phases))
        if camp:
            print(trajectory(camp.result()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
