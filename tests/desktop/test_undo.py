"""A slip of the hand taken back: during a scan the user deletes the rate
column through the table's context menu (and says Yes to the question), sees
"Undo Delete Column" at the top of the menu, and presses Ctrl+Z as real X
input: the column comes back with every value it had, and the readings that
came meanwhile are kept."""

import sys
import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until


class Undo(DesktopTest):
    def setUp(self):
        self.zarn = Zarn(self.desktop, "en", ["--simulate", "bragg"])
        self.addCleanup(self.zarn.close)

    def column(self, col, rows):
        """The first `rows` texts of a table column, under its header."""
        cells = self.zarn.reader.cells(self.zarn.table())
        return [row[col] if col < len(row) else "" for row in cells[:rows]]

    def press(self, window, name):
        r = self.zarn.reader
        self.desktop.click(*r.center(r.find(window, "push button", name_is=name)))

    def test_a_deleted_column_comes_back_with_ctrl_z(self):
        zarn, r = self.zarn, self.zarn.reader
        wait_until(lambda: len([v for v in self.column(1, 40) if v.strip()]) >= 3, 90, "three readings in R0")
        point = zarn.showing_cell_point()
        # R_0's cell in the row of that cell: its header tells where the column is.
        header = zarn.table().get_table_iface().get_column_header(1)
        hx, hy, hw, hh = r.extents(header)
        menus = zarn.open_menu(hx + hw // 2, point[1])
        items = {i["name"]: i for i in zarn.items(menus[0])}
        self.assertTrue(items["Delete Column"]["enabled"], f"the menu shows {list(items)}")
        self.assertFalse(items["Undo"]["enabled"], "nothing to undo yet")
        kept = [v for v in self.column(1, 40)]
        self.desktop.click(*r.center(items["Delete Column"]["acc"]))
        ask = wait_until(lambda: next((d for d in zarn.dialogs() if r.role(d) == "alert"), None), 15,
                         "the question before the column goes")
        self.press(ask, "Yes")
        wait_until(lambda: not r.showing(ask), 10, "the question to close")
        headers = r.column_headers(zarn.table())
        print(f"after the delete: {headers}", file=sys.stderr)

        menus = zarn.open_menu(*zarn.inside(zarn.table(), 0.2, 0.5))
        names = [i["name"] for i in zarn.items(menus[0])]
        self.assertEqual(names[0], "Undo Delete Column", f"the menu begins {names[:3]}")
        self.assertEqual(names[1], "Redo")
        zarn.escape_menu()

        self.desktop.key("ctrl+z")
        wait_until(lambda: len(r.column_headers(zarn.table())) >= 2 and
                   all(a == b for a, b in zip(kept, self.column(1, 40)) if a.strip()), 20,
                   "R0 back with its values")
        back = self.column(1, 40)
        for before, now in zip(kept, back):
            if before.strip():
                self.assertEqual(now, before)
        print(f"after Ctrl+Z: {r.column_headers(zarn.table())}", file=sys.stderr)

        menus = zarn.open_menu(*zarn.inside(zarn.table(), 0.2, 0.5))
        names = [i["name"] for i in zarn.items(menus[0])]
        self.assertEqual(names[:2], ["Undo", "Redo Delete Column"])
        zarn.escape_menu()


if __name__ == "__main__":
    unittest.main(verbosity=2)
