// Platform base library: the debug log and the assertion reporter.
//
// Every line goes to one log sink: standard error by default. A test (or a
// client with its own console) installs a sink with ZSetLogSink and receives
// each finished line, already decoded from code page 936 to UTF-8 and
// without the trailing newline.
#ifndef TILPET_ZDEBUG_H
#define TILPET_ZDEBUG_H

#include <tilpet/export.h>  // ZPLATFORM_API

// Writes one printf-style line to the log sink. The formatted text may hold
// code page 936 bytes; the sink sees it as UTF-8.
ZPLATFORM_API void Debug(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Writes one printf-style line of UTF-8 text (such as ZGetError() or a
// sprite's name) to the log sink unchanged.
ZPLATFORM_API void ZLogUtf8(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Reports a failed debug assertion as the line
//   "Assertion failed: <expr>, file <base>, line <line>"
// where <base> is the source file's name without directory or extension.
// The caller goes on afterwards.
ZPLATFORM_API void ZAssertReport(const char* expr, const char* file, int line);

// Receives every log line (UTF-8, no newline). `user` is passed back as given.
using ZLogSink = void (*)(const char* line, void* user);

// Installs `sink` for all later lines; a null sink restores standard error.
ZPLATFORM_API void ZSetLogSink(ZLogSink sink, void* user);

// Reports `expr` through ZAssertReport when it is false, then goes on.
#define ZASSERT(expr) ((expr) ? (void)0 : ZAssertReport(#expr, __FILE__, __LINE__))

#endif  // TILPET_ZDEBUG_H
