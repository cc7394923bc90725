#!/usr/bin/env python3
"""make_payload.py small|large|one FOLDER: the generated payloads of ./run bench.

small: 5,000 files of 1-16 KiB in 100 folders; large: 200 files of
100 KiB-4 MiB in one folder; one: a single file of 1 KiB, which shows the
fixed cost of a run. Contents are pseudo-random and the same on every
run (fixed seed), so runs compare like with like."""
import os
import random
import sys


def write(path, size, rng):
    with open(path, "wb") as out:
        out.write(rng.randbytes(size))


def main():
    kind, folder = sys.argv[1], sys.argv[2]
    rng = random.Random({"small": 20240501, "large": 20240502}.get(kind, 20240503))
    os.makedirs(folder, exist_ok=True)
    if kind == "small":
        for f in range(100):
            sub = os.path.join(folder, "folder%03d" % f)
            os.makedirs(sub, exist_ok=True)
            for n in range(50):
                write(os.path.join(sub, "file%02d.bin" % n), rng.randint(1024, 16 * 1024), rng)
    elif kind == "one":
        write(os.path.join(folder, "one.bin"), 1024, rng)
    else:
        for n in range(200):
            write(os.path.join(folder, "large%03d.bin" % n), rng.randint(100 * 1024, 4 * 1024 * 1024), rng)


if __name__ == "__main__":
    main()
