"""What a screen reader and the window manager see of the windows: every
control has a name, the table reads as a table with its column headers and
values, and a tool window or a dialog opens in front of the main window,
active, never hidden behind it."""

import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until

NAMED_ROLES = ("push button", "check box", "toggle button", "radio button", "page tab", "menu item", "combo box",
               "spin button", "table", "slider")


class Windows(DesktopTest):
    def setUp(self):
        self.zarn = Zarn(self.desktop, "en", ["--simulate", "bragg"])
        self.addCleanup(self.zarn.close)

    def unnamed(self, root):
        r = self.zarn.reader
        return [f"{r.role(o)} under {r.name(r_parent) if (r_parent := o.get_parent()) else '?'}"
                for o in r.walk(root) if r.role(o) in NAMED_ROLES and r.showing(o) and not r.name(o).strip()]

    def window_in_front(self, title_part, active=True):
        """The managed window whose title holds `title_part` is the topmost
        (and, with `active`, the active one)."""
        d = self.desktop

        def check():
            stack = d.client_stack()
            return stack and title_part in d.window_title(stack[-1]) and (
                not active or title_part in d.window_title(d.active_window()))

        try:
            wait_until(check, 15, f"the window '{title_part}' in front{' and active' if active else ''}")
        except AssertionError as error:
            raise AssertionError(f"{error}; stack, bottom first: {[d.window_title(w) for w in d.client_stack()]}, "
                                 f"active: {d.window_title(d.active_window())!r}") from None

    def test_controls_have_names_and_windows_open_in_front(self):
        zarn, r = self.zarn, self.zarn.reader
        self.assertEqual(self.unnamed(zarn.frame), [], "controls of the main window without a name")

        table = zarn.table()
        # The simulator's crystal is set for the demo run: the x column is nλ.
        self.assertEqual(r.column_headers(table)[:2], ["nλ / pm", "R₀ / 1/s"])
        wait_until(lambda: r.cells(zarn.table())[0][1], 30, "a first reading in the table")
        first = r.cells(zarn.table())[0]
        self.assertRegex(first[0], r"^\d+\.\d+$", "the wavelength of the first row")
        self.assertRegex(first[1], r"^\d+$", "the rate of the first row")

        # The large display (F6) opens beside the main window, in front of it
        # (a tool window: the keys stay with the main window).
        self.desktop.key("F6")
        self.window_in_front("Large Display", active=False)
        # Clicking the main window brings it forward; the tool window stays a
        # window of its own that F6 brings back.
        self.desktop.click(*zarn.inside(zarn.named("Diagram"), 0.9, 0.1))
        wait_until(lambda: "active" in r.states(zarn.frame), 10, "the main window to be active")

        # The settings dialog (F5) opens in front, and every control of it is named.
        self.desktop.key("F5")
        dialog = wait_until(lambda: zarn.dialogs() and zarn.dialogs()[0], 15, "the settings dialog")
        self.window_in_front(r.name(dialog))
        def page():
            return sorted(f"{r.role(o)}:{r.name(o)}" for o in r.walk(dialog) if r.showing(o))

        for k, tab in enumerate(r.find_all(dialog, "page tab")):
            shown = page()
            self.desktop.click(*r.center(tab))
            if k:
                wait_until(lambda: page() != shown, 10, f"the page {r.name(tab)} to show")
            self.assertEqual(self.unnamed(dialog), [], f"controls of the settings page {r.name(tab)} without a name")
        self.desktop.key("Escape")
        wait_until(lambda: not r.showing(dialog), 10, "the settings dialog to close")


if __name__ == "__main__":
    unittest.main(verbosity=2)
