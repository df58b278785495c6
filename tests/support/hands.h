// Test helpers: hands written in the usual notation.
//
//   digits then a suit letter: m, p, s = colors 0, 1, 2 (ranks 1-9),
//   z = honours 1-7 (color 3), f = flowers 1-8 (color 4).
//   "123m456p789s11z" is 1-2-3 of color 0, 4-5-6 of color 1, 7-8-9 of
//   color 2 and two honours of value 0.
// A tile may also be given as a raw byte "0xAA", in tile() and among the
// tiles of tiles() and record() ("0x05 0x05 11m").
#ifndef TILPET_TEST_HANDS_H
#define TILPET_TEST_HANDS_H

#include "ctilpet.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace th {

inline Tilpet byte_tile(unsigned b) {
    Tilpet t;
    t.color = static_cast<unsigned char>(b & 0x0F);
    t.value = static_cast<unsigned char>((b >> 4) & 0x0F);
    return t;
}

inline unsigned byte_of(Tilpet t) { return static_cast<unsigned>(t.value) << 4 | t.color; }

inline Tilpet tile(int color, int value) {
    return byte_tile(static_cast<unsigned>(value) << 4 | static_cast<unsigned>(color));
}

inline int suit_color(char c) {
    switch (c) {
        case 'm': return 0;
        case 'p': return 1;
        case 's': return 2;
        case 'z': return 3;
        case 'f': return 4;
        default: return -1;
    }
}

// Parses notation; throws std::invalid_argument on a malformed string.
inline std::vector<Tilpet> tiles(const std::string& text) {
    std::vector<Tilpet> out;
    std::vector<int> ranks;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        // A raw byte: "0x" and two hex digits (no rank is ever 0).
        if (c == '0' && ranks.empty() && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            if (i + 4 > text.size()) throw std::invalid_argument("short byte: " + text);
            out.push_back(byte_tile(static_cast<unsigned>(std::stoul(text.substr(i + 2, 2), nullptr, 16))));
            i += 3;
            continue;
        }
        if (c >= '0' && c <= '9') {
            ranks.push_back(c - '0');
            continue;
        }
        int color = suit_color(c);
        if (color < 0 || ranks.empty()) throw std::invalid_argument("bad hand: " + text);
        for (int r : ranks) {
            if (r < 1) throw std::invalid_argument("bad rank: " + text);
            out.push_back(tile(color, r - 1));
        }
        ranks.clear();
    }
    if (!ranks.empty()) throw std::invalid_argument("trailing ranks: " + text);
    return out;
}

// One tile in notation, e.g. "5p", or a raw byte "0xAA".
inline Tilpet tile(const std::string& text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return byte_tile(static_cast<unsigned>(std::stoul(text, nullptr, 16)));
    auto v = tiles(text);
    if (v.size() != 1) throw std::invalid_argument("not one tile: " + text);
    return v[0];
}

inline std::string to_string(const Tilpet* t, int n) {
    std::string s;
    static const char kSuit[] = "mpszf";
    for (int i = 0; i < n; ++i) {
        if (t[i].color <= 4) {
            s += static_cast<char>('1' + t[i].value);
            s += kSuit[t[i].color];
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", byte_of(t[i]));
            s += buf;
        }
    }
    return s;
}

inline std::string to_string(const std::vector<Tilpet>& v) {
    return to_string(v.data(), static_cast<int>(v.size()));
}

// A hand record with the given concealed tiles (stored in the order given)
// and no melds.
inline _UserTilpetData record(const std::string& concealed) {
    _UserTilpetData u;
    std::memset(static_cast<void*>(&u), 0, sizeof u);
    auto v = tiles(concealed);
    if (v.size() > 13) throw std::invalid_argument("more than 13 concealed tiles");
    for (std::size_t i = 0; i < v.size(); ++i) u.HandCard[i] = v[i];
    u.HandCardNums = static_cast<int>(v.size());
    return u;
}

// Adds a meld entry of `type` whose first tile is `first` (a chow stores
// first, first+1, first+2; a pung three copies; a kong four).
inline void add_meld(_UserTilpetData& u, int entry, int type, Tilpet first) {
    u.ShowType[entry] = type;
    int n = (type == SHOW_TYPE_GANG || type == SHOW_TYPE_ANGANG) ? 4 : 3;
    for (int i = 0; i < n; ++i) {
        Tilpet t = first;
        if (type == SHOW_TYPE_CHI) t.value = static_cast<unsigned char>(first.value + i);
        u.ShowCard[entry][i] = t;
    }
    u.ShowCardNums[entry] = n;
}

}  // namespace th

#endif  // TILPET_TEST_HANDS_H
