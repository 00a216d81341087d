"""Builds a starting network for Type D that already computes its stage.

Type D's stage splits the input at 120 Hz, saturates the low part only and
puts a soft ceiling over the sum. A network trained on it from scratch drives
every unit into saturation at the hottest inputs, where it then passes no
gradient and runs past the ceiling. This wires a few units into the stage's
own structure instead, each unsaturated where it should be:

- a one-pole low-pass of the input (input weight small enough to stay linear
  at peak 6, forget and input gates biased to a and 1 - a of the filter);
- memoryless units computing tanh(drive * low) (the saturated low part),
  read from the low-pass unit through the recurrent weights;
- memoryless units computing tanh(k * (core + high)) (the ceiling), where the
  high part is the input minus the low-pass and core the units above;
- one nearly linear unit, so the output can take the added-back input away.

The memoryless units keep their input gate nearly shut (0.05), so the cell
holds 0.05 tanh(...) and the output tanh adds almost nothing to it. The output
layer is then fitted by weighted least squares to the stage on fresh training
audio. The remaining units keep PyTorch's random start and no output weight,
as free capacity for training.

Usage: /usr/bin/python3 transformer_start.py OUTPUT.json [--seed N]
"""
import argparse
import math
import os
import sys

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import reference_stages  # noqa: E402
import signals  # noqa: E402
from model_document import TypeNetwork, write_model_document  # noqa: E402
from train_type import piece_weights  # noqa: E402

HIDDEN = 40
OPEN, SHUT = 10.0, -10.0
CELL_SHARE = 0.05  # input gate of the memoryless units
LOWPASS_SCALE = 0.01  # the low-pass unit's input weight: tanh(0.06) is 0.1 % short of linear
LINEAR_SCALE = 0.01
CUTOFF, DRIVE, CEILING = 120.0, 1.8, 1.3  # the stage's split, core drive and ceiling
CORE_DRIVES = [DRIVE, 0.6 * DRIVE, 2.0 * DRIVE]
CEILING_SLOPES = [1 / CEILING, 0.5 / CEILING, 2.0 / CEILING]


def sigmoid(v):
    return 1 / (1 + math.exp(-v))


def logit(p):
    return math.log(p / (1 - p))


def build(seed):
    torch.manual_seed(seed)
    model = TypeNetwork()
    w = {k: v.clone() for k, v in model.state_dict().items()}
    wih, whh, bih, bhh = (w[k] for k in ("rec.weight_ih_l0", "rec.weight_hh_l0", "rec.bias_ih_l0", "rec.bias_hh_l0"))
    units = iter(range(HIDDEN))
    built = []

    def new_unit(gate_biases, input_weight=0.0):
        unit = next(units)
        built.append(unit)
        rows = [unit + k * HIDDEN for k in range(4)]  # PyTorch gate order i, f, g, o
        whh[rows, :] = 0.0
        wih[rows, 0] = torch.tensor([0.0, 0.0, input_weight, 0.0])
        bih[rows] = torch.tensor(gate_biases)
        bhh[rows] = 0.0
        return unit, rows[2]

    def memoryless(input_weight=0.0):
        return new_unit([logit(CELL_SHARE), SHUT, 0.0, OPEN], input_weight)

    out_gain = sigmoid(OPEN)
    pole = math.exp(-2 * math.pi * CUTOFF / signals.SAMPLE_RATE)
    lowpass, _ = new_unit([-logit(pole), logit(pole), 0.0, OPEN], LOWPASS_SCALE)
    low_per_h = 1 / (LOWPASS_SCALE * out_gain)
    # This step's low part, from the last step's: low_t = a low_(t-1) + (1 - a) x_t.
    cores = []
    for drive in CORE_DRIVES:
        unit, g_row = memoryless(drive * (1 - pole))
        whh[g_row, lowpass] = drive * pole * low_per_h
        cores.append(unit)
    core_per_h = 1 / (CELL_SHARE * out_gain * DRIVE)  # core = tanh(1.8 low) / 1.8
    for slope in CEILING_SLOPES:
        # high_t = x_t - low_t = a (x_t - low_(t-1)); core from the last step.
        _, g_row = memoryless(slope * pole)
        whh[g_row, lowpass] = -slope * pole * low_per_h
        whh[g_row, cores[0]] = slope * core_per_h
    memoryless(LINEAR_SCALE)
    free = [u for u in range(HIDDEN) if u not in built]
    whh[:, free] = 0.0  # free units start with no influence on the others
    w["lin.weight"][:] = 0.0
    w["lin.bias"][:] = 0.0
    model.load_state_dict(w)
    return model, built


def fit_output_layer(model, units, seed):
    """Least-squares output weights for `units` (the others keep none), weighted like the training loss."""
    x, piece_id = signals.training_rows(seed=seed, rows=16, length=60000, loud_share=0.5)
    y = reference_stages.target("d", x)
    weight = piece_weights(y, piece_id)
    with torch.no_grad():
        h, _ = model.rec(torch.from_numpy(x.astype(np.float32))[:, :, None])
    features = h[:, :, units].reshape(-1, len(units)).double().numpy()
    features = np.concatenate([features, np.ones((len(features), 1))], axis=1)
    root = np.sqrt(weight.ravel())[:, None]
    coef, *_ = np.linalg.lstsq(features * root, (y - x).ravel()[:, None] * root, rcond=None)
    w = model.state_dict()
    w["lin.weight"][0, units] = torch.tensor(coef[:-1, 0], dtype=torch.float32)
    w["lin.bias"][0] = float(coef[-1, 0])
    model.load_state_dict(w)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--seed", type=int, default=0)
    args = parser.parse_args()
    torch.set_num_threads(1)
    model, units = build(args.seed)
    fit_output_layer(model, units, seed=5000 + args.seed)
    write_model_document(model, args.output)
    program = signals.program(seed=77, seconds=1.5)
    for peak in [0.01, 0.05, 0.5, 3.0, 6.0]:
        vx = peak * program[None, :]
        vy = reference_stages.target("d", vx)
        with torch.no_grad():
            out, _ = model(torch.from_numpy(vx.astype(np.float32))[:, :, None])
        esr = float(np.sum((out[0, :, 0].numpy() - vy[0]) ** 2) / np.sum(vy[0] ** 2))
        print(f"peak {peak}: ESR {esr:.5f}")


if __name__ == "__main__":
    main()
