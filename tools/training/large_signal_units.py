"""Frees a few units of a trained Type network for the hottest inputs.

A network trained mostly on moderate levels drives every unit's gates into
saturation at peaks of 3 to 6: there its output is the input plus a constant,
and the gradients that could teach it the stage's ceiling vanish. This swaps
the units the network needs least for memoryless units with small input
weights (spread over a decade), which stay unsaturated up to the highest peak.
Each new unit starts with no output weight and no recurrent influence, so the
network's output changes only by what the removed units contributed.
"""
import numpy as np
import torch

HIDDEN = 40
OPEN, SHUT = 6.0, -6.0  # gate biases: sigmoid(6) = 0.998, sigmoid(-6) = 0.002


def _install(weights, unit, input_weight):
    """Unit `unit` becomes h = tanh(tanh(input_weight * x)) (PyTorch gate order i, f, g, o)."""
    gates = [unit + k * HIDDEN for k in range(4)]
    weights["rec.weight_hh_l0"][gates, :] = 0.0
    weights["rec.weight_hh_l0"][:, unit] = 0.0
    weights["rec.weight_ih_l0"][gates, 0] = torch.tensor([0.0, 0.0, input_weight, 0.0])
    weights["rec.bias_ih_l0"][gates] = torch.tensor([OPEN, SHUT, 0.0, OPEN])
    weights["rec.bias_hh_l0"][gates] = 0.0
    weights["lin.weight"][0, unit] = 0.0


def _score(model, excerpt, target):
    with torch.no_grad():
        out, _ = model(excerpt)
    error = ((out[:, :, 0] - target) ** 2).sum(dim=1) / (target ** 2).sum(dim=1)
    return float(error.max())


def least_needed_units(model, vx, vy, count, excerpt_samples=48000):
    """The `count` units whose replacement by a silent one hurts validation least."""
    excerpt = torch.from_numpy(vx[:, :excerpt_samples])[:, :, None]
    target = torch.from_numpy(vy[:, :excerpt_samples])
    original = {k: v.clone() for k, v in model.state_dict().items()}
    costs = []
    for unit in range(HIDDEN):
        trial = {k: v.clone() for k, v in original.items()}
        _install(trial, unit, 0.1)
        model.load_state_dict(trial)
        costs.append(_score(model, excerpt, target))
    model.load_state_dict(original)
    return [int(u) for u in np.argsort(costs)[:count]]


def free_units(model, vx, vy, count):
    """Replaces the `count` least needed units with large-signal ones; returns their indices."""
    if count <= 0:
        return []
    chosen = least_needed_units(model, vx, vy, count)
    weights = {k: v.clone() for k, v in model.state_dict().items()}
    for unit, input_weight in zip(chosen, np.geomspace(0.05, 0.5, count)):
        _install(weights, unit, float(input_weight))
    model.load_state_dict(weights)
    return chosen
