/*
 * Reads and writes regular files through POSIX descriptors and words the messages for what goes
 * wrong. Files are opened first, without blocking, and fstat then judges the descriptor obtained,
 * so the file checked is the one used. A failed open, read, write or close returns false with its
 * message in `error`, and errno is read before a clean-up close could change it. An OutFile goes
 * through open, write and close in that order.
 */
#include "files.h"

#include <tilpet/notation.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {
namespace {

// The kind of a file that is not a regular one, from its mode.
const char* kind_of(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::string refusal(const std::string& path, const char* kind) {
    return quote_path(path) + " is " + kind + ", not a regular file";
}

std::string cause(const char* doing, const std::string& path, int err) {
    return std::string(doing) + " " + quote_path(path) + ": " + std::strerror(err);
}

// Whether the file open on `fd` is a regular one; closes it when not.
bool regular(int fd, const std::string& path, const char* doing, std::string& error) {
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISREG(st.st_mode)) return true;
    error = known ? refusal(path, kind_of(st.st_mode)) : cause(doing, path, errno);
    ::close(fd);
    return false;
}

}  // namespace

std::string special_kind(const std::string& path) {
    struct stat st;
    // stat follows links, so a link is judged by its target; only the lstat in OutFile::open can
    // yield "a symbolic link".
    if (::stat(path.c_str(), &st) != 0) return "";
    return kind_of(st.st_mode);
}

OutFile::~OutFile() {
    // An error here is lost; a caller that needs it calls close() first.
    if (m_fd >= 0) ::close(m_fd);
}

bool OutFile::open(const std::string& path, std::string& error) {
    // Non-blocking, so that a FIFO without a reader cannot hold the open;
    // the kind is then checked on the file opened, not on its name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        // O_NOFOLLOW refuses a link, and a FIFO without a reader fails to open too, so the name is
        // looked up to report its kind instead of a bare system error.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            error = refusal(path, kind_of(st.st_mode));
        else
            error = cause("cannot write", path, err);
        return false;
    }
    if (!regular(fd, path, "cannot write", error)) return false;
    // Emptied only after the kind check, which is why the open has no O_TRUNC. Setting the flags
    // to 0 drops O_NONBLOCK for the writes that follow.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        error = cause("cannot write", path, errno);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

bool OutFile::write(std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A zero return sets no errno, so it is reported as a full disk.
        if (n <= 0) {
            error = cause("cannot write", m_path, n < 0 ? errno : ENOSPC);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool OutFile::close(std::string& error) {
    if (m_fd < 0) return true;
    const int fd = m_fd;
    // Cleared before closing, so the destructor cannot close the same number again, even after a
    // failure.
    m_fd = -1;
    if (::close(fd) != 0) {
        error = cause("cannot write", m_path, errno);
        return false;
    }
    return true;
}

bool read_file(const std::string& path, std::string& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = cause("cannot read", path, errno);
        return false;
    }
    if (!regular(fd, path, "cannot read", error)) return false;
    // A failure before this leaves `out` as it was; one in the loop leaves the bytes read so far.
    out.clear();
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = cause("cannot read", path, errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string cut_quote(std::string_view text) { return tilpet::notation::quote(text); }

std::string quote_path(std::string_view path) {
    constexpr std::size_t kLongPath = 240;
    if (path.size() <= kLongPath) {
        std::string shown(path);
        // Control bytes such as a newline become '?', while bytes above 0x7F pass, so UTF-8 names
        // stay readable.
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        return "\"" + shown + "\"";
    }
    return tilpet::notation::quote(path, path.size());  // the end names the file
}

}  // namespace cli
