"""Reads the results of the rounds of scripts/bench-peers.sh (Zarn's
Google Benchmark JSON files and the peers' "name milliseconds" lines) and
prints one table: for each measure the median of the rounds for Zarn and for
the peer, their ratio, and whether the goal is met."""
import glob
import json
import os
import statistics
import sys

folder = sys.argv[1]
rounds = sorted(glob.glob(os.path.join(folder, "round-*")))


def zarn(round_dir):
    """name -> milliseconds (and name@values -> the values counter)."""
    values = {}
    for path in glob.glob(os.path.join(round_dir, "*.json")):
        with open(path) as f:
            for b in json.load(f).get("benchmarks", []):
                unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
                values[b["name"]] = b["real_time"] * unit
                if "values" in b:
                    values[b["name"] + "@values"] = b["values"]
    return values


def peers(round_dir):
    values = {}
    for path in glob.glob(os.path.join(round_dir, "*.txt")):
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    try:
                        values[parts[0]] = float(parts[1])
                    except ValueError:
                        pass
    return values


results = [(zarn(r), peers(r)) for r in rounds]


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def per_value(z, name):
    if name in z and name + "@values" in z:
        return z[name] * 1e6 / z[name + "@values"]  # ns per value
    return None


# measure, Zarn's key, peer's name, peer's key, goal factor (Zarn <= factor x peer)
rows = [
    ("3 x 10^6 points, decimated", "BM_HugeRepaintDecimated", "pyqtgraph (peak downsampling, clipToView)",
     "pyqtgraph_huge_decimated", 0.8),
    ("3 x 10^6 points, every point", "BM_HugeRepaintEveryPoint", "pyqtgraph (no downsampling)",
     "pyqtgraph_huge_every", 1.0),
    ("20 x 6 000 full repaint", "BM_DiagramFullRepaint", "pyqtgraph", "pyqtgraph_full_20x6000", 1.0),
    ("20 x 6 000 full repaint", "BM_DiagramFullRepaint", "matplotlib Agg", "matplotlib_full_20x6000", None),
    ("3 x 10^6 points, every point", "BM_HugeRepaintEveryPoint", "matplotlib Agg", "matplotlib_huge_every", None),
    ("K-edge (mean, its error), 100 000 rows", "BM_RangeEvaluation/11", "numpy mean/std", "numpy_k_edge", 1.0),
    ("peak centre, 100 000 rows", "BM_RangeEvaluation/13", "numpy trapz", "numpy_peak_centre", 1.0),
    ("straight-line fit, 100 000 rows", "BM_RangeEvaluation/20", "scipy.stats.linregress", "numpy_line_fit", 1.0),
    ("line through the origin, 100 000 rows", "BM_RangeEvaluation/21", "numpy lstsq", "numpy_line_through_origin",
     1.0),
    ("x line fit, 100 000 rows", "BM_RangeEvaluation/22", "scipy.stats.linregress", "numpy_x_line_fit", 1.0),
    ("peak sum, 100 000 rows", "BM_RangeEvaluation/55", "numpy sum", "numpy_peak_sum", 1.0),
    ("formula column, 100 000 rows", "BM_FormulaColumn", "numpy", "numpy_formula", 1.0),
    ("formula column, 100 000 rows", "BM_FormulaColumn", "numexpr (1 thread)", "numexpr_formula", None),
]

lines = ["| measure | Zarn | peer | peer's time | ratio | goal |", "|---|---|---|---|---|---|"]
met_all = True
missed = []  # the goals not met, as "measure against peer"


def add(measure, zarn_value, peer, peer_value, goal, unit="ms"):
    global met_all
    if zarn_value is None or peer_value is None:
        lines.append(f"| {measure} | {zarn_value or '-'} | {peer} | {peer_value or '-'} | - | not measured |")
        if goal is not None:
            met_all = False
            missed.append(f"{measure} against {peer} (not measured)")
        return
    ratio = zarn_value / peer_value
    verdict = "-"
    if goal is not None:
        ok = ratio <= goal
        met_all &= ok
        if not ok:
            missed.append(f"{measure} against {peer} ({ratio:.2f}, goal {goal:g})")
        verdict = f"<= {goal:g}: {'met' if ok else 'NOT MET'}"
    digits = 3 if zarn_value < 1 or peer_value < 1 else 1
    lines.append(f"| {measure} | {zarn_value:.{digits}f} {unit} | {peer} | {peer_value:.{digits}f} {unit} | "
                 f"{ratio:.2f} | {verdict} |")


for measure, zkey, peer, pkey, goal in rows:
    add(measure, median([z.get(zkey) for z, _ in results]), peer, median([p.get(pkey) for _, p in results]), goal)
hand = median([z.get("BM_HandWrittenColumn") for z, _ in results])
add("formula column, 100 000 rows", median([z.get("BM_FormulaColumn") for z, _ in results]),
    "hand-written C++ (bench/formula)", hand, 2.0)
add("CSV export per value (100 x 6 000)", median([per_value(z, "BM_ExportCsv") for z, _ in results]),
    "the .ovx save of the same measurement, per value", median([per_value(z, "BM_Save") for z, _ in results]), 1.0,
    unit="ns")
add("CSV export per value (100 x 6 000)", median([per_value(z, "BM_ExportCsv") for z, _ in results]),
    "pandas to_csv", median([p.get("pandas_csv_per_value_ns") for _, p in results]), None, unit="ns")

print("\n".join(lines))
print()
if met_all:
    print(f"{len(rounds)} rounds, medians; every goal met.")
else:
    print(f"{len(rounds)} rounds, medians; goals not met: " + "; ".join(missed) + ".")
sys.exit(0 if met_all else 1)
