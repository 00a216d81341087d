"""The Type network and its model document (the JSON format the plug-in loads)."""
import json
import os

import torch


class TypeNetwork(torch.nn.Module):
    """LSTM of 40 units and a dense layer to one output, with the input added back."""

    def __init__(self):
        super().__init__()
        self.rec = torch.nn.LSTM(1, 40, batch_first=True)
        self.lin = torch.nn.Linear(40, 1)

    def forward(self, x, hidden=None):
        h, hidden = self.rec(x, hidden)
        return self.lin(h) + x, hidden


MODEL_DATA = {"model": "SimpleRNN", "input_size": 1, "skip": 1, "output_size": 1,
              "unit_type": "LSTM", "num_layers": 1, "hidden_size": 40, "bias_fl": True}
STATE_KEYS = ["rec.weight_ih_l0", "rec.weight_hh_l0", "rec.bias_ih_l0", "rec.bias_hh_l0",
              "lin.weight", "lin.bias"]


def write_model_document(model, path):
    weights = model.state_dict()
    document = {"model_data": MODEL_DATA,
                "state_dict": {k: weights[k].detach().double().tolist() for k in STATE_KEYS}}
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w") as f:
        json.dump(document, f)
    os.replace(path + ".tmp", path)


def read_model_document(path):
    with open(path) as f:
        document = json.load(f)
    model = TypeNetwork()
    model.load_state_dict({k: torch.tensor(v, dtype=torch.float32) for k, v in document["state_dict"].items()})
    return model
