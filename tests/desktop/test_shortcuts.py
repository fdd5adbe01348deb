"""Every shortcut the context menu shows works, typed with the table, the
diagram or a tool window focused, in the language of the interface: the
letters are read off the menu as a person reads them.

Usage: test_shortcuts.py LANGUAGE (en, de, ...)."""

import sys
import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until

LANGUAGE = "en"

# The shortcut items by their place in the menu, which is the same in every
# language (separators not counted, Undo and Redo first): the top level and
# the marker submenu.
COORDINATES, ZOOM, ZOOM_OFF, SET_MARKER, DELETE_LAST = 5, 12, 13, 14, 21
TEXT, VERTICAL, HORIZONTAL, DIFFERENCE = 0, 1, 2, 3


# Where a language's own words give other letters than English, its menu
# shows them (German: Koordinaten, Aus, Senkrecht, Waagerecht).
OWN_LETTERS = {
    "de": {"coordinates": "Alt+K", "zoom off": "Alt+A", "vertical": "Alt+S", "horizontal": "Alt+W"},
}


def xdotool_key(binding):
    """'Alt+K' or 'Alt+Backspace' as xdotool names the keys."""
    parts = binding.split("+")
    keys = {"Backspace": "BackSpace", "Del": "Delete", "Esc": "Escape"}
    mods = [p.lower() for p in parts[:-1]]
    last = parts[-1]
    last = keys.get(last, last.lower() if len(last) == 1 else last)
    return "+".join(mods + [last])


class Shortcuts(DesktopTest):
    def setUp(self):
        self.zarn = Zarn(self.desktop, LANGUAGE, ["--simulate", "bragg"])
        self.addCleanup(self.zarn.close)
        self.diagram = self.zarn.named(self.zarn_name("Diagram"))

    def zarn_name(self, english):
        names = {"de": {"Diagram": "Diagramm"}, "fr": {"Diagram": "Diagramme"}, "es": {"Diagram": "Diagrama"},
                 "it": {"Diagram": "Diagramma"}}
        return names.get(LANGUAGE, {}).get(english, english)

    def menu(self):
        """The diagram's menu items (the menu opened and closed again)."""
        zarn = self.zarn
        menus = zarn.open_menu(*zarn.inside(self.diagram, 0.9, 0.1))
        items = zarn.items(menus[0], keys=False)
        closed = zarn.menus.closed
        self.desktop.key("Escape")
        wait_until(lambda: zarn.menus.pump() or zarn.menus.closed > closed, 10, "the menu to close")
        zarn.wait_no_menu()
        return items

    def shown_shortcuts(self):
        zarn = self.zarn
        menus = zarn.open_menu(*zarn.inside(self.diagram, 0.9, 0.1))
        items = zarn.items(menus[0])
        self.desktop.click(*zarn.reader.center(items[SET_MARKER]["acc"]))
        submenu = wait_until(lambda: len(zarn.menus.showing()) == 2 and zarn.menus.showing()[1], 10,
                             "the marker submenu")
        sub = zarn.items(submenu)
        while zarn.menus.showing():
            self.desktop.key("Escape")
            wait_until(lambda: True, 0.2)
            zarn.menus.pump()
        zarn.wait_no_menu()
        keys = {
            "coordinates": items[COORDINATES]["key"], "zoom": items[ZOOM]["key"],
            "zoom off": items[ZOOM_OFF]["key"], "delete last": items[DELETE_LAST]["key"],
            "text": sub[TEXT]["key"], "vertical": sub[VERTICAL]["key"], "horizontal": sub[HORIZONTAL]["key"],
            "difference": sub[DIFFERENCE]["key"],
        }
        for what, key in keys.items():
            self.assertTrue(key.startswith(("Alt+", "Ctrl+")), f"{what}: the menu shows no shortcut ({key!r})")
        return keys

    def test_the_menu_shows_the_languages_own_letters(self):
        keys = self.shown_shortcuts()
        for what, key in OWN_LETTERS.get(LANGUAGE, {}).items():
            self.assertEqual(keys[what], key, f"{what} in {LANGUAGE}")

    def focus_place(self, place):
        zarn, r = self.zarn, self.zarn.reader
        if place == "table":
            self.desktop.click(*zarn.showing_cell_point())
            wait_until(lambda: "active" in r.states(zarn.frame), 10,
                       "the main window to be active after a click into the table (else its shortcuts go nowhere)")
        elif place == "diagram":
            self.desktop.click(*zarn.inside(self.diagram, 0.95, 0.05))
            wait_until(lambda: "active" in r.states(zarn.frame), 10,
                       "the main window to be active after a click into the diagram (else its shortcuts go nowhere)")
        else:
            window = self.tool_window
            self.desktop.click(*zarn.inside(window, 0.5, 0.5))
            wait_until(lambda: "active" in r.states(window), 10, "the tool window to be active")

    def press(self, place, binding):
        self.focus_place(place)
        self.desktop.key(xdotool_key(binding))

    def open_tool_window(self):
        zarn, r = self.zarn, self.zarn.reader
        before = set(map(r.name, r.top_windows(zarn.app)))
        self.desktop.key("F6")
        self.tool_window = wait_until(
            lambda: next((w for w in r.top_windows(zarn.app) if r.name(w) not in before), None), 15,
            "the large display to open")

    def status_after_moving_in_diagram(self, fx, fy):
        before = self.zarn.status_text()
        self.desktop.move(*self.zarn.inside(self.diagram, fx, fy))
        self.desktop.move(*self.zarn.inside(self.diagram, fx + 0.01, fy + 0.01))
        return wait_until(lambda: (self.zarn.status_text() != before and self.zarn.status_text()) or None, 10,
                          "the diagram's prompt in the status bar")

    def test_every_shortcut_from_every_place(self):
        zarn = self.zarn
        keys = self.shown_shortcuts()
        self.open_tool_window()
        for place in ("table", "diagram", "tool window"):
            with self.subTest(place=place, keys=keys):
                # Coordinates on and off again.
                self.press(place, keys["coordinates"])
                wait_until(lambda: self.menu()[COORDINATES]["checked"], 10, "the coordinates to be shown")
                self.press(place, keys["coordinates"])
                wait_until(lambda: not self.menu()[COORDINATES]["checked"], 10, "the coordinates to be off")

                # Zoom by two clicks, then zoom off.
                self.press(place, keys["zoom"])
                prompt = self.status_after_moving_in_diagram(0.3, 0.3)
                if LANGUAGE == "en":
                    self.assertIn("Click on start of zoom", prompt)
                self.desktop.click(*zarn.inside(self.diagram, 0.3, 0.3))
                self.desktop.click(*zarn.inside(self.diagram, 0.6, 0.7))
                wait_until(lambda: self.menu()[ZOOM_OFF]["enabled"], 10, "the zoom to take effect")
                self.press(place, keys["zoom off"])
                wait_until(lambda: not self.menu()[ZOOM_OFF]["enabled"], 10, "the zoom to be off")

                # The text mark asks for its text first.
                self.press(place, keys["text"])
                dialog = wait_until(lambda: zarn.dialogs() and zarn.dialogs()[0], 10, "the text mark's dialog")
                self.desktop.key("Escape")
                wait_until(lambda: not zarn.reader.showing(dialog), 10, "the dialog to close")

                # Three marks: vertical, horizontal, difference.
                self.press(place, keys["vertical"])
                prompt = self.status_after_moving_in_diagram(0.4, 0.5)
                self.desktop.click(*zarn.inside(self.diagram, 0.41, 0.51))
                self.press(place, keys["horizontal"])
                self.status_after_moving_in_diagram(0.5, 0.6)
                self.desktop.click(*zarn.inside(self.diagram, 0.51, 0.61))
                self.press(place, keys["difference"])
                prompt = self.status_after_moving_in_diagram(0.2, 0.2)
                if LANGUAGE == "en":
                    self.assertIn("Click on reference point", prompt)
                self.desktop.click(*zarn.inside(self.diagram, 0.2, 0.2))
                self.desktop.click(*zarn.inside(self.diagram, 0.3, 0.4))
                wait_until(lambda: self.menu()[DELETE_LAST]["enabled"], 10, "the marks to be evaluations")

                # Deleting the last one, three times, deletes all three.
                for left in (2, 1, 0):
                    self.press(place, keys["delete last"])
                    if left:
                        # Still one left to delete: the item stays on.
                        self.assertTrue(self.menu()[DELETE_LAST]["enabled"], f"{left} marks should be left")
                wait_until(lambda: not self.menu()[DELETE_LAST]["enabled"], 10, "every mark to be deleted")


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        LANGUAGE = sys.argv.pop(1)
    unittest.main(verbosity=2)
