"""Type hints of the tilpet module (implemented in tilpet._tilpet)."""
from typing import Any, Callable, Iterable, Iterator, Optional, Sequence, SupportsIndex, Union

import numpy as np
from numpy.typing import NDArray

__version__: str

class NotationError(ValueError):
    """Text that is no valid notation; the message is the notation error's."""
    kind: str  # the error class, e.g. "unknown_letter", "fifth_copy"
    offset: int  # 0-based byte offset of the fault

class IllegalActionError(ValueError):
    """An action the table does not allow now; the table is unchanged."""

class Tile:
    """One tile face: "5p", "7z", "3f". Ordered as a hand is sorted (color, then value)."""
    def __init__(self, text: str) -> None: ...
    @staticmethod
    def from_byte(byte: int) -> Tile: ...
    @property
    def color(self) -> int: ...  # 0-2 suits m, p, s; 3 honours z; 4 flowers f
    @property
    def value(self) -> int: ...  # the face within its kind, from 0
    @property
    def rank(self) -> int: ...  # value + 1, as written
    @property
    def byte(self) -> int: ...  # value * 16 + color
    def __lt__(self, other: Tile) -> bool: ...
    def __eq__(self, other: object) -> bool: ...  # equal to another Tile or to its notation: Tile("5p") == "5p"
    def __hash__(self) -> int: ...  # hash(Tile("5p")) == hash("5p")

TileLike = Union[Tile, str]

def parse_tiles(text: str) -> list[Tile]: ...
def format_tiles(tiles: Sequence[Tile]) -> str: ...

class Meld:
    """A meld: "chi:2m" (lowest tile), "peng:5z", "gang:9s", "angang:1p"."""
    def __init__(self, text: str) -> None: ...
    @property
    def kind(self) -> str: ...  # "chi", "peng", "gang" or "angang"
    @property
    def tile(self) -> Tile: ...
    @property
    def tiles(self) -> list[Tile]: ...

class Hand:
    """Concealed tiles (in the order written) and melds."""
    def __init__(self, concealed: str, melds: Iterable[Union[Meld, str]] = ()) -> None: ...
    @property
    def concealed(self) -> list[Tile]: ...
    @property
    def melds(self) -> list[Meld]: ...

HandLike = Union[Hand, str]

class WinCheck:
    wins: bool
    kinds: list[str]  # "normal", "pengpenghu", "jiangjianghu", "qingyise", "quanqiuren", "7double"
    pair: Optional[Tile]

class ChowShape:
    shape: str  # "low", "middle" or "high": where the offered tile sits
    tiles: list[Tile]

class Claims:
    chow: bool
    chow_shapes: list[ChowShape]
    pung: bool
    kong: str  # "discard" or "none"

class Kong:
    kind: str  # "none", "discard", "drawn", "hand", "add_drawn", "add_hand"
    tile: Optional[Tile]

class SpecialHands:
    thirteen_orphans: bool
    seven_pairs: bool
    knitted: bool
    three_identical_chows: bool

class Fans:
    one_suit: bool
    all_pungs: bool
    all_258: bool
    all_melded: bool

class OpeningBonuses:
    four_joys: bool
    plain_hand: bool
    suit_missing: bool
    six_six: bool

class Judgement:
    hand: Hand
    new_tile: Optional[Tile]
    complete: Optional[bool]  # suit-table check; None without a new tile
    kind: str  # the single-kind form's answer, "none" when no win
    standard: Optional[WinCheck]
    dorvan: Optional[WinCheck]
    special: Optional[SpecialHands]
    fans: Optional[Fans]
    claims: Optional[Claims]
    own_kong: Kong
    opening: Optional[OpeningBonuses]  # None unless 13 tiles are concealed

def judge(hand: HandLike, new_tile: Optional[TileLike] = None) -> Judgement: ...

# ---- Complete answers ------------------------------------------------------
# The standard set admits thirteen orphans and the knitted hand as wins, the
# Dorvan set neither (Rules can switch them). A hand of 13 - 3 x melds
# concealed tiles, with its drawn tile where asked (or, without one, a hand
# of 14 - 3 x melds such as Observation.hand after a claim); `visible` is what the
# player has seen beyond the hand: notation, tiles, or 34 counts by face
# (face = color * 9 + value, honours 27 + value).

class Rules:
    def __init__(self, set: str = "standard", thirteen_orphans: Optional[bool] = None,
                 knitted: Optional[bool] = None) -> None: ...
    @property
    def set(self) -> str: ...  # "standard" or "dorvan"
    thirteen_orphans: bool
    knitted: bool

RulesLike = Union[Rules, str]
Visible = Union[None, str, Sequence[Tile], Sequence[int]]

class Distance:
    """-1 complete, 0 ready, k exchanges away; None where the form is ruled out."""
    minimum: Optional[int]
    standard: Optional[int]
    seven_pairs: Optional[int]
    all_258: Optional[int]
    thirteen_orphans: Optional[int]
    knitted: Optional[int]

class Useful:
    tiles: list[Tile]
    @property
    def unseen(self) -> dict[Tile, int]: ...
    total: int

class DiscardChoice:
    tile: Tile
    distance: int
    useful: list[Tile]
    unseen: int
    waits: list[Tile]  # when distance is 0

class Classification:
    complete: bool
    kinds: list[str]  # "four sets", "all pungs", "one suit", "all 2-5-8", "single wait",
    # "seven pairs", "thirteen orphans", "knitted"

def waits(hand: HandLike, rules: RulesLike = "standard") -> list[Tile]: ...
# The Chinese Official fans of a hand won on `win`: complete, wins, total, without_flowers, fans.
def fans(hand: HandLike, win: TileLike, *, self_drawn: bool = False, last_copy: bool = False,
         last_of_wall: bool = False, kong_replacement: bool = False, robbing_kong: bool = False,
         seat_wind: int = 0, prevalent_wind: int = 0) -> dict[str, Any]: ...
def shanten(hand: HandLike, drawn: Optional[TileLike] = None, rules: RulesLike = "standard") -> Distance: ...
def useful_tiles(hand: HandLike, rules: RulesLike = "standard", visible: Visible = None) -> Useful: ...
def discard_choices(hand: HandLike, drawn: Optional[TileLike] = None, rules: RulesLike = "standard",
                    visible: Visible = None) -> list[DiscardChoice]: ...
def discard_distances(hand: HandLike, drawn: Optional[TileLike] = None,
                      rules: RulesLike = "standard") -> dict[Tile, int]: ...
def classify(hand: HandLike, drawn: Optional[TileLike] = None, rules: RulesLike = "standard") -> Classification: ...

# ---- The table engine ------------------------------------------------------

ACTION_IDS: int  # 110: 0-33 discard face f, 34-67 concealed kong, 68-101 added kong,
# 102 self-drawn win, 103 claim win, 104 pung, 105 kong, 106-108 chow low/middle/high, 109 pass
OBSERVATION_SHAPE: tuple[int, int]  # (13, 34); the rows are described on Observation.array
OBSERVATION_SHAPES: dict[int, tuple[int, int]]  # per layout: 1 (13, 34), 2 (21, 34) with the history

class Action:
    """One decision of a seat; compare with ==, number with .id."""
    @property
    def kind(self) -> str: ...  # "discard", "concealed_kong", "added_kong", "self_drawn_win",
    # "claim_win", "pung", "kong", "chow", "pass"
    @property
    def seat(self) -> int: ...
    @property
    def tile(self) -> Optional[Tile]: ...
    @property
    def shape(self) -> Optional[str]: ...  # a chow's "low", "middle" or "high"
    @property
    def id(self) -> int: ...
    def __hash__(self) -> int: ...

class MeldView:
    kind: str  # "chi", "peng", "gang", "angang"
    from_seat: Optional[int]
    tiles: list[Tile]  # empty when hidden
    hidden: bool  # another seat's concealed kong

class SeatView:
    melds: list[MeldView]
    concealed_count: int
    has_drawn: bool
    discards: list[Tile]
    claimed: list[bool]  # per discard: taken by a claim or a win
    flowers: list[Tile]
    score: int

class Observation:
    """What one seat may see: its own tiles, every meld and discard, counts of the rest."""
    seat: int
    @property
    def fans(self) -> list[tuple[str, int, int]]: ...  # an Official win, once finished: (name, value, count)
    @property
    def phase(self) -> str: ...  # "turn", "claim", "finished"
    @property
    def to_act(self) -> Optional[int]: ...
    dealer: int
    @property
    def rules(self) -> str: ...
    @property
    def hand(self) -> Hand: ...  # own concealed tiles (without the drawn tile) and melds
    @property
    def drawn(self) -> Optional[Tile]: ...
    @property
    def seats(self) -> list[SeatView]: ...
    wall_left: int
    @property
    def offered(self) -> Optional[Tile]: ...
    @property
    def offered_by(self) -> Optional[int]: ...
    robbing: bool
    turns: int
    steps: int
    @property
    def unseen(self) -> list[int]: ...  # 34 counts by face
    @property
    def visible(self) -> list[int]: ...  # 34 counts seen beyond the own tiles
    def array(self, out: Optional[NDArray[np.int16]] = None, layout: SupportsIndex = 1) -> NDArray[np.int16]:
        """int16 array of OBSERVATION_SHAPES[layout]; seats counted from the observer, r = (seat - observer) % 4.

        row 0     own concealed tiles by face (0-33), the drawn tile included
        row 1     own drawn tile (1 at its face)
        rows 2-5  meld tiles by face of relative seat r (row 2 + r); hidden tiles not counted
        rows 6-9  discards still lying, by face, of relative seat r (row 6 + r)
        row 10    the tile on offer (1 at its face)
        row 11    unseen copies by face
        row 12    [0] phase (0 turn, 1 claim, 2 finished), [1] relative seat to act (-1 none; during an offer, -1 unless this seat is asked),
                  [2] relative dealer, [3] wall tiles left, [4] the offer is a robbable kong,
                  [5] relative seat offering (-1 none), [6] discards made, [7] decisions this seat took,
                  [8] rule set (0 standard, 1 Dorvan), [9+r] concealed count, [13+r] melds,
                  [17+r] flowers, [21+r] score, [25+r] holds a drawn tile; the rest 0
        layout 2 only:
        rows 13-16  discards of relative seat r in order: column k is face + 1 of the k-th, 0 past the last
        rows 17-20  who took them: column k is the taker's relative seat + 1, 0 while it lies
        """

class Result:
    finished: bool
    exhausted: bool
    winner: Optional[int]
    paid_by: Optional[int]
    self_drawn: bool
    robbed_kong: bool
    kinds: list[str]  # "normal", "all_pungs", "all_258", "one_suit", "single_wait", "seven_pairs", "thirteen_orphans", "knitted"
    winning_tile: Optional[Tile]
    hand_points: int
    scores: list[int]
    bonuses: list[int]
    fans: list[tuple[str, int, int]]  # Official rules: (name, value, count)

ActionLike = Union[Action, SupportsIndex]  # an Action or its id: int, NumPy integer

# The answers' rules that admit exactly the wins of a table playing `rules`.
def answer_rules(rules: str = "standard") -> Rules: ...

class Table:
    """The table engine as an environment."""
    def __init__(self, rules: str = "standard", honours: bool = True, flowers: bool = False,
                 dealer: SupportsIndex = 0, opening_bonuses: bool = True) -> None: ...
    def reset(self, seed: SupportsIndex) -> None: ...  # 0 to 2**64 - 1
    @property
    def phase(self) -> str: ...
    @property
    def finished(self) -> bool: ...
    @property
    def to_act(self) -> Optional[int]: ...
    def legal_actions(self, seat: Optional[SupportsIndex] = None) -> list[Action]: ...
    def legal_action_ids(self, seat: Optional[SupportsIndex] = None) -> list[int]: ...
    def legal_mask(self, seat: Optional[SupportsIndex] = None) -> NDArray[np.bool_]: ...  # ACTION_IDS entries
    def step(self, action: ActionLike) -> None: ...  # IllegalActionError, the table unchanged
    def observation(self, seat: Optional[SupportsIndex] = None) -> Observation: ...
    def observation_array(self, seat: Optional[SupportsIndex] = None, out: Optional[NDArray[np.int16]] = None,
                          layout: SupportsIndex = 1) -> NDArray[np.int16]: ...
    @property
    def result(self) -> Result: ...
    @property
    def turns(self) -> int: ...
    @property
    def claims(self) -> int: ...
    @property
    def steps(self) -> int: ...
    @property
    def wall_left(self) -> int: ...
    @property
    def seed(self) -> int: ...
    def clone(self) -> Table: ...  # a copy of the state (copy.copy and copy.deepcopy too)
    def __copy__(self) -> Table: ...
    def __deepcopy__(self, memo: Any) -> Table: ...
    def log(self, game: SupportsIndex = 0) -> str: ...  # JSON lines
    def events(self) -> str: ...  # the event log, JSON lines
    def replay(self, log: str, allow_truncated: bool = False) -> dict[str, Any]: ...  # hands, lines, truncated

BotFunction = Callable[[Observation, list[Action]], ActionLike]
BotLike = Union[str, BotFunction]

class Bot:
    """A library bot: Bot("random"), Bot("efficiency")."""
    def __init__(self, name: str) -> None: ...
    name: str
    def reset(self, seed: SupportsIndex) -> None: ...
    def __call__(self, observation: Observation, legal_actions: list[Action]) -> Action: ...

def bot_names() -> list[str]: ...
def play_hand(table: Table, seed: SupportsIndex, bots: Sequence[BotLike]) -> tuple[int, int]: ...

class Summary:
    """What a self-play run counted; `a + b` merges runs over disjoint hands; pickles."""
    @property
    def games(self) -> int: ...
    @property
    def draws(self) -> int: ...
    @property
    def steps(self) -> int: ...
    @property
    def seed(self) -> int: ...
    @property
    def first_game(self) -> Optional[int]: ...  # None for no hands
    @property
    def hand_ranges(self) -> list[range]: ...  # the hand numbers played, disjoint, in order
    @property
    def stopped(self) -> bool: ...  # stopped early (Ctrl-C, a failing bot)
    @property
    def seconds(self) -> float: ...  # wall clock; merged: first start to last end
    @property
    def thread_seconds(self) -> float: ...  # the threads' time, summed
    @property
    def steps_per_second(self) -> float: ...  # steps / seconds
    logs: list[str]  # one JSON-lines log per hand when asked for; may be cleared
    def counts(self) -> dict[str, Any]: ...
    def json(self) -> str: ...
    def __add__(self, other: Summary) -> Summary: ...  # ValueError for overlapping hands, another seed or table
    def __copy__(self) -> Summary: ...
    def __deepcopy__(self, memo: Any) -> Summary: ...

# Ctrl-C raises KeyboardInterrupt with the Summary of the hands played as `summary`.
def selfplay(games: SupportsIndex = 1000, seed: SupportsIndex = 1,
             bots: Sequence[BotLike] = ("efficiency", "random", "efficiency", "efficiency"),
             jobs: SupportsIndex = 1, logs: bool = False, first_game: SupportsIndex = 0, rules: str = "standard",
             honours: bool = True, flowers: bool = False, dealer: SupportsIndex = 0,
             opening_bonuses: bool = True) -> Summary: ...

class SeatEnv:
    """One seat learns, three bots play the others: reset(seed, options) -> (obs, info), step(a) -> 5-tuple."""
    metadata: dict[str, Any]
    seat: int
    layout: int
    observation_space: Any  # a gymnasium Box when gymnasium imports, else None
    action_space: Any  # a gymnasium Discrete(ACTION_IDS) when gymnasium imports, else None
    def __init__(self, seat: int = 0, bots: Sequence[BotLike] = ("efficiency", "efficiency", "efficiency"),
                 layout: int = 2, rules: str = "standard", honours: bool = True, flowers: bool = False,
                 opening_bonuses: bool = True) -> None: ...
    @property
    def table(self) -> Table: ...
    def reset(self, seed: Optional[SupportsIndex] = None,
              options: Optional[dict[str, Any]] = None) -> tuple[NDArray[np.int16], dict[str, Any]]: ...
    def step(self, action: ActionLike) -> tuple[NDArray[np.int16], float, bool, bool, dict[str, Any]]: ...
    def close(self) -> None: ...

class TableEnv:
    """The four seats as agents taking turns: agent_iter(), last(), step(action)."""
    metadata: dict[str, Any]
    layout: int
    possible_agents: list[str]
    agents: list[str]
    agent_selection: Optional[str]
    rewards: dict[str, float]
    terminations: dict[str, bool]
    truncations: dict[str, bool]
    infos: dict[str, dict[str, Any]]
    def __init__(self, layout: int = 2, rules: str = "standard", honours: bool = True, flowers: bool = False,
                 opening_bonuses: bool = True) -> None: ...
    @property
    def table(self) -> Table: ...
    def observation_space(self, agent: str) -> Any: ...  # gymnasium Dict, or None
    def action_space(self, agent: str) -> Any: ...  # gymnasium Discrete, or None
    def reset(self, seed: Optional[SupportsIndex] = None, options: Optional[dict[str, Any]] = None) -> None: ...
    def agent_iter(self, max_iter: int = ...) -> Iterator[str]: ...
    def observe(self, agent: str) -> dict[str, NDArray[Any]]: ...
    def last(self, observe: bool = True) -> tuple[Optional[dict[str, NDArray[Any]]], float, bool, bool, dict[str, Any]]: ...
    def step(self, action: Optional[ActionLike]) -> None: ...
    def close(self) -> None: ...
