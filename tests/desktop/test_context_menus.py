"""One right click in the diagram or on a scale opens exactly one context menu,
whose enabled items follow the tab and the state of the diagram; Esc closes it
and no second menu follows."""

import unittest

from zarnapp import DesktopTest, Zarn
from zarndesk import wait_until


def by_name(items):
    return {item["name"]: item for item in items}


class ContextMenus(DesktopTest):
    def setUp(self):
        self.zarn = Zarn(self.desktop, "en", ["--simulate", "bragg"])
        self.addCleanup(self.zarn.close)

    def one_menu_at(self, x, y):
        menus = self.zarn.open_menu(x, y)
        self.assertEqual(len(menus), 1, "one right click opened more than one menu")
        self.assertEqual(len(self.desktop.popup_windows()), 1, "more than one popup window on the screen")
        return self.zarn.items(menus[0])

    def close_with_escape(self):
        self.assertEqual(self.zarn.escape_menu(), 1, "one right click and Esc: menus opened in all")

    def test_diagram_and_scales_open_one_menu_each(self):
        places = {
            "Diagram": (0.5, 0.3),
            "Vertical Axis": (0.5, 0.5),
            "Horizontal Axis": (0.5, 0.5),
        }
        for place, (fx, fy) in places.items():
            with self.subTest(place=place):
                items = by_name(self.one_menu_at(*self.zarn.inside(self.zarn.named(place), fx, fy)))
                # Only a right click on a table column gives the column items.
                self.assertFalse(items["Properties"]["enabled"])
                self.assertFalse(items["Delete Column"]["enabled"])
                self.assertTrue(items["Logarithmic Representation"]["enabled"], "the Bragg tab offers the log scale")
                self.assertFalse(items["Draw K-edge"]["enabled"], "the K-edge belongs to the Transmission tab")
                self.assertFalse(items["Zoom Off"]["enabled"], "nothing is zoomed yet")
                self.assertFalse(items["Delete Last Evaluation"]["enabled"])
                self.assertFalse(items["Delete All Evaluations"]["enabled"])
                self.assertTrue(items["Show Grid"]["checked"])
                self.assertTrue(items["Copy Diagram"]["enabled"])
                self.close_with_escape()

    def test_items_follow_the_tab_and_the_diagram(self):
        zarn = self.zarn
        diagram = zarn.named("Diagram")
        # A vertical marker makes an evaluation: both delete items come on.
        items = self.one_menu_at(*zarn.inside(diagram, 0.5, 0.3))
        marker = next(i for i in items if i["name"] == "Set Marker")
        self.desktop.click(*zarn.reader.center(marker["acc"]))
        submenu = wait_until(lambda: len(zarn.menus.showing()) == 2 and zarn.menus.showing()[1], 10,
                             "the marker submenu")
        vertical = next(i for i in zarn.items(submenu) if i["name"] == "Vertical Line")
        self.desktop.click(*zarn.reader.center(vertical["acc"]))
        zarn.wait_no_menu()
        self.desktop.move(*zarn.inside(diagram, 0.45, 0.5))
        self.desktop.click(*zarn.inside(diagram, 0.4, 0.5))
        wait_until(lambda: by_name(self.reopen(diagram))["Delete Last Evaluation"]["enabled"], 10,
                   "the marker to count as an evaluation")
        items = by_name(self.one_menu_at(*zarn.inside(diagram, 0.5, 0.3)))
        self.assertTrue(items["Delete All Evaluations"]["enabled"])
        self.close_with_escape()

        zarn.select_tab("Planck")
        items = by_name(self.one_menu_at(*zarn.inside(zarn.named("Diagram"), 0.5, 0.3)))
        self.assertFalse(items["Logarithmic Representation"]["enabled"], "only the Bragg tab has the log scale")
        self.assertFalse(items["Draw K-edge"]["enabled"])
        self.close_with_escape()

    def reopen(self, diagram):
        """The items of a freshly opened diagram menu (closed again)."""
        items = self.one_menu_at(*self.zarn.inside(diagram, 0.5, 0.3))
        self.close_with_escape()
        return items


if __name__ == "__main__":
    unittest.main(verbosity=2)
