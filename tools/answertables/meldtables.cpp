// Generates the melded-row tables (answers/melded_rows.h) and writes them as
// a C++ source, compiled into tilpet_answers.
//
// Every numbered row a hand with melds can hold: the copies its melds show
// (chows, pungs and kongs of that row, up to four of them, no value above
// four copies), the sets still needed (at most four less the row's melds)
// and the row's counts (what the melds leave of each value, at most
// 3 x sets + 2 tiles: a hand holds 14 - 3 x melds at most). A row is listed
// when the melds' copies can bind (walks::limit_can_bind) and the walk's
// vector differs from the shape tables' on an entry of at most that many
// sets: the answers then read the walk's vector from the list, and the
// tables' vector otherwise, exactly as if they walked every such row.
#include "../generated_source.h"
#include "melded_rows.h"
#include "melded_walk.h"
#include "shape_tables.h"

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using tilpet::forms::RowBest;
using Copies = std::array<int, 9>;
using Vector = std::array<std::int8_t, 10>;

constexpr int kMaxMelds = 4;

// The copies each meld kind shows: chows 1-2-3 to 7-8-9, pungs, kongs.
std::vector<Copies> meld_kinds() {
    std::vector<Copies> kinds;
    for (int a = 0; a < 7; ++a) {
        Copies c{};
        c[a] = c[a + 1] = c[a + 2] = 1;
        kinds.push_back(c);
    }
    for (int shown : {3, 4})
        for (int v = 0; v < 9; ++v) {
            Copies c{};
            c[v] = shown;
            kinds.push_back(c);
        }
    return kinds;
}

// Every row of melds (kinds taken in non-decreasing order), with the fewest
// melds that show it.
void add_melds(const std::vector<Copies>& kinds, std::size_t first, int melds, const Copies& shown,
               std::map<Copies, int>& out) {
    for (std::size_t i = first; i < kinds.size(); ++i) {
        Copies next = shown;
        bool fits = true;
        for (int v = 0; v < 9; ++v) fits = fits && (next[v] += kinds[i][v]) <= 4;
        if (!fits) continue;
        auto it = out.find(next);
        if (it == out.end() || it->second > melds + 1) out[next] = melds + 1;
        if (melds + 1 < kMaxMelds) add_melds(kinds, i, melds + 1, next, out);
    }
}

std::uint32_t base5(const int* digits) {
    std::uint32_t key = 0;
    for (int v = 8; v >= 0; --v) key = key * 5 + static_cast<std::uint32_t>(digits[v]);
    return key;
}

struct Listed {
    std::vector<std::uint64_t> tags;
    std::vector<Vector> vectors;  // by tag
};

// The rows of one row of melds and one number of sets, counts up from value v.
void list_rows(int v, int left, int* count, const int* cap, int sets, std::uint32_t shown, Listed& out) {
    if (v == 9) {
        if (!tilpet::forms::walks::limit_can_bind(count, cap, sets)) return;
        const RowBest walked = tilpet::forms::walks::capped_best(count, cap, sets);
        const std::uint32_t key = base5(count);
        const std::uint8_t* table = tilpet::shapes::best(0, tilpet::shapes::numbered(key));
        bool same = true;
        for (int e = 0; e < 2 * sets + 2; ++e) same = same && walked.best[e] == table[e];
        if (same) return;
        Vector vec;
        for (int e = 0; e < 10; ++e) vec[static_cast<std::size_t>(e)] = static_cast<std::int8_t>(walked.best[e]);
        out.tags.push_back(tilpet::melded::tag(key, shown, sets));
        out.vectors.push_back(vec);
        return;
    }
    for (int c = 0; c <= cap[v] && c <= left; ++c) {
        count[v] = c;
        list_rows(v + 1, left - c, count, cap, sets, shown, out);
    }
    count[v] = 0;
}

// Bytes as string literals, 64 to a line.
void write_bytes(std::FILE* out, const std::vector<unsigned char>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += 64) {
        std::fputs("    \"", out);
        for (std::size_t j = i; j < i + 64 && j < bytes.size(); ++j) std::fprintf(out, "\\x%02x", bytes[j]);
        std::fputs("\"\n", out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::map<Copies, int> rows;
    add_melds(meld_kinds(), 0, 0, Copies{}, rows);
    Listed listed;
    for (const auto& [shown, melds] : rows) {
        int cap[9], count[9] = {};
        for (int v = 0; v < 9; ++v) cap[v] = 4 - shown[static_cast<std::size_t>(v)];
        for (int sets = 0; sets <= kMaxMelds - melds; ++sets)
            list_rows(0, 3 * sets + 2, count, cap, sets, base5(shown.data()), listed);
    }
    // The distinct vectors, and each tag in its slot.
    std::map<Vector, int> ids;
    std::vector<Vector> vectors;
    std::vector<std::uint64_t> slots(tilpet::melded::kSlotCount, 0);
    std::vector<unsigned char> filter(tilpet::melded::kFilterBits / 8, 0);
    std::vector<unsigned char> draw_filter(tilpet::melded::kDrawFilterBits / 8, 0);
    const auto set_bits = [](std::vector<unsigned char>& table, std::uint64_t tag) {
        const tilpet::melded::FilterBits f = tilpet::melded::filter_bits(tag);
        for (unsigned b : f.bit) table[f.byte + (b >> 3)] = static_cast<unsigned char>(table[f.byte + (b >> 3)] | 1u << (b & 7));
    };
    for (std::size_t i = 0; i < listed.tags.size(); ++i) {
        auto it = ids.find(listed.vectors[i]);
        if (it == ids.end()) {
            it = ids.emplace(listed.vectors[i], static_cast<int>(vectors.size())).first;
            vectors.push_back(listed.vectors[i]);
        }
        std::uint32_t s = tilpet::melded::home(listed.tags[i]);
        while (slots[s] != 0) s = s + 1 == tilpet::melded::kSlotCount ? 0 : s + 1;
        slots[s] = listed.tags[i] | static_cast<std::uint64_t>(it->second) << 48;
        set_bits(filter, listed.tags[i]);
        // The rows one tile short of it, whose draws lead here.
        const std::uint32_t key = static_cast<std::uint32_t>(listed.tags[i] & ((1u << 21) - 1));
        std::uint32_t pow = 1;
        for (int v = 0; v < 9; ++v, pow *= 5)
            if (key / pow % 5 != 0) set_bits(draw_filter, listed.tags[i] - pow);
    }
    // Past 3/4 full, the probes of the rows not listed grow long.
    if (vectors.size() > 255 || listed.tags.size() * 4 > std::size_t{tilpet::melded::kSlotCount} * 3) {
        std::fprintf(stderr, "meldtables: %zu rows, %zu vectors: past the slots\n", listed.tags.size(), vectors.size());
        return 1;
    }
    return write_generated_source(argv[1], [&](std::FILE* out) {
        std::fprintf(out, "// Generated by tools/answertables/meldtables; do not edit. %zu rows listed.\n"
                          "#include \"melded_rows.h\"\n\nnamespace tilpet::melded {\n\n"
                          "const std::int8_t kVectors[%zu][10] = {\n",
                     listed.tags.size(), vectors.size());
        for (const Vector& v : vectors) {
            std::fputs("    {", out);
            for (std::size_t e = 0; e < v.size(); ++e) std::fprintf(out, "%s%d", e ? "," : "", v[e]);
            std::fputs("},\n", out);
        }
        std::fputs("};\n\nalignas(64) const unsigned char kSlots[8 * kSlotCount + 1] =\n", out);
        for (std::size_t i = 0; i < slots.size(); i += 8) {
            std::fputs("    \"", out);
            for (std::size_t j = i; j < i + 8 && j < slots.size(); ++j)
                for (int b = 0; b < 8; ++b)
                    std::fprintf(out, "\\x%02x", static_cast<unsigned>(slots[j] >> (8 * b) & 0xFF));
            std::fputs("\"\n", out);
        }
        std::fputs(";\n\nalignas(64) const unsigned char kFilter[kFilterBits / 8 + 1] =\n", out);
        write_bytes(out, filter);
        std::fputs(";\n\nalignas(64) const unsigned char kDrawFilter[kDrawFilterBits / 8 + 1] =\n", out);
        write_bytes(out, draw_filter);
        return std::fputs(";\n\n}  // namespace tilpet::melded\n", out) >= 0;
    });
}
