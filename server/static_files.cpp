/*
 * Turns request targets into paths of files that may be sent, and file names into content types.
 * The root is made a real path once, and each target is then checked twice: as text, segment by
 * segment, and again after the file system has resolved its links. The second check compares
 * against the root as a prefix, so it relies on a root that real_directory() has returned.
 */
#include "static_files.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace tilpet {
namespace server {

std::string real_directory(const std::string& dir) {
    char real[PATH_MAX];
    struct stat st;
    if (dir.empty() || !realpath(dir.c_str(), real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
    return real;
}

bool resolve_static(const std::string& root, std::string_view target, std::string& out) {
    if (root.empty()) return false;
    std::string_view path = target.substr(0, target.find('?'));
    // The length 3 is given because the set holds a NUL, where a plain C string would end.
    if (path.empty() || path[0] != '/' || path.find_first_of(std::string_view("%\\\0", 3)) != std::string_view::npos)
        return false;
    std::string rel(path.substr(1));
    // A target of / becomes index.html, and /docs/ becomes docs/index.html.
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    for (std::size_t start = 0; start <= rel.size();) {
        const std::size_t end = rel.find('/', start);
        const std::string_view segment =
            std::string_view(rel).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment.empty() || segment[0] == '.') return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const std::string full = root + "/" + rel;
    char real[PATH_MAX];
    struct stat st;
    if (!realpath(full.c_str(), real)) return false;
    const std::string resolved = real;
    // The slash after the root matters: for the root /srv/www it keeps out /srv/www2/a.txt, which
    // begins with the same letters.
    if (resolved.compare(0, root.size() + 1, root + "/") != 0) return false;
    if (stat(real, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = resolved;
    return true;
}

const char* content_type(std::string_view path) {
    struct Type {
        const char* ext;
        const char* type;
    };
    static constexpr Type kTypes[] = {{".html", "text/html; charset=utf-8"},
                                      {".js", "text/javascript; charset=utf-8"},
                                      {".mjs", "text/javascript; charset=utf-8"},
                                      {".css", "text/css; charset=utf-8"},
                                      {".json", "application/json"},
                                      {".png", "image/png"},
                                      {".svg", "image/svg+xml"},
                                      {".wasm", "application/wasm"},
                                      {".txt", "text/plain; charset=utf-8"}};
    for (const Type& t : kTypes) {
        const std::string_view ext(t.ext);
        // The comparison is case-sensitive, so a name ending in .PNG gets the fallback type.
        if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return t.type;
    }
    return "application/octet-stream";
}

}  // namespace server
}  // namespace tilpet
