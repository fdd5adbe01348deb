"""The benchmark formula of bench/formula on 100 000 rows, in numpy and in
numexpr on one thread; the same three series (a second rate with a gap every
100 rows, where the result stays empty: NaN here)."""
import numexpr as ne
import numpy as np

from common import median_ms, report

ROWS = 100000
i = np.arange(ROWS, dtype=float)
b = 4 + 0.1 * i
r0 = 100 + 50 * np.sin(i * 0.01)
r1 = 80.0 + i % 7
r1[np.arange(ROWS) % 100 == 7] = np.nan
RAD = np.pi / 180


def by_numpy():
    sinb = np.sin(b * RAD)
    return ((r1 - 0.5 * r0) * np.exp(-0.01 * b) + np.sqrt(np.abs(r0)) / (1 + b * b)
            - np.log(1 + np.abs(r1)) * np.cos(10 * b * RAD) + np.arctan(r0 / 100) / RAD
            + np.floor(b / 5) * (b - np.floor(b)) + sinb * sinb - (r0 > r1) * 3 + np.log10(1 + b * b)
            + np.sign(r1 - r0) / (2 + np.abs(b - 30)))


# numexpr has no floor, sign or log10: those parts are taken from numpy.
def by_numexpr():
    floor_part = np.floor(b / 5) * (b - np.floor(b))
    sign_part = np.sign(r1 - r0)
    return ne.evaluate(
        "(r1 - 0.5*r0)*exp(-0.01*b) + sqrt(abs(r0))/(1 + b*b) - log(1 + abs(r1))*cos(10*b*rad)"
        " + arctan(r0/100)/rad + floor_part + sin(b*rad)**2 - where(r0 > r1, 3, 0)"
        " + log(1 + b*b)/log(10) + sign_part/(2 + abs(b - 30))",
        local_dict={"r0": r0, "r1": r1, "b": b, "rad": RAD, "floor_part": floor_part, "sign_part": sign_part})


if __name__ == "__main__":
    ne.set_num_threads(1)
    report("numpy_formula", median_ms(by_numpy, runs=21, warmup=3))
    report("numexpr_formula", median_ms(by_numexpr, runs=21, warmup=3))
