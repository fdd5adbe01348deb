"""One right click in the table opens exactly one context menu: its column
items follow the column under the mouse (the x column has no properties and
cannot be deleted; a recorded rate column has both); Esc closes it and no
second menu follows."""

import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until


class TableMenu(DesktopTest):
    def setUp(self):
        self.zarn = Zarn(self.desktop, "en", ["--simulate", "bragg"])
        self.addCleanup(self.zarn.close)

    def cell(self, row, col):
        table = self.zarn.table()
        return table.get_table_iface().get_accessible_at(row, col)

    def test_one_menu_per_right_click_with_the_columns_items(self):
        zarn, r = self.zarn, self.zarn.reader
        wait_until(lambda: len([row for row in r.cells(zarn.table()) if row[-1]]) >= 3, 60,
                   "three readings in the table")
        cases = [
            # column, what the column items must be
            (0, dict(props=False, delete=False)),
            (1, dict(props=True, delete=True)),
        ]
        for col, expected in cases:
            with self.subTest(column=r.column_headers(zarn.table())[col]):
                menus = zarn.open_menu(*r.center(self.cell(1, col)))
                self.assertEqual(len(menus), 1, "one right click opened more than one menu")
                items = {i["name"]: i for i in zarn.items(menus[0])}
                self.assertEqual(items["Properties"]["enabled"], expected["props"])
                self.assertEqual(items["Delete Column"]["enabled"], expected["delete"])
                self.assertEqual(zarn.escape_menu(), 1, "one right click and Esc: menus opened in all")


if __name__ == "__main__":
    unittest.main(verbosity=2)
