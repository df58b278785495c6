// Code page 936 (GBK) to UTF-8, through the C library's iconv.
#include "internal.h"
#include "zgraph.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zplatform {
namespace {

bool is_ascii(const char* text, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

// One conversion descriptor for the length of a call. iconv_open fails only
// when the C library has no GBK table; then nothing non-ASCII decodes.
class Decoder {
public:
    Decoder() : m_cd(iconv_open("UTF-8", "GBK")) {}
    ~Decoder() {
        if (ok()) iconv_close(m_cd);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Appends the decoding of in[0, len) to `out` and returns how many bytes
    // it consumed: all of them, or the offset of the first sequence that is
    // invalid or cut off by the end.
    std::size_t convert(const char* in, std::size_t len, std::string& out) {
        char* src = const_cast<char*>(in);  // iconv's historical signature
        std::size_t left = len;
        while (left > 0) {
            char chunk[256];
            char* dst = chunk;
            std::size_t room = sizeof chunk;
            std::size_t rc = iconv(m_cd, &src, &left, &dst, &room);
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
                break;
            }
        }
        return len - left;
    }

private:
    iconv_t m_cd;
};

}  // namespace

bool gbk_to_utf8(const char* gbk, std::string& out) {
    out.clear();
    if (!gbk) return false;
    std::size_t len = std::strlen(gbk);
    if (is_ascii(gbk, len)) {
        out.assign(gbk, len);
        return true;
    }
    Decoder decoder;
    if (!decoder.ok() || decoder.convert(gbk, len, out) != len) {
        out.clear();
        return false;
    }
    return true;
}

std::string gbk_for_display(const char* gbk) {
    std::string out;
    if (!gbk) return out;
    std::size_t len = std::strlen(gbk);
    if (is_ascii(gbk, len)) return std::string(gbk, len);
    Decoder decoder;
    std::size_t pos = 0;
    while (pos < len) {
        if (decoder.ok()) pos += decoder.convert(gbk + pos, len - pos, out);
        if (pos < len) {
            unsigned char byte = static_cast<unsigned char>(gbk[pos++]);
            if (byte < 0x80) {
                out.push_back(static_cast<char>(byte));
            } else {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                out.append(escaped);
            }
        }
    }
    return out;
}

}  // namespace zplatform

bool ZGbkToUtf8(const char* gbk, std::vector<char>& out) {
    std::string text;
    bool ok = zplatform::gbk_to_utf8(gbk, text);
    out.assign(text.begin(), text.end());
    if (ok) {
        out.push_back('\0');
    } else {
        out.clear();
        zplatform::set_error("not a valid code page 936 string");
    }
    return ok;
}
