#!/usr/bin/python3
"""A small network that learns to choose discards from self-play observations (PyTorch).

1. Imitation: hands are played by four efficiency bots; every discard they
   choose is a training example (the seat's observation array, layout 2 with
   the discard history, two rows of the library's answers for each discard,
   and the face let go). The network, a small convolution along the 34 faces
   over the 23 x 34 input, learns to predict it.
2. Self-play: the network then discards for one seat (the efficiency bot
   still decides its wins, claims and kongs) against three efficiency bots,
   sampling its discards, and is improved by the policy gradient of the hand's
   score (REINFORCE with a running baseline), a little imitation kept in the
   loss so that it does not drift far from what it learned.
3. Evaluation, after imitation and after self-play: over the same seeded
   hands (none trained on), the network's seat against three random bots and
   against three efficiency bots, beside the efficiency bot in that seat:
   wins and points per hand.

    PYTHONPATH=build/python /usr/bin/python3 examples/learn_discards.py            # about two minutes on a CPU
    ... --quick                                                                     # seconds: the test command's run
    ... --plot docs/learn_discards.png --json results.json

Prints the results as JSON and writes the learning curve (imitation accuracy
per epoch, self-play points per iteration) with matplotlib.
"""
import argparse
import json
import random
import sys
import time

import numpy as np
import torch
from torch import nn

import tilpet

FACES = 34
LAYOUT = 2
ROWS, COLS = tilpet.OBSERVATION_SHAPES[LAYOUT][0] + 2, FACES


def encode(obs):
    """The observation array and, per face that may be let go, what the answers say it leaves:
    a row of 7 less the distance to ready after it, a row of the unseen copies of the draws
    that would then lower the distance (what a bot author hands a network beside the tiles)."""
    x = np.zeros((ROWS, COLS), dtype=np.int16)
    obs.array(x[:ROWS - 2], layout=LAYOUT)
    for c in tilpet.discard_choices(obs.hand, obs.drawn, rules=obs.rules, visible=obs.visible):
        face = c.tile.color * 9 + c.tile.value if c.tile.color < 3 else 27 + c.tile.value
        x[ROWS - 2, face] = 7 - c.distance
        x[ROWS - 1, face] = c.unseen
    return x


class DiscardNet(nn.Module):
    """Observation rows -> one logit per face; faces the seat cannot discard are masked out.

    The rows are the channels of a small convolution along the 34 faces: the same weights
    judge every face from its own column and its neighbours' (a run is three faces wide),
    which is what the choice of a discard turns on, so few examples teach all faces.
    """

    def __init__(self, width=64):
        super().__init__()
        self.layers = nn.Sequential(nn.Conv1d(ROWS, width, 3, padding=1), nn.ReLU(),
                                    nn.Conv1d(width, width, 3, padding=1), nn.ReLU(),
                                    nn.Conv1d(width, 1, 1), nn.Flatten())

    def forward(self, x, mask):
        # Counts of a few tiles and distances by 4, unseen copies by 40:
        # most inputs about 0 to 1.
        scale = torch.full((ROWS, 1), 4.0)
        scale[-1] = 40.0
        logits = self.layers(x.float() / scale)
        return logits.masked_fill(~mask, -1e9)


def discard_mask(legal):
    """Faces the seat may discard (action ids 0-33 are the discards of face id)."""
    mask = np.zeros(FACES, dtype=bool)
    for a in legal:
        if a.kind == "discard":
            mask[a.id] = True
    return mask


def play_hand(table, seed, seats, choose, bots):
    """Plays one hand; at a seat in `seats`, choose(obs_array, mask, bot_discard) replaces each bot discard.

    The efficiency bot keeps every other decision of those seats (wins, claims, kongs), so the
    network is asked only which tile to let go. Returns the table's result.
    """
    table.reset(seed)
    for s, bot in enumerate(bots):
        bot.reset(seed ^ (s + 1))
    while not table.finished:
        seat = table.to_act
        legal = table.legal_actions()
        obs = table.observation()
        action = bots[seat](obs, legal)
        if seat in seats and action.kind == "discard":
            face = choose(encode(obs), discard_mask(legal), action.id)
            action = face
        table.step(action)
    return table.result


def collect(hands, seed):
    """Imitation examples: (arrays, masks, faces) of every efficiency-bot discard in `hands` hands."""
    table, bots = tilpet.Table(), [tilpet.Bot("efficiency") for _ in range(4)]
    xs, masks, ys = [], [], []

    def record(x, mask, face):
        xs.append(x)
        masks.append(mask)
        ys.append(face)
        return face

    for g in range(hands):
        play_hand(table, seed + g, {0, 1, 2, 3}, record, bots)
    return torch.from_numpy(np.stack(xs)), torch.from_numpy(np.stack(masks)), torch.tensor(ys)


def imitate(net, data, epochs, batch, log):
    x, mask, y = data
    split = max(1, len(y) // 10)
    order = torch.randperm(len(y))
    test, train = order[:split], order[split:]
    opt = torch.optim.Adam(net.parameters(), lr=1e-3)
    for epoch in range(epochs):
        net.train()
        for i in range(0, len(train), batch):
            idx = train[i:i + batch]
            loss = nn.functional.cross_entropy(net(x[idx], mask[idx]), y[idx])
            opt.zero_grad()
            loss.backward()
            opt.step()
        net.eval()
        with torch.no_grad():
            accuracy = (net(x[test], mask[test]).argmax(1) == y[test]).float().mean().item()
        log.append({"epoch": epoch + 1, "held_out_accuracy": accuracy})
        print(f"imitation epoch {epoch + 1}: held-out agreement with the efficiency bot {accuracy:.3f}",
              file=sys.stderr)
    return opt


def improve(net, iterations, hands, seed, data, log):
    """REINFORCE on the hand's score at seat 0 against three efficiency bots, imitation kept as a regulariser."""
    table, bots = tilpet.Table(), [tilpet.Bot("efficiency") for _ in range(4)]
    opt = torch.optim.Adam(net.parameters(), lr=2e-4)
    x_im, mask_im, y_im = data
    baseline = 0.0
    for it in range(iterations):
        net.train()
        losses, points = [], []
        for g in range(hands):
            log_probs = []

            def sample(x, mask, bot_face):
                del bot_face
                logits = net(torch.from_numpy(x)[None], torch.from_numpy(mask)[None])[0]
                dist = torch.distributions.Categorical(logits=logits)
                face = dist.sample()
                log_probs.append(dist.log_prob(face))
                return int(face)

            result = play_hand(table, seed + it * hands + g, {0}, sample, bots)
            score = result.scores[0] - result.bonuses[0]
            points.append(score)
            if log_probs:
                losses.append(-(score - baseline) * torch.stack(log_probs).sum())
            baseline = 0.95 * baseline + 0.05 * score
        idx = torch.randint(0, len(y_im), (256,))
        keep = nn.functional.cross_entropy(net(x_im[idx], mask_im[idx]), y_im[idx])
        loss = torch.stack(losses).mean() / 16.0 + keep
        opt.zero_grad()
        loss.backward()
        opt.step()
        log.append({"iteration": it + 1, "points_per_hand": float(np.mean(points))})
        print(f"self-play iteration {it + 1}: {np.mean(points):+.3f} points per hand at seat 0", file=sys.stderr)


def evaluate(net, hands, seed, opponents, whos=("network", "efficiency")):
    """Seat 0 played by the network and, on the same hands, by the efficiency bot."""
    table = tilpet.Table()
    out = {}
    net.eval()

    def greedy(x, mask, bot_face):
        del bot_face
        with torch.no_grad():
            return int(net(torch.from_numpy(x)[None], torch.from_numpy(mask)[None])[0].argmax())

    for who, choose in (("network", greedy), ("efficiency", lambda x, mask, bot_face: bot_face)):
        if who not in whos:
            continue
        bots = [tilpet.Bot("efficiency")] + [tilpet.Bot(opponents) for _ in range(3)]
        wins = points = 0
        for g in range(hands):
            r = play_hand(table, seed + g, {0}, choose, bots)
            wins += r.winner == 0
            points += r.scores[0] - r.bonuses[0]
        out[who] = {"win_rate": wins / hands, "points_per_hand": points / hands}
    return out


def plot(path, imitation_log, selfplay_log, results, imitated):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, (left, right) = plt.subplots(1, 2, figsize=(10, 3.8))
    left.plot([e["epoch"] for e in imitation_log], [e["held_out_accuracy"] for e in imitation_log], "o-")
    left.set_xlabel("imitation epoch")
    left.set_ylabel("held-out agreement with the efficiency bot")
    left.set_title("1. imitation of the efficiency bot's discards")
    left.grid(alpha=0.3)
    xs = [e["iteration"] for e in selfplay_log]
    ys = [e["points_per_hand"] for e in selfplay_log]
    right.plot(xs, ys, ".", alpha=0.5, label="points per hand, one iteration")
    if len(ys) >= 5:
        window = max(5, len(ys) // 8)
        smooth = np.convolve(ys, np.ones(window) / window, mode="valid")
        right.plot(xs[window - 1:], smooth, "-", label=f"mean of {window} iterations")
    right.axhline(results["efficiency"]["efficiency"]["points_per_hand"], color="grey", ls="--",
                  label="efficiency bot in the seat (evaluation)")
    right.axhline(imitated["efficiency"]["network"]["points_per_hand"], color="tab:green", ls=":",
                  label="network after imitation (evaluation)")
    right.axhline(results["efficiency"]["network"]["points_per_hand"], color="tab:red", ls=":",
                  label="network after self-play (evaluation)")
    right.set_xlabel("self-play iteration")
    right.set_ylabel("points per hand, seat 0 vs 3 efficiency bots")
    right.set_title("2. self-play (sampled discards)")
    right.grid(alpha=0.3)
    right.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true", help="a few seconds: a handful of hands at every stage")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--imitation-hands", type=int, default=4000)
    parser.add_argument("--epochs", type=int, default=12)
    parser.add_argument("--iterations", type=int, default=150)
    parser.add_argument("--hands-per-iteration", type=int, default=40)
    parser.add_argument("--eval-hands", type=int, default=2000)
    parser.add_argument("--plot", help="PNG of the learning curve")
    parser.add_argument("--json", help="write the results here too")
    args = parser.parse_args(argv)
    if args.quick:
        args.imitation_hands, args.epochs, args.iterations, args.hands_per_iteration, args.eval_hands = 12, 2, 3, 4, 12

    torch.manual_seed(args.seed)
    random.seed(args.seed)
    torch.set_num_threads(1)
    start = time.monotonic()
    # Disjoint seeds for each stage: the evaluation's hands were never trained on.
    data = collect(args.imitation_hands, seed=args.seed * 10**9)
    print(f"{len(data[2])} discards of {args.imitation_hands} hands collected", file=sys.stderr)
    net = DiscardNet()
    imitation_log, selfplay_log = [], []
    imitate(net, data, args.epochs, 256, imitation_log)
    eval_seed = args.seed * 10**9 + 5 * 10**8
    imitated = {opponents: evaluate(net, args.eval_hands, eval_seed, opponents, whos=("network",))
                for opponents in ("random", "efficiency")}
    print(f"after imitation: {json.dumps(imitated)}", file=sys.stderr)
    improve(net, args.iterations, args.hands_per_iteration, args.seed * 10**9 + 10**8, data, selfplay_log)
    results = {opponents: evaluate(net, args.eval_hands, eval_seed, opponents) for opponents in ("random", "efficiency")}
    summary = {"examples": len(data[2]), "imitation": imitation_log, "selfplay": selfplay_log,
               "evaluation_hands": args.eval_hands, "after_imitation": imitated, "against": results, "seconds": time.monotonic() - start}
    text = json.dumps(summary, indent=1)
    print(text)
    if args.json:
        with open(args.json, "w") as out:
            out.write(text + "\n")
    if args.plot:
        plot(args.plot, imitation_log, selfplay_log, results, imitated)
    return 0


if __name__ == "__main__":
    sys.exit(main())
