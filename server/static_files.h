// The one directory the server hands files from, and nothing outside it.
#ifndef TILPET_SERVER_STATIC_FILES_H
#define TILPET_SERVER_STATIC_FILES_H

#include <string>
#include <string_view>

namespace tilpet {
namespace server {

// The directory's real path, or empty when it is no directory.
std::string real_directory(const std::string& dir);

// The real path of the regular file a request target names under `root`
// (a real_directory), or false. Refused: a target not starting with one
// `/`, holding `%` (no encoded form is decoded), a backslash, a NUL, an
// empty, `.` or `..` segment or a segment starting with a dot, and any path
// whose real path (symbolic links followed) leaves `root`.
bool resolve_static(const std::string& root, std::string_view target, std::string& out);

const char* content_type(std::string_view path);

}  // namespace server
}  // namespace tilpet

#endif  // TILPET_SERVER_STATIC_FILES_H
