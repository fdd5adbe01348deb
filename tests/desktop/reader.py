"""Reads a program's windows over the accessibility bus (AT-SPI), as a screen
reader does: objects by role and name, their states and places on the screen.

Import it only after the desktop has set DISPLAY and DBUS_SESSION_BUS_ADDRESS
for this process: the bus is found once, at the first use.
"""

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from zarndesk import wait_until  # noqa: E402

# A call to an object whose program hangs fails after this time instead of
# holding the test.
Atspi.set_timeout(4000, 20000)


def role(acc):
    return acc.get_role_name()


def name(acc):
    return acc.get_name() or ""


def states(acc):
    state_set = acc.get_state_set()
    return {s.value_nick for s in state_set.get_states()}


def showing(acc):
    s = states(acc)
    return "showing" in s and "visible" in s


def enabled(acc):
    return "enabled" in states(acc)


def children(acc, limit=400):
    count = acc.get_child_count()
    for k in range(min(count, limit)):
        child = acc.get_child_at_index(k)
        if child is not None:
            yield child


def walk(acc, depth=0, max_depth=30, skip_roles=("table cell",)):
    """Every object under `acc`, depth first. Table cells are left out of the
    walk (a table answers for its cells itself, see cells())."""
    yield acc
    if depth >= max_depth:
        return
    try:
        found = list(children(acc))
    except gi.repository.GLib.Error:  # gone while it was read (rows of a table being filled)
        return
    for child in found:
        try:
            if role(child) in skip_roles:
                continue
        except gi.repository.GLib.Error:
            continue
        yield from walk(child, depth + 1, max_depth, skip_roles)


def find_all(acc, role_name=None, name_is=None, name_has=None, only_showing=True, **kw):
    found = []
    for obj in walk(acc, **kw):
        try:
            if role_name is not None and role(obj) != role_name:
                continue
            text = name(obj)
            if name_is is not None and text != name_is:
                continue
            if name_has is not None and name_has not in text:
                continue
            if only_showing and not showing(obj):
                continue
            found.append(obj)
        except gi.repository.GLib.Error:
            continue
    return found


def find(acc, role_name=None, name_is=None, name_has=None, timeout=15.0, **kw):
    what = f"a {role_name or 'object'} named {name_is or name_has or '(any)'}"
    return wait_until(lambda: (find_all(acc, role_name, name_is, name_has, **kw) or [None])[0], timeout, what)


def application(program="zarn", timeout=30.0, pid=None):
    def look():
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if pid is not None and app.get_process_id() != pid:
                continue
            if name(app).lower() == program.lower():
                # The application answers once its main window is on the bus.
                if app.get_child_count() > 0:
                    return app
        return None

    return wait_until(look, timeout, f"the application {program} on the accessibility bus")


def top_windows(app):
    """The application's top-level windows that show (frames, dialogs, menus)."""
    return [w for w in children(app) if showing(w)]


def extents(acc):
    rect = acc.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


def center(acc):
    """The middle of an object on the screen. An object that is not on the
    screen (a table cell scrolled away, a hidden widget) has no place to click:
    its empty extents would send the pointer to the screen's corner, into the
    window manager's title bar and its window menu."""
    x, y, w, h = extents(acc)
    if w <= 0 or h <= 0:
        raise AssertionError(f"{role(acc)} {name(acc)!r} is not on the screen (extents {x}, {y}, {w}, {h})")
    return x + w // 2, y + h // 2


def accessible_at(acc, x, y):
    """The child of `acc` at the screen point (x, y), or None."""
    return acc.get_component_iface().get_accessible_at_point(x, y, Atspi.CoordType.SCREEN)


def do_action(acc, action_name=None):
    iface = acc.get_action_iface()
    for k in range(iface.get_n_actions()):
        if action_name is None or iface.get_action_name(k) == action_name:
            return iface.do_action(k)
    raise AssertionError(f"{role(acc)} {name(acc)!r} has no action {action_name}")


def text_of(acc):
    iface = acc.get_text_iface()
    if iface is None:
        return name(acc)
    return iface.get_text(0, iface.get_character_count())


def cells(table):
    """The table's cells as rows of texts, as a screen reader reads them."""
    iface = table.get_table_iface()
    rows, columns = iface.get_n_rows(), iface.get_n_columns()
    out = []
    for r in range(rows):
        row = []
        for c in range(columns):
            cell = iface.get_accessible_at(r, c)
            row.append(name(cell) if cell is not None else "")
        out.append(row)
    return out


def column_headers(table):
    iface = table.get_table_iface()
    headers = []
    for c in range(iface.get_n_columns()):
        header = iface.get_column_header(c)
        headers.append(name(header) if header is not None else iface.get_column_description(c) or "")
    return headers


def describe(acc, depth=0, max_depth=12, out=None):
    """A text outline of the tree, for failure messages and exploring."""
    if out is None:
        out = []
    try:
        out.append("  " * depth + f"[{role(acc)}] {name(acc)!r} {sorted(states(acc) & {'showing', 'enabled', 'focused', 'checked', 'active'})}")
    except Exception as error:  # noqa: BLE001
        out.append("  " * depth + f"<gone: {error}>")
        return out
    if depth < max_depth and role(acc) != "table":
        for child in children(acc, 60):
            describe(child, depth + 1, max_depth, out)
    return out
