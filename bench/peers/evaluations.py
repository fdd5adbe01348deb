"""The range evaluations on a curve of 100 000 rows, as numpy and scipy
compute them: the same curve as bench/evaluation (x from 0 to 100, a peak on
a sloping background), the whole range."""
import numpy as np
from scipy import stats

from common import median_ms, report

ROWS = 100000
x = 100.0 * np.arange(ROWS) / ROWS
y = 20 + 0.2 * x + 300 * np.exp(-(((x - 40) / 2.0) ** 2)) + 5 * np.sin(x * 3.1)


def k_edge():
    # The mean of the x values and the standard error of that mean.
    return x.mean(), x.std(ddof=1) / np.sqrt(len(x))


def peak_centre():
    # Centre of gravity and width above the line through the first and the last point.
    base = y[0] + (x - x[0]) * (y[-1] - y[0]) / (x[-1] - x[0])
    net = y - base
    area = np.trapz(net, x)
    mean = np.trapz(net * x, x) / area
    return mean, np.sqrt(abs(np.sum(net * (x - mean) ** 2) / np.sum(net)))


def line_fit():
    r = stats.linregress(x, y)
    return r.slope, r.intercept, r.stderr, r.intercept_stderr


def line_through_origin():
    a, residuals, _, _ = np.linalg.lstsq(x[:, None], y, rcond=None)
    return a, residuals


def x_line_fit():
    r = stats.linregress(y, x)
    return r.slope, r.intercept, r.stderr, r.intercept_stderr


def peak_sum():
    return y.sum() - len(y) * (y[0] + y[-1]) / 2


if __name__ == "__main__":
    for name, f in [("k_edge", k_edge), ("peak_centre", peak_centre), ("line_fit", line_fit),
                    ("line_through_origin", line_through_origin), ("x_line_fit", x_line_fit),
                    ("peak_sum", peak_sum)]:
        report("numpy_" + name, median_ms(f, runs=51, warmup=5))
