// libFuzzer target: arbitrary bytes as one IDispatch::Invoke on the probe of
// the dispatch tests (member, flags, argument types and values, by-reference
// storage, objects, arrays, named arguments). Invoke must answer without
// crashing or leaking, leave the caller's arguments as they were and give
// every reference back; the harness checks the last two, the sanitizers the
// rest. ZQTEST.tlb must sit beside the program.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "invoke_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zqfuzz::Harness harness;
  if (!harness.Ready()) std::abort();
  if (!harness.Run(data, size)) std::abort();
  return 0;
}
