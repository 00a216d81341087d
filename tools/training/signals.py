"""Excitation audio for training and testing the Type networks.

Every signal is a 2-D array (rows x samples) at 96 kHz; rows are independent
sequences that start from silence, so a network (or a reference stage) can
run them from its rest state.
"""
import numpy as np
from scipy import signal as sps

SAMPLE_RATE = 96000
# Peaks the chain can feed a network: drive 0.05..1.5 times up to +12 dB trim.
LOWEST_PEAK = 0.003
HIGHEST_PEAK = 6.0


def _fade(x, n=48):
    n = min(n, len(x) // 2)
    ramp = 0.5 - 0.5 * np.cos(np.linspace(0.0, np.pi, n))
    x[:n] *= ramp
    x[len(x) - n:] *= ramp[::-1]
    return x


def sine_sweep(rng, n):
    f0 = rng.uniform(20.0, 200.0)
    f1 = rng.uniform(4000.0, 20000.0)
    t = np.arange(n) / SAMPLE_RATE
    duration = n / SAMPLE_RATE
    k = np.log(f1 / f0)
    phase = 2 * np.pi * f0 * duration / k * (np.exp(t / duration * k) - 1.0)
    if rng.random() < 0.5:
        phase = phase[::-1] * -1.0
    return np.sin(phase)


def multitone(rng, n):
    t = np.arange(n) / SAMPLE_RATE
    x = np.zeros(n)
    for _ in range(rng.integers(1, 6)):
        f = np.exp(rng.uniform(np.log(30.0), np.log(9000.0)))
        x += rng.uniform(0.2, 1.0) * np.sin(2 * np.pi * f * t + rng.uniform(0, 2 * np.pi))
    return x


def band_noise(rng, n):
    lo = np.exp(rng.uniform(np.log(20.0), np.log(2000.0)))
    hi = min(lo * np.exp(rng.uniform(1.0, 6.0)), 20000.0)
    sos = sps.butter(4, [lo, hi], btype="bandpass", fs=SAMPLE_RATE, output="sos")
    return sps.sosfilt(sos, rng.standard_normal(n))


def plucked_string(rng, n):
    f0 = np.exp(rng.uniform(np.log(70.0), np.log(900.0)))
    t = np.arange(n) / SAMPLE_RATE
    x = np.zeros(n)
    decay = rng.uniform(1.5, 8.0)
    for h in range(1, 16):
        if f0 * h > 20000.0:
            break
        x += (rng.uniform(0.3, 1.0) / h) * np.exp(-decay * h ** 0.7 * t) * np.sin(2 * np.pi * f0 * h * t)
    return x


def drum_hit(rng, n):
    t = np.arange(n) / SAMPLE_RATE
    f_start = rng.uniform(100.0, 300.0)
    f_end = rng.uniform(40.0, 90.0)
    freq = f_end + (f_start - f_end) * np.exp(-t * rng.uniform(20.0, 60.0))
    body = np.sin(2 * np.pi * np.cumsum(freq) / SAMPLE_RATE) * np.exp(-t * rng.uniform(8.0, 30.0))
    sos = sps.butter(2, [2000.0, 12000.0], btype="bandpass", fs=SAMPLE_RATE, output="sos")
    snap = sps.sosfilt(sos, rng.standard_normal(n)) * np.exp(-t * rng.uniform(30.0, 90.0))
    return body + rng.uniform(0.0, 2.0) * snap


SOURCES = [sine_sweep, multitone, band_noise, plucked_string, drum_hit]


def _piece(rng, source):
    n = int(rng.uniform(0.05, 0.3) * SAMPLE_RATE)
    x = _fade(source(rng, n))
    return x / np.max(np.abs(x))


def training_rows(seed, rows, length, loud_share=0.35):
    """Rows of concatenated pieces, each at its own random peak level.

    A share of the pieces (loud_share) is drawn from the loud end only.

    Also returns, per sample, the index of the piece it belongs to, so the
    loss can weight every piece by its own level. A gap belongs to the piece
    before it: what a network leaves ringing after a loud piece is judged
    against that piece's level, not as an error in silence. Only the silence
    at the start of a row, before any piece, has no piece (-1).
    """
    rng = np.random.default_rng(seed)
    audio = np.zeros((rows, length))
    piece_id = -np.ones((rows, length), dtype=np.int64)
    next_id = 0
    for r in range(rows):
        pos = int(0.01 * SAMPLE_RATE)
        first_id = next_id
        while pos < length:
            if rng.random() < 0.15:
                gap_end = min(pos + int(rng.uniform(0.01, 0.1) * SAMPLE_RATE), length)
                if next_id > first_id:
                    piece_id[r, pos:gap_end] = next_id - 1
                pos = gap_end
                continue
            x = _piece(rng, SOURCES[rng.integers(len(SOURCES))])
            # Log-uniform over the whole range, plus extra loud pieces: the
            # residual add makes the hottest inputs the hardest to cancel.
            low = 0.8 if rng.random() < loud_share else LOWEST_PEAK
            peak = np.exp(rng.uniform(np.log(low), np.log(HIGHEST_PEAK * 1.1)))
            end = min(pos + len(x), length)
            audio[r, pos:end] = peak * x[: end - pos]
            piece_id[r, pos:end] = next_id
            next_id += 1
            pos = end
    return audio, piece_id


def program(seed, seconds=1.5):
    """A fixed musical-ish test program normalised to peak 1 (one row)."""
    rng = np.random.default_rng(seed)
    parts = [np.zeros(int(0.02 * SAMPLE_RATE))]
    while sum(len(p) for p in parts) < seconds * SAMPLE_RATE:
        for source in SOURCES:
            parts.append(_piece(rng, source))
            parts.append(np.zeros(int(rng.uniform(0.0, 0.03) * SAMPLE_RATE)))
    x = np.concatenate(parts)[: int(seconds * SAMPLE_RATE)]
    return x / np.max(np.abs(x))


def sine(freq, peak, seconds):
    t = np.arange(int(seconds * SAMPLE_RATE)) / SAMPLE_RATE
    return peak * np.sin(2 * np.pi * freq * t)
