// How much of an exhaustive or seeded test to run: all of it in an
// optimised build, a strided sample under sanitizers or without
// optimisation, where the same loops run tens of times slower.
#ifndef TILPET_TESTS_ENGINE_SCALE_H
#define TILPET_TESTS_ENGINE_SCALE_H

namespace engine_test {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

#if defined(__OPTIMIZE__)
constexpr bool kOptimized = true;
#else
constexpr bool kOptimized = false;
#endif

constexpr bool kFull = kOptimized && !kSanitized;

}  // namespace engine_test

#endif  // TILPET_TESTS_ENGINE_SCALE_H
