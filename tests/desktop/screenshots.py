"""Screenshots of Zarn for people: each tab with a typical measurement and its
evaluation, and the steps the help's guides show, in the languages asked for.

The measurements are recorded by zarn-cli from zarn-sim (fixed seeds, so a
run gives the same pictures) and evaluated by `zarn-cli evaluate --save`,
each in a file that shows its tab (`zarn-cli view`), the atomic numbers of
the foils typed into the Moseley table by `zarn-cli set`. Every picture is
taken of the real window on a desktop of its own (zarndesk), as a user sees
it.

  screenshots.py --out docs/screenshots [--languages en,de,...] [--keep DIR]
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import zarndesk
from zarnapp import Zarn
from zarndesk import wait_until

# The screen; the main window fills it (the window manager maximizes it).
SCREEN = (1024, 768)
HC = 1239.84  # keV·pm
PLANCK_VOLTAGES = [20, 25, 30, 35]
FOILS = [("Zr", 40), ("Mo", 42), ("Ag", 47), ("In", 49)]

# The texts of the window the script clicks, by language (as the menus show
# them, accelerators left out).
TEXTS = {
    "en": dict(diagram="Diagram", transmission="Transmission", moseley="Moseley", planck="Planck", general="General",
               crystal="Crystal"),
    "de": dict(diagram="Diagramm", transmission="Transmission", moseley="Moseley", planck="Planck", general="Allgemein",
               crystal="Kristall"),
    "fr": dict(diagram="Diagramme", transmission="Transmission", moseley="Moseley", planck="Planck", general="Général",
               crystal="Cristal"),
    "es": dict(diagram="Diagrama", transmission="Transmisión", moseley="Moseley", planck="Planck", general="General",
               crystal="Cristal"),
    "it": dict(diagram="Diagramma", transmission="Trasmissione", moseley="Moseley", planck="Planck", general="Generale",
               crystal="Cristallo"),
}


def log(text):
    print(text, file=sys.stderr, flush=True)


def run(argv):
    result = subprocess.run(argv, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)}: {result.stderr.strip()}")
    return result.stdout


def cli(*args):
    return run([zarndesk.tool("zarn-cli"), *args])


def evaluate(*args):
    out = cli("evaluate", *args).splitlines()
    log("  " + out[0])
    return out[0]


def record(path, scans, seed):
    """The scans from zarn-sim, recorded by zarn-cli record (NaCl set)."""
    sim = subprocess.Popen([zarndesk.tool("zarn-sim"), "--unpaced", "--seed", str(seed), "--idle", "0.3"] +
                           sum((["--scan", s] for s in scans), []),
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = sim.stdout.readline().strip()
        cli("record", "--port", port, "--out", path, "--crystal", "NaCl", "--scans", str(len(scans)), "--force")
    finally:
        sim.kill()
        sim.wait()


def rows(path, tab):
    """The rows of a tab's table as numbers (NaN for empty cells)."""
    out = []
    for line in cli("export", path, "--tab", tab, "--plain").splitlines()[1:]:
        cells = line.split("\t")
        try:
            out.append([float(c) if c.strip() else math.nan for c in cells])
        except ValueError:
            pass
    return out


def number(pattern, line):
    m = re.search(pattern, line)
    return float(m.group(1)) if m else math.nan


class Measurements:
    """The measurement files, recorded once for every language."""

    def __init__(self, folder):
        self.folder = folder
        self.results = {}

    def path(self, name):
        return os.path.join(self.folder, name)

    def bragg(self):
        path = self.path("bragg.ovx")
        record(path, ["U=35,I=1,b1=3.0,b2=25.0,db=0.1,dt=2"], 11)
        # Kβ and Kα of molybdenum in the first three orders.
        for order in (1, 2, 3):
            for line, lam, mark in (("beta", 63.09, "Kβ"), ("alpha", 71.08, "Kα")):
                centre = order * lam
                result = evaluate(path, "--column", "R_0", "--kind", "peak", "--from", f"{centre - 3:g}",
                                  "--to", f"{centre + 3:g}", "--save")
                self.results[f"bragg {line} {order}"] = result
                evaluate(path, "--column", "R_0", "--kind", "textmark", "--text", f"{mark} (n={order})",
                         "--from", f"{centre:g}", "--save")
        return path

    def planck(self):
        path = self.path("planck.ovx")
        record(path, [f"U={u:g},b1=2.0,b2=9.5,dt=2" for u in PLANCK_VOLTAGES], 21)
        for i, u in enumerate(PLANCK_VOLTAGES):
            edge = HC / u
            to = min(1.6 * edge, 60.0 if u > 20 else 1e9)
            # The straight line through the edge, for comparison (not saved).
            self.results[f"planck line {u}"] = evaluate(path, "--column", f"R_{i}", "--kind", "xlinefit",
                                                         "--from", f"{edge:.1f}", "--to", f"{1.25 * edge:.1f}")
            self.results[f"planck kramers {u}"] = evaluate(path, "--column", f"R_{i}", "--kind", "kramers",
                                                            "--from", f"{0.8 * edge:.1f}", "--to", f"{to:.1f}",
                                                            "--save")
        return path

    def foils(self):
        path = self.path("foils.ovx")
        scans = ["U=35,b1=4.0,b2=9.0,dt=5"] + [f"U=35,b1=4.0,b2=9.0,dt=5,absorber={f}" for f, _ in FOILS]
        record(path, scans, 31)
        return path

    def kedges(self, path):
        """The K-edge of every foil, saved into a file that shows 'Transmission'."""
        table = rows(path, "Transmission")
        known = {"Zr": 68.88, "Mo": 61.98, "Ag": 48.58, "In": 44.39}
        for k, (foil, _) in enumerate(FOILS, start=1):
            near = [(x[0], x[k]) for x in table if len(x) > k and abs(x[0] - known[foil]) < 8 and not math.isnan(x[k])]
            jump = max(range(len(near) - 1), key=lambda i: near[i + 1][1] - near[i][1])
            centre = (near[jump][0] + near[jump + 1][0]) / 2
            self.results[f"kedge {foil}"] = evaluate(path, "--tab", "Transmission", "--column", f"T_{k}",
                                                     "--kind", "kedge", "--from", f"{centre - 2.6:.1f}",
                                                     "--to", f"{centre + 2.6:.1f}", "--save")

    def moseley_z(self, path):
        """Z of each foil typed into the Moseley table (its rows are the edges
        in the order of the foils)."""
        cli("set", path, "--tab", "Moseley", "--column", "Z", "--values", ",".join(str(z) for _, z in FOILS))
        log(f"  Moseley table: {rows(path, 'Moseley')}")

    def moseley_fit(self, path):
        table = [r for r in rows(path, "Moseley") if not any(math.isnan(v) for v in r[:2])]
        xs = [r[0] for r in table]
        self.results["moseley"] = evaluate(path, "--tab", "Moseley", "--column", "1/&Ö&l_K", "--kind", "xlinefit",
                                           "--from", f"{min(xs):g}", "--to", f"{max(xs):g}", "--save")

    def planck_fit(self, path):
        self.results["planck h"] = evaluate(path, "--tab", "Planck", "--column", "λ_min", "--kind", "origin",
                                            "--from", f"{1 / PLANCK_VOLTAGES[0]:g}",
                                            "--to", f"{1 / PLANCK_VOLTAGES[-1]:g}", "--save")


class Shooter:
    """Zarn in one language on a desktop, opening files against an idle
    zarn-sim and photographing its windows."""

    def __init__(self, desktop, language, out):
        self.desktop = desktop
        self.language = language
        self.texts = TEXTS[language]
        self.out = os.path.join(out, language)
        os.makedirs(self.out, exist_ok=True)
        self.zarn = None
        self.sim = None

    def open(self, path):
        self.close()
        sim = self.desktop.spawn([zarndesk.tool("zarn-sim"), "--idle", "1", "--seed", "5"],
                                 stdout=subprocess.PIPE, name="zarn-sim")
        port = zarndesk._read_line_from(sim.stdout.fileno(), 20, "the simulator's port")
        self.sim = sim
        self.zarn = Zarn(self.desktop, self.language, ["--port", port, path])
        r = self.zarn.reader
        wait_until(lambda: r.cells(self.zarn.table())[0][1], 30, "the file's values in the table")
        return self.zarn

    def close(self):
        if self.zarn:
            self.zarn.close()
            self.zarn = None
        if self.sim:
            self.sim.kill()
            self.sim.wait()
            self.sim = None

    def settle(self, seconds=1.0):
        time.sleep(seconds)

    def shoot(self, name, acc=None, margin=0):
        """A picture of a window (the main window by default) as it shows now."""
        r = self.zarn.reader
        x, y, w, h = r.extents(acc or self.zarn.frame)
        box = (max(0, x - margin), max(0, y - margin), x + w + margin, y + h + margin)
        path = os.path.join(self.out, name)
        self.desktop.screenshot(path, box)
        log(f"  {path}")

    def shoot_area(self, name, box):
        path = os.path.join(self.out, name)
        self.desktop.screenshot(path, box)
        log(f"  {path}")

    def tab(self, key):
        self.zarn.select_tab(self.texts[key])
        self.settle(0.8)


def shoot_language(desktop, language, files, m, out):
    s = Shooter(desktop, language, out)
    try:
        log(f"{language}:")
        # Bragg: the spectrum of the Mo anode on NaCl with its lines marked.
        zarn = s.open(files["bragg"])
        s.settle()
        s.shoot("bragg.png")
        # The context menu with the evaluations, opened in the diagram.
        diagram = zarn.named(s.texts["diagram"])
        x, y = zarn.inside(diagram, 0.55, 0.45)
        zarn.open_menu(x, y)
        s.settle(0.5)
        fx, fy, fw, fh = zarn.reader.extents(zarn.frame)
        s.shoot_area("menu.png", (fx, fy, fx + fw, fy + fh))
        zarn.escape_menu()
        # The settings: the crystal page and the general page.
        desktop.key("F5")
        dialog = wait_until(lambda: zarn.dialogs() and zarn.dialogs()[0], 15, "the settings dialog")
        s.settle(0.8)
        s.shoot("settings-crystal.png", dialog)
        desktop.click(*zarn.reader.center(zarn.reader.find(dialog, "page tab", name_is=s.texts["general"])))
        s.settle(0.8)
        s.shoot("settings-general.png", dialog)
        desktop.key("Escape")
        wait_until(lambda: not zarn.dialogs(), 10, "the settings dialog to close")

        # Planck: the spectra with their Kramers fits, then the line on 'Planck'.
        s.open(files["planck-scans"])
        s.settle()
        s.shoot("planck-scans.png")
        s.open(files["planck"])
        s.tab("planck")
        s.settle()
        s.shoot("planck.png")

        # Transmission and Moseley.
        s.open(files["transmission"])
        s.tab("transmission")
        s.settle()
        s.shoot("transmission.png")
        s.open(files["moseley"])
        s.tab("moseley")
        s.settle()
        s.shoot("moseley.png")
    finally:
        s.close()


def shown_on(source, target, tab):
    """A copy of a file that shows another tab (zarn-cli view), where that
    tab's evaluations are added."""
    shutil.copyfile(source, target)
    cli("view", target, "--tab", tab)
    return target


def prepare(folder, m):
    """The files every language opens, each showing its tab."""
    files = {"bragg": m.bragg(), "planck-scans": m.planck()}
    files["planck"] = shown_on(files["planck-scans"], os.path.join(folder, "planck-tab.ovx"), "Planck")
    m.planck_fit(files["planck"])
    files["transmission"] = shown_on(m.foils(), os.path.join(folder, "transmission-tab.ovx"), "Transmission")
    m.kedges(files["transmission"])
    files["moseley"] = shown_on(files["transmission"], os.path.join(folder, "moseley-tab.ovx"), "Moseley")
    m.moseley_z(files["moseley"])
    m.moseley_fit(files["moseley"])
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    parser.add_argument("--languages", default="en,de,fr,es,it")
    parser.add_argument("--keep", help="keep the measurement files in this folder")
    args = parser.parse_args()
    folder = args.keep or tempfile.mkdtemp(prefix="zarn-screenshots-")
    os.makedirs(folder, exist_ok=True)
    m = Measurements(folder)
    files = prepare(folder, m)
    with zarndesk.Desktop(*SCREEN) as desktop:
        for language in args.languages.split(","):
            shoot_language(desktop, language, files, m, args.out)
    log("results:")
    for key, value in m.results.items():
        log(f"  {key}: {value}")
    if not args.keep:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
