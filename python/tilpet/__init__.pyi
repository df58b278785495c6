"""Type hints of the tilpet module (implemented in tilpet._tilpet)."""
from typing import Iterable, Optional, Sequence, Union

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
    def __hash__(self) -> int: ...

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

class Win:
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
    standard: Optional[Win]
    dorvan: Optional[Win]
    special: Optional[SpecialHands]
    fans: Optional[Fans]
    claims: Optional[Claims]
    own_kong: Kong
    opening: Optional[OpeningBonuses]  # None unless 13 tiles are concealed

def judge(hand: HandLike, new_tile: Optional[TileLike] = None) -> Judgement: ...
