// Resource loading from damaged and hostile packs, through CUnPackFile,
// ZGraph::Load and the renderer's sheet loading.
//
// The files are built from the input with valid checksums (pack_files.h),
// so the fields a decoder trusts reach it: the PNG's declared size, depth,
// colour type and chunks, the zip entry's name, method, declared sizes and
// zip64 sizes. A raw mode writes the input's bytes as they are instead.
//
// Input: a flags byte, a path length byte and that many bytes of path (the
// code page 936 path given to Load and ReadFile, and the entry's name;
// empty means "img.png"), then in structured mode the PNG and zip fields,
// the rest being the image's scanlines; in raw mode the rest is the image
// file of a directory pack or the whole zip archive.
//
// Checks: a refusal leaves a message; nothing declared over the caps is
// read or decoded; what is read is at most the entry cap, and in a
// directory pack exactly the bytes written; a loaded sprite has the size
// its header declares, within the caps; two packs of one path read the
// same, and closing either leaves the other reading; a renderer keeps a
// sheet only when it fits its cells. run-fuzz.sh caps every allocation
// (-malloc_limit_mb), so anything sized by a declared field fails the run.
#include "fuzz_input.h"
#include "pack_files.h"
#include "zgraph.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using fuzz::check;
using packfiles::Bytes;

namespace {

// Flag bits of the first byte.
enum : std::uint8_t {
    kZip = 1,
    kStructured = 2,
    kDeflate = 4,
    kZip64 = 8,
    kTwice = 16,
    kRenderer = 32,
    kBadCrc = 64,
    kDeclared = 128,
};

constexpr const char* kImage = "img.png";
// The small tiles' sheet, in code page 936 and UTF-8: the renderer loads it
// as sheet 2 (nine columns of 28 x 40 cells by ten rows).
constexpr const char* kSheetGbk = "Common\\Card\\\xD0\xA1\xC5\xC6\xCA\xFA" "28-40.png";
constexpr const char* kSheetUtf8 = "Common/Card/\xE5\xB0\x8F\xE7\x89\x8C\xE7\xAB\x96" "28-40.png";

std::string g_root;  // scratch directory of this run
std::string g_dir;   // directory pack
std::string g_zip;   // zip pack
ZGraph* g_graph = nullptr;
CUnPackFile* g_keep = nullptr;  // keeps PhysicsFS up between inputs

void quiet(const char*, void*) {}

bool write_file(const std::string& path, const Bytes& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

void remove_tree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void remove_scratch() { remove_tree(g_root); }

// A width or height: mostly small, now and then at or past the caps.
std::uint32_t dimension(fuzz::Input& in) {
    static constexpr std::uint32_t kEdges[8] = {0, 8192, 8193, 4096, 16384, 60000, 0x7FFFFFFF, 0xFFFFFFFF};
    const std::uint8_t b = in.byte();
    if (b >= 0xF8) return kEdges[b & 7];
    if (b >= 0xF0) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | in.byte();
        return v;
    }
    return 1u + b % 64;
}

// The size the zip declares in place of the true one.
long long declared_size(std::uint8_t b, std::size_t real) {
    switch (b % 8) {
        case 0: return 0;
        case 1: return real > 0 ? static_cast<long long>(real) - 1 : 0;
        case 2: return static_cast<long long>(real) + 1;
        case 3: return 0xFFFFFFFFLL;
        case 4: return static_cast<long long>(zplatform::kMaxEntryBytes) + 1;
        case 5: return 1LL << 40;
        default: return static_cast<long long>(real) + (b >> 3) * 977;
    }
}

struct Built {
    Bytes file;  // the image file (directory pack) or the whole zip
    std::uint32_t width = 0, height = 0;
    bool png = false;  // built from fields: the header below is the file's
};

Bytes build_png(fuzz::Input& in, Built& out) {
    static constexpr std::uint8_t kDepth[5] = {1, 2, 4, 8, 16};
    static constexpr std::uint8_t kColour[5] = {0, 2, 3, 4, 6};
    static constexpr const char* kChunks[8] = {"tEXt", "zTXt", "iCCP", "PLTE", "tRNS", "gAMA", "IDAT", "sBIT"};
    packfiles::Png p;
    p.width = dimension(in);
    p.height = dimension(in);
    p.depth = kDepth[in.byte() % 5];
    p.colour = kColour[in.byte() % 5];
    p.interlace = in.byte() & 1;
    const int extra = in.byte() % 3;
    for (int i = 0; i < extra; ++i) {
        std::string type = kChunks[in.byte() % 8];
        Bytes data(in.byte() % 24);
        in.bytes(data.data(), data.size());
        p.extra.emplace_back(type, data);
    }
    p.end = in.flag();
    const bool small = p.width <= 64 && p.height <= 64 && p.depth == 8;
    if (!small || in.flag()) {
        // The rest of the input as the scanlines (filter bytes included).
        p.raw.resize(in.remaining());
        in.bytes(p.raw.data(), p.raw.size());
        if (p.raw.empty()) p.raw.push_back(0);
    }  // else rows of one colour for the declared size
    out.width = p.width;
    out.height = p.height;
    out.png = true;
    return packfiles::png(p);
}

Built build(fuzz::Input& in, std::uint8_t flags, const std::string& name) {
    Built b;
    if (!(flags & kStructured)) {
        b.file.resize(in.remaining());
        in.bytes(b.file.data(), b.file.size());
        return b;
    }
    const int declared = (flags & kDeclared) ? in.byte() : -1;
    Bytes image = build_png(in, b);
    if (!(flags & kZip)) {
        b.file = image;
        return b;
    }
    packfiles::ZipEntry e{name, image};
    e.deflate = (flags & kDeflate) != 0;
    e.zip64 = (flags & kZip64) != 0;
    e.bad_crc = (flags & kBadCrc) != 0;
    if (declared >= 0) e.declared_size = declared_size(static_cast<std::uint8_t>(declared), image.size());
    b.file = packfiles::zip({e});
    return b;
}

// The entry's UTF-8 name in the pack, or empty when the code page 936 name
// does not decode (the pack then refuses it).
std::string utf8_name(const std::string& gbk) {
    std::vector<char> out;
    if (!ZGbkToUtf8(gbk.c_str(), out)) return "";
    std::string s(out.data());
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

void check_read(const CUnPackFile& pack, const std::string& path, const Built& b, bool exact) {
    ZFileBytes got;
    got.size = 7;
    const bool ok = pack.ReadFile(path.c_str(), got);
    if (!ok) {
        check(got.data == nullptr && got.size == 0, "a refused read leaves nothing");
        check(*ZGetError() != '\0', "a refused read says why");
        return;
    }
    check(got.size <= zplatform::kMaxEntryBytes, "nothing over the entry cap is read");
    if (exact)
        check(got.size == b.file.size() && std::equal(b.file.begin(), b.file.end(), got.data.get()),
              "a directory pack reads back the bytes written");
}

void check_load(CUnPackFile& pack, const std::string& path, const Built& b) {
    ZSprite* sprite = g_graph->Load(path.c_str(), 1, &pack);
    if (!sprite) {
        check(*ZGetError() != '\0', "a refused load says why");
        return;
    }
    const long w = sprite->GetWidth(), h = sprite->GetHeight();
    check(w > 0 && h > 0 && w <= zplatform::kMaxImageSide && h <= zplatform::kMaxImageSide &&
              w * h <= zplatform::kMaxImagePixels,
          "a loaded image lies within the caps");
    if (b.png) check(w == long(b.width) && h == long(b.height), "a loaded image has its declared size");
    (void)sprite->GetPixel(int(w - 1), int(h - 1));
    g_graph->GetBackScreen()->Blt_ck(-3, -3, sprite, 0, 0, w + 9, 40);
    g_graph->ReleaseZSprite(sprite);
    check(sprite == nullptr, "a released sprite is nulled");
}

// Sheet 2 is the file under test; the others are missing. A sheet is held
// only when it fits its 28 x 40 cells, nine by ten.
void check_renderer(CUnPackFile& pack) {
    const int before = g_graph->GetSpriteNums();
    DrawTilpet renderer;
    renderer.Init(g_graph, _TILPET_USERTYPE_UP, &pack);
    const int held = g_graph->GetSpriteNums() - before;
    check(held == 0 || held == 1, "only the sheet in the pack loads");
    Tilpet tile = Tilpet();
    renderer.DrawViewCard(0, 0, tile, false, 255);
    renderer.Release();
    check(g_graph->GetSpriteNums() == before, "the renderer gives its sheets back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZSetLogSink(quiet, nullptr);
    // Memory-backed when available: every input is written to a file.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/tilpet-pack-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_root = name.data();
    g_zip = g_root + "/pack.zip";
    std::atexit(remove_scratch);
    g_graph = new ZGraph;
    g_keep = new CUnPackFile;
    if (!g_graph->Create(64, 64) || !g_keep->Open(g_root.c_str())) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const bool zipped = flags & kZip;
    std::string path;
    for (std::size_t i = 0, n = in.byte() % 48; i < n; ++i) path += static_cast<char>(in.byte());
    path = path.c_str();  // Load takes a NUL-terminated string
    if (flags & kRenderer) path = kSheetGbk;
    if (path.empty()) path = kImage;
    const std::string name = (flags & kRenderer) ? std::string(kSheetUtf8) : utf8_name(path);
    if (name.empty() && !zipped) return 0;  // no file of that name can be written

    const Built b = build(in, flags, name.empty() ? std::string(kImage) : name);
    // A fresh directory each time: the name may hold directories.
    g_dir = g_root + "/dir";
    remove_tree(g_dir);
    if (mkdir(g_dir.c_str(), 0700) != 0) std::abort();
    const std::string where = zipped ? g_zip : g_dir;
    bool exact = false;
    if (zipped) {
        if (!write_file(g_zip, b.file)) std::abort();
    } else {
        // Only names that stay inside the directory are written.
        if (name.find("..") != std::string::npos || name.find(':') != std::string::npos || name[0] == '/')
            return 0;
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            mkdir((g_dir + "/" + name.substr(0, slash)).c_str(), 0700);
        if (!write_file(g_dir + "/" + name, b.file)) return 0;
        exact = true;
    }

    CUnPackFile pack;
    if (!pack.Open(where.c_str())) {
        check(zipped, "a directory pack opens");
        return 0;
    }
    check_read(pack, path, b, exact);
    check_load(pack, path, b);
    if (flags & kRenderer) check_renderer(pack);
    if (flags & kTwice) {
        // Two packs of one path share its mount: each reads, and closing
        // either leaves the other reading.
        CUnPackFile second;
        check(second.Open(where.c_str()), "the same path opens twice");
        check_read(second, path, b, exact);
        (in.flag() ? pack : second).Close();
        CUnPackFile& left = pack.IsOpen() ? pack : second;
        check(left.IsOpen(), "the other pack stays open");
        check_read(left, path, b, exact);
        check_load(left, path, b);
    }
    return 0;
}
