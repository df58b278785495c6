// The resource pack as a .zip archive, written through libzip so that the
// sheets' UTF-8 names go in as bytes whatever the locale.
#ifndef TILPET_ART_ARCHIVE_H
#define TILPET_ART_ARCHIVE_H

#include <filesystem>
#include <string>
#include <vector>

namespace art {

// Writes `archive` afresh (no stale entry survives) holding the files
// `root`/<entry> under their names <entry>, "/"-separated UTF-8 paths such
// as "Common/Card/a.png", and an entry for every folder above them. Entries
// are stored uncompressed (PNG bytes are compressed already) with a fixed
// time, so the same sheets always give the same archive. On failure returns
// false with `error` set and leaves no archive behind.
bool write_zip(const std::filesystem::path& archive, const std::filesystem::path& root,
               const std::vector<std::string>& entries, std::string& error);

}  // namespace art

#endif  // TILPET_ART_ARCHIVE_H
