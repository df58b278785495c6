// Helpers shared by the platform's source files; not exported.
#ifndef TILPET_PLATFORM_INTERNAL_H
#define TILPET_PLATFORM_INTERNAL_H

#include "zgraph.h"

#include <string>

namespace zplatform {

// What the device needs of a pack beyond its public members.
struct PackAccess {
    // True while `pack` is a constructed, not yet destroyed pack object.
    static bool is_live(const CUnPackFile* pack);
    // The number of the pack's current Open (0 when closed): two loads
    // under one number read the same file.
    static unsigned long serial(const CUnPackFile& pack) { return pack.m_uSerial; }
};

// Stores the message that ZGetError() returns on this thread.
void set_error(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Decodes code page 936 text to UTF-8. Strict: false at the first byte
// sequence that is not GBK (including a lead byte cut off at the end).
bool gbk_to_utf8(const char* gbk, std::string& out);

// Decodes code page 936 text for display: every byte that does not start a
// valid sequence is written as "\xNN" instead and decoding goes on, so
// nothing is lost. Pure ASCII comes out unchanged.
std::string gbk_for_display(const char* gbk);

}  // namespace zplatform

#endif  // TILPET_PLATFORM_INTERNAL_H
