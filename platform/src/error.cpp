// The per-thread failure message behind ZGetError.
#include "internal.h"
#include "zgraph.h"

#include <cstdarg>
#include <cstdio>

namespace {
thread_local char t_error[512];
}

namespace zplatform {

void set_error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(t_error, sizeof t_error, format, args);
    va_end(args);
}

}  // namespace zplatform

const char* ZGetError() { return t_error; }
