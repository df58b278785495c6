// Platform sprite graphics library: the graphics device, sprites and the
// client's resource pack, on SDL2, SDL2_image and PhysicsFS.
//
// The tile library reaches the platform only through these declarations, so
// a client may link its own platform with the same names instead.
//
// Error contract: functions that can fail return null or false and leave a
// message for ZGetError(). None throws: the layer is built without
// exceptions and every allocation sized by a pack's contents is made
// without throwing, so a failed one is reported like any other refusal.
//
// Lifetimes: a device outlives the sprites it loaded and a pack outlives
// every Load from it. Breaking either is reported through ZAssertReport
// (a device destroyed while it holds sprites; a Load from a destroyed
// pack) and the sprites left behind draw nothing, instead of memory being
// read after it was freed.
#ifndef TILPET_ZGRAPH_H
#define TILPET_ZGRAPH_H

#include "zdebug.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_RWops;
struct SDL_Surface;
struct SDL_Window;
class CUnPackFile;
class ZGraph;

namespace zplatform {

// The most bytes one file of a pack may hold (or declare) to be read.
constexpr std::size_t kMaxEntryBytes = std::size_t(64) << 20;  // 64 MiB
// The largest image Load decodes, judged from its header before decoding:
// at most 8192 pixels a side and 16 Mi pixels in all, so a decoded image
// takes at most 64 MiB.
constexpr long kMaxImageSide = 8192;
constexpr long kMaxImagePixels = 1L << 24;

struct PackAccess;

}  // namespace zplatform

// The bytes of one file of a pack, allocated without throwing.
struct ZFileBytes {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
};

// A 32-bit surface. Blits are called on the target with the source sprite
// and a source rectangle (right and bottom exclusive); both the source
// rectangle (to the source surface) and the destination (to the target) are
// clipped, so no blit reads or writes outside either surface. The colour key
// of a source (magenta, 0xFF00FF) is never drawn.
class ZPLATFORM_API ZSprite {
public:
    // Takes ownership of `surface`, converted to 32-bit XRGB if needed (an
    // image's pixels that are more transparent than opaque become the colour
    // key). A null surface makes an empty sprite that blits nothing.
    explicit ZSprite(SDL_Surface* surface, const char* name = "");
    ~ZSprite();
    ZSprite(const ZSprite&) = delete;
    ZSprite& operator=(const ZSprite&) = delete;

    // Colour-keyed copy of src[l, r) x [t, b) to (x, y).
    void Blt_ck(long x, long y, ZSprite* src, long l, long t, long r, long b);
    // Colour-keyed copy blended with `alpha` (255 opaque). Used for covers.
    void Blt_alpha_ck(long x, long y, ZSprite* src, long l, long t, long r, long b,
                      unsigned char alpha);
    // The same blend; used for translucent tiles.
    void _blt_alpha_ck(long x, long y, ZSprite* src, long l, long t, long r, long b,
                       unsigned char alpha);

    int GetWidth() const;
    int GetHeight() const;
    // The device that loaded this sprite and still holds it: null for a
    // sprite made directly, and once that device is gone (the sprite then
    // has no pixels and blits nothing).
    const ZGraph* GetDevice() const { return m_pDevice; }
    // Pixel at (x, y) as 0xRRGGBB; 0 outside the surface.
    std::uint32_t GetPixel(int x, int y) const;
    void Fill(std::uint32_t rgb);
    // Sprites loaded from one file by one device share their pixels until
    // one of them is drawn into (Fill, or as a blit's target), which gives
    // it a copy of its own. Read the surface; do not write into it.
    SDL_Surface* GetSurface() const;
    // UTF-8 name: the pack path it was loaded from, or what the creator gave.
    const char* GetName() const;
    // Writes the surface as a PNG file (UTF-8 path). False on failure.
    bool SavePNG(const char* path) const;

private:
    friend class ZGraph;
    void Blit(long x, long y, ZSprite* src, long l, long t, long r, long b, unsigned char alpha);
    // Gives the sprite pixels of its own before it is drawn into. False
    // when the copy cannot be made.
    bool Unshare();

    SDL_Surface* m_pSurface;
    char m_szName[256];
    ZGraph* m_pDevice = nullptr;
};

// A caller's test of an image's size, asked with the size its header
// declares: a sheet cut in cells refuses a wrong size without decoding it.
struct ZSizeCheck {
    bool (*accept)(long width, long height, void* context);
    void* context;
    const char* expected;  // what the size should be, for the message
};

// The graphics device: owns a 32-bit back screen of a size fixed at Create.
// Works headless (no video subsystem); OpenWindow presents the back screen.
// The device also owns the sprites it loads: ReleaseZSprite frees one. The
// destructor reports sprites still held (their holders outlive the device,
// which breaks the contract), frees their pixels and leaves each an empty
// shell that blits nothing, that GetDevice shows to be orphaned and that
// now belongs to its holder, to delete.
class ZPLATFORM_API ZGraph {
public:
    ZGraph();
    ~ZGraph();
    ZGraph(const ZGraph&) = delete;
    ZGraph& operator=(const ZGraph&) = delete;

    // Creates the back screen. False on failure.
    bool Create(int width, int height);
    // Opens an SDL window of the back screen's size. False on failure.
    bool OpenWindow(const char* title);
    // Copies the back screen to the window, if one is open.
    void Present();
    SDL_Window* GetWindow() const;

    ZSprite* GetBackScreen();
    // Loads a PNG image from `pack` by its code page 936 path (backslashes
    // as separators) and converts it to the back screen's format. `flags`
    // is accepted and ignored. Null when the pack is null, destroyed or
    // closed, the path does not decode, leaves the pack or is missing, the
    // file is over kMaxEntryBytes, is not a PNG, declares a size over
    // kMaxImageSide or kMaxImagePixels (refused before any pixel is
    // decoded), does not decode, or memory runs out. A file this device has
    // already decoded under the same open of the same pack, and still holds
    // (or released among its last few), is not read again: the new sprite
    // shares its pixels.
    ZSprite* Load(const char* path, unsigned long flags, CUnPackFile* pack);
    // The same, refusing before any pixel is decoded an image whose header
    // declares a size `check` does not accept (ZGetError then names the
    // file, its size and check->expected). Null check: Load above.
    ZSprite* Load(const char* path, unsigned long flags, CUnPackFile* pack, const ZSizeCheck* check);
    // Frees a sprite made by Load and nulls the pointer; null is ignored. A
    // sprite this device did not load is left alone and logged.
    void ReleaseZSprite(ZSprite*& sprite);

    // Sprites loaded by this device and not yet released.
    int GetSpriteNums() const;
    // Successful Loads since the device was made.
    int GetLoadNums() const;

private:
    struct Decoded;
    void CloseWindow();
    SDL_Surface* Cached(unsigned long pack, const char* path, std::string& name);
    void Remember(unsigned long pack, const char* path, const std::string& name, SDL_Surface* surface);
    void TrimCache();

    ZSprite* m_pBackScreen;
    SDL_Window* m_pWindow;
    std::vector<ZSprite*> m_vSprites;
    int m_iLoadNums;
    std::vector<Decoded> m_vDecoded;  // surfaces by pack open and path
    unsigned long m_uUses;            // stamps the most recent use of each
};

// The client's resource pack: a directory or a .zip archive, read through
// PhysicsFS. Paths arrive as code page 936 byte strings with '\' or '/'
// separators; they are decoded to UTF-8 and looked up inside the pack only.
// A path that is absolute, holds a ":" (a drive letter) or a ".." component,
// or does not decode cleanly is refused and never opened.
//
// Any number of packs may be open at once, the same path more than once:
// packs of one path share its mount, which goes with the last of them, so
// closing one pack never takes files from another.
class ZPLATFORM_API CUnPackFile {
public:
    CUnPackFile();
    ~CUnPackFile();
    CUnPackFile(const CUnPackFile&) = delete;
    CUnPackFile& operator=(const CUnPackFile&) = delete;

    // Opens a directory or a .zip file (UTF-8 path). False on failure, and
    // for a FIFO, device or socket, which are refused unread.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const;
    // Reads a whole file of the pack into `out`; `name`, if given, receives
    // its UTF-8 path inside the pack. False (and `out` empty) when refused,
    // missing, not a regular file (a FIFO, device or directory), over
    // kMaxEntryBytes, shorter or longer than the size it declares, a zip
    // entry compressed otherwise than stored or deflated or whose CRC-32 is
    // not the one its zip records, or when memory for it runs out.
    bool ReadFile(const char* gbkPath, ZFileBytes& out, std::string* name = nullptr) const;
    // Opens a file of the pack as a read-only stream, or null when refused or
    // missing; `name`, if given, receives its UTF-8 path inside the pack.
    // Close the stream (SDL_RWclose) before the pack; PhysicsFS stays up
    // while a stream is open.
    SDL_RWops* OpenRW(const char* gbkPath, std::string* name = nullptr) const;

private:
    friend struct zplatform::PackAccess;

    char m_szMount[64];
    bool m_bOpen;
    std::string m_sPath;      // as given to Open; the mount is shared by it
    unsigned long m_uSerial;  // a process-wide number for each Open, 0 when closed
};

// The last failure message of this thread's platform calls.
ZPLATFORM_API const char* ZGetError();

// Decodes a code page 936 string to UTF-8; `out` then holds the text and a
// terminating NUL. False (and `out` cleared) when a byte sequence is not
// valid GBK.
ZPLATFORM_API bool ZGbkToUtf8(const char* gbk, std::vector<char>& out);

// ---- Blit trace, for tests: off by default ----------------------------
enum ZBlitCall : int { ZBLIT_CK = 1, ZBLIT_ALPHA_CK = 2, ZBLIT__ALPHA_CK = 3 };

struct ZBlitRecord {
    ZBlitCall call;
    const ZSprite* target;
    const ZSprite* sheet;   // the source sprite; its GetName() is the pack path
    long x, y;              // destination as passed
    long l, t, r, b;        // source rectangle as passed
    int alpha;              // 255 for Blt_ck
};

// Starts recording every blit (clearing what was recorded), or stops it.
ZPLATFORM_API void ZBlitTraceEnable(bool on);
ZPLATFORM_API void ZBlitTraceClear();
ZPLATFORM_API const std::vector<ZBlitRecord>& ZBlitTrace();

#endif  // TILPET_ZGRAPH_H
