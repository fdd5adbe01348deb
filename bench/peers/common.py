"""Shared by the peers' workloads: timing and the output every workload
prints, one "name milliseconds" line per measure."""
import time


def median_ms(f, runs=7, warmup=1):
    """The median wall time of f() in milliseconds over runs calls."""
    for _ in range(warmup):
        f()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    times.sort()
    return times[len(times) // 2] * 1e3


def report(name, ms):
    print(f"{name} {ms:.4f}", flush=True)
