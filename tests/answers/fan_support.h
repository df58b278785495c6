// Test support for the fan calculator: a scored example written as the
// examples of docs/fans.md are, "CONCEALED +WIN [MELD ...] [FLAGS]", and a
// list of fans written as their names, "Pure Straight, Tile Hog x2".
#ifndef TILPET_TESTS_FAN_SUPPORT_H
#define TILPET_TESTS_FAN_SUPPORT_H

#include <tilpet/fans.h>
#include <tilpet/notation.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace fans_test {

using namespace tilpet;

// Parses one-line example hands, scores them through count_fans, and brings written and computed
// fan lists to one form for comparison. example reads a line word by word into an Example, reports
// what it cannot read as a test failure, and sets ok only at the end. score calculates fans only
// for an ok example. Both fan_list overloads produce a map keyed by fan, which show prints in key
// order, so equal lists give equal strings.
struct Example {
    Hand hand;
    Tilpet win{};
    WinContext context;
    bool ok = false;
};

// Any letter but S, W or N gives 0, with no test failure.
inline std::uint8_t wind(char c) {
    switch (c) {
        case 'S': return 1;
        case 'W': return 2;
        case 'N': return 3;
        default: return 0;
    }
}

// Parses an example; a part it cannot read fails the test (ok stays false).
inline Example example(const std::string& text) {
    Example e;
    std::istringstream in(text);
    std::string word;
    bool concealed = false, win = false;
    while (in >> word) {
        // The first word is always taken as the concealed tiles, whatever its shape; the words
        // after it may come in any order.
        if (!concealed) {
            const notation::Tiles t = notation::parse_tiles(word);
            // ADD_FAILURE only records the failure, so the comma expression is what leaves the
            // function, returning e with ok still false.
            if (!t.ok()) return ADD_FAILURE() << text << ": " << t.reason, e;
            for (Tilpet tile : t.tiles)
                if (!e.hand.add(tile)) return ADD_FAILURE() << text << ": tile refused", e;
            concealed = true;
        } else if (word[0] == '+') {
            const notation::Tiles t = notation::parse_tile(word.data() + 1, word.size() - 1);
            if (!t.ok()) return ADD_FAILURE() << text << ": " << t.reason, e;
            e.win = t.tiles[0];
            win = true;
        } else if (word.find(':') != std::string::npos) {
            const notation::ParsedMeld m = notation::parse_meld(word);
            if (!m.ok() || !e.hand.add_meld(m.meld)) return ADD_FAILURE() << text << ": meld " << word, e;
        } else if (word == "self") {
            e.context.self_drawn = true;
        } else if (word == "kong") {
            e.context.kong_replacement = true;
        } else if (word == "rob") {
            e.context.robbing_kong = true;
        } else if (word == "last-wall") {
            e.context.last_of_wall = true;
        } else if (word == "last-copy") {
            // rfind at position 0 is a prefix test, and length 6 leaves exactly one letter, so
            // word[5] is in range; "seat=" alone ends up as an unknown word.
            e.context.last_copy = true;
        } else if (word.rfind("seat=", 0) == 0 && word.size() == 6) {
            e.context.seat_wind = wind(word[5]);
        } else if (word.rfind("prev=", 0) == 0 && word.size() == 6) {
            e.context.prevalent_wind = wind(word[5]);
        } else {
            return ADD_FAILURE() << text << ": unknown word " << word, e;
        }
    }
    e.ok = concealed && win;
    if (!e.ok) ADD_FAILURE() << text << ": no concealed tiles or no winning tile";
    return e;
}

inline Fans score(const std::string& text) {
    const Example e = example(text);
    return e.ok ? count_fans(e.hand, e.win, e.context) : Fans{};
}

// The fan of an English name; false when no fan has it.
inline bool fan_named(const std::string& name, Fan& out) {
    // On a match the comma sets out and then returns true; without one, out is left untouched, so
    // read it only after true.
    for (int i = 0; i < kFanKinds; ++i)
        if (name == fan_name(static_cast<Fan>(i))) return out = static_cast<Fan>(i), true;
    return false;
}

inline std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "Pure Straight, Tile Hog x2" as counts by fan.
inline std::map<Fan, int> fan_list(const std::string& text) {
    std::map<Fan, int> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        item = trim(item);
        if (item.empty()) continue;
        int times = 1;
        const auto x = item.rfind(" x");
        // For "Tile Hog x2", x is 8 and the digit stands at 10, giving 2 times "Tile Hog".
        // Requiring a digit keeps a name with " x" before a letter whole.
        if (x != std::string::npos && x + 2 < item.size() && std::isdigit(static_cast<unsigned char>(item[x + 2]))) {
            times = std::stoi(item.substr(x + 2));
            item = item.substr(0, x);
        }
        Fan f;
        // An unknown name is reported and left out of the map. Counts add up, so a name written
        // twice counts as 2.
        if (!fan_named(item, f)) ADD_FAILURE() << "no fan is named \"" << item << "\"";
        else out[f] += times;
    }
    return out;
}

inline std::map<Fan, int> fan_list(const Fans& fans) {
    std::map<Fan, int> out;
    for (const FanCount& c : fans) out[c.fan] = c.count;
    return out;
}

inline std::string show(const std::map<Fan, int>& fans) {
    std::string s;
    for (const auto& [f, n] : fans) s += std::string(s.empty() ? "" : ", ") + fan_name(f) + (n > 1 ? " x" + std::to_string(n) : "");
    return s;
}

}  // namespace fans_test

#endif  // TILPET_TESTS_FAN_SUPPORT_H
