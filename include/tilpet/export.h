// The export macros of the project's shared libraries, one per library.
// Symbols are hidden by default; a declaration marked with its library's
// macro is the library's interface. Each library defines its own
// *_BUILDING while it is compiled, so that on Windows it exports what its
// clients import:
//
//   TILPET_RULES_API    libtilpet_rules     (tile record, wall, rule object)
//   TILPET_API          libtilpet           (the renderer and the views)
//   ZPLATFORM_API       libtilpet_platform  (device, sprites, pack, log)
//   TILPET_ANSWERS_API  libtilpet_answers   (complete answers, notation)
//   TILPET_GAME_API     libtilpet_game      (table engine, bots, self-play)
#ifndef TILPET_EXPORT_H
#define TILPET_EXPORT_H

#if defined(_WIN32)
#  define TILPET_DLL_EXPORT __declspec(dllexport)
#  define TILPET_DLL_IMPORT __declspec(dllimport)
#else
#  define TILPET_DLL_EXPORT __attribute__((visibility("default")))
#  define TILPET_DLL_IMPORT __attribute__((visibility("default")))
#endif

#if defined(TILPET_RULES_BUILDING)
#  define TILPET_RULES_API TILPET_DLL_EXPORT
#else
#  define TILPET_RULES_API TILPET_DLL_IMPORT
#endif

#if defined(TILPET_BUILDING)
#  define TILPET_API TILPET_DLL_EXPORT
#else
#  define TILPET_API TILPET_DLL_IMPORT
#endif

#if defined(ZPLATFORM_BUILDING)
#  define ZPLATFORM_API TILPET_DLL_EXPORT
#else
#  define ZPLATFORM_API TILPET_DLL_IMPORT
#endif

#if defined(TILPET_ANSWERS_BUILDING)
#  define TILPET_ANSWERS_API TILPET_DLL_EXPORT
#else
#  define TILPET_ANSWERS_API TILPET_DLL_IMPORT
#endif

#if defined(TILPET_GAME_BUILDING)
#  define TILPET_GAME_API TILPET_DLL_EXPORT
#else
#  define TILPET_GAME_API TILPET_DLL_IMPORT
#endif

#endif  // TILPET_EXPORT_H
