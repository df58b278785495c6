#!/bin/sh
# Lists the dynamic symbols a library defines and fails when one outside the
# exported API leaks. Usage: check-symbols.sh LIBRARY
set -eu
lib="$1"
leaks=$(nm -D --defined-only "$lib" | awk '{print $3}' | c++filt | grep -Ev \
  '^(CMJRule|DrawTilpet|HandTilpets|OutTilpets|PlayTilpets|TableTilpets)::|^ShuffleTilpet\(|^Tilpet::operator=|^(vtable|typeinfo|typeinfo name) for (HandTilpets)$|^(_init|_fini|_edata|_end|__bss_start)$' || true)
if [ -n "$leaks" ]; then
  echo "internal symbols leak from $lib:" >&2
  echo "$leaks" >&2
  exit 1
fi
echo "exported symbols of $lib: $(nm -D --defined-only "$lib" | wc -l), no leaks"
