// The resource pack on PhysicsFS, and an SDL_RWops that reads from it.
//
// PhysicsFS has one search path per process and mounts an archive or a
// directory once per path. Every path gets a mount point of its own
// ("/tilpet-pack-<n>"), shared by all the packs open on that path and
// unmounted with the last of them. The library is initialised by the first
// user (an open pack or an open stream) and shut down with the last one,
// unless the client had initialised it before, in which case it stays up:
// so no stream outlives the PhysicsFS file under it.
#include "internal.h"
#include "zgraph.h"

#include <SDL.h>
#include <physfs.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// An entry of a zip pack's central directory: what PhysicsFS does not
// check (the CRC-32) or does not name (a compression it cannot read).
struct ZipEntry {
    std::string name;
    std::uint32_t crc;
    std::uint16_t method;
};

// One path mounted by PhysicsFS. `ours` is false for a path the client had
// mounted itself: its mount point is used and never unmounted.
struct Mount {
    std::string path;
    std::string point;
    int packs;
    bool ours;
    bool directory;                // a directory pack (else an archive)
    std::vector<ZipEntry> entries;  // of a zip pack whose directory was read
};

std::mutex g_physfsLock;  // guards everything below
int g_physfsUsers = 0;    // open packs plus open streams
bool g_physfsOurs = false;  // we called PHYSFS_init, so we deinit
unsigned g_nextMount = 0;
unsigned long g_nextSerial = 0;
std::vector<Mount> g_mounts;
std::vector<const CUnPackFile*> g_livePacks;

// PhysicsFS's last failure in words a person can act on.
const char* physfs_error() {
    switch (PHYSFS_getLastErrorCode()) {
        case PHYSFS_ERR_NOT_FOUND: return "no such file in the pack";
        case PHYSFS_ERR_UNSUPPORTED: return "not a directory or a .zip archive that can be read";
        case PHYSFS_ERR_CORRUPT: return "the archive is damaged; rebuild it";
        case PHYSFS_ERR_PERMISSION: return "permission denied";
        case PHYSFS_ERR_SYMLINK_FORBIDDEN: return "a symbolic link, which a pack may not hold";
        case PHYSFS_ERR_NOT_A_FILE: return "not a file";
        case PHYSFS_ERR_OUT_OF_MEMORY: return "out of memory";
        case PHYSFS_ERR_IO: return "a read error of the disk";
        default: return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    }
}

// The kind of a file that is not a regular one, or null for a regular one.
const char* special_kind(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// ---- A zip pack's central directory -------------------------------------

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The entries of the zip at `path`, read from its end of central directory
// record. Empty when the file is no zip PhysicsFS would take this way (it
// then says why itself), or the directory does not fit its record.
std::vector<ZipEntry> zip_entries(const std::string& path) {
    std::vector<ZipEntry> entries;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return entries;
    std::vector<unsigned char> tail;
    long cd_offset = -1, cd_size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        const long want = std::min<long>(size, 22 + 65535);
        tail.resize(static_cast<std::size_t>(want));
        if (want >= 22 && std::fseek(f, size - want, SEEK_SET) == 0 &&
            std::fread(tail.data(), 1, tail.size(), f) == tail.size()) {
            for (long i = want - 22; i >= 0; --i) {
                const unsigned char* e = tail.data() + i;
                if (le32(e) != 0x06054b50) continue;
                cd_size = static_cast<long>(le32(e + 12));
                cd_offset = static_cast<long>(le32(e + 16));
                if (cd_offset < 0 || cd_size < 0 || cd_offset + cd_size > size - want + i) cd_offset = -1;
                break;
            }
        }
    }
    std::vector<unsigned char> cd;
    if (cd_offset >= 0 && cd_size <= (64L << 20)) {
        cd.resize(static_cast<std::size_t>(cd_size));
        if (std::fseek(f, cd_offset, SEEK_SET) != 0 || std::fread(cd.data(), 1, cd.size(), f) != cd.size()) cd.clear();
    }
    std::fclose(f);
    for (std::size_t at = 0; at + 46 <= cd.size() && le32(&cd[at]) == 0x02014b50;) {
        const unsigned char* h = &cd[at];
        const std::size_t name_len = le16(h + 28), extra = le16(h + 30), comment = le16(h + 32);
        if (at + 46 + name_len > cd.size()) break;
        entries.push_back(ZipEntry{std::string(reinterpret_cast<const char*>(h + 46), name_len), le32(h + 16),
                                   le16(h + 10)});
        at += 46 + name_len + extra + comment;
    }
    return entries;
}

// The name of a zip compression method a pack cannot use.
const char* method_name(std::uint16_t method) {
    switch (method) {
        case 9: return "Deflate64";
        case 12: return "bzip2";
        case 14: return "LZMA";
        case 93: return "Zstandard";
        case 95: return "XZ";
        case 98: return "PPMd";
        case 99: return "AES encryption";
        default: return "an unknown method";
    }
}

// Both with g_physfsLock held.
bool acquire_locked() {
    if (g_physfsUsers == 0 && !PHYSFS_isInit()) {
        if (!PHYSFS_init(nullptr)) {
            zplatform::set_error("cannot start PhysicsFS: %s", physfs_error());
            return false;
        }
        g_physfsOurs = true;
        g_mounts.clear();
    }
    ++g_physfsUsers;
    return true;
}

// A mount whose last pack has gone stays while a stream of it is open
// (PhysicsFS refuses to unmount then); it is retried with every release.
void release_locked() {
    g_mounts.erase(std::remove_if(g_mounts.begin(), g_mounts.end(),
                                  [](const Mount& m) {
                                      return m.packs == 0 &&
                                             (!m.ours || PHYSFS_unmount(m.path.c_str()) != 0);
                                  }),
                   g_mounts.end());
    if (--g_physfsUsers == 0 && g_physfsOurs) {
        PHYSFS_deinit();
        g_physfsOurs = false;
        g_mounts.clear();
    }
}

void release() {
    std::lock_guard<std::mutex> lock(g_physfsLock);
    release_locked();
}

// The mount point of `path`, mounting it on first use. Null (with the
// error set) when PhysicsFS cannot mount it.
const Mount* mount_locked(const std::string& path) {
    for (Mount& m : g_mounts) {
        if (m.path == path) {
            ++m.packs;
            return &m;
        }
    }
    // Mounted by the client itself: PHYSFS_mount would do nothing.
    if (const char* point = PHYSFS_getMountPoint(path.c_str())) {
        struct stat st;
        const bool directory = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        g_mounts.push_back(Mount{path, point, 1, false, directory, {}});
        return &g_mounts.back();
    }
    // A FIFO or device would hold PhysicsFS's read forever, or feed it
    // anything: only a directory or a regular file is a pack.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        zplatform::set_error("cannot open pack %s: %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    const char* kind = special_kind(st.st_mode);
    if (kind && !S_ISDIR(st.st_mode)) {
        zplatform::set_error("cannot open pack %s: it is %s, not a directory or a .zip file", path.c_str(), kind);
        return nullptr;
    }
    char point[64];
    std::snprintf(point, sizeof point, "/tilpet-pack-%u", g_nextMount++);
    if (!PHYSFS_mount(path.c_str(), point, 0)) {
        zplatform::set_error("cannot open pack %s: %s", path.c_str(), physfs_error());
        return nullptr;
    }
    const bool directory = S_ISDIR(st.st_mode);
    g_mounts.push_back(Mount{path, point, 1, true, directory, directory ? std::vector<ZipEntry>() : zip_entries(path)});
    return &g_mounts.back();
}

void unmount_locked(const std::string& path) {
    for (Mount& m : g_mounts)
        if (m.path == path) --m.packs;
}

// A pack path in UTF-8 with '/' separators, or false when it is refused:
// not valid code page 936, empty, absolute, with a drive letter or other
// ':', or with a ".." component. The decoding comes first because the
// second byte of some GBK characters is 0x5C, the byte of '\'.
bool pack_path(const char* gbk, std::string& path) {
    if (!gbk || !zplatform::gbk_to_utf8(gbk, path)) {
        zplatform::set_error("resource path is not valid code page 936");
        return false;
    }
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos) {
        zplatform::set_error("resource path %s is not inside the pack", path.c_str());
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) {
            zplatform::set_error("resource path %s leaves the pack", path.c_str());
            return false;
        }
        start = end + 1;
    }
    return true;
}

// ---- SDL_RWops over a PHYSFS_File ---------------------------------------

PHYSFS_File* file_of(SDL_RWops* rw) { return static_cast<PHYSFS_File*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL rw_size(SDL_RWops* rw) {
    PHYSFS_sint64 len = PHYSFS_fileLength(file_of(rw));
    return len < 0 ? -1 : static_cast<Sint64>(len);
}

Sint64 SDLCALL rw_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    PHYSFS_File* file = file_of(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = PHYSFS_tell(file);
    } else if (whence == RW_SEEK_END) {
        base = PHYSFS_fileLength(file);
    } else if (whence != RW_SEEK_SET) {
        return SDL_SetError("bad seek origin");
    }
    if (base < 0) return SDL_SetError("cannot seek: %s", physfs_error());
    if (offset > 0 && base > INT64_MAX - offset) return SDL_SetError("seek past any file");
    Sint64 pos = base + offset;
    if (pos < 0) return SDL_SetError("seek before the start of the file");
    if (!PHYSFS_seek(file, static_cast<PHYSFS_uint64>(pos)))
        return SDL_SetError("cannot seek: %s", physfs_error());
    return pos;
}

size_t SDLCALL rw_read(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
    if (size == 0 || maxnum == 0) return 0;
    if (maxnum > SIZE_MAX / size) maxnum = SIZE_MAX / size;
    PHYSFS_sint64 got = PHYSFS_readBytes(file_of(rw), ptr, static_cast<PHYSFS_uint64>(size * maxnum));
    if (got < 0) {
        SDL_SetError("cannot read: %s", physfs_error());
        return 0;
    }
    return static_cast<size_t>(got) / size;
}

size_t SDLCALL rw_write(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("resource packs are read-only");
    return 0;
}

int SDLCALL rw_close(SDL_RWops* rw) {
    int ok = PHYSFS_close(file_of(rw));
    SDL_FreeRW(rw);
    release();
    return ok ? 0 : -1;
}

SDL_RWops* rwops_from(PHYSFS_File* file) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = rw_size;
    rw->seek = rw_seek;
    rw->read = rw_read;
    rw->write = rw_write;
    rw->close = rw_close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = file;
    rw->hidden.unknown.data2 = nullptr;
    return rw;
}

// Reads the whole stream `rw` of the file `name` into `out`. The size the
// pack declares (a zip's directory may say anything) is checked against
// the cap before anything is allocated, and against what is really read.
bool read_all(SDL_RWops* rw, const char* name, ZFileBytes& out) {
    const Sint64 declared = SDL_RWsize(rw);
    if (declared < 0) {
        zplatform::set_error("cannot tell the size of %s: %s", name, SDL_GetError());
        return false;
    }
    if (static_cast<std::uint64_t>(declared) > zplatform::kMaxEntryBytes) {
        zplatform::set_error("%s declares %" PRId64 " bytes, over the limit of %zu", name,
                             static_cast<std::int64_t>(declared), zplatform::kMaxEntryBytes);
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(declared);
    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[size > 0 ? size : 1]);
    if (!data) {
        zplatform::set_error("no memory for the %zu bytes of %s", size, name);
        return false;
    }
    std::size_t got = 0;
    while (got < size) {
        std::size_t n = SDL_RWread(rw, data.get() + got, 1, size - got);
        if (n == 0) break;
        got += n;
    }
    if (got < size) {
        zplatform::set_error("%s declares %zu bytes but holds only %zu: the pack is damaged or cut short", name, size,
                             got);
        return false;
    }
    unsigned char more;
    if (SDL_RWread(rw, &more, 1, 1) != 0) {
        zplatform::set_error("%s holds more than the %zu bytes it declares", name, size);
        return false;
    }
    out.data = std::move(data);
    out.size = size;
    return true;
}

// A zip entry's bytes against the CRC-32 its directory records, which
// PhysicsFS does not check: a damaged entry must not pass for a sheet.
bool crc_matches(const std::string& pack, const std::string& path, const ZFileBytes& bytes) {
    std::uint32_t expected = 0;
    bool listed = false;
    {
        std::lock_guard<std::mutex> lock(g_physfsLock);
        for (const Mount& m : g_mounts)
            if (m.path == pack)
                for (const ZipEntry& e : m.entries)
                    if (e.name == path) {
                        expected = e.crc;
                        listed = true;
                    }
    }
    if (!listed) return true;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < bytes.size;) {
        const uInt n = static_cast<uInt>(std::min<std::size_t>(bytes.size - at, 1u << 30));
        crc = crc32(crc, bytes.data.get() + at, n);
        at += n;
    }
    if (static_cast<std::uint32_t>(crc) == expected) return true;
    zplatform::set_error("%s in the pack %s is damaged: its CRC-32 is %08" PRIx32 " where the zip records %08" PRIx32
                         "; rebuild the pack",
                         path.c_str(), pack.c_str(), static_cast<std::uint32_t>(crc), expected);
    return false;
}

}  // namespace

namespace zplatform {

bool PackAccess::is_live(const CUnPackFile* pack) {
    std::lock_guard<std::mutex> lock(g_physfsLock);
    return std::find(g_livePacks.begin(), g_livePacks.end(), pack) != g_livePacks.end();
}

}  // namespace zplatform

CUnPackFile::CUnPackFile() : m_bOpen(false), m_uSerial(0) {
    m_szMount[0] = '\0';
    std::lock_guard<std::mutex> lock(g_physfsLock);
    g_livePacks.push_back(this);
}

CUnPackFile::~CUnPackFile() {
    Close();
    std::lock_guard<std::mutex> lock(g_physfsLock);
    g_livePacks.erase(std::find(g_livePacks.begin(), g_livePacks.end(), this));
}

bool CUnPackFile::Open(const char* path) {
    Close();
    if (!path || !*path) {
        zplatform::set_error("no pack path");
        return false;
    }
    std::lock_guard<std::mutex> lock(g_physfsLock);
    if (!acquire_locked()) return false;
    const Mount* mount = mount_locked(path);
    if (!mount) {
        release_locked();
        return false;
    }
    std::snprintf(m_szMount, sizeof m_szMount, "%s", mount->point.c_str());
    m_sPath = path;
    m_bOpen = true;
    m_uSerial = ++g_nextSerial;
    return true;
}

void CUnPackFile::Close() {
    if (!m_bOpen) return;
    std::lock_guard<std::mutex> lock(g_physfsLock);
    unmount_locked(m_sPath);
    m_sPath.clear();
    m_szMount[0] = '\0';
    m_bOpen = false;
    m_uSerial = 0;
    release_locked();
}

bool CUnPackFile::IsOpen() const { return m_bOpen; }

SDL_RWops* CUnPackFile::OpenRW(const char* gbkPath, std::string* name) const {
    if (!m_bOpen) {
        zplatform::set_error("the pack is not open");
        return nullptr;
    }
    std::string path;
    if (!pack_path(gbkPath, path)) return nullptr;
    if (name) *name = path;
    std::string full = std::string(m_szMount) + "/" + path;
    ZipEntry entry{};
    bool listed = false, directory = false;
    {
        std::lock_guard<std::mutex> lock(g_physfsLock);
        if (!acquire_locked()) return nullptr;
        for (const Mount& m : g_mounts) {
            if (m.path != m_sPath) continue;
            directory = m.directory;
            for (const ZipEntry& e : m.entries)
                if (e.name == path) {
                    entry = e;
                    listed = true;
                }
        }
    }
    // Only a regular file is read: a FIFO or a device in a directory pack
    // would hold the read forever.
    PHYSFS_Stat st;
    if (!PHYSFS_stat(full.c_str(), &st)) {
        if (PHYSFS_getLastErrorCode() == PHYSFS_ERR_NOT_FOUND)
            zplatform::set_error("%s is not in the pack %s", path.c_str(), m_sPath.c_str());
        else
            zplatform::set_error("%s in the pack %s: %s", path.c_str(), m_sPath.c_str(), physfs_error());
        release();
        return nullptr;
    }
    if (st.filetype == PHYSFS_FILETYPE_SYMLINK) {
        zplatform::set_error("%s in the pack %s is a symbolic link, which a pack may not hold", path.c_str(),
                             m_sPath.c_str());
        release();
        return nullptr;
    }
    if (st.filetype != PHYSFS_FILETYPE_REGULAR) {
        struct stat real;
        const std::string in_dir = m_sPath + "/" + path;
        const char* kind = st.filetype == PHYSFS_FILETYPE_DIRECTORY ? "a directory"
                           : directory && ::lstat(in_dir.c_str(), &real) == 0 ? special_kind(real.st_mode)
                                                                               : nullptr;
        zplatform::set_error("%s in the pack %s is %s, not a regular file", path.c_str(), m_sPath.c_str(),
                             kind ? kind : "a special file");
        release();
        return nullptr;
    }
    if (listed && entry.method != 0 && entry.method != 8) {
        zplatform::set_error("%s in the pack %s is compressed with %s (zip method %u), which a pack cannot read: "
                             "store or deflate it",
                             path.c_str(), m_sPath.c_str(), method_name(entry.method), unsigned(entry.method));
        release();
        return nullptr;
    }
    PHYSFS_File* file = PHYSFS_openRead(full.c_str());
    if (!file) {
        zplatform::set_error("%s in the pack %s: %s", path.c_str(), m_sPath.c_str(), physfs_error());
        release();
        return nullptr;
    }
    SDL_RWops* rw = rwops_from(file);
    if (!rw) {
        PHYSFS_close(file);
        release();
        zplatform::set_error("%s: %s", path.c_str(), SDL_GetError());
    }
    return rw;
}

bool CUnPackFile::ReadFile(const char* gbkPath, ZFileBytes& out, std::string* name) const {
    out = ZFileBytes{};
    std::string path;
    SDL_RWops* rw = OpenRW(gbkPath, &path);
    if (!rw) return false;
    bool ok = read_all(rw, path.c_str(), out);
    SDL_RWclose(rw);
    if (ok && !crc_matches(m_sPath, path, out)) {
        out = ZFileBytes{};
        ok = false;
    }
    if (ok && name) *name = path;
    return ok;
}

