// tilpet_bench: the benchmark suite. Prints the signature of its seeded
// hands, then runs the benchmarks (Google Benchmark flags apply).
//
//   tilpet_bench [benchmark flags]       signature, then the benchmarks
//   tilpet_bench --signature             the signature only
//   tilpet_bench --check-signature FILE  exit 0 when it equals FILE's text
//   tilpet_bench --check-startup-memory  exit 0 when a rules-only client
//                                        stays under 3 MiB of peak memory
#include "bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

int check_signature(const char* path) {
    std::ifstream in(path);
    std::stringstream expected;
    expected << in.rdbuf();
    const std::string actual = bench::signature();
    if (in && expected.str() == actual) {
        std::printf("signature matches %s\n", path);
        return 0;
    }
    std::printf("signature differs from %s\nexpected:\n%sactual:\n%s", path, expected.str().c_str(),
                actual.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--signature") == 0) {
        std::fputs(bench::signature().c_str(), stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--check-signature") == 0) return check_signature(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--check-startup-memory") == 0) return bench::check_startup_memory();

    std::printf("signature:\n%s\n", bench::signature().c_str());
    std::fflush(stdout);
    bench::register_rule_benchmarks();
    bench::register_view_benchmarks();
    bench::register_startup_benchmarks();
    bench::register_answer_benchmarks();
    bench::register_fan_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
