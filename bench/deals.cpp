#include "deals.h"

#include <array>
#include <cstring>

namespace bench {

namespace {

constexpr int kFaces = 34;
constexpr int kPungKinds = 34;
constexpr int kSetKinds = 55;  // 34 pungs and 21 chows (7 per numbered suit)

Tilpet face_tile(int face) {
    Tilpet t;
    t.color = static_cast<unsigned char>(face < 27 ? face / 9 : 3);
    t.value = static_cast<unsigned char>(face < 27 ? face % 9 : face - 27);
    return t;
}

using Wall = std::array<int, kFaces>;  // copies of each face still in the wall

template <class T>
void shuffle(std::vector<T>& v, Rng& rng) {
    for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[rng.below(i + 1)]);
}

// Draws a face from the wall, weighted by the copies left, never `except`.
int draw_face(Wall& wall, int except, Rng& rng) {
    int total = 0;
    for (int f = 0; f < kFaces; ++f)
        if (f != except) total += wall[f];
    int pick = rng.below(total);
    for (int f = 0; f < kFaces; ++f) {
        if (f == except) continue;
        if (pick < wall[f]) {
            --wall[f];
            return f;
        }
        pick -= wall[f];
    }
    return -1;  // unreachable: the wall is never empty here
}

// A pair and four sets, no face more than four times, in shuffled order.
std::vector<int> complete_hand(Wall& wall, Rng& rng) {
    wall.fill(4);
    std::vector<int> faces;
    int pair = rng.below(kFaces);
    wall[pair] -= 2;
    faces = {pair, pair};
    for (int sets = 0; sets < 4;) {
        int kind = rng.below(kSetKinds);
        std::array<int, 3> set;
        if (kind < kPungKinds) {
            set = {kind, kind, kind};
        } else {
            int chow = kind - kPungKinds;
            int first = chow / 7 * 9 + chow % 7;
            set = {first, first + 1, first + 2};
        }
        Wall after = wall;
        bool fits = true;
        for (int f : set) fits = fits && --after[f] >= 0;
        if (!fits) continue;
        wall = after;
        faces.insert(faces.end(), set.begin(), set.end());
        ++sets;
    }
    shuffle(faces, rng);
    return faces;
}

// With probability 1/2, one tile becomes another face from the wall.
void perturb(std::vector<int>& faces, Wall& wall, Rng& rng) {
    if (rng.below(2) == 0) return;
    int at = rng.below(static_cast<int>(faces.size()));
    int old = faces[at];
    faces[at] = draw_face(wall, old, rng);
    ++wall[old];
}

Deal make_deal(const std::vector<int>& faces, int concealed) {
    Deal d;
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    for (int i = 0; i < concealed; ++i) d.user.HandCard[i] = face_tile(faces[i]);
    d.user.HandCardNums = concealed;
    d.newcard = face_tile(faces[concealed]);
    CMJRule().SortingTilpets(&d.user);
    return d;
}

std::vector<int> random_wall(Rng& rng) {
    std::vector<int> faces;
    for (int f = 0; f < kFaces; ++f) faces.insert(faces.end(), 4, f);
    shuffle(faces, rng);
    return faces;
}

}  // namespace

std::vector<Deal> deal(Kind kind, int count, std::uint64_t seed) {
    Rng rng(seed);
    std::vector<Deal> deals;
    deals.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        switch (kind) {
            case Kind::random14:
            case Kind::random13:
                deals.push_back(make_deal(random_wall(rng), 13));
                break;
            case Kind::biased14: {
                Wall wall;
                std::vector<int> faces = complete_hand(wall, rng);
                perturb(faces, wall, rng);
                deals.push_back(make_deal(faces, 13));
                break;
            }
            case Kind::biased13: {
                Wall wall;
                std::vector<int> faces = complete_hand(wall, rng);
                ++wall[faces.back()];
                faces.pop_back();
                perturb(faces, wall, rng);
                // The 14th tile only fills the record's new tile; the wait
                // search does not read it.
                faces.push_back(draw_face(wall, -1, rng));
                deals.push_back(make_deal(faces, 13));
                break;
            }
        }
    }
    return deals;
}

}  // namespace bench
