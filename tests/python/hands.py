"""Seeded hands in notation for the module's tests.

Random hands are drawn from the 136 tiles; biased hands are built from a
pair and four sets with one tile changed half of the time, so about half of
them are complete. Some sets become melds.
"""
import random
from collections import Counter

SUITS = "mpsz"


def _pool():
    return {(s, r): 4 for s in SUITS for r in range(1, 8 if s == "z" else 10)}


def _take(pool, tiles):
    need = Counter(tiles)
    if any(pool[t] < n for t, n in need.items()):
        return False
    for t, n in need.items():
        pool[t] -= n
    return True


def _text(tiles):
    # A letter after every digit ("1m2m3p") is valid notation.
    order = sorted(tiles, key=lambda t: (SUITS.index(t[0]), t[1]))
    return "".join(f"{r}{s}" for s, r in order)


def _meld_text(kind, tiles):
    s, r = tiles[0]
    return f"{kind}:{r}{s}"


def _random_set(rng, pool):
    for _ in range(20):
        s = rng.choice(SUITS)
        top = 7 if s == "z" else 9
        if s != "z" and rng.random() < 0.6:
            r = rng.randint(1, top - 2)
            tiles = [(s, r), (s, r + 1), (s, r + 2)]
            kind = "chi"
        else:
            r = rng.randint(1, top)
            tiles = [(s, r)] * 3
            kind = "peng"
        if _take(pool, tiles):
            return kind, tiles
    return None


def biased_hand(rng):
    """(concealed, melds, new tile) near a complete hand."""
    pool = _pool()
    melds, concealed = [], []
    while True:
        s = rng.choice(SUITS)
        pair = [(s, rng.randint(1, 7 if s == "z" else 9))] * 2
        if _take(pool, pair):
            break
    concealed += pair
    meld_count = rng.choice([0, 0, 0, 1, 2])
    for i in range(4):
        got = _random_set(rng, pool)
        if got is None:
            return random_hand(rng)
        kind, tiles = got
        if i < meld_count:
            melds.append(_meld_text(kind, tiles))
        else:
            concealed += tiles
    rng.shuffle(concealed)
    new = concealed.pop()
    if rng.random() < 0.5:
        i = rng.randrange(len(concealed))
        free = [t for t, n in pool.items() if n > 0]
        pool[concealed[i]] += 1
        concealed[i] = rng.choice(free)
        pool[concealed[i]] -= 1
    return _text(concealed), melds, _text([new])


def random_hand(rng):
    """(concealed, melds, new tile) drawn at random from the 136 tiles."""
    pool = _pool()
    melds = []
    for _ in range(rng.choice([0, 0, 0, 1])):
        got = _random_set(rng, pool)
        if got:
            melds.append(_meld_text(*got))
    bag = [t for t, n in pool.items() for _ in range(n)]
    rng.shuffle(bag)
    n = 13 - 3 * len(melds)
    return _text(bag[:n]), melds, _text([bag[n]])


def seeded_hands(seed, count):
    """`count` hands, random and biased in turn."""
    rng = random.Random(seed)
    return [(biased_hand if i % 2 else random_hand)(rng) for i in range(count)]
