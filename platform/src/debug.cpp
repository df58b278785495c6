// The debug log and the assertion reporter.
#include "internal.h"
#include "zdebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// While this is null, lines go to stderr; a sink receives each line without a newline, which only
// the stderr path adds.
ZLogSink g_sink = nullptr;
void* g_sinkUser = nullptr;

void emit_utf8(const char* text) {
    if (g_sink) {
        g_sink(text, g_sinkUser);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

// Lines are written in code page 936; the sink and the console get UTF-8.
void emit(const char* line) { emit_utf8(zplatform::gbk_for_display(line).c_str()); }

// "dir/sub/ctilpet.cpp" -> "ctilpet"
void base_name(const char* path, char* out, std::size_t size) {
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') start = p + 1;
    std::size_t len = std::strlen(start);
    // Searching from start, not path, keeps a dot in a directory name from counting: "a.b/main"
    // gives "main", and "x.tar.gz" gives "x.tar".
    const char* dot = std::strrchr(start, '.');
    if (dot) len = static_cast<std::size_t>(dot - start);
    // Leaves room for the terminator, so size must be at least 1.
    if (len >= size) len = size - 1;
    std::memcpy(out, start, len);
    out[len] = '\0';
}

}  // namespace

void ZSetLogSink(ZLogSink sink, void* user) {
    g_sink = sink;
    // Clearing the sink drops its user pointer too.
    g_sinkUser = sink ? user : nullptr;
}

namespace {

// Formats one line, without its trailing newline.
void format_line(char (&line)[1024], const char* format, va_list args) {
    // Output beyond 1023 bytes is cut but still terminated, so the strlen below stays in bounds.
    std::vsnprintf(line, sizeof line, format, args);
    std::size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
}

}  // namespace

void Debug(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    format_line(line, format, args);
    va_end(args);
    emit(line);
}

// For text already in UTF-8: it skips the code page 936 decoding that Debug applies, which would
// garble non-ASCII characters.
void ZLogUtf8(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    format_line(line, format, args);
    va_end(args);
    emit_utf8(line);
}

// Only logs and then returns to the caller; a null expr or file prints as empty.
void ZAssertReport(const char* expr, const char* file, int line) {
    char base[128];
    base_name(file ? file : "", base, sizeof base);
    char text[1024];
    std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d", expr ? expr : "", base,
                  line);
    emit(text);
}
