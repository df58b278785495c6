// Files the command reads and writes: regular files only, every write
// checked as it is made.
#ifndef TILPET_CLI_FILES_H
#define TILPET_CLI_FILES_H

#include <string>
#include <string_view>

namespace cli {

// What a path names, when it is not a regular file: "a FIFO", "a device",
// "a directory", "a socket"; empty for a regular file (or a missing one,
// which opening then reports).
std::string special_kind(const std::string& path);

// A file written from its start: a regular file, created or emptied,
// never a FIFO, device or directory, nor a symbolic link (which would
// write elsewhere than the name given). Each write is checked as it is
// made; the first failure names the file and the system's cause, and what
// was written before it stays.
class OutFile {
public:
    OutFile() = default;
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    ~OutFile();

    bool open(const std::string& path, std::string& error);
    bool write(std::string_view bytes, std::string& error);
    // Closes the file; its error is the last write's (some file systems
    // report a failed write only then).
    bool close(std::string& error);
    bool is_open() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_path;
};

// Reads a whole regular file (refusing a FIFO, device or directory, which
// would hang or mislead the reader) into `out`.
bool read_file(const std::string& path, std::string& out, std::string& error);

// A user's text as quoted in a message: cut as hands are
// (tilpet::notation::quote).
std::string cut_quote(std::string_view text);
// A file name as quoted in a message: whole up to a few lines' length (a
// path is read to its end), past that cut to its end.
std::string quote_path(std::string_view path);

}  // namespace cli

#endif  // TILPET_CLI_FILES_H
