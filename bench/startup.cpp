// Start-up of a client that only judges hands: a program linked with the
// rules library alone (startup/rules_client.cpp), spawned and waited for,
// beside an empty program. Each benchmark times spawn to exit and reports
// the program's peak memory; scripts/bench.sh prints their ratio.
//
// A child's peak memory counts the process it was forked from until it
// execs, so the peak is taken by the small launcher tilpet_peak_memory, not
// by this process.
#include "bench.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

extern char** environ;

namespace bench {

namespace {

// The limit on a rules-only client's peak memory.
constexpr long kPeakLimitKiB = 3 * 1024;

bool spawn_and_wait(const char* path) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's peak resident memory in KiB, as the launcher prints it; -1
// when it fails.
long peak_kib(const char* path) {
    const std::string command = std::string(TILPET_PEAK_MEMORY) + " " + path;
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    long kib = -1;
    if (std::fscanf(out, "%ld", &kib) != 1) kib = -1;
    return pclose(out) == 0 ? kib : -1;
}

void startup(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        if (!spawn_and_wait(path)) {
            state.SkipWithError("the program failed to run");
            return;
        }
    }
    // A label, not a counter: every reporter takes it, whichever benchmark
    // runs first. Taken once, so that every repetition shows the same.
    static std::map<std::string, long> peaks;
    if (!peaks.count(path)) peaks[path] = peak_kib(path);
    state.SetLabel("peak " + std::to_string(peaks[path]) + " KiB");
}

}  // namespace

void register_startup_benchmarks() {
    struct Program {
        const char* name;
        const char* path;
    };
    for (const Program& p : {Program{"Startup/empty_program", TILPET_EMPTY_PROGRAM},
                             Program{"Startup/rules_client", TILPET_RULES_CLIENT},
                             Program{"Startup/rules_client_exceptions", TILPET_RULES_CLIENT_EXCEPTIONS}})
        benchmark::RegisterBenchmark(p.name, startup, p.path)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

int check_startup_memory() {
    const long client = peak_kib(TILPET_RULES_CLIENT);
    const long with_exceptions = peak_kib(TILPET_RULES_CLIENT_EXCEPTIONS);
    const long empty = peak_kib(TILPET_EMPTY_PROGRAM);
    if (client < 0 || with_exceptions < 0 || empty < 0) {
        std::printf("a start-up program failed to run\n");
        return 1;
    }
    std::printf(
        "peak memory: rules-only client %ld KiB (limit %ld KiB), the same built with exceptions %ld KiB, "
        "empty program %ld KiB\n",
        client, kPeakLimitKiB, with_exceptions, empty);
    return client < kPeakLimitKiB ? 0 : 1;
}

}  // namespace bench
