"""The whole Planck lesson through the menus, as a class does it: seven
spectra recorded at 20 to 35 kV (the simulator's Planck programme), on
'Bragg' a straight line through the short-wavelength edge of each, picked
with two clicks on the curve, then on 'Planck' the line through the origin
over all λmin: Planck's constant shows in the status bar and in the Large
display.

Where to click is found as a teacher finds it: with "Display Coordinates" on,
the status bar tells the values under the pointer, which give the diagram's
scales; the points come from the table."""

import re
import sys
import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until

FAST = ["--speed", "60", "--idle", "0.2"]
HC = 1239.84  # h·c in pm·kV
VOLTAGES = [20.0 + 2.5 * k for k in range(7)]
# The molybdenum anode's K lines (pm); the simulator shows them above 20 kV.
K_LINES = [63.09, 71.08]
NUMBER = r"(-?\d+(?:\.\d+)?)"


class PlanckLesson(DesktopTest):
    def menu_item(self, place, starts):
        """Opens the diagram's menu with a right click at `place` and clicks
        the item whose name (without its accelerator) starts with `starts`."""
        zarn, r = self.zarn, self.zarn.reader
        menu = zarn.open_menu(*place)[0]
        items = zarn.items(menu, keys=False)
        item = next((i for i in items if i["name"].replace("&", "").startswith(starts)), None)
        self.assertIsNotNone(item, f"no item {starts!r} in {[i['name'] for i in items]}")
        self.desktop.click(*r.center(item["acc"]))
        zarn.wait_no_menu()

    def prompted(self, words, place):
        """The pointer moved to `place` in the diagram: the status bar asks
        for the click."""
        zarn, d = self.zarn, self.desktop
        d.move(place[0], place[1] + 2)
        d.move(*place)
        wait_until(lambda: words in zarn.status_text(), 10, f"the prompt '{words}'")

    def coordinates_at(self, x, y):
        """The values the status bar shows with the pointer at (x, y)."""
        zarn, d = self.zarn, self.desktop
        # What the status bar said before belongs to another place: the
        # reading counts once the text has changed (a pixel away at most).
        before = zarn.status_text()
        d.move(x, y + 1)
        d.move(x, y)

        def read():
            text = zarn.status_text()
            found = re.findall(r"=\s*" + NUMBER, text)
            return (float(found[0]), float(found[1])) if text != before and len(found) >= 2 \
                and "Coordinates" in text else None

        try:
            return wait_until(read, 10, f"the coordinates at {x}, {y} in the status bar")
        except AssertionError as error:
            raise AssertionError(f"{error}; it shows {zarn.status_text()!r}") from None

    def scales(self, diagram):
        """The diagram's mapping from values to screen pixels, read off the
        coordinates at two far corners."""
        x0, y0 = self.zarn.inside(diagram, 0.1, 0.9)
        x1, y1 = self.zarn.inside(diagram, 0.9, 0.1)
        a, b = self.coordinates_at(x0, y0), self.coordinates_at(x1, y1)
        self.assertNotEqual(a, b)

        def pixel(vx, vy):
            return (round(x0 + (vx - a[0]) * (x1 - x0) / (b[0] - a[0])),
                    round(y0 + (vy - a[1]) * (y1 - y0) / (b[1] - a[1])))

        return pixel

    def test_planck_constant_through_the_menus(self):
        self.zarn = zarn = Zarn(self.desktop, "en", ["--simulate", "planck"], sim_args=FAST)
        self.addCleanup(zarn.close)
        self.addCleanup(self.screen_on_failure)
        r, d = zarn.reader, self.desktop
        record = r.find_all(zarn.frame, "check box", name_is="Start/Stop Measurement", only_showing=False)[0]
        wait_until(lambda: len(r.column_headers(zarn.table())) == 1 + len(VOLTAGES)
                   and "checked" not in r.states(record), 120, "the seven spectra")
        rows = [row for row in r.cells(zarn.table()) if row[0]]
        wavelengths = [float(row[0]) for row in rows]
        diagram = zarn.named("Diagram")

        # Display Coordinates, from the diagram's menu.
        corner = zarn.inside(diagram, 0.97, 0.03)
        self.menu_item(corner, "Display Coordinates")
        pixel = self.scales(diagram)

        found_at = {}
        for scan, voltage in enumerate(VOLTAGES):
            limit = HC / voltage
            # On the flank past the edge: from 1 pm past it to 15 % beyond,
            # but short of a K line, which would pull the line towards it.
            lines = [line for line in K_LINES if voltage > 20.0 and line > limit]
            stop = min([1.15 * limit] + [line - 2 for line in lines])
            start = next(k for k, lam in enumerate(wavelengths) if lam >= limit + 1)
            end = min(range(len(wavelengths)), key=lambda k: abs(wavelengths[k] - stop))
            rate = lambda k: float(rows[k][1 + scan])  # noqa: E731
            self.menu_item(corner, "Calculate Best-fit Straight Line")
            # The end first: there the spectra stand apart; the second click
            # keeps to the curve the first one picked.
            self.prompted("start of range", pixel(wavelengths[end], rate(end)))
            d.click(*pixel(wavelengths[end], rate(end)))
            wait_until(lambda: "end of range" in zarn.status_text(), 10, "the prompt for the range's end")
            d.click(*pixel(wavelengths[start], rate(start)))
            shown = wait_until(lambda: re.search(r"λ[^=]*=\s*" + NUMBER, zarn.status_text()), 10,
                               f"λmin of the {voltage:g} kV spectrum in the status bar")
            print(f"{voltage:g} kV: {zarn.status_text()}", file=sys.stderr)
            # A line through a handful of points with random counts lands
            # within a few per cent of the edge either way (about 2 % for one
            # standard deviation at 22.5 kV, where Kβ leaves five points). That
            # the line went through the curve clicked shows in the Planck
            # table below: a wrong curve would fill another voltage's row.
            found = found_at[voltage] = float(shown.group(1))
            self.assertTrue(0.90 * limit < found < 1.08 * limit,
                            f"λmin of the {voltage:g} kV spectrum: {found} for an edge at {limit:.1f} pm")

        zarn.select_tab("Planck")
        table = wait_until(lambda: (lambda t: t if sum(1 for row in r.cells(t) if row[1]) == len(VOLTAGES) else None)(
            zarn.table()), 10, "seven λmin in the Planck table")
        print(f"the Planck table: {r.cells(table)[:len(VOLTAGES)]}", file=sys.stderr)
        entered = {float(row[0]): float(row[1]) for row in r.cells(table)[:len(VOLTAGES)]}
        self.assertEqual(sorted(entered), VOLTAGES, "a row for each voltage")
        for voltage, found in found_at.items():
            self.assertAlmostEqual(entered[voltage], found, delta=0.051,
                                   msg=f"the {voltage:g} kV row holds the λmin of the {voltage:g} kV curve")

        # The line through the origin from the first point to the last: one
        # curve, so a click nearest to each end of it picks that end.
        diagram = zarn.named("Diagram")
        self.menu_item(zarn.inside(diagram, 0.97, 0.5), "Calculate Straight Line through Origin")
        self.prompted("start of range", zarn.inside(diagram, 0.01, 0.99))
        d.click(*zarn.inside(diagram, 0.01, 0.99))
        wait_until(lambda: "end of range" in zarn.status_text(), 10, "the prompt for the range's end")
        d.click(*zarn.inside(diagram, 0.99, 0.01))
        line = wait_until(lambda: re.search(r"h\s*=\s*" + NUMBER, zarn.status_text()) and zarn.status_text(), 10,
                          "h in the status bar")
        print(f"on 'Planck': {line}", file=sys.stderr)
        h = float(re.search(r"h\s*=\s*" + NUMBER, line).group(1))
        self.assertAlmostEqual(h, 6.626, delta=0.05 * 6.626, msg="Planck's constant / 10^-34 Js")

        # The Large display shows the same line.
        d.click(*r.center(zarn.named("Large Display of Status Line", "check box")))
        try:
            display = wait_until(lambda: next((w for w in r.top_windows(zarn.app) if r.role(w) != "frame"
                                               and re.search(r"h\s*=", " ".join(r.name(o) for o in r.walk(w)))), None),
                                 10, "h in the Large display")
        except AssertionError as error:
            raise AssertionError(f"{error}; the windows: {[r.describe(w) for w in r.top_windows(zarn.app)][1:]}") \
                from None
        shown = " ".join(r.name(o) for o in r.walk(display))
        print(f"the Large display: {shown}", file=sys.stderr)
        self.assertEqual(re.search(r"h\s*=\s*" + NUMBER, shown).group(1), re.search(r"h\s*=\s*" + NUMBER, line).group(1), "h in the Large display")


if __name__ == "__main__":
    unittest.main(verbosity=2)
