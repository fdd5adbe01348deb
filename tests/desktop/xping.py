"""The window manager's ping (_NET_WM_PING), sent as a window manager sends it
and its answer awaited (python3-xlib). A window that does not answer is what
a window manager greys out as "not responding": its program's main thread
is stuck."""

import select
import time

from Xlib import X, display
from Xlib.protocol import event


class Pinger:
    """A connection to the display that pings windows."""

    def __init__(self, display_name):
        self._display = display.Display(display_name)
        self._root = self._display.screen().root
        self._protocols = self._display.intern_atom("WM_PROTOCOLS")
        self._ping = self._display.intern_atom("_NET_WM_PING")
        # The answer goes to the root window, for whoever listens there for
        # structure or substructure events (toolkits pick one or the other).
        self._root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self._display.sync()
        self._stamp = 1000

    def close(self):
        if self._display is not None:
            self._display.close()
            self._display = None

    def ping(self, window_id, timeout=5.0):
        """Seconds until the window answered a ping, or None after `timeout`."""
        self._stamp += 1
        window = self._display.create_resource_object("window", window_id)
        message = event.ClientMessage(window=window, client_type=self._protocols,
                                      data=(32, [self._ping, self._stamp, window_id, 0, 0]))
        start = time.monotonic()
        window.send_event(message, event_mask=0)
        self._display.flush()
        while True:
            while self._display.pending_events():
                answer = self._display.next_event()
                if (answer.type == X.ClientMessage and answer.client_type == self._protocols
                        and answer.window.id == self._root.id):
                    _, values = answer.data
                    if values[0] == self._ping and values[1] == self._stamp:
                        return time.monotonic() - start
            left = start + timeout - time.monotonic()
            if left <= 0:
                return None
            select.select([self._display.fileno()], [], [], left)
