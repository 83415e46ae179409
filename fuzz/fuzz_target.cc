// The libFuzzer entry: one input is one run of the editor (see
// fuzz_driver.h for how the input is split into a file and keys).
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvi_fuzz::FuzzResult result = orvi_fuzz::run_case(orvi_fuzz::decode(data, size));
  if (!result.failure.empty()) {
    std::fprintf(stderr, "orvi_fuzz: invariant broken: %s\n", result.failure.c_str());
    std::abort();
  }
  return 0;
}
