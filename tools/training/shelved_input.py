"""Gives a trained network a bass shelf in front of everything it computes.

Type H's stage shelves the bass down before it clips. Started from another
Type's network, training has to grow a slow state that every unit then reads,
and it barely does. This builds that state directly: one unit becomes a
one-pole low-pass of the input (its cell is exactly c = a*c + (1-a)*tanh(s*x),
small enough to stay linear at the highest peaks), and every other unit's
gates read the input minus `amount` times that low-pass, where they read the
input before. The output layer removes the same low-pass from the added-back
input, so the network computes what it computed before on a shelved input.
"""
import math

import torch

import large_signal_units

HIDDEN = large_signal_units.HIDDEN
INPUT_SCALE = 0.02  # the low-pass unit's input weight: tanh(0.02 * 6) is 0.5 % short of linear
OUTPUT_GATE_BIAS = 6.0


def shelve_input(model, vx, vy, cutoff, amount, sample_rate, input_scale=INPUT_SCALE):
    """Turns the least needed unit into the low-pass and rewires the others; returns its index."""
    unit = large_signal_units.least_needed_units(model, vx, vy, 1)[0]
    pole = math.exp(-2 * math.pi * cutoff / sample_rate)
    logit = math.log(pole / (1 - pole))
    w = {k: v.clone() for k, v in model.state_dict().items()}
    gates = [unit + k * HIDDEN for k in range(4)]
    others = [r for r in range(4 * HIDDEN) if r not in gates]
    w["rec.weight_hh_l0"][gates, :] = 0.0
    w["rec.weight_ih_l0"][gates, 0] = torch.tensor([0.0, 0.0, input_scale, 0.0])
    w["rec.bias_ih_l0"][gates] = torch.tensor([-logit, logit, 0.0, OUTPUT_GATE_BIAS])
    w["rec.bias_hh_l0"][gates] = 0.0
    # h = sigmoid(6) * tanh(c), and c is input_scale times the low-passed input.
    lowpass_per_h = 1.0 / (input_scale / (1 + math.exp(-OUTPUT_GATE_BIAS)))
    w["rec.weight_hh_l0"][others, unit] = -amount * lowpass_per_h * w["rec.weight_ih_l0"][others, 0]
    w["lin.weight"][0, unit] = -amount * lowpass_per_h
    model.load_state_dict(w)
    return unit
