// The resource pack on PhysicsFS, and an SDL_RWops that reads from it.
//
// PhysicsFS has one search path per process. Every open pack is mounted at
// a mount point of its own ("/tilpet-pack-<n>"), and the library is
// initialised by the first open pack and shut down with the last one (unless
// the client had initialised it before, in which case it stays up).
#include "internal.h"
#include "zgraph.h"

#include <SDL.h>
#include <physfs.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_physfsLock;
int g_physfsUsers = 0;
bool g_physfsOurs = false;  // we called PHYSFS_init, so we deinit
unsigned g_nextMount = 0;

const char* physfs_error() { return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()); }

bool physfs_acquire() {
    std::lock_guard<std::mutex> lock(g_physfsLock);
    if (g_physfsUsers == 0 && !PHYSFS_isInit()) {
        if (!PHYSFS_init(nullptr)) {
            zplatform::set_error("cannot start PhysicsFS: %s", physfs_error());
            return false;
        }
        g_physfsOurs = true;
    }
    ++g_physfsUsers;
    return true;
}

void physfs_release() {
    std::lock_guard<std::mutex> lock(g_physfsLock);
    if (--g_physfsUsers == 0 && g_physfsOurs) {
        PHYSFS_deinit();
        g_physfsOurs = false;
    }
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

}  // namespace

CUnPackFile::CUnPackFile() : m_bOpen(false) { m_szMount[0] = '\0'; }

CUnPackFile::~CUnPackFile() { Close(); }

bool CUnPackFile::Open(const char* path) {
    Close();
    if (!path || !*path) {
        zplatform::set_error("no pack path");
        return false;
    }
    if (!physfs_acquire()) return false;
    {
        std::lock_guard<std::mutex> lock(g_physfsLock);
        std::snprintf(m_szMount, sizeof m_szMount, "/tilpet-pack-%u", g_nextMount++);
    }
    if (!PHYSFS_mount(path, m_szMount, 0)) {
        zplatform::set_error("cannot open pack %s: %s", path, physfs_error());
        m_szMount[0] = '\0';
        physfs_release();
        return false;
    }
    m_sPath = path;
    m_bOpen = true;
    return true;
}

void CUnPackFile::Close() {
    if (!m_bOpen) return;
    // Fails only while a file of the pack is open; it then stays mounted
    // until PhysicsFS shuts down.
    PHYSFS_unmount(m_sPath.c_str());
    m_sPath.clear();
    m_szMount[0] = '\0';
    m_bOpen = false;
    physfs_release();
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
    PHYSFS_File* file = PHYSFS_openRead(full.c_str());
    if (!file) {
        zplatform::set_error("%s: %s", path.c_str(), physfs_error());
        return nullptr;
    }
    SDL_RWops* rw = rwops_from(file);
    if (!rw) {
        PHYSFS_close(file);
        zplatform::set_error("%s: %s", path.c_str(), SDL_GetError());
    }
    return rw;
}

bool CUnPackFile::ReadFile(const char* gbkPath, std::vector<unsigned char>& out) const {
    out.clear();
    SDL_RWops* rw = OpenRW(gbkPath);
    if (!rw) return false;
    Sint64 size = SDL_RWsize(rw);
    bool ok = size >= 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        ok = size == 0 || SDL_RWread(rw, out.data(), 1, out.size()) == out.size();
    }
    SDL_RWclose(rw);
    if (!ok) {
        out.clear();
        zplatform::set_error("cannot read %s", gbkPath);
    }
    return ok;
}
