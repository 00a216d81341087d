"""Makes a trial run's checkpoint the Type's committed one, so the main run
(train_all.sh, train_type.py without --trial) continues from it.

Usage: /usr/bin/python3 promote_trial.py --type h --trial shelfB10 [--lr 1e-3 --segment 2048 --loud-share 0.35]

Checkpoints written before they remembered their settings get the ones given
here (else the defaults).
"""
import argparse
import os
import sys

import torch

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from train_type import RUN_DEFAULTS, save_atomically  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--type", required=True, choices=list("abcdefgh"))
    parser.add_argument("--trial", required=True)
    parser.add_argument("--lr", type=float)
    parser.add_argument("--segment", type=int)
    parser.add_argument("--loud-share", type=float)
    args = parser.parse_args()

    source = os.path.join(HERE, "work", f"type_{args.type}_{args.trial}", "checkpoint.pt")
    saved = torch.load(source)
    settings = dict(RUN_DEFAULTS)
    settings.update(saved["state"].get("settings", {}))
    settings.update({k: getattr(args, k) for k in RUN_DEFAULTS if getattr(args, k) is not None})
    saved["state"]["settings"] = settings
    target = os.path.join(HERE, "checkpoints", f"type_{args.type}.pt")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    save_atomically(saved, target)
    state = saved["state"]
    print(f"{target}: epoch {state['epoch']}, {state['trained_seconds'] / 60:.1f} min trained, "
          f"best max validation ESR {state['best_score']:.5f}, {settings}")


if __name__ == "__main__":
    main()
