#!/usr/bin/env python3
"""Coverage of the stated standard errors over many simulated classes.

Each class records from zarn-sim (its own seed) through zarn-cli record:
- Planck: four NaCl spectra at 20, 25, 30 and 35 kV at one gate time; each
  edge by `zarn-cli evaluate --kind kramers --save`, then the line through
  the origin on 'Planck'. λ_min is held against Duane-Hunt (1239.84 pm·kV / U),
  h against the h the simulator was built with (hc = 1239.84 keV·pm).
Moseley is not measured here: the K-edge gives λ_K as the mean position of
the chosen rows, which no counts move, so it has no standard error to hold
against the simulator, and the line on 'Moseley' takes its error from the
scatter with Student's t.

It prints, per quantity, how often the value lies within one and within two
of its stated errors. Usage:
  bench/coverage.py [--build build] [--classes 40] [--gate 1,2,5] [--jobs 6]
"""
import argparse
import concurrent.futures
import math
import os
import re
import subprocess
import sys
import tempfile

HC = 1239.84  # keV·pm, as the simulator's physics has it
H_TRUE = 6.62607015  # 10^-34 Js; hc/e = 1239.84 pm·kV gives the same to 5 digits
VOLTAGES = [20, 25, 30, 35]


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, **kw)


def record(tools, path, scans, seed):
    sim = subprocess.Popen([tools["sim"], "--unpaced", "--seed", str(seed), "--idle", "0.3"] +
                           sum((["--scan", s] for s in scans), []),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = sim.stdout.readline().strip()
        r = run([tools["cli"], "record", "--port", port, "--out", path, "--crystal", "NaCl",
                 "--scans", str(len(scans))])
        if r.returncode != 0:
            raise RuntimeError("record: " + r.stderr)
    finally:
        sim.kill()
        sim.wait()


def evaluate(tools, *args):
    r = run([tools["cli"], "evaluate", *args])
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
        to = min(1.6 * edge, 60.0 if u > 20 else 1e9)
        line = evaluate(tools, path, "--column", "R_%d" % i, "--kind", "kramers", "--from", "%g" % (0.8 * edge),
                        "--to", "%g" % to, "--save")
        lambdas.append((number(r"= ([0-9.]+) ±", line), number(r"± ([0-9.]+)", line), edge))
    line = evaluate(tools, path, "--tab", "Planck", "--column", "λ_min", "--kind", "origin",
                    "--from", "%g" % (1 / VOLTAGES[0]), "--to", "%g" % (1 / VOLTAGES[-1]))
    h = number(r"weighted[^:]*: h = ([0-9.]+)", line)
    dh = number(r"Δh = ([0-9.]+)", line)
    return {"lambda": [(v, s, t) for v, s, t in lambdas], "h": (h, dh, H_TRUE), "line": line}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default="build")
    p.add_argument("--classes", type=int, default=40)
    p.add_argument("--gate", default="1,2,5")
    p.add_argument("--jobs", type=int, default=6)
    a = p.parse_args()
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
    print("classes per line: %d" % a.classes)
    print("%-22s %6s %8s %8s %6s" % ("quantity", "n", "within 1", "within 2", "no err"))
    for name, (n, one, two, none) in counts.items():
        print("%-22s %6d %7.1f%% %7.1f%% %6d" % (name, n, 100 * one / max(n, 1), 100 * two / max(n, 1), none))
    return 0


if __name__ == "__main__":
    sys.exit(main())
