"""The table in the two shapes learners' code expects, without importing any learning library.

SeatEnv is a single-agent environment: one seat learns, the three others are
played by bots; ``reset(seed=None, options=None) -> (observation, info)`` and
``step(action) -> (observation, reward, terminated, truncated, info)``.

TableEnv is a turn-based multi-agent environment: the four seats take turns
as ``agent_iter()`` names them, ``last()`` gives the named seat's
``(observation, reward, termination, truncation, info)`` and ``step(action)``
takes its decision; an observation is ``{"observation": array,
"action_mask": array}``.

Observations are the table's arrays (``Observation.array``), layout 2 by
default: the tiles lying and the history of discards and claims. Actions are
the ids 0 to ACTION_IDS - 1. A reward is the seat's score change. When the
``gymnasium`` package can be imported, the environments offer its space
objects as ``observation_space`` and ``action_space``; otherwise these are
None.
"""
import operator
import random

import numpy as np

from . import _tilpet

__all__ = ["SeatEnv", "TableEnv"]

AGENTS = ("seat_0", "seat_1", "seat_2", "seat_3")


def _spaces():
    """The gymnasium spaces module, or None when it cannot be imported."""
    try:
        from gymnasium import spaces  # noqa: PLC0415 - optional, and only when asked
    except ImportError:
        return None
    return spaces


def _observation_box(spaces, layout):
    rows, cols = _tilpet.OBSERVATION_SHAPES[layout]
    return spaces.Box(low=-1, high=32767, shape=(rows, cols), dtype=np.int16)


def _bot(bot):
    """A bot name or a callable f(observation, legal_actions) as a callable."""
    if isinstance(bot, str):
        return _tilpet.Bot(bot)
    if callable(bot):
        return bot
    raise TypeError(f"a bot is a bot name or a callable f(observation, legal_actions), not {type(bot).__name__}")


class _Hands:
    """Deals hands from seeds: the one given to reset(), else the next of the environment's own generator."""

    def __init__(self, table_options):
        self.table = _tilpet.Table(**table_options)
        self.rng = random.Random()

    def deal(self, seed):
        if seed is not None:
            self.rng.seed(_tilpet_seed(seed))
        hand_seed = self.rng.getrandbits(64)
        self.table.reset(hand_seed)
        return hand_seed


def _tilpet_seed(seed):
    """A reset seed: any integer 0 to 2**64 - 1, as Table.reset takes."""
    try:
        n = operator.index(seed)
    except TypeError:
        raise TypeError(f"seed must be an integer or None, not {type(seed).__name__}") from None
    if not 0 <= n < 2**64:
        raise OverflowError(f"seed must be 0 to 2**64 - 1, not {n}")
    return n


def _scores(table):
    return [view.score for view in table.observation(0).seats]


class SeatEnv:
    """One seat learns, three bots play the others: the single-agent reset/step shape.

    SeatEnv(seat=0, bots=("efficiency",) * 3, layout=2, rules="standard", honours=True,
    flowers=False, opening_bonuses=True). ``bots`` are the other seats' bots in seat order
    (names or callables f(observation, legal_actions)). reset() deals a hand from the seed
    (None: the next of the environment's own generator, itself seeded by the last seed given)
    and plays the bots until the seat is to decide; a hand that ends before it ever decides
    is dealt again from the next seed. step(action) takes the seat's decision (an id, a
    NumPy integer or an Action; IllegalActionError leaves everything unchanged), then the
    bots' until the seat decides again or the hand is over. The reward is the change of the
    seat's score, so a hand's rewards add up to its score less its opening bonuses (in
    ``info["score"]`` at reset). ``info`` holds ``action_mask`` (int8, ACTION_IDS entries),
    ``legal_actions``, ``seed`` (the hand's) and ``score``.
    """

    metadata = {"render_modes": []}

    def __init__(self, seat=0, bots=("efficiency", "efficiency", "efficiency"), layout=2, rules="standard",
                 honours=True, flowers=False, opening_bonuses=True):
        if isinstance(seat, bool) or not isinstance(seat, int) or not 0 <= seat <= 3:
            raise ValueError(f"seat must be 0 to 3, not {seat!r}")
        if isinstance(bots, str) or len(bots) != 3:
            raise ValueError("bots must hold three bots, those of the other seats in seat order")
        if layout not in _tilpet.OBSERVATION_SHAPES:
            raise ValueError(f"layout must be one of {sorted(_tilpet.OBSERVATION_SHAPES)}, not {layout!r}")
        self.seat = seat
        self.layout = layout
        self._names = [b if isinstance(b, str) else getattr(b, "__name__", "python") for b in bots]
        others = [s for s in range(4) if s != seat]
        self._bots = dict(zip(others, (_bot(b) for b in bots)))
        self._hands = _Hands(dict(rules=rules, honours=honours, flowers=flowers, opening_bonuses=opening_bonuses))
        self._score = 0
        self._seed = None
        spaces = _spaces()
        self.observation_space = _observation_box(spaces, layout) if spaces else None
        self.action_space = spaces.Discrete(_tilpet.ACTION_IDS) if spaces else None

    @property
    def table(self):
        """The table being played (read it; stepping it yourself breaks the environment's turn)."""
        return self._hands.table

    def __repr__(self):
        return f"SeatEnv(seat={self.seat}, bots={self._names!r}, layout={self.layout})"

    def reset(self, seed=None, options=None):
        """Deals a hand and plays the bots until the seat decides: (observation, info)."""
        del options  # no options yet; accepted as the shape has it
        self._seed = self._hands.deal(seed)
        self._play_bots()
        while self.table.finished:
            self._seed = self._hands.deal(None)
            self._play_bots()
        self._score = _scores(self.table)[self.seat]
        return self._observation(), self._info()

    def step(self, action):
        """Takes the seat's decision and the bots' after it: (observation, reward, terminated, truncated, info)."""
        if self.table.finished:
            raise _tilpet.IllegalActionError("the hand is over: call reset()")
        self.table.step(action)
        self._play_bots()
        score = _scores(self.table)[self.seat]
        reward, self._score = score - self._score, score
        return self._observation(), float(reward), self.table.finished, False, self._info()

    def _play_bots(self):
        t = self.table
        while not t.finished and t.to_act != self.seat:
            legal = t.legal_actions()
            t.step(self._bots[t.to_act](t.observation(), legal))

    def _observation(self):
        return self.table.observation_array(self.seat, layout=self.layout)

    def _info(self):
        return {"action_mask": self.table.legal_mask(self.seat).astype(np.int8),
                "legal_actions": self.table.legal_actions(self.seat), "seed": self._seed, "score": self._score}

    def close(self):
        """Nothing to release; there for the shape."""


class TableEnv:
    """The four seats as agents taking turns: the turn-based multi-agent shape.

    TableEnv(layout=2, rules="standard", honours=True, flowers=False, opening_bonuses=True).
    Agents are "seat_0" to "seat_3". After reset(seed=None, options=None), agent_iter() names the
    seat to decide (during an offer, each seat asked, in turn); last() gives its
    (observation, reward, termination, truncation, info), where the observation is
    {"observation": the layout's array, "action_mask": int8 mask of ACTION_IDS entries}, and
    step(action) takes its decision. The reward is the score change since the agent's last
    turn. When the hand is over every agent is terminated and is named once more, to step(None)
    out of `agents`.
    """

    metadata = {"render_modes": [], "is_parallelizable": False}

    def __init__(self, layout=2, rules="standard", honours=True, flowers=False, opening_bonuses=True):
        if layout not in _tilpet.OBSERVATION_SHAPES:
            raise ValueError(f"layout must be one of {sorted(_tilpet.OBSERVATION_SHAPES)}, not {layout!r}")
        self.layout = layout
        self.possible_agents = list(AGENTS)
        self._hands = _Hands(dict(rules=rules, honours=honours, flowers=flowers, opening_bonuses=opening_bonuses))
        self.agents = []
        self.rewards = {a: 0.0 for a in AGENTS}
        self._cumulative_rewards = dict(self.rewards)
        self.terminations = {a: False for a in AGENTS}
        self.truncations = {a: False for a in AGENTS}
        self.infos = {a: {} for a in AGENTS}
        self.agent_selection = None
        self._scores = [0, 0, 0, 0]
        spaces = _spaces()
        self._observation_space = spaces.Dict({
            "observation": _observation_box(spaces, layout),
            "action_mask": spaces.Box(0, 1, shape=(_tilpet.ACTION_IDS,), dtype=np.int8)}) if spaces else None
        self._action_space = spaces.Discrete(_tilpet.ACTION_IDS) if spaces else None

    @property
    def table(self):
        """The table being played (read it; step through the environment)."""
        return self._hands.table

    def __repr__(self):
        return f"TableEnv(layout={self.layout})"

    def observation_space(self, agent):
        """The gymnasium space of an agent's observations, or None without gymnasium."""
        self._seat(agent)
        return self._observation_space

    def action_space(self, agent):
        """The gymnasium space of an agent's actions, or None without gymnasium."""
        self._seat(agent)
        return self._action_space

    def reset(self, seed=None, options=None):
        """Deals a hand from the seed (None: the next of the environment's own generator)."""
        del options
        seed = self._hands.deal(seed)
        self.agents = list(AGENTS)
        self._scores = _scores(self.table)
        for a in AGENTS:
            self.rewards[a] = 0.0
            self._cumulative_rewards[a] = 0.0
            self.terminations[a] = False
            self.truncations[a] = False
            self.infos[a] = {"seed": seed}
        self._select()

    def agent_iter(self, max_iter=2**63):
        """The agent to decide, for as long as any agent is left (at most max_iter times)."""
        for _ in range(max_iter):
            if not self.agents:
                return
            yield self.agent_selection

    def observe(self, agent):
        """{"observation": array, "action_mask": array} of the agent."""
        seat = self._seat(agent)
        return {"observation": self.table.observation_array(seat, layout=self.layout),
                "action_mask": self.table.legal_mask(seat).astype(np.int8)}

    def last(self, observe=True):
        """(observation, reward, termination, truncation, info) of agent_selection."""
        a = self.agent_selection
        return (self.observe(a) if observe else None, self._cumulative_rewards[a], self.terminations[a],
                self.truncations[a], self.infos[a])

    def step(self, action):
        """Takes the decision of agent_selection; None for an agent that is done."""
        a = self.agent_selection
        if self.terminations[a] or self.truncations[a]:
            if action is not None:
                raise ValueError(f"{a} is done: step(None) to let it go")
            self.agents.remove(a)
            self._select()
            return
        self.table.step(action)
        self._cumulative_rewards[a] = 0.0
        scores = _scores(self.table)
        for s, name in enumerate(AGENTS):
            self.rewards[name] = float(scores[s] - self._scores[s])
            self._cumulative_rewards[name] += self.rewards[name]
        self._scores = scores
        if self.table.finished:
            for name in AGENTS:
                self.terminations[name] = True
        self._select()

    def _select(self):
        if self.table.finished or not self.agents:
            self.agent_selection = self.agents[0] if self.agents else None
        else:
            self.agent_selection = AGENTS[self.table.to_act]

    @staticmethod
    def _seat(agent):
        try:
            return AGENTS.index(agent)
        except ValueError:
            raise ValueError(f"agent must be one of {list(AGENTS)}, not {agent!r}") from None

    def close(self):
        """Nothing to release; there for the shape."""
