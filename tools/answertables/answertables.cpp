// Generates the shape tables of the complete answers (answers/shape_tables.h)
// and writes them as a C++ source, compiled into tilpet_answers.
//
// A row is the counts of one color keyed in base 5 (count of value v times
// 5^v): nine values with chows for a numbered suit, seven without for the
// honours. For every key and every k = 0..4, p = 0..1, best(k, p) is the
// largest overlap sum_v min(T_v, h_v) between the row h and a row T made of
// exactly k sets and p pairs with no count above 4 (a set is a pung or, in a
// numbered row, a chow that never wraps). The rows that fit inside some
// such T are closed downwards, so best is the row's tile total where it fits
// and otherwise the best of the rows one tile smaller: two passes over the
// keys instead of a search per key.
//
// Few distinct best vectors exist (126 numbered, 55 honours), so a key's
// 16-bit entry holds the index of its vector and the wait mask: the values
// w, held fewer than four times, whose added tile leaves the row whole
// (split exactly into sets, or into one pair and sets).
#include "../generated_source.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSets = 5;   // k = 0..4
constexpr int kPairs = 2;  // p = 0..1
constexpr int kMaxCopies = 4;

struct Row {
    int width;
    bool chows;
    std::uint32_t keys = 1;
    std::uint32_t pow5[10] = {};

    Row(int w, bool c) : width(w), chows(c) {
        for (int i = 0; i <= width; ++i) {
            pow5[i] = keys;
            if (i < width) keys *= 5;
        }
    }
    int digit(std::uint32_t key, int v) const { return static_cast<int>(key / pow5[v] % 5); }
    int total(std::uint32_t key) const {
        int s = 0;
        for (int v = 0; v < width; ++v) s += digit(key, v);
        return s;
    }
};

using Marks = std::vector<std::uint8_t>;

// Marks every row of k sets (taken in non-decreasing kind order) and p pairs
// with no count above four.
void mark_shapes(const Row& r, const std::vector<std::vector<int>>& kinds, std::size_t first, int k,
                 std::vector<int>& counts, Marks (&fits)[kSets][kPairs]) {
    std::uint32_t key = 0;
    for (int v = 0; v < r.width; ++v) {
        if (counts[v] > kMaxCopies) return;
        key += static_cast<std::uint32_t>(counts[v]) * r.pow5[v];
    }
    fits[k][0][key] = 1;
    for (int v = 0; v < r.width; ++v)
        if (counts[v] + 2 <= kMaxCopies) fits[k][1][key + 2 * r.pow5[v]] = 1;
    if (k + 1 >= kSets) return;
    for (std::size_t i = first; i < kinds.size(); ++i) {
        for (int v : kinds[i]) ++counts[v];
        mark_shapes(r, kinds, i, k + 1, counts, fits);
        for (int v : kinds[i]) --counts[v];
    }
}

struct Class {
    std::uint8_t best[kSets][kPairs];
    std::uint16_t waits;
    bool operator<(const Class& o) const {
        for (int i = 0; i < kSets * kPairs; ++i)
            if (best[i / 2][i % 2] != o.best[i / 2][i % 2]) return best[i / 2][i % 2] < o.best[i / 2][i % 2];
        return waits < o.waits;
    }
};

struct Tables {
    std::vector<std::uint16_t> key_class;
    std::vector<Class> classes;
    std::vector<std::vector<int>> bests;  // the distinct best vectors
    std::vector<int> best_id;             // per class, its best vector's index
};

using Best = std::vector<int>;  // best[2k + p]

std::vector<int> best_of(const Class& c) { return std::vector<int>(&c.best[0][0], &c.best[0][0] + kSets * kPairs); }

// Gives every distinct best vector of the classes an index.
void number_bests(Tables& t) {
    std::map<Best, int> ids;
    for (const Class& c : t.classes) {
        const Best b = best_of(c);
        auto it = ids.find(b);
        if (it == ids.end()) {
            it = ids.emplace(b, static_cast<int>(t.bests.size())).first;
            t.bests.push_back(b);
        }
        t.best_id.push_back(it->second);
    }
}

// Two rows side by side: the best of every split of k sets and p pairs.
Best merge(const Best& a, const Best& b) {
    Best out(kSets * kPairs, 0);
    for (int k = 0; k < kSets; ++k)
        for (int j = 0; j <= k; ++j) {
            out[2 * k] = std::max(out[2 * k], a[2 * j] + b[2 * (k - j)]);
            out[2 * k + 1] = std::max({out[2 * k + 1], a[2 * j] + b[2 * (k - j) + 1], a[2 * j + 1] + b[2 * (k - j)]});
        }
    return out;
}

// Every pair of best vectors merged, numbered by distinct result.
struct Pairs {
    std::vector<int> id;  // a * |b| + b -> merged index
    std::vector<Best> merged;
};

Pairs pair_up(const std::vector<Best>& left, const std::vector<Best>& right) {
    Pairs p;
    std::map<Best, int> ids;
    for (const Best& a : left)
        for (const Best& b : right) {
            const Best m = merge(a, b);
            auto it = ids.find(m);
            if (it == ids.end()) {
                it = ids.emplace(m, static_cast<int>(p.merged.size())).first;
                p.merged.push_back(m);
            }
            p.id.push_back(it->second);
        }
    return p;
}

Tables build(const Row& r) {
    std::vector<std::vector<int>> kinds;
    for (int v = 0; v < r.width; ++v) kinds.push_back({v, v, v});
    if (r.chows)
        for (int v = 0; v + 2 < r.width; ++v) kinds.push_back({v, v + 1, v + 2});

    Marks fits[kSets][kPairs];
    for (auto& f : fits)
        for (auto& g : f) g.assign(r.keys, 0);
    std::vector<int> counts(static_cast<std::size_t>(r.width), 0);
    mark_shapes(r, kinds, 0, 0, counts, fits);

    Marks best[kSets][kPairs];
    for (int k = 0; k < kSets; ++k)
        for (int p = 0; p < kPairs; ++p) {
            Marks& f = fits[k][p];
            for (std::uint32_t key = r.keys; key-- > 0;)
                if (f[key])
                    for (int v = 0; v < r.width; ++v)
                        if (r.digit(key, v) > 0) f[key - r.pow5[v]] = 1;
            Marks& b = best[k][p];
            b.assign(r.keys, 0);
            for (std::uint32_t key = 0; key < r.keys; ++key) {
                if (f[key]) {
                    b[key] = static_cast<std::uint8_t>(r.total(key));
                    continue;
                }
                for (int v = 0; v < r.width; ++v)
                    if (r.digit(key, v) > 0 && b[key - r.pow5[v]] > b[key]) b[key] = b[key - r.pow5[v]];
            }
        }

    auto whole = [&](std::uint32_t key) {
        const int t = r.total(key);
        return t % 3 != 1 && t / 3 < kSets && best[t / 3][t % 3 == 2][key] == t;
    };
    Tables out;
    out.key_class.assign(r.keys, 0);
    std::map<Class, std::uint16_t> ids;
    for (std::uint32_t key = 0; key < r.keys; ++key) {
        Class c{};
        for (int k = 0; k < kSets; ++k)
            for (int p = 0; p < kPairs; ++p) c.best[k][p] = best[k][p][key];
        for (int v = 0; v < r.width; ++v)
            if (r.digit(key, v) < kMaxCopies && key + r.pow5[v] < r.keys && whole(key + r.pow5[v]))
                c.waits = static_cast<std::uint16_t>(c.waits | 1u << v);
        auto it = ids.find(c);
        if (it == ids.end()) {
            it = ids.emplace(c, static_cast<std::uint16_t>(out.classes.size())).first;
            out.classes.push_back(c);
        }
        out.key_class[key] = it->second;
    }
    number_bests(out);
    return out;
}

// Per key: the wait mask in bits 0-8 and the best vector's index above.
bool write(std::FILE* out, const char* name, const Tables& t) {
    std::fprintf(out, "alignas(64) const unsigned char k%sRows[%zu] =\n", name, 2 * t.key_class.size() + 1);
    for (std::size_t i = 0; i < t.key_class.size(); i += 32) {
        std::fputs("    \"", out);
        for (std::size_t j = i; j < i + 32 && j < t.key_class.size(); ++j) {
            const Class& c = t.classes[t.key_class[j]];
            const unsigned e = c.waits | static_cast<unsigned>(t.best_id[t.key_class[j]]) << 9;
            std::fprintf(out, "\\x%02x\\x%02x", e & 0xFF, e >> 8);
        }
        std::fputs("\"\n", out);
    }
    std::fprintf(out, ";\n\nconst std::uint8_t k%sVectors[%zu][10] = {\n", name, t.bests.size());
    for (const Best& b : t.bests) {
        std::fputs("    {", out);
        for (int i = 0; i < kSets * kPairs; ++i) std::fprintf(out, "%s%d", i ? "," : "", b[static_cast<std::size_t>(i)]);
        std::fputs("},\n", out);
    }
    return std::fputs("};\n\n", out) >= 0;
}

bool write_bytes(std::FILE* out, const char* decl, const std::vector<int>& v) {
    std::fprintf(out, "%s[%zu] = {", decl, v.size());
    for (std::size_t i = 0; i < v.size(); ++i) std::fprintf(out, "%s%d", i == 0 ? "\n    " : i % 32 ? "," : ",\n    ", v[i]);
    return std::fputs("};\n\n", out) >= 0;
}

// Vectors as 16 lanes (the 10 entries, then zeros), for SIMD loads.
bool write_lanes(std::FILE* out, const char* decl, const std::vector<Best>& v) {
    std::fprintf(out, "alignas(16) %s[%zu][16] = {\n", decl, v.size());
    for (const Best& b : v) {
        std::fputs("    {", out);
        for (int i = 0; i < 16; ++i) std::fprintf(out, "%s%d", i ? "," : "", i < kSets * kPairs ? b[static_cast<std::size_t>(i)] : 0);
        std::fputs("},\n", out);
    }
    return std::fputs("};\n\n", out) >= 0;
}

// For each row, the other three merged, as the row's final merge reads
// them: entry j of the row meets entry 9 - j of the others (together four
// sets and one pair), so the others' vector is stored reversed and the
// overlap is the largest lane of the two vectors' sum. Rows 0 and 1 meet
// the other numbered row and the merge of rows 2 and 3; row 2 the merge of
// rows 0 and 1 and the honours; the honours that merge and row 2.
bool write_others(std::FILE* out, const std::vector<Best>& numbered, const std::vector<Best>& honours,
                  const Pairs& suits, const Pairs& mixed) {
    std::map<Best, int> ids;
    std::vector<Best> vectors;
    auto id_of = [&](const Best& a, const Best& b) {
        Best m = merge(a, b);
        std::reverse(m.begin(), m.end());
        auto it = ids.find(m);
        if (it == ids.end()) {
            it = ids.emplace(m, static_cast<int>(vectors.size())).first;
            vectors.push_back(m);
        }
        return it->second;
    };
    std::vector<int> of01, of2, of3;
    for (const Best& a : numbered)
        for (const Best& m : mixed.merged) of01.push_back(id_of(a, m));
    for (const Best& s : suits.merged)
        for (const Best& h : honours) of2.push_back(id_of(s, h));
    for (const Best& s : suits.merged)
        for (const Best& a : numbered) of3.push_back(id_of(s, a));
    if (vectors.size() > 255) return false;
    std::fprintf(out, "static_assert(kOthers == %zu, \"shape_tables.h names the table sizes\");\n\n", vectors.size());
    return write_lanes(out, "const std::uint8_t kNumberedLanes", numbered) &&
           write_lanes(out, "const std::uint8_t kHonourLanes", honours) &&
           write_lanes(out, "const std::uint8_t kOthersLanes", vectors) &&
           write_bytes(out, "const std::uint8_t kOthersOfNumbered", of01) &&
           write_bytes(out, "const std::uint8_t kOthersOfRow2", of2) &&
           write_bytes(out, "const std::uint8_t kOthersOfHonours", of3);
}

// The rows merged two by two (numbered rows 0 and 1; numbered row 2 and the
// honours) and the most tiles four sets and a pair keep from the four rows.
bool write_pairs(std::FILE* out, const Tables& numbered, const Tables& honours) {
    const Pairs suits = pair_up(numbered.bests, numbered.bests);
    const Pairs mixed = pair_up(numbered.bests, honours.bests);
    // The most tiles `sets` sets and one pair keep from the two merges.
    auto overlaps = [&](int sets) {
        std::vector<int> out;
        for (const Best& a : suits.merged)
            for (const Best& b : mixed.merged) {
                int best = 0;
                for (int j = 0; j <= sets; ++j)
                    best = std::max({best, a[2 * j] + b[2 * (sets - j) + 1], a[2 * j + 1] + b[2 * (sets - j)]});
                out.push_back(best);
            }
        return out;
    };
    const std::vector<int> final_overlap = overlaps(kSets - 1);
    std::vector<int> fewer_sets;
    for (int sets = 0; sets < kSets - 1; ++sets) {
        const std::vector<int> o = overlaps(sets);
        fewer_sets.insert(fewer_sets.end(), o.begin(), o.end());
    }
    if (suits.merged.size() > 255 || mixed.merged.size() > 255) return false;
    std::fprintf(out, "static_assert(kNumberedBests == %zu && kHonourBests == %zu && kMixedPairs == %zu &&\n"
                      "              kSuitMerges == %zu, \"shape_tables.h names the table sizes\");\n\n",
                 numbered.bests.size(), honours.bests.size(), mixed.merged.size(), suits.merged.size());
    return write_bytes(out, "const std::uint8_t kSuitPairs", suits.id) &&
           write_bytes(out, "const std::uint8_t kMixedPairIds", mixed.id) &&
           write_bytes(out, "const std::uint8_t kFourSetsOverlap", final_overlap) &&
           write_bytes(out, "const std::uint8_t kFewerSetsOverlap", fewer_sets) &&
           write_others(out, numbered.bests, honours.bests, suits, mixed);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const Tables numbered = build(Row(9, true));
    const Tables honours = build(Row(7, false));
    if (numbered.bests.size() > 127 || honours.bests.size() > 127) {
        std::fprintf(stderr, "answertables: too many best vectors for 7 bits\n");
        return 1;
    }
    return write_generated_source(argv[1], [&](std::FILE* out) {
        std::fputs("// Generated by tools/answertables; do not edit.\n#include \"shape_tables.h\"\n\n"
                   "namespace tilpet::shapes {\n\n",
                   out);
        return write(out, "Numbered", numbered) && write(out, "Honour", honours) &&
               write_pairs(out, numbered, honours) && std::fputs("}  // namespace tilpet::shapes\n", out) >= 0;
    });
}
