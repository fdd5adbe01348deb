#!/usr/bin/env python3
"""Coverage of the stated standard errors over many simulated classes.

Each class records from zarn-sim (its own seed) through zarn-cli record:
- Planck: four NaCl spectra at 20, 25, 30 and 35 kV at one gate time; each
  edge by `zarn-cli evaluate --kind kramers --save`, then the line through
  the origin on 'Planck'. λ_min is held against Duane-Hunt (1239.84 pm·kV / U),
  h against the h the simulator was built with (hc = 1239.84 keV·pm).
- Moseley: the reference scan and the foils Zr, Mo, Ag and In at 35 kV; the
  K-edge on each transmission over the rows within 2.6 pm of the jump (found
  in the data as the largest rise, as a class picks it), saved into the
  Moseley table, then Moseley's line on 'Moseley' (weighted by the errors of
  λ_K as the tab does). λ_K is held against the simulator's K edges, R against
  the R of the line through those edges.

It prints, per quantity, how often the value lies within one and within two
of its stated errors. Usage:
  bench/coverage.py [--build build] [--classes 40] [--gate 1,2,5] [--jobs 6] [--moseley] [--keep DIR]
"""
import argparse
import concurrent.futures
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

KEEP = None  # folder of recordings kept between runs (--keep)
HC = 1239.84  # keV·pm, as the simulator's physics has it
H_TRUE = 6.62607015  # 10^-34 Js; hc/e = 1239.84 pm·kV gives the same to 5 digits
VOLTAGES = [20, 25, 30, 35]
FOILS = [("Zr", 40, 68.88), ("Mo", 42, 61.98), ("Ag", 47, 48.58), ("In", 49, 44.39)]  # simulator's K edges, pm



def true_r():
    """The R of Moseley's line through the simulator's own K edges: what a
    class measuring them without error gets (the edges are real ones, which
    Moseley's law fits only nearly)."""
    return moseley_line([(z, 1 / math.sqrt(l), 1.0) for _, z, l in FOILS])[0]


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, **kw)


def record(tools, path, scans, seed, extra=()):
    kept = os.path.join(KEEP, os.path.basename(path)) if KEEP else None
    if kept and os.path.exists(kept):
        shutil.copyfile(kept, path)
        return
    sim = subprocess.Popen([tools["sim"], "--unpaced", "--seed", str(seed), "--idle", "0.3"] +
                           sum((["--scan", s] for s in scans), []),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = sim.stdout.readline().strip()
        r = run([tools["cli"], "record", "--port", port, "--out", path, "--crystal", "NaCl",
                 "--scans", str(len(scans)), *extra])
        if r.returncode != 0:
            raise RuntimeError("record: " + r.stderr)
    finally:
        sim.kill()
        sim.wait()
    if kept:
        shutil.copyfile(path, kept)


def evaluate(tools, *args):
    """The result line; empty when the evaluation is refused (as a class
    would see it: counted as a result without an error)."""
    r = run([tools["cli"], "evaluate", *args])
    if r.returncode == 1 and "not valid" in r.stderr:
        return ""
    if r.returncode != 0:
        raise RuntimeError("evaluate %s: %s" % (" ".join(args), r.stderr))
    return r.stdout.splitlines()[0]


def number(pattern, line):
    m = re.search(pattern, line)
    return float(m.group(1)) if m else math.nan


def planck_class(tools, seed, gate, folder):
    path = os.path.join(folder, "planck-%d.ovx" % seed)
    record(tools, path, ["U=%g,b1=2.0,b2=9.5,dt=%g" % (u, gate) for u in VOLTAGES], seed)
    lambdas = []
    for i, u in enumerate(VOLTAGES):
        edge = HC / u
        to = min(1.6 * edge, 57.0 if u > 20 else 1e9)
        line = evaluate(tools, path, "--column", "R_%d" % i, "--kind", "kramers", "--from", "%g" % (0.8 * edge),
                        "--to", "%g" % to, "--save")
        lambdas.append((number(r"= ([0-9.]+) ±", line), number(r"± ([0-9.]+)", line), edge))
    line = evaluate(tools, path, "--tab", "Planck", "--column", "λ_min", "--kind", "origin",
                    "--from", "%g" % (1 / VOLTAGES[0]), "--to", "%g" % (1 / VOLTAGES[-1]))
    h = number(r"weighted[^:]*: h = ([0-9.]+)", line)
    dh = number(r"Δh = ([0-9.]+)", line)
    return {"lambda": [(v, s, t) for v, s, t in lambdas], "h": (h, dh, H_TRUE), "line": line}


def transmissions(tools, path):
    """The rows (nλ, T_1 ... T_4) of the 'Transmission' tab."""
    r = run([tools["cli"], "export", path, "--tab", "Transmission", "--plain"])
    if r.returncode != 0:
        raise RuntimeError("export: " + r.stderr)
    rows = []
    for line in r.stdout.splitlines()[1:]:
        cells = line.split("\t")
        try:
            rows.append([float(c) if c.strip() else math.nan for c in cells])
        except ValueError:
            pass
    return rows


def moseley_class(tools, seed, gate, folder):
    path = os.path.join(folder, "moseley-%d.ovx" % seed)
    scans = ["U=35,b1=4.0,b2=9.0,dt=%g" % gate] + ["U=35,b1=4.0,b2=9.0,dt=%g,absorber=%s" % (gate, f) for f, _, _ in FOILS]
    record(tools, path, scans, seed)
    rows = transmissions(tools, path)
    edges = []
    for k, (foil, z, true) in enumerate(FOILS, start=1):
        # The largest rise of T_k near where a class would look (the foil's
        # edge ± 8 pm), and the rows within 2.6 pm of its middle.
        near = [(x[0], x[k]) for x in rows if len(x) > k and abs(x[0] - true) < 8 and not math.isnan(x[k])]
        jump = max(range(len(near) - 1), key=lambda i: near[i + 1][1] - near[i][1])
        centre = (near[jump][0] + near[jump + 1][0]) / 2
        line = evaluate(tools, path, "--tab", "Transmission", "--column", "T_%d" % k, "--kind", "kedge",
                        "--from", "%g" % (centre - 2.6), "--to", "%g" % (centre + 2.6))
        lam = number(r"= +([0-9.]+) pm", line)
        sig = number(r"Δλ_K = ([0-9.]+)", line)
        edges.append((foil, z, lam, sig, true))
    # Moseley's line through the four points, weighted as the 'Moseley' tab does.
    pts = [(z, 1 / math.sqrt(l), s / (2 * l ** 1.5)) for _, z, l, s, _ in edges]
    r_value, r_sigma = moseley_line(pts)
    return {"lambda": [(l, s, t) for _, _, l, s, t in edges], "R": (r_value, r_sigma, true_r())}


def moseley_line(pts):
    """Z = A·(1/√λ_K) + B fitted as x = A·y + B on the 'Moseley' tab: the same
    as 1/√λ_K = a·Z + b weighted by the errors of 1/√λ_K, widened by √(χ²/ν)."""
    if any(math.isnan(s) or s <= 0 for _, _, s in pts):
        return math.nan, math.nan
    w = [1 / s ** 2 for _, _, s in pts]
    sw = sum(w)
    sx = sum(wi * z for wi, (z, _, _) in zip(w, pts))
    sy = sum(wi * y for wi, (_, y, _) in zip(w, pts))
    sxx = sum(wi * z * z for wi, (z, _, _) in zip(w, pts))
    sxy = sum(wi * z * y for wi, (z, y, _) in zip(w, pts))
    d = sw * sxx - sx * sx
    a = (sw * sxy - sx * sy) / d
    b = (sxx * sy - sx * sxy) / d
    sa = math.sqrt(sw / d)
    chi2 = sum(wi * (y - a * z - b) ** 2 for wi, (z, y, _) in zip(w, pts))
    sa *= math.sqrt(max(1.0, chi2 / (len(pts) - 2)))
    # 1/λ_K = R·(Z − σ_K)², so 1/√λ_K = a·(Z − σ_K) with λ in pm: R = a²·10^5 (10^7 /m).
    r = a * a * 1e5
    return r, 2 * r * sa / abs(a)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default="build")
    p.add_argument("--classes", type=int, default=40)
    p.add_argument("--gate", default="1,2,5")
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--moseley", action="store_true", help="the Moseley classes too")
    p.add_argument("--keep", help="keep the recordings in this folder and reuse them: evaluations are "
                   "judged again without recording again")
    a = p.parse_args()
    global KEEP
    if a.keep:
        os.makedirs(a.keep, exist_ok=True)
        KEEP = a.keep
    tools = {"sim": os.path.join(a.build, "app/zarn-sim/zarn-sim"), "cli": os.path.join(a.build, "app/zarn-cli/zarn-cli")}
    gates = [float(g) for g in a.gate.split(",")]
    counts = {}

    def tally(name, value, sigma, true):
        c = counts.setdefault(name, [0, 0, 0, 0])
        if math.isnan(value) or math.isnan(sigma) or sigma <= 0:
            c[3] += 1
            return
        c[0] += 1
        c[1] += abs(value - true) <= sigma
        c[2] += abs(value - true) <= 2 * sigma

    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = [(gate, seed) for gate in gates for seed in range(1, a.classes + 1)]
        results = pool.map(lambda j: planck_class(tools, int(j[1] * 10 + j[0] * 1000), j[0], folder), jobs)
        for (gate, seed), r in zip(jobs, results):
            for v, s, t in r["lambda"]:
                tally("λ_min (gate %g s)" % gate, v, s, t)
            tally("h (gate %g s)" % gate, *r["h"])
        if a.moseley:
            results = pool.map(lambda j: moseley_class(tools, int(j[1] * 10 + j[0] * 1000 + 7), j[0], folder), jobs)
            for (gate, seed), r in zip(jobs, results):
                for v, s, t in r["lambda"]:
                    tally("λ_K (gate %g s)" % gate, v, s, t)
                tally("R (gate %g s)" % gate, *r["R"])
    print("classes per line: %d" % a.classes)
    if a.moseley:
        print("R of the simulator's K edges: %.4f*10^7 /m" % true_r())
    print("%-22s %6s %8s %8s %6s" % ("quantity", "n", "within 1", "within 2", "no err"))
    for name, (n, one, two, none) in counts.items():
        print("%-22s %6d %7.1f%% %7.1f%% %6d" % (name, n, 100 * one / max(n, 1), 100 * two / max(n, 1), none))
    return 0


if __name__ == "__main__":
    sys.exit(main())
