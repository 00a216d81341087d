#!/usr/bin/python3
"""Writes the LSTM test fixtures in tests/data/ (run with Debian's /usr/bin/python3).

Two random networks in the model-document format (LSTM of 40 units + dense to
one output), each with an input signal and PyTorch's expected output, so that
the C++ network can be checked against an independent computation:

  lstm_1in_model.json        one-input network
  lstm_1in_input.f32         input samples (raw little-endian float32)
  lstm_1in_expected.f32      linear(lstm(x)) + x, computed in double precision
  lstm_2in_model.json        two-input network ({sample, conditioning})
  lstm_2in_input.f32
  lstm_2in_blocks.json       block sizes and per-block conditioning values
  lstm_2in_conditioning.f32  the conditioning fed to every sample (ramped per block)
  lstm_2in_expected.f32

Fixed seeds and a hand-rolled JSON writer: re-running gives the same bytes.
"""

import json
import pathlib

import numpy as np
import torch

HIDDEN_SIZE = 40
GATE_SIZE = 4 * HIDDEN_SIZE
NUM_SAMPLES = 4096

# Default init keeps every gate near its linear region; scaling it up makes
# the gates saturate on the loud parts of the input. Much larger scales (and
# some seeds) make the networks chaotic enough that float32 drifts from the
# double reference by more than the test tolerance of 1e-5.
LSTM_WEIGHT_SCALE = 4.0
DENSE_WEIGHT_SCALE = 2.0

# Four decimals keep the documents small; the C++ side and the reference
# both use the float32 nearest to each written decimal.
WEIGHT_DECIMALS = 4

DATA_DIR = pathlib.Path(__file__).resolve().parent.parent / "tests" / "data"


def as_float32(values):
    return np.asarray(values, dtype=np.float64).astype(np.float32)


def make_network(input_size, seed):
    """Random weights, rounded to the decimals written into the document."""
    torch.manual_seed(seed)
    rec = torch.nn.LSTM(input_size, HIDDEN_SIZE)
    lin = torch.nn.Linear(HIDDEN_SIZE, 1)

    def rounded(tensor, scale):
        return np.round(tensor.detach().double().numpy() * scale, WEIGHT_DECIMALS)

    return {
        "rec.weight_ih_l0": rounded(rec.weight_ih_l0, LSTM_WEIGHT_SCALE),
        "rec.weight_hh_l0": rounded(rec.weight_hh_l0, LSTM_WEIGHT_SCALE),
        "rec.bias_ih_l0": rounded(rec.bias_ih_l0, LSTM_WEIGHT_SCALE),
        "rec.bias_hh_l0": rounded(rec.bias_hh_l0, LSTM_WEIGHT_SCALE),
        "lin.weight": rounded(lin.weight, DENSE_WEIGHT_SCALE),
        "lin.bias": rounded(lin.bias, DENSE_WEIGHT_SCALE),
    }


def json_number(value):
    text = repr(float(value))
    return "0" if text in ("0.0", "-0.0") else text


def json_array(values):
    values = np.asarray(values)
    if values.ndim == 1:
        return "[" + ",".join(json_number(v) for v in values) + "]"
    return "[" + ",".join(json_array(row) for row in values) + "]"


def model_document(input_size, weights):
    model_data = {
        "model": "SimpleRNN",
        "input_size": input_size,
        "skip": 1,
        "output_size": 1,
        "unit_type": "LSTM",
        "num_layers": 1,
        "hidden_size": HIDDEN_SIZE,
        "bias_fl": True,
    }
    state_dict = ",".join(f'"{key}":{json_array(values)}' for key, values in weights.items())
    return '{"model_data":' + json.dumps(model_data, separators=(",", ":")) + ',"state_dict":{' + state_dict + "}}\n"


def reference_output(weights, inputs):
    """PyTorch in double precision from the float32 weights; inputs is (samples, input_size)."""
    input_size = inputs.shape[1]
    rec = torch.nn.LSTM(input_size, HIDDEN_SIZE).double()
    lin = torch.nn.Linear(HIDDEN_SIZE, 1).double()

    def load(parameter, key):
        parameter.data = torch.from_numpy(as_float32(weights[key]).astype(np.float64))

    load(rec.weight_ih_l0, "rec.weight_ih_l0")
    load(rec.weight_hh_l0, "rec.weight_hh_l0")
    load(rec.bias_ih_l0, "rec.bias_ih_l0")
    load(rec.bias_hh_l0, "rec.bias_hh_l0")
    load(lin.weight, "lin.weight")
    load(lin.bias, "lin.bias")

    x = torch.from_numpy(inputs.astype(np.float64)).unsqueeze(1)  # (time, batch 1, input)
    with torch.no_grad():
        hidden, _ = rec(x)
        y = lin(hidden).squeeze(1).squeeze(1).numpy()

    previous_hidden = torch.cat([torch.zeros(1, HIDDEN_SIZE, dtype=torch.float64), hidden.squeeze(1)[:-1]])
    gates = (x.squeeze(1) @ rec.weight_ih_l0.data.T + previous_hidden @ rec.weight_hh_l0.data.T
             + rec.bias_ih_l0.data + rec.bias_hh_l0.data)
    return y + inputs[:, 0].astype(np.float64), gates.abs().max().item()


def test_signal(seed):
    """Silence, a sine, noise, a loud burst, silence again and a louder sine."""
    rng = np.random.RandomState(seed)
    t = np.arange(NUM_SAMPLES)
    x = np.zeros(NUM_SAMPLES)
    x[512:1536] = 0.5 * np.sin(2 * np.pi * 441.0 / 48000.0 * t[512:1536])
    x[1536:2560] = rng.uniform(-1.0, 1.0, 1024)
    x[2560:3072] = 5.0 * np.sign(rng.uniform(-1.0, 1.0, 512)) * rng.uniform(0.6, 1.0, 512)
    x[3584:] = 1.5 * np.sin(2 * np.pi * 3000.0 / 48000.0 * t[3584:])
    return as_float32(x)


def conditioning_blocks(seed):
    """Varied block sizes and values: ramps, repeated values (no ramp), a 1-sample
    block and a 0-sample block whose value the next block then repeats."""
    rng = np.random.RandomState(seed)
    sizes, values = [], []
    total = 0
    while total < NUM_SAMPLES:
        if len(sizes) == 5:
            sizes += [0, 150]
            value = round(rng.uniform(0.0, 1.0), 3)
            values += [value, value]
        elif len(sizes) == 9:
            sizes.append(1)
            values.append(round(rng.uniform(0.0, 1.0), 3))
        else:
            sizes.append(int(min(rng.randint(2, 400), NUM_SAMPLES - total)))
            repeat = values and rng.uniform() < 0.25
            values.append(values[-1] if repeat else round(rng.uniform(0.0, 1.0), 3))
        total = sum(sizes)
    assert total == NUM_SAMPLES
    return sizes, values


def ramped_conditioning(sizes, values):
    """The value fed to each sample, in float32 exactly as the network object ramps it."""
    fed = []
    last = np.float32(0.0)
    for n, value in zip(sizes, values):
        c = np.float32(value)
        if n > 0:
            if c != last:
                step = np.float32(c - last) / np.float32(n)
                fed += [np.float32(np.float32(i + 1) * step) + last for i in range(n)]
            else:
                fed += [c] * n
        last = c
    return as_float32(fed)


def write_raw(name, values):
    as_float32(values).astype("<f4").tofile(DATA_DIR / name)


def write_network(prefix, input_size, seed, inputs):
    weights = make_network(input_size, seed)
    (DATA_DIR / f"{prefix}_model.json").write_text(model_document(input_size, weights))
    expected, largest_gate_input = reference_output(weights, inputs)
    write_raw(f"{prefix}_input.f32", inputs[:, 0])
    write_raw(f"{prefix}_expected.f32", expected)
    print(f"{prefix}: output range {expected.min():.3f}..{expected.max():.3f}, "
          f"largest gate pre-activation {largest_gate_input:.2f}")


def main():
    DATA_DIR.mkdir(parents=True, exist_ok=True)

    audio = test_signal(seed=11)
    write_network("lstm_1in", 1, seed=1, inputs=audio[:, None])

    audio = test_signal(seed=12)
    sizes, values = conditioning_blocks(seed=22)
    conditioning = ramped_conditioning(sizes, values)
    write_network("lstm_2in", 2, seed=5, inputs=np.stack([audio, conditioning], axis=1))
    write_raw("lstm_2in_conditioning.f32", conditioning)
    blocks = {"block_sizes": sizes, "block_values": values}
    (DATA_DIR / "lstm_2in_blocks.json").write_text(json.dumps(blocks) + "\n")


if __name__ == "__main__":
    main()
