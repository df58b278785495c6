// Where the command finds its resource pack when --pack is not given.
#ifndef TILPET_CLI_PACK_PATH_H
#define TILPET_CLI_PACK_PATH_H

#include <string>

namespace cli {

// The environment variable that names a pack in place of the default.
constexpr const char* kPackVariable = "TILPET_PACK";

// The pack to use: $TILPET_PACK when set, else the first that exists of the
// installed pack (share/tilpet/pack.zip beside the command's bin/) and the
// pack of the build tree the command was built in (relative to the
// executable, so a moved build tree still finds its own). When nothing is
// found returns "" and sets `error` to a line naming the places looked at.
std::string default_pack(std::string& error);

}  // namespace cli

#endif  // TILPET_CLI_PACK_PATH_H
