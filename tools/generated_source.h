// The table generators' output: a C++ source written beside its path and
// renamed into place, so that an interrupted run never leaves a truncated
// source that looks up to date.
#ifndef TILPET_TOOLS_GENERATED_SOURCE_H
#define TILPET_TOOLS_GENERATED_SOURCE_H

#include <cstdio>
#include <string>

// Calls write(out) on the new file; 0 when it succeeded and the file is in
// place, 1 (the part removed, the reason printed) otherwise.
template <class Write>
int write_generated_source(const char* path, Write&& write) {
    const std::string part = std::string(path) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (!out) {
        std::perror(part.c_str());
        return 1;
    }
    bool ok = write(out);
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(part.c_str(), path) != 0) {
        std::fprintf(stderr, "%s: write failed\n", path);
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}

#endif  // TILPET_TOOLS_GENERATED_SOURCE_H
