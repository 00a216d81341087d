"""Writes the held-out test audio that tools/measure_types.cpp measures the
exported networks with: raw little-endian float32 at 96 kHz.

work/test/levels.txt          one peak level per line
work/test/input_<peak>.f32    the test program at that peak
work/test/type_<t>_<peak>.f32 the reference stage's output for it
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import reference_stages  # noqa: E402
import signals  # noqa: E402

TEST_PEAKS = [0.01, 0.05, 0.5, 3.0, 6.0]
TEST_SEED = 4242  # the training and validation audio use other seeds


def main():
    out_dir = os.path.join(HERE, "work", "test")
    os.makedirs(out_dir, exist_ok=True)
    program = signals.program(seed=TEST_SEED, seconds=2.0)
    inputs = np.stack([peak * program for peak in TEST_PEAKS])
    with open(os.path.join(out_dir, "levels.txt"), "w") as f:
        f.write("".join(f"{peak:g}\n" for peak in TEST_PEAKS))
    for peak, row in zip(TEST_PEAKS, inputs):
        row.astype("<f4").tofile(os.path.join(out_dir, f"input_{peak:g}.f32"))
    for type_id in "abcdefgh":
        targets = reference_stages.target(type_id, inputs)
        for peak, row in zip(TEST_PEAKS, targets):
            row.astype("<f4").tofile(os.path.join(out_dir, f"type_{type_id}_{peak:g}.f32"))
        print(f"type {type_id}: targets written", flush=True)


if __name__ == "__main__":
    main()
