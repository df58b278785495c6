// Building PNG images and zip archives byte by byte, with valid checksums,
// so that the header fields a decoder trusts (sizes, names, chunk lengths)
// can be set to anything while the file still gets past its CRC checks.
// Used by the pack fuzz target and the platform tests.
#ifndef TILPET_FUZZ_PACK_FILES_H
#define TILPET_FUZZ_PACK_FILES_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace packfiles {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

// The CRC-32 of PNG chunks and zip entries.
inline std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

inline std::uint32_t adler32(const Bytes& b) {
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t c : b) {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    return s2 << 16 | s1;
}

inline void be32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void le16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void le32(Bytes& out, std::uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}
inline void le64(Bytes& out, std::uint64_t v) {
    le32(out, static_cast<std::uint32_t>(v));
    le32(out, static_cast<std::uint32_t>(v >> 32));
}
inline void append(Bytes& out, const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }
inline void append(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

// `data` as a deflate stream of stored blocks: valid without compressing.
inline Bytes deflate_stored(const Bytes& data) {
    Bytes out;
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - pos, 65535);
        const bool last = pos + n == data.size();
        out.push_back(last ? 1 : 0);
        le16(out, static_cast<std::uint32_t>(n));
        le16(out, static_cast<std::uint32_t>(~n & 0xFFFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                   data.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < data.size());
    return out;
}

inline Bytes zlib_stored(const Bytes& data) {
    Bytes out{0x78, 0x01};
    append(out, deflate_stored(data));
    be32(out, adler32(data));
    return out;
}

// ---- PNG -------------------------------------------------------------------

inline void png_chunk(Bytes& out, const char type[4], const Bytes& data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    append(out, data);
    be32(out, crc32(out.data() + start, out.size() - start));
}

struct Png {
    std::uint32_t width = 1, height = 1;
    std::uint8_t depth = 8;
    std::uint8_t colour = 6;  // 6 RGBA, 2 RGB, 0 grey, 3 palette
    std::uint8_t interlace = 0;
    // The filtered scanlines, before zlib; empty: rows of `fill` for the
    // declared size (only sensible for small sizes).
    Bytes raw;
    std::uint32_t fill = 0xFF0000FF;  // RGBA
    // Chunks written between IHDR and IDAT (type, data).
    std::vector<std::pair<std::string, Bytes>> extra;
    bool end = true;  // write IEND
};

inline Bytes png(const Png& p) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    be32(ihdr, p.width);
    be32(ihdr, p.height);
    ihdr.insert(ihdr.end(), {p.depth, p.colour, 0, 0, p.interlace});
    png_chunk(out, "IHDR", ihdr);
    for (const auto& [type, data] : p.extra) png_chunk(out, type.c_str(), data);
    Bytes raw = p.raw;
    if (raw.empty()) {
        const int channels = p.colour == 6 ? 4 : p.colour == 2 ? 3 : 1;
        for (std::uint32_t y = 0; y < p.height; ++y) {
            raw.push_back(0);  // no filter
            for (std::uint32_t x = 0; x < p.width; ++x)
                for (int c = 0; c < channels; ++c) raw.push_back(static_cast<std::uint8_t>(p.fill >> (24 - 8 * c)));
        }
    }
    png_chunk(out, "IDAT", zlib_stored(raw));
    if (p.end) png_chunk(out, "IEND", {});
    return out;
}

// ---- Zip -------------------------------------------------------------------

struct ZipEntry {
    std::string name;
    Bytes data;
    bool deflate = false;  // method 8 with stored blocks, else method 0
    // Overrides of what the headers declare; -1 keeps the true value.
    long long declared_size = -1;        // uncompressed size
    long long declared_compressed = -1;  // compressed size
    bool zip64 = false;                  // sizes in a zip64 extra field
    bool bad_crc = false;
};

inline Bytes zip(const std::vector<ZipEntry>& entries) {
    Bytes out, central;
    for (const ZipEntry& e : entries) {
        const Bytes body = e.deflate ? deflate_stored(e.data) : e.data;
        const std::uint64_t size = e.declared_size >= 0 ? std::uint64_t(e.declared_size) : e.data.size();
        const std::uint64_t packed = e.declared_compressed >= 0 ? std::uint64_t(e.declared_compressed) : body.size();
        const std::uint32_t crc = crc32(e.data.data(), e.data.size()) ^ (e.bad_crc ? 1u : 0u);
        Bytes extra;
        if (e.zip64) {
            le16(extra, 0x0001);
            le16(extra, 16);
            le64(extra, size);
            le64(extra, packed);
        }
        const std::uint32_t size32 = e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
        const std::uint32_t packed32 = e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(packed);
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        auto common = [&](Bytes& b) {
            le16(b, e.zip64 ? 45 : 20);  // version needed
            le16(b, 0);                  // flags
            le16(b, e.deflate ? 8 : 0);
            le16(b, 0);  // time
            le16(b, 0x21);  // date
            le32(b, crc);
            le32(b, packed32);
            le32(b, size32);
            le16(b, static_cast<std::uint32_t>(e.name.size()));
            le16(b, static_cast<std::uint32_t>(extra.size()));
        };
        le32(out, 0x04034b50);
        common(out);
        append(out, e.name);
        append(out, extra);
        append(out, body);

        le32(central, 0x02014b50);
        le16(central, 0x031E);  // made by: Unix
        common(central);
        le16(central, 0);  // comment
        le16(central, 0);  // disk
        le16(central, 0);  // internal attributes
        le32(central, 0100644u << 16);
        le32(central, offset);
        append(central, e.name);
        append(central, extra);
    }
    const std::uint32_t at = static_cast<std::uint32_t>(out.size());
    append(out, central);
    bool zip64 = false;
    for (const ZipEntry& e : entries) zip64 = zip64 || e.zip64;
    if (zip64) {
        // The zip64 end record and its locator, which say the archive
        // carries zip64 fields.
        const std::uint64_t record = out.size();
        le32(out, 0x06064b50);
        le64(out, 44);
        le16(out, 45);
        le16(out, 45);
        le32(out, 0);
        le32(out, 0);
        le64(out, entries.size());
        le64(out, entries.size());
        le64(out, central.size());
        le64(out, at);
        le32(out, 0x07064b50);
        le32(out, 0);
        le64(out, record);
        le32(out, 1);
    }
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, static_cast<std::uint32_t>(entries.size()));
    le16(out, static_cast<std::uint32_t>(entries.size()));
    le32(out, static_cast<std::uint32_t>(central.size()));
    le32(out, at);
    le16(out, 0);
    return out;
}

}  // namespace packfiles

#endif  // TILPET_FUZZ_PACK_FILES_H
