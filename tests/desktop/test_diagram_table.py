"""The diagram and the table under the mouse and the keys, as the README says:
a click picks a point and its cell, a drag zooms into the rectangle it draws,
the wheel scrolls the zoomed diagram and Ctrl+wheel zooms about the pointer;
the table keeps its x column in sight through all of it. On the table-based
tabs the headers show whole while a scan records, and typing atomic numbers
into the Moseley table moves one row per Enter and per Down key."""

import re
import sys
import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until

# A whole programme of scans in seconds instead of minutes.
FAST = ["--speed", "40", "--idle", "0.3"]
SUBSCRIPTS = str.maketrans("₀₁₂₃₄₅₆₇₈₉", "0123456789")


class DiagramAndTable(DesktopTest):
    def start(self, *args):
        self.zarn = Zarn(self.desktop, "en", ["--simulate", *args], sim_args=FAST)
        self.addCleanup(self.zarn.close)
        self.addCleanup(self.screen_on_failure)
        return self.zarn

    # -- what shows ----------------------------------------------------

    def scroll_bars(self, diagram):
        """The diagram's scroll bars that show, by orientation: (minimum,
        maximum, value) of each."""
        r = self.zarn.reader
        bars = {}
        for bar in r.find_all(diagram.get_parent(), "scroll bar"):
            x, y, w, h = r.extents(bar)
            value = bar.get_value_iface()
            bars["horizontal" if w > h else "vertical"] = (
                value.get_minimum_value(), value.get_maximum_value(), value.get_current_value())
        return bars

    def x_column_in_sight(self, what):
        """The table's first column (the x values) is at the table's left edge.
        While readings add columns the table's accessible objects are made
        anew and show empty extents for a moment, so the reading is repeated
        for a few seconds; a table scrolled away stays away."""
        r = self.zarn.reader
        last = []

        def in_sight():
            table = self.zarn.table()
            header = table.get_table_iface().get_column_header(0)
            tx, _, _, _ = r.extents(table)
            hx, _, hw, _ = r.extents(header) if header and header.get_component_iface() else (0, 0, 0, 0)
            last[:] = [hx, hw, tx]
            return hw > 0 and hx == tx

        try:
            wait_until(in_sight, 5, "the x column in sight")
        except AssertionError:
            self.fail(f"{what}: the x column scrolled out of sight "
                      f"(its header at {last[0]}, width {last[1]}; the table at {last[2]})")

    def test_click_drag_wheel_and_the_table(self):
        zarn = self.start("planck")
        r, d = zarn.reader, self.desktop
        diagram = zarn.named("Diagram")
        # Five spectra and most of a sixth: the table is wider than its
        # panel, and the highest curves belong to columns beyond its edge.
        wait_until(lambda: len(r.column_headers(zarn.table())) >= 6 and r.cells(zarn.table())[40][5], 60,
                   "readings of a sixth spectrum")
        self.x_column_in_sight("before any click")
        self.assertEqual(self.scroll_bars(diagram), {}, "a diagram not zoomed has no scroll bars")

        # A click picks the nearest point: top right, a spectrum of a high
        # voltage, whose column lies beyond the table's right edge.
        table = zarn.table()
        tx, _, tw, _ = r.extents(table)
        beyond = set()
        for column in range(len(r.column_headers(table))):
            header = table.get_table_iface().get_column_header(column)
            hx, _, hw, _ = r.extents(header) if header and header.get_component_iface() else (0, 0, 0, 0)
            if hw == 0 or hx + hw > tx + tw:
                beyond.add(column)
        d.click(*zarn.inside(diagram, 0.95, 0.05))
        picked = wait_until(lambda: re.search("R([₀-₉]+)", zarn.status_text()), 10,
                            "the picked point's values in the status bar")
        print(f"a click picked: {zarn.status_text()}", file=sys.stderr)
        column = int(picked.group(1).translate(SUBSCRIPTS)) + 1
        self.assertIn(column, beyond, "the picked point's column lay beyond the table's right edge")
        self.x_column_in_sight("after a click on a point")
        picked_text = zarn.status_text()

        # A drag draws a rectangle and zooms into it; it picks no point.
        x0, y0 = zarn.inside(diagram, 0.2, 0.2)
        x1, y1 = zarn.inside(diagram, 0.6, 0.8)
        d.drag(x0, y0, x1, y1)
        bars = wait_until(lambda: len(self.scroll_bars(diagram)) == 2 and self.scroll_bars(diagram), 10,
                          "the zoomed diagram's two scroll bars")
        print(f"after the drag the scroll bars read {bars}", file=sys.stderr)
        self.x_column_in_sight("after a drag in the diagram")
        self.assertEqual(zarn.status_text(), picked_text, "the drag picked a point")
        # The rectangle was 0.4 of the width and 0.6 of the height: the
        # scroll bars' ranges say the plot is now 2.5 and 1.67 times larger.
        h_min, h_max, h_value = bars["horizontal"]
        v_min, v_max, v_value = bars["vertical"]
        self.assertGreater(h_value, 0)
        self.assertGreater(h_max, v_max)

        # The wheel scrolls the zoomed diagram up and down (Shift: across).
        d.move(*zarn.inside(diagram, 0.5, 0.5))
        d.xdotool("click", 4)
        wait_until(lambda: self.scroll_bars(diagram)["vertical"][2] < v_value, 10, "the wheel to scroll up")
        self.assertEqual(self.scroll_bars(diagram)["horizontal"][2], h_value, "the wheel scrolled across")
        d.xdotool("keydown", "shift", "click", 5, "keyup", "shift")
        wait_until(lambda: self.scroll_bars(diagram)["horizontal"][2] > h_value, 10, "Shift+wheel to scroll across")

        # Ctrl+wheel zooms in about the pointer: the plot grows.
        before = self.scroll_bars(diagram)
        d.xdotool("keydown", "ctrl", "click", 4, "keyup", "ctrl")
        wait_until(lambda: self.scroll_bars(diagram)["horizontal"][1] > before["horizontal"][1], 10,
                   "Ctrl+wheel to zoom in")
        self.x_column_in_sight("after the wheel")
        self.assertEqual(zarn.status_text(), picked_text, "the wheel picked a point")

    def test_headers_show_whole_and_typing_moves_one_row(self):
        """A pixel check: whether a header's text is cut is a matter of what
        the screen shows, which no accessible property tells."""
        zarn = self.start("planck")
        r, d = zarn.reader, self.desktop
        wait_until(lambda: r.cells(zarn.table())[0][1], 30, "a first reading")
        zarn.select_tab("Planck")
        table = wait_until(lambda: "λₘᵢₙ / pm" in r.column_headers(zarn.table()) and zarn.table(), 10,
                           "the Planck table's headers")
        start = r.find_all(zarn.frame, "check box", name_is="Start/Stop Measurement", only_showing=False)
        self.assertTrue(start and "checked" in r.states(start[0]), "the scan still records")
        for column, text in enumerate(r.column_headers(table)):
            x, y, w, h = r.extents(table.get_table_iface().get_column_header(column))
            shot = d.screenshot(box=(x, y, x + w, y + h)).convert("L")
            ink = [c for c in range(w) if any(shot.getpixel((c, row)) < 110 for row in range(2, h - 2))]
            self.assertTrue(ink, f"the header {text} shows no text")
            # The text is right-aligned: cut, it would run into the cell's
            # first column of pixels.
            self.assertGreater(ink[0], 0, f"the header {text} is cut at its left (text from pixel {ink[0]} of {w})")
            self.assertLess(ink[-1], w - 1, f"the header {text} is cut at its right")

        # Atomic numbers typed into the Moseley table: Enter ends the entry
        # and moves one row down, the Down key one more.
        zarn.select_tab("Moseley")
        table = wait_until(lambda: r.column_headers(zarn.table())[0] == "Z" and zarn.table(), 10, "the Moseley table")
        d.click(*r.center(table.get_table_iface().get_accessible_at(0, 0)))
        # (Down stops at the table's last row, one below the numbers.)
        for keys in (["4", "0", "Return"], ["4", "2", "Return"], ["Down"], ["4", "7", "Return"],
                     ["5", "0", "Return"]):
            d.key(*keys)
        expected = ["40", "42", "", "47", "50"]
        column = wait_until(lambda: (lambda z: z if "50" in z else None)([row[0] for row in r.cells(zarn.table())]),
                            10, "the last number in the table")
        self.assertEqual(column[:len(expected)], expected, "each Enter and each Down moves exactly one row")
        self.assertTrue(all(not v for v in column[len(expected):]), f"nothing further down: {column}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
