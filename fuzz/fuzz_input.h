// Decoding fuzz input bytes into the library's arguments.
//
// Every target reads its arguments from the front of the input. Reads past
// the end give zero bytes, so every input, even an empty one, decodes to a
// full set of arguments.
#ifndef TILPET_FUZZ_INPUT_H
#define TILPET_FUZZ_INPUT_H

#include "ctilpet.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t remaining() const { return m_size - m_pos; }

    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    bool flag() { return byte() & 1; }

    void bytes(void* out, std::size_t n) {
        auto* dst = static_cast<std::uint8_t*>(out);
        while (n-- > 0) *dst++ = byte();
    }

    // A count in [lo, hi] from one byte, or now and then one of the values
    // that break careless bounds checks.
    int count(int lo, int hi) {
        static constexpr int kExtremes[8] = {INT_MIN, INT_MAX, -1, -1000, 127, 128, 255, 1 << 20};
        std::uint8_t b = byte();
        if (b >= 0xF8) return kExtremes[b & 7];
        return lo + b % (hi - lo + 1);
    }

    // The length of an array argument: -3 to `max`, now and then a large
    // negative number (an empty array either way).
    int array_count(int max) {
        std::uint8_t b = byte();
        if (b >= 0xFC) return b == 0xFF ? INT_MIN : -1000;
        return -3 + b % (max + 4);
    }

    Tilpet tile() {
        Tilpet t;
        std::uint8_t b = byte();
        std::memcpy(static_cast<void*>(&t), &b, 1);
        return t;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

inline std::uint8_t byte_of(Tilpet t) {
    std::uint8_t b;
    std::memcpy(&b, &t, 1);
    return b;
}

// A hand record of arbitrary bytes: any tiles, any meld tiles, and counts
// and meld kinds mostly near their valid ranges, sometimes far outside.
inline _UserTilpetData record(Input& in) {
    _UserTilpetData u;
    std::memset(static_cast<void*>(&u), 0, sizeof u);
    in.bytes(u.HandCard, sizeof u.HandCard);
    in.bytes(u.ShowCard, sizeof u.ShowCard);
    for (int k = 0; k < 4; ++k) u.ShowCardNums[k] = in.count(-1, 5);
    for (int k = 0; k < 4; ++k) u.ShowType[k] = in.count(-1, 6);
    u.HandCardNums = in.count(-2, 15);
    return u;
}

// An array of exactly max(count, 0) tiles read from the input, so that
// AddressSanitizer sees any access past it.
class Tiles {
public:
    Tiles(Input& in, int count)
        : m_size(count > 0 ? static_cast<std::size_t>(count) : 0), m_tiles(new Tilpet[m_size]) {
        in.bytes(m_tiles, m_size);
    }
    ~Tiles() { delete[] m_tiles; }
    Tiles(const Tiles&) = delete;
    Tiles& operator=(const Tiles&) = delete;

    Tilpet* data() { return m_tiles; }
    std::size_t size() const { return m_size; }

private:
    std::size_t m_size;
    Tilpet* m_tiles;
};

// True when a record's count lies above what HandCard holds: every rule
// operation then gives its "no" answer and leaves the record unchanged.
inline bool malformed(const _UserTilpetData& u) { return u.HandCardNums > 13; }

// The concealed tiles an operation reads from a well-formed record.
inline int concealed(const _UserTilpetData& u) {
    return u.HandCardNums < 0 ? 0 : u.HandCardNums;
}

inline int sort_key(Tilpet t) { return t.color << 4 | t.value; }

inline bool same_bytes(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

inline bool same_tile(Tilpet a, Tilpet b) { return byte_of(a) == byte_of(b); }

// A broken promise stops the run so that the fuzzer keeps the input.
inline void check(bool ok, const char* what, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz

#endif  // TILPET_FUZZ_INPUT_H
