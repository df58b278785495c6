/*
 * Packs files found under a root folder into a new zip archive whose entry times do not depend on
 * when it is built. Folder entries are derived from the file names and added first, then the files
 * in the caller's order. Libzip only queues these additions, so closing the archive is the step
 * that can still fail on reading or writing.
 */
#include "archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>

namespace art {
namespace {

// 2000-01-01 00:00:00 UTC: a fixed stamp keeps the archive reproducible.
constexpr time_t kEntryTime = 946684800;

std::string zip_message(zip_t* za) { return zip_strerror(za); }

// "Common/", "Common/Card/" for "Common/Card/a.png", each once, in order.
std::vector<std::string> folders_of(const std::vector<std::string>& entries) {
    std::vector<std::string> folders;
    for (const std::string& e : entries)
        for (std::size_t slash = e.find('/'); slash != std::string::npos; slash = e.find('/', slash + 1)) {
            std::string f = e.substr(0, slash + 1);
            // A repeated name must be dropped, since zip_dir_add fails on one the archive already
            // holds.
            if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
        }
    return folders;
}

bool add_folder(zip_t* za, const std::string& name) {
    const zip_int64_t index = zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8);
    return index >= 0 && zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), kEntryTime, 0) == 0;
}

bool add_file(zip_t* za, const std::filesystem::path& file, const std::string& name) {
    zip_source_t* src = zip_source_file(za, file.c_str(), 0, -1);
    if (!src) return false;
    const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // A successful add hands the source to the archive; after a failed one it still belongs to the
    // caller.
    if (index < 0) {
        zip_source_free(src);
        return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(za, i, ZIP_CM_STORE, 0) == 0 && zip_file_set_mtime(za, i, kEntryTime, 0) == 0;
}

}  // namespace

bool write_zip(const std::filesystem::path& archive, const std::filesystem::path& root,
               const std::vector<std::string>& entries, std::string& error) {
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    bool ok = true;
    // Once ok is false no further add runs, so the archive's error stays that of the first
    // failure.
    for (const std::string& f : folders_of(entries)) ok = ok && add_folder(za, f);
    for (const std::string& e : entries) ok = ok && add_file(za, root / std::filesystem::u8path(e), e);
    if (!ok) {
        error = zip_message(za);
        zip_discard(za);
        std::remove(archive.c_str());
        return false;
    }
    // The files are read, and the archive written, only now.
    if (zip_close(za) != 0) {
        error = zip_message(za);
        // A failed zip_close leaves the handle open, so it still has to be discarded, after its
        // message is copied.
        zip_discard(za);
        std::remove(archive.c_str());
        return false;
    }
    return true;
}

}  // namespace art
