"""Draws each exported Type network's transfer curve, harmonic profile and
frequency response, with its reference stage for comparison, to
docs/types/type_<t>.png.

Usage: /usr/bin/python3 plot_types.py [models_dir [output_dir]]
"""
import os
import sys

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import torch  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import reference_stages  # noqa: E402
import signals  # noqa: E402
from model_document import read_model_document  # noqa: E402

REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
CURVE_PEAKS = [0.1, 0.5, 1.0, 3.0, 6.0]
HARMONIC_PEAKS = [0.05, 0.5, 3.0]
HARMONICS = 10
RESPONSE_PEAKS = [0.01, 0.5]
RESPONSE_FREQUENCIES = np.geomspace(30.0, 20000.0, 28)


def run_network(model, x):
    with torch.no_grad():
        y, _ = model(torch.from_numpy(np.atleast_2d(x).astype(np.float32))[:, :, None])
    return y[:, :, 0].numpy().astype(np.float64)


def harmonic_levels_db(y):
    """Harmonics 1..HARMONICS of a settled 1 kHz response, in dB relative to the first."""
    period = 96
    y = y[-100 * period:]
    spectrum = np.abs(np.fft.rfft(y)) / len(y)
    amps = np.array([spectrum[100 * h] for h in range(1, HARMONICS + 1)])
    return 20 * np.log10(np.maximum(amps / amps[0], 1e-9))


def fundamental_gains_db(type_id, model, peak):
    """Gain at each response frequency (the fundamental of a settled sine), network and reference."""
    x = np.stack([signals.sine(f, peak, 0.1) for f in RESPONSE_FREQUENCIES])
    outputs = run_network(model, x), reference_stages.target(type_id, x)
    return [np.array([20 * np.log10(reference_stages.sine_gain(row, f) / peak)
                      for row, f in zip(y, RESPONSE_FREQUENCIES)]) for y in outputs]


def plot_type(type_id, model, out_path):
    fig, (curve_ax, harm_ax, response_ax) = plt.subplots(1, 3, figsize=(16, 4.2))
    colours = plt.cm.viridis(np.linspace(0, 0.9, len(CURVE_PEAKS)))

    x = np.stack([peak * signals.sine(100.0, 1.0, 0.1) for peak in CURVE_PEAKS])
    net, ref = run_network(model, x), reference_stages.target(type_id, x)
    last_period = slice(-960, None)
    for i, peak in enumerate(CURVE_PEAKS):
        curve_ax.plot(x[i, last_period], net[i, last_period], color=colours[i], label=f"peak {peak:g}")
        curve_ax.plot(x[i, last_period], ref[i, last_period], color=colours[i], linestyle=":", linewidth=1)
    curve_ax.set_title("Transfer curve, 100 Hz sine (dotted: reference)", fontsize=10)
    curve_ax.set_xlabel("input")
    curve_ax.set_ylabel("output")
    curve_ax.grid(alpha=0.3)
    curve_ax.legend(fontsize=8)

    x = np.stack([signals.sine(1000.0, peak, 0.5) for peak in HARMONIC_PEAKS])
    net, ref = run_network(model, x), reference_stages.target(type_id, x)
    orders = np.arange(2, HARMONICS + 1)
    width = 0.8 / len(HARMONIC_PEAKS)
    for i, peak in enumerate(HARMONIC_PEAKS):
        offset = (i - (len(HARMONIC_PEAKS) - 1) / 2) * width
        harm_ax.bar(orders + offset, harmonic_levels_db(net[i])[1:] + 120, width, bottom=-120,
                    label=f"peak {peak:g}", color=plt.cm.plasma(0.2 + 0.3 * i))
        harm_ax.plot(orders + offset, harmonic_levels_db(ref[i])[1:], "k_", markersize=8)
    harm_ax.set_ylim(-120, 0)
    harm_ax.set_title("Harmonics of 1 kHz, dB re fundamental (—: reference)", fontsize=10)
    harm_ax.set_xlabel("harmonic")
    harm_ax.set_xticks(orders)
    harm_ax.grid(alpha=0.3, axis="y")
    harm_ax.legend(fontsize=8)

    for i, peak in enumerate(RESPONSE_PEAKS):
        net_db, ref_db = fundamental_gains_db(type_id, model, peak)
        colour = plt.cm.plasma(0.2 + 0.5 * i)
        response_ax.semilogx(RESPONSE_FREQUENCIES, net_db, color=colour, label=f"peak {peak:g}")
        response_ax.semilogx(RESPONSE_FREQUENCIES, ref_db, color=colour, linestyle=":", linewidth=1)
    response_ax.set_title("Gain of a sine's fundamental (dotted: reference)", fontsize=10)
    response_ax.set_xlabel("frequency (Hz)")
    response_ax.set_ylabel("dB")
    response_ax.grid(alpha=0.3, which="both")
    response_ax.legend(fontsize=8)

    fig.suptitle(f"Type {type_id.upper()}: {reference_stages.DESCRIPTIONS[type_id]}")
    fig.tight_layout()
    fig.savefig(out_path, dpi=90)
    plt.close(fig)


def main():
    torch.set_num_threads(1)
    models_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "resources", "models")
    out_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(REPO, "docs", "types")
    os.makedirs(out_dir, exist_ok=True)
    for type_id in "abcdefgh":
        path = os.path.join(models_dir, f"type_{type_id}.json")
        if not os.path.exists(path):
            print(f"type {type_id}: no model document, skipped")
            continue
        plot_type(type_id, read_model_document(path), os.path.join(out_dir, f"type_{type_id}.png"))
        print(f"type {type_id}: plotted")


if __name__ == "__main__":
    main()
