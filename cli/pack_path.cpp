#include "pack_path.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace cli {
namespace {

namespace fs = std::filesystem;

// Relative to the folder of the executable, set by the build: the installed
// pack (from bin/ to share/tilpet/) and the pack of the build tree.
constexpr const char* kRelativePacks[] = {TILPET_PACK_FROM_BIN, TILPET_PACK_FROM_BUILD};

// The folder of the running executable; empty when the system cannot say.
fs::path executable_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

std::string default_pack(std::string& error) {
    if (const char* env = std::getenv(kPackVariable); env && *env) return env;
    const fs::path dir = executable_dir();
    if (dir.empty()) {
        error = "cannot tell where the command is installed; give the pack with --pack or " +
                std::string(kPackVariable);
        return "";
    }
    std::string tried;
    for (const char* relative : kRelativePacks) {
        const fs::path candidate = (dir / relative).lexically_normal();
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate.string();
        tried += (tried.empty() ? "" : ", ") + candidate.string();
    }
    error = "no resource pack found (looked for " + tried + "); give one with --pack or " +
            std::string(kPackVariable);
    return "";
}

}  // namespace cli
