// The command reads the library's notation (<tilpet/notation.h>) under its
// short name.
#ifndef TILPET_CLI_NOTATION_H
#define TILPET_CLI_NOTATION_H

#include <tilpet/notation.h>

namespace notation = tilpet::notation;

#endif  // TILPET_CLI_NOTATION_H
