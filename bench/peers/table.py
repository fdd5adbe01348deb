"""The table export of bench/files with pandas: 100 scans of 6 000 rows and
the angle column written as CSV (values with their decimals: 1 decimal for
the angle, 1 for the rates), per value."""
import os
import tempfile

import numpy as np
import pandas as pd

from common import median_ms, report

COLUMNS, ROWS = 100, 6000
row = np.arange(ROWS)
data = {"angle": 4 + row * 0.1}
for c in range(COLUMNS):
    gate = 1 if c % 10 == 0 else 3
    data[f"R_{c}"] = ((row * 7919 + c * 104729) % 20000) / gate
frame = pd.DataFrame(data)

if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "table.csv")
        ms = median_ms(lambda: frame.to_csv(path, index=False, float_format="%.1f"), runs=3)
    report("pandas_csv_per_value_ns", ms * 1e6 / (ROWS * (COLUMNS + 1)))
