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
// Few distinct answers exist, so a key maps to a 16-bit class, and a class
// holds best(k, p) and the wait mask: the values w, held fewer than four
// times, whose added tile leaves the row whole (split exactly into sets, or
// into one pair and sets).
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
};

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
    return out;
}

bool write(std::FILE* out, const char* name, const Tables& t) {
    std::fprintf(out, "alignas(64) const unsigned char k%sClass[%zu] =\n", name, 2 * t.key_class.size() + 1);
    for (std::size_t i = 0; i < t.key_class.size(); i += 32) {
        std::fputs("    \"", out);
        for (std::size_t j = i; j < i + 32 && j < t.key_class.size(); ++j)
            std::fprintf(out, "\\x%02x\\x%02x", t.key_class[j] & 0xFF, t.key_class[j] >> 8);
        std::fputs("\"\n", out);
    }
    std::fprintf(out, ";\n\nconst ShapeClass k%sShapes[%zu] = {\n", name, t.classes.size());
    for (const Class& c : t.classes) {
        std::fputs("    {{", out);
        for (int i = 0; i < kSets * kPairs; ++i) std::fprintf(out, "%s%d", i ? "," : "", c.best[i / 2][i % 2]);
        std::fprintf(out, "}, 0x%03x},\n", c.waits);
    }
    return std::fputs("};\n\n", out) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const Tables numbered = build(Row(9, true));
    const Tables honours = build(Row(7, false));
    if (numbered.classes.size() > 0xFFFF || honours.classes.size() > 0xFFFF) {
        std::fprintf(stderr, "answertables: too many classes for 16 bits\n");
        return 1;
    }
    // Written beside the output and renamed, so that an interrupted run never
    // leaves a truncated source that looks up to date.
    const std::string part = std::string(argv[1]) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (!out) {
        std::perror(part.c_str());
        return 1;
    }
    std::fputs("// Generated by tools/answertables; do not edit.\n#include \"shape_tables.h\"\n\n"
               "namespace tilpet::shapes {\n\n",
               out);
    bool ok = write(out, "Numbered", numbered) && write(out, "Honour", honours) &&
              std::fputs("}  // namespace tilpet::shapes\n", out) >= 0;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(part.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}
