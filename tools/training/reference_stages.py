"""Reference models of the eight analog stages the Type networks learn.

Each stage runs oversampled (the nonlinearity at 4x or 8x the audio rate,
then decimated), so the targets carry no aliasing of their own. Stages work
on 2-D arrays (rows x samples): rows are independent sequences and the
sample-by-sample recursions are vectorised across rows.

The output gain of every stage is calibrated so that its small-signal gain
(a 1 kHz sine at 0.001 peak) is the negative of the plug-in's make-up
compensation for that Type, which brings the Type back to unity.
"""
import numpy as np
from scipy import signal as sps

from signals import SAMPLE_RATE, sine

# Plug-in make-up compensation per Type (dB); small-signal gain must be its negative.
COMPENSATION_DB = {
    "a": 0.972616, "b": -9.06994, "c": -5.01564, "d": -5.54972,
    "e": -3.60681, "f": -0.87384, "g": -0.787531, "h": -5.5622,
}


# ---- building blocks (fs = the oversampled rate) ----

def one_pole_lowpass(x, cutoff, fs):
    a = np.exp(-2 * np.pi * cutoff / fs)
    return sps.lfilter([1 - a], [1, -a], x, axis=-1)


def one_pole_highpass(x, cutoff, fs):
    return x - one_pole_lowpass(x, cutoff, fs)


def asymmetric_tanh(z, negative_ceiling):
    """tanh above zero, a lower, harder ceiling below (slope 1 at 0 on both sides)."""
    return np.where(z > 0, np.tanh(z), negative_ceiling * np.tanh(z / negative_ceiling))


# ---- the eight characters ----

def triode(u, fs):
    """A: gentle asymmetric triode, mostly second harmonic."""
    bias = 0.3
    y = np.tanh(1.6 * u + bias) - np.tanh(bias)
    return one_pole_lowpass(y, 14000.0, fs)


def fuzz(u, fs):
    """B: hot transistor fuzz, hard asymmetric knee, darkened top."""
    v = 12.0 * u + 0.15
    knee = 2.5
    clipped = v / (1.0 + np.abs(v) ** knee) ** (1.0 / knee)
    offset = 0.15 / (1.0 + 0.15 ** knee) ** (1.0 / knee)
    y = asymmetric_tanh(1.2 * (clipped - offset), 0.7)
    return one_pole_lowpass(one_pole_lowpass(y, 7000.0, fs), 12000.0, fs)


def tape(u, fs):
    """C: tape; soft saturation with hysteresis (output fed back into the
    magnetisation), then head loss on the top end."""
    drive, memory = 0.8, 0.5
    y = np.zeros_like(u)
    previous = np.zeros(u.shape[0])
    for n in range(u.shape[1]):
        previous = np.tanh(drive * u[:, n] + memory * previous)
        y[:, n] = previous
    return one_pole_lowpass(y, 11000.0, fs)


def transformer(u, fs):
    """D: transformer; the core saturates on low frequencies only."""
    low = one_pole_lowpass(u, 120.0, fs)
    high = u - low
    core = np.tanh(1.8 * low) / 1.8
    return 1.3 * np.tanh((core + high) / 1.3)


def diode_clipper(u, fs):
    """E: RC low-pass feeding a pair of diodes (backward Euler, Newton)."""
    cutoff, leak, thermal = 4500.0, 0.01, 0.1
    a = 2 * np.pi * cutoff / fs
    x = 3.0 * u
    y = np.zeros_like(x)
    v = np.zeros(x.shape[0])
    for n in range(x.shape[1]):
        previous, drive = v, x[:, n]
        for _ in range(4):
            s = np.sinh(v / thermal)
            f = v - previous - a * (drive - v) + a * leak * s
            df = 1.0 + a + a * leak / thermal * np.cosh(v / thermal)
            v = np.clip(v - f / df, -1.5, 1.5)
        y[:, n] = v
    return y


def console(u, fs):
    """F: console bus; symmetric, so subtle odd harmonics only."""
    y = np.tanh(0.45 * u) / 0.45
    return one_pole_lowpass(y, 30000.0, fs)


def germanium(u, fs):
    """G: germanium; asymmetric, with a bias that sags with the signal level."""
    envelope = one_pole_lowpass(np.abs(u), 150.0, fs)
    bias = 0.35 - 0.25 * np.tanh(2.0 * envelope)
    y = asymmetric_tanh(4.0 * u + bias, 0.6) - asymmetric_tanh(bias, 0.6)
    return one_pole_lowpass(y, 16000.0, fs)


def opamp_overdrive(u, fs):
    """H: op-amp overdrive; a bass shelf (the lows 6 dB down below about
    250 Hz) before a symmetric clipper, the tone control rolling off the top
    after it: a mid hump. The shelf is gentle and the clipper rounded enough
    that the network can place the clipped edges at the hottest inputs."""
    tight = u - 0.5 * one_pole_lowpass(u, 250.0, fs)
    clipped = 0.6 * np.tanh(3.0 * tight / 0.6)
    return one_pole_lowpass(clipped, 4500.0, fs)


STAGES = {
    "a": (triode, 8), "b": (fuzz, 8), "c": (tape, 4), "d": (transformer, 8),
    "e": (diode_clipper, 4), "f": (console, 8), "g": (germanium, 8), "h": (opamp_overdrive, 8),
}

DESCRIPTIONS = {
    "a": "gentle asymmetric triode", "b": "hot transistor fuzz", "c": "tape",
    "d": "transformer", "e": "diode clipper with RC filter", "f": "console bus",
    "g": "germanium", "h": "op-amp overdrive with mid hump",
}


def run_stage(type_id, x, output_gain=1.0):
    stage, factor = STAGES[type_id]
    x = np.atleast_2d(x)
    up = sps.resample_poly(x, factor, 1, axis=-1)
    y = stage(up, SAMPLE_RATE * factor)
    return output_gain * sps.resample_poly(y, 1, factor, axis=-1)


def sine_gain(y, freq):
    """Amplitude of the freq component of the second half of y (least squares)."""
    y = np.asarray(y).ravel()
    n = len(y)
    t = np.arange(n // 2, n) / SAMPLE_RATE
    basis = np.stack([np.sin(2 * np.pi * freq * t), np.cos(2 * np.pi * freq * t), np.ones_like(t)], axis=1)
    coef, *_ = np.linalg.lstsq(basis, y[n // 2:], rcond=None)
    return float(np.hypot(coef[0], coef[1]))


def small_signal_gain_db(process):
    x = sine(1000.0, 0.001, 0.1)
    return 20 * np.log10(sine_gain(process(x), 1000.0) / 0.001)


def calibrated_output_gain(type_id):
    measured = small_signal_gain_db(lambda x: run_stage(type_id, x))
    return 10 ** ((-COMPENSATION_DB[type_id] - measured) / 20)


def target(type_id, x):
    return run_stage(type_id, x, calibrated_output_gain(type_id))
