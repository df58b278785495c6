// Resource loading from damaged packs: any bytes as an image file in a
// directory pack, or as the zip archive of a pack, loaded through
// CUnPackFile and ZGraph::Load.
//
// Input: a mode byte, a path length byte and that many bytes of path (the
// code page 936 path given to Load; length 0 means the file's own name),
// then the file's bytes. Mode bit 0 picks the zip pack. Checks that a load
// gives null or a sprite of positive size, that releasing nulls the
// pointer, and that a directory pack reads back exactly the bytes written.
#include "fuzz_input.h"
#include "zgraph.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using fuzz::check;

namespace {

constexpr const char* kImage = "img.png";  // inside the directory pack and the zip

std::string g_root;      // scratch directory of this run
std::string g_dir;       // directory pack: holds kImage
std::string g_zip;       // path of the zip pack
ZGraph* g_graph = nullptr;
CUnPackFile* g_keep = nullptr;  // keeps the pack library up between inputs

void quiet(const char*, void*) {}

void remove_scratch() {
    std::remove((g_dir + "/" + kImage).c_str());
    std::remove(g_zip.c_str());
    rmdir(g_dir.c_str());
    rmdir(g_root.c_str());
}

bool write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void load(CUnPackFile& pack, const std::string& path) {
    ZSprite* sprite = g_graph->Load(path.c_str(), 1, &pack);
    if (sprite) {
        check(sprite->GetWidth() > 0 && sprite->GetHeight() > 0, "a loaded image has a size");
        (void)sprite->GetPixel(sprite->GetWidth() - 1, sprite->GetHeight() - 1);
        g_graph->GetBackScreen()->Blt_ck(-3, -3, sprite, 0, 0, sprite->GetWidth() + 9, 40);
    }
    g_graph->ReleaseZSprite(sprite);
    check(sprite == nullptr, "a released sprite is nulled");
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
    g_dir = g_root + "/dir";
    g_zip = g_root + "/pack.zip";
    if (mkdir(g_dir.c_str(), 0700) != 0) std::abort();
    std::atexit(remove_scratch);
    g_graph = new ZGraph;
    g_keep = new CUnPackFile;
    if (!g_graph->Create(64, 64) || !g_keep->Open(g_root.c_str())) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    bool zipped = in.flag();
    std::size_t path_len = in.byte() % 48;
    std::string path;
    for (std::size_t i = 0; i < path_len; ++i) path += static_cast<char>(in.byte());
    path = path.c_str();  // Load takes a NUL-terminated string
    if (path.empty()) path = kImage;
    std::size_t used = size - in.remaining();
    const std::uint8_t* bytes = data + used;
    std::size_t length = in.remaining();

    CUnPackFile pack;
    if (zipped) {
        if (!write_file(g_zip, bytes, length)) std::abort();
        if (pack.Open(g_zip.c_str())) {
            load(pack, path);
            ZFileBytes back;
            (void)pack.ReadFile(path.c_str(), back);
        }
    } else {
        if (!write_file(g_dir + "/" + kImage, bytes, length)) std::abort();
        check(pack.Open(g_dir.c_str()), "a directory pack opens");
        load(pack, path);
        ZFileBytes back;
        if (path == kImage) {
            check(pack.ReadFile(path.c_str(), back), "the file written is read");
            check(back.size == length && std::equal(back.data.get(), back.data.get() + back.size, bytes),
                  "the pack reads back the bytes written");
        } else {
            (void)pack.ReadFile(path.c_str(), back);
        }
    }
    pack.Close();
    return 0;
}
