"""Trains one Type network (LSTM 40 + dense, input added back) on its reference stage.

Usage: /usr/bin/python3 train_type.py --type a --budget-minutes 80 [--deadline 15:28]

Resumes from tools/training/checkpoints/type_<t>.pt when present (a small
committed file: weights, optimiser state and the best model so far, so a fresh
clone can continue) and keeps the model with the lowest validation ESR in
work/type_<t>/best.json; it never overwrites a shipped document.
Trial runs (--trial) keep everything, checkpoint included, in their git-ignored
work folder.
"""
import argparse
import datetime
import json
import math
import os
import signal
import sys
import time

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import large_signal_units  # noqa: E402
import reference_stages  # noqa: E402
import shelved_input  # noqa: E402
import signals  # noqa: E402
from model_document import TypeNetwork, read_model_document, write_model_document  # noqa: E402

TRAIN_ROWS, TRAIN_LENGTH = 64, 60000
SEGMENT = 1024
VALIDATION_PEAKS = [0.01, 0.05, 0.5, 3.0, 6.0]
ENERGY_FLOOR = 1e-6  # mean square below which a piece counts as silence
CHECKPOINT_SECONDS = 180
# Settings a checkpoint remembers, so a resumed run goes on as it was started
# unless the command line says otherwise.
RUN_DEFAULTS = {"lr": 4e-3, "segment": SEGMENT, "loud_share": 0.35}


def log(path, text):
    line = f"{datetime.datetime.utcnow():%H:%M:%S} {text}"
    print(line, flush=True)
    with open(path, "a") as f:
        f.write(line + "\n")


def piece_weights(target, piece_id):
    """1 / mean square of each piece's target, so every piece counts as its own ESR."""
    weights = np.full(target.shape, 1.0 / ENERGY_FLOOR)
    ids = piece_id.ravel()
    energy = np.bincount(ids[ids >= 0], weights=(target.ravel()[ids >= 0]) ** 2)
    counts = np.bincount(ids[ids >= 0])
    mean_square = np.maximum(energy / np.maximum(counts, 1), ENERGY_FLOOR)
    flat = weights.ravel()
    flat[ids >= 0] = 1.0 / mean_square[ids[ids >= 0]]
    return flat.reshape(target.shape)


def make_data(type_id, path, loud_share):
    if os.path.exists(path):
        d = np.load(path)
        return {k: d[k] for k in d.files}
    x, piece_id = signals.training_rows(seed=1000 + ord(type_id), rows=TRAIN_ROWS, length=TRAIN_LENGTH,
                                          loud_share=loud_share)
    y = reference_stages.target(type_id, x)
    program = signals.program(seed=77, seconds=1.5)
    vx = np.stack([peak * program for peak in VALIDATION_PEAKS])
    vy = reference_stages.target(type_id, vx)
    data = {
        "x": x.astype(np.float32), "y": y.astype(np.float32),
        "w": piece_weights(y, piece_id).astype(np.float32),
        "vx": vx.astype(np.float32), "vy": vy.astype(np.float32),
    }
    np.savez(path, **data)
    return data


def validation_esr(model, vx, vy):
    with torch.no_grad():
        out, _ = model(torch.from_numpy(vx)[:, :, None])
        out = out[:, :, 0].numpy()
    return [float(np.sum((o - t) ** 2) / np.sum(t ** 2)) for o, t in zip(out, vy)]


def levels_text(levels):
    return " ".join(f"{v:.4f}" for v in levels)


def save_atomically(obj, path):
    torch.save(obj, path + ".tmp")
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--type", required=True, choices=list("abcdefgh"))
    parser.add_argument("--budget-minutes", type=float, default=80.0,
                        help="total training time, summed over resumed runs")
    parser.add_argument("--deadline", help="UTC HH:MM at which to stop whatever the budget (a time of day more than 12 hours "
                             "past means tomorrow's)")
    parser.add_argument("--lr", type=float, help=f"peak learning rate (default {RUN_DEFAULTS['lr']})")
    parser.add_argument("--seed", type=int, default=0, help="added to the Type's own seed")
    parser.add_argument("--segment", type=int,
                        help="truncated-backprop window in samples; longer windows carry low-frequency "
                             f"state further (default {RUN_DEFAULTS['segment']})")
    parser.add_argument("--loud-share", type=float,
                        help="share of training pieces drawn from peaks 0.8 and up only; the hottest "
                             f"inputs are the hardest to learn (default {RUN_DEFAULTS['loud_share']})")
    parser.add_argument("--resume-from", help="checkpoint to continue from when the run has none of its "
                                              "own yet (e.g. a committed one, in a trial)")
    parser.add_argument("--init-from", help="model document whose weights start a fresh run "
                                            "(a Type of similar shape trains much faster from it)")
    parser.add_argument("--free-units", type=int, default=0,
                        help="with --init-from: replace this many of the least needed units with "
                             "fresh ones that stay unsaturated at the highest peaks")
    parser.add_argument("--shelve-input", metavar="CUTOFF:AMOUNT[:SCALE]",
                        help="with --init-from: feed every unit the input minus AMOUNT times its one-pole "
                             "low-pass at CUTOFF Hz (a bass shelf the stage applies before it clips); SCALE is "
                             "the low-pass unit's input weight")
    parser.add_argument("--trial", help="name of an extra run beside the main one; it keeps its "
                                        "best model in its work folder and exports nothing")
    args = parser.parse_args()

    torch.set_num_threads(1)
    torch.manual_seed(1234 + ord(args.type) + args.seed)
    work = os.path.join(HERE, "work", f"type_{args.type}" + (f"_{args.trial}" if args.trial else ""))
    os.makedirs(work, exist_ok=True)
    log_path = os.path.join(work, "train.log")
    checkpoint_path = (os.path.join(work, "checkpoint.pt") if args.trial
                       else os.path.join(HERE, "checkpoints", f"type_{args.type}.pt"))
    os.makedirs(os.path.dirname(checkpoint_path), exist_ok=True)

    deadline = None
    if args.deadline:
        hh, mm = map(int, args.deadline.split(":"))
        now = datetime.datetime.now(datetime.timezone.utc)
        deadline = now.replace(hour=hh, minute=mm, second=0, microsecond=0)
        if now - deadline > datetime.timedelta(hours=12):
            deadline += datetime.timedelta(days=1)  # a time after midnight, given before it
        deadline = deadline.timestamp()
    resume_path = checkpoint_path if os.path.exists(checkpoint_path) else args.resume_from
    saved = torch.load(resume_path) if resume_path else None
    settings = dict(RUN_DEFAULTS)
    if saved is not None:
        settings.update(saved["state"].get("settings", {}))
    settings.update({k: getattr(args, k) for k in RUN_DEFAULTS if getattr(args, k) is not None})
    log(log_path, f"type {args.type}: generating data")
    data = make_data(args.type, os.path.join(work, "data.npz"), settings["loud_share"])
    x = torch.from_numpy(data["x"])[:, :, None]
    y = torch.from_numpy(data["y"])[:, :, None]
    w = torch.from_numpy(data["w"])[:, :, None]

    model = TypeNetwork()
    optimiser = torch.optim.Adam(model.parameters(), lr=settings["lr"])
    state = {"epoch": 0, "trained_seconds": 0.0, "best_score": math.inf, "best_model": None, "best_levels": None}
    if saved is not None:
        model.load_state_dict(saved["model"])
        optimiser.load_state_dict(saved["optimiser"])
        state = saved["state"]
        log(log_path, f"resumed from {resume_path} at epoch {state['epoch']}, best max ESR {state['best_score']:.5f}, {settings}")
    elif args.init_from:
        model.load_state_dict(read_model_document(args.init_from).state_dict())
        log(log_path, f"started from the weights of {args.init_from}")
        if args.shelve_input:
            cutoff, amount, *scale = map(float, args.shelve_input.split(":"))
            unit = shelved_input.shelve_input(model, data["vx"], data["vy"], cutoff, amount, signals.SAMPLE_RATE,
                                              *scale)
            log(log_path, f"unit {unit} low-passes the input; the others read it shelved: "
                          f"val ESR {levels_text(validation_esr(model, data['vx'], data['vy']))}")
        freed = large_signal_units.free_units(model, data["vx"], data["vy"], args.free_units)
        if freed:
            log(log_path, f"freed units {freed} for the hottest inputs: "
                          f"val ESR {levels_text(validation_esr(model, data['vx'], data['vy']))}")

    def checkpoint():
        save_atomically({"model": model.state_dict(), "optimiser": optimiser.state_dict(), "state": state},
                        checkpoint_path)
        if state["best_model"] is not None:
            best = TypeNetwork()
            best.load_state_dict(state["best_model"])
            write_model_document(best, os.path.join(work, "best.json"))

    state["settings"] = settings
    budget = args.budget_minutes * 60.0
    run_start = time.time()
    trained_at_start = state["trained_seconds"]
    last_checkpoint = time.time()

    stop_requested = []
    signal.signal(signal.SIGTERM, lambda *_: stop_requested.append(True))

    def out_of_time():
        return (bool(stop_requested) or state["trained_seconds"] >= budget
                or (deadline is not None and time.time() >= deadline))

    def keep_if_best(levels):
        score = max(levels)
        if math.isfinite(score) and score < state["best_score"]:
            state["best_score"] = score
            state["best_levels"] = levels
            state["best_model"] = {k: v.clone() for k, v in model.state_dict().items()}

    if state["epoch"] == 0:
        # The starting network is the first candidate, so a run started from a
        # good one never ends with a worse best model.
        model.eval()
        keep_if_best(validation_esr(model, data["vx"], data["vy"]))
        log(log_path, f"start: val ESR {levels_text(state['best_levels'] or [])}")

    while not out_of_time():
        model.train()
        hidden = None
        epoch_loss, steps = 0.0, 0
        segment = settings["segment"]
        for start in range(0, x.shape[1], segment):
            fraction = min(state["trained_seconds"] / budget, 1.0)
            for group in optimiser.param_groups:
                group["lr"] = settings["lr"] * (0.02 + 0.98 * 0.5 * (1 + math.cos(math.pi * fraction)))
            xb, yb, wb = (t[:, start:start + segment] for t in (x, y, w))
            out, hidden = model(xb, hidden)
            hidden = tuple(h.detach() for h in hidden)
            loss = torch.mean(wb * (out - yb) ** 2)
            optimiser.zero_grad()
            loss.backward()
            torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
            optimiser.step()
            epoch_loss += float(loss)
            steps += 1
            state["trained_seconds"] = trained_at_start + time.time() - run_start
            if out_of_time():
                break
        state["epoch"] += 1
        model.eval()
        levels = validation_esr(model, data["vx"], data["vy"])
        keep_if_best(levels)
        log(log_path, f"epoch {state['epoch']} loss {epoch_loss / max(steps, 1):.5f} "
                      f"val ESR {levels_text(levels)} best max {state['best_score']:.5f} "
                      f"lr {optimiser.param_groups[0]['lr']:.2e} t {state['trained_seconds'] / 60:.1f} min")
        if time.time() - last_checkpoint > CHECKPOINT_SECONDS:
            checkpoint()
            last_checkpoint = time.time()
    checkpoint()
    if stop_requested:
        log(log_path, "stopped on request; restart to resume from the checkpoint")
        return

    # Shipping is a separate, deliberate step: the held-out measurement decides
    # whether this model is better than the shipped document.
    log(log_path, f"best model in {work}/best.json (val ESR per level {state['best_levels']}); "
                  f"measure it before copying it to resources/models/")
    with open(os.path.join(work, "result.json"), "w") as f:
        json.dump({"best_max_esr": state["best_score"], "levels": VALIDATION_PEAKS,
                   "esr": state["best_levels"], "epochs": state["epoch"]}, f)


if __name__ == "__main__":
    main()
