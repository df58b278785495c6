// The frame of a full four-seat table and a single keyed blit.
#include "bench.h"

namespace bench {

void register_view_benchmarks() {}

}  // namespace bench
