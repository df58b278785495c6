#!/bin/sh
# Lists the dynamic symbols a library defines and fails when one outside its
# exported API leaks, or when it defines what belongs to the other library.
# For the rules library it also fails on any needed library beyond the C and
# C++ runtimes (and the sanitizer runtimes): it must load without graphics.
# Usage: check-symbols.sh LIBRARY...
set -eu
rules_api='^CMJRule::|^ShuffleTilpet\(|^Tilpet::operator='
draw_api='^(DrawTilpet|HandTilpets|OutTilpets|PlayTilpets|TableTilpets)::|^tilpet::check_sheets\(|^(vtable|typeinfo|typeinfo name) for (HandTilpets)$'
answers_api='^tilpet::'
game_api='^tilpet::game::|^(vtable|typeinfo|typeinfo name) for tilpet::game::(Bot|FunctionBot)$'
linker='^(_init|_fini|_edata|_end|__bss_start)$'
status=0
for lib in "$@"; do
  case "$(basename "$lib")" in
    libtilpet_rules.so*) api="$rules_api" ;;
    libtilpet.so*) api="$draw_api" ;;
    libtilpet_answers.so*) api="$answers_api" ;;
    libtilpet_game.so*) api="$game_api" ;;
    *) echo "check-symbols.sh: unknown library $lib" >&2; exit 2 ;;
  esac
  leaks=$(nm -D --defined-only "$lib" | awk '{print $3}' | c++filt | grep -Ev "$api|$linker" || true)
  if [ -n "$leaks" ]; then
    echo "symbols outside its API are exported from $lib:" >&2
    echo "$leaks" >&2
    status=1
  fi
  case "$(basename "$lib")" in
    libtilpet_rules.so*)
      needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
        grep -Ev '^(libstdc\+\+|libm|libgcc_s|libc|ld-linux.*|libasan|libubsan|libtsan)\.so' || true)
      if [ -n "$needed" ]; then
        echo "$lib needs more than the C and C++ runtimes:" >&2
        echo "$needed" >&2
        status=1
      fi ;;
  esac
  [ "$status" -eq 0 ] && echo "exported symbols of $lib: $(nm -D --defined-only "$lib" | wc -l), no leaks"
done
exit "$status"
