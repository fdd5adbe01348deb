"""The diagram's workloads for pyqtgraph (offscreen) and matplotlib (Agg):
20 curves of 6 000 points on an 800 x 600 plot with a grid, and 3 curves of
1 000 000 points, drawn with every point and (pyqtgraph) with its peak
downsampling and clipToView. The points are those of bench/diagram."""
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
os.environ.setdefault("XDG_RUNTIME_DIR", "/tmp/runtime-" + str(os.getuid()))
os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)

import numpy as np

from common import median_ms, report

WIDTH, HEIGHT = 800, 600


def samples(curve, n):
    i = np.arange(n, dtype=float)
    return i, 50 + 40 * np.sin(i * 0.004 + curve * 0.3) + 5 * np.sin(i * 0.37 + curve)


def pyqtgraph_workloads():
    import pyqtgraph as pg
    from pyqtgraph.Qt import QtGui

    app = pg.mkQApp()
    image = QtGui.QImage(WIDTH, HEIGHT, QtGui.QImage.Format.Format_RGB32)

    def plot(curves, n):
        w = pg.PlotWidget()
        w.resize(WIDTH, HEIGHT)
        w.setBackground("w")
        w.showGrid(x=True, y=True)
        w.setXRange(0, n, padding=0)
        w.setYRange(0, 100, padding=0)
        for c in range(curves):
            x, y = samples(c, n)
            w.plot(x, y, pen=pg.mkPen(pg.intColor(c), width=1))
        w.show()
        app.processEvents()
        return w

    def frame(w):
        painter = QtGui.QPainter(image)
        w.render(painter)
        painter.end()

    w = plot(20, 6000)
    report("pyqtgraph_full_20x6000", median_ms(lambda: frame(w)))
    w.close()
    w = plot(3, 1000000)
    report("pyqtgraph_huge_every", median_ms(lambda: frame(w), runs=5))
    for item in w.listDataItems():
        item.setDownsampling(auto=True, method="peak")
        item.setClipToView(True)
    app.processEvents()
    report("pyqtgraph_huge_decimated", median_ms(lambda: frame(w)))
    w.close()


def matplotlib_workloads():
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    def plot(curves, n):
        fig = plt.figure(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
        ax = fig.add_subplot()
        ax.grid(True)
        ax.set_xlim(0, n)
        ax.set_ylim(0, 100)
        for c in range(curves):
            x, y = samples(c, n)
            ax.plot(x, y, linewidth=1)
        fig.canvas.draw()
        return fig

    fig = plot(20, 6000)
    report("matplotlib_full_20x6000", median_ms(fig.canvas.draw))
    plt.close(fig)
    fig = plot(3, 1000000)
    report("matplotlib_huge_every", median_ms(fig.canvas.draw, runs=3))
    plt.close(fig)


if __name__ == "__main__":
    which = sys.argv[1:] or ["pyqtgraph", "matplotlib"]
    if "pyqtgraph" in which:
        pyqtgraph_workloads()
    if "matplotlib" in which:
        matplotlib_workloads()
