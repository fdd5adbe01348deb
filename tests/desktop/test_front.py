"""A window the program opens comes up in front of the main window, also when
the main window was brought forward over it before, and the program keeps
painting while readings arrive, with and without a message box open."""

import sys
import unittest

from PIL import ImageChops

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until


class Front(DesktopTest):
    def setUp(self):
        self.zarn = Zarn(self.desktop, "en", ["--simulate", "bragg"])
        self.addCleanup(self.zarn.close)
        self.main = self.desktop.active_window()

    def diagram_box(self):
        x, y, w, h = self.zarn.reader.extents(self.zarn.named("Diagram"))
        return (x, y, x + w, y + h)

    def repaints(self, what, box=None):
        """The diagram's picture on the screen changes as readings arrive."""
        box = box or self.diagram_box()
        before = self.desktop.screenshot(box=box)
        wait_until(lambda: ImageChops.difference(before, self.desktop.screenshot(box=box)).getbbox(), 20,
                   f"the diagram to show new readings {what}")

    def top_window(self, what, active=True):
        """The topmost managed window, which is not the main window (and, with
        `active`, the active one)."""
        d = self.desktop

        def check():
            stack = d.client_stack()
            top = stack[-1] if stack else 0
            return top if top != self.main and (not active or d.active_window() == top) else 0

        try:
            return wait_until(check, 15, f"{what} in front of the main window{' and active' if active else ''}")
        except AssertionError as error:
            raise AssertionError(f"{error}; stack, bottom first: {[d.window_title(w) for w in d.client_stack()]}, "
                                 f"active: {d.window_title(d.active_window())!r}") from None

    def test_windows_open_in_front_and_the_diagram_keeps_painting(self):
        zarn, r, d = self.zarn, self.zarn.reader, self.desktop
        wait_until(lambda: r.cells(zarn.table())[0][1], 30, "a first reading in the table")
        self.repaints("while the scan runs")

        # The large display opens in front and stays above the main window
        # (a tool window of it) when the main window is clicked and active;
        # F6 closes it, and F6 again opens it in front once more.
        d.key("F6")
        display = self.top_window("the large display", active=False)
        d.click(*zarn.inside(zarn.named("Diagram"), 0.9, 0.1))
        wait_until(lambda: "active" in r.states(zarn.frame), 10, "the main window to be active after a click")
        self.assertEqual(self.top_window("the large display", active=False), display)
        d.key("F6")
        wait_until(lambda: display not in d.client_stack(), 10, "the large display to close on F6")
        d.key("F6")
        self.top_window("the large display opened again", active=False)

        # A message box (F4 while readings arrive refuses; once the scan has
        # ended it asks about the unsaved readings) opens in front, active,
        # and the diagram beside it is still painted.
        d.click(*zarn.inside(zarn.named("Diagram"), 0.9, 0.1))
        d.key("F4")
        box = self.top_window("the message box")
        alert = wait_until(lambda: zarn.dialogs() and zarn.dialogs()[0], 10, "the message box on the bus")
        texts = " ".join(r.name(o) for o in r.walk(alert))
        print(f"the message box says: {texts}", file=sys.stderr)
        if "A scan is running" in texts:
            x, y, w, h = r.extents(alert)
            left, top, right, bottom = self.diagram_box()
            # The part of the diagram the box leaves free.
            free = (left, top, max(left + 1, min(right, x) - 1), bottom) if x > left + 50 else (
                left, max(top, y + h + 1), right, bottom)
            self.repaints("while the message box is open", free)
        d.key("Escape")
        wait_until(lambda: box not in d.client_stack(), 10, "the message box to close")
        wait_until(lambda: "active" in r.states(zarn.frame), 10, "the main window to be active again")


if __name__ == "__main__":
    unittest.main(verbosity=2)
