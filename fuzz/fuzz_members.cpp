// libFuzzer target: arbitrary bytes as one late-bound call of one member of
// any served class (classes from the object map, members from PART.tlb),
// with arguments of any type and shape (by reference too: several sharing
// one client storage, a VARIANT referring to a VARIANT of the client's that
// refers on to storage), over a universal fake host object
// whose every internal slot answers as the bytes say, and then calls on
// every object the member handed out (members_harness.h). A crash, a read
// past a buffer, a leak, an exception thrown below a member, an allocation a
// client's value sized running out of memory, an object left referenced or
// a host ledger left open is a finding. libZiqlon.so and PART.tlb must sit
// beside the program.
//
// At exit it prints one coverage line (classes, members, enumerators and
// stand-alone objects reached); with ZQ_FUZZ_UNREACHED=<file> it also
// writes what was not reached. With ZQ_FUZZ_TRACE set it prints every call
// and every host call; ZQ_FUZZ_KEEP_GOING reports a broken rule without
// stopping (the sanitizers still stop at theirs), and when it names a folder
// writes each input that broke one there ("broken-<hash>"). With
// ZQ_FUZZ_WRITE_SEEDS=<folder> it writes one seed per served class there and
// exits (the build does, so every served class has its seed); with
// ZQ_FUZZ_WRITE_MEMBER_SEEDS=<folder>, one per member of every served class,
// of every stand-alone object's class and of every service failure they reach
// (scripts/fuzz.sh starts a run from them, so the run calls every member).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "members_harness.h"

// One allocation is capped well below the fuzzer's memory limit: over
// 256 MB the sanitizer makes malloc answer null, and the programs' own
// operator new and delete (allocation_cap.cpp) make new fail as in the
// release build. The replay under the sanitizer's own operators keeps this
// option and leaves out the inputs that need the cap (replay_main.cpp).
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=256"; }

namespace {
// An input that broke a rule, into the folder ZQ_FUZZ_KEEP_GOING names (if it
// names one), under a name made from its bytes.
void KeepBroken(const char* folder, const std::uint8_t* data, std::size_t size) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  char name[64];
  std::snprintf(name, sizeof name, "broken-%016zx", std::hash<std::string>{}(bytes));
  std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PrintCoverage() {
  const zqfuzz::MembersHarness& harness = zqfuzz::MembersHarness::Get();
  std::fprintf(stderr, "fuzz_members: %s\n", harness.Coverage().c_str());
  if (const char* path = std::getenv("ZQ_FUZZ_UNREACHED")) {
    if (std::FILE* out = std::fopen(path, "w")) {
      harness.WriteUnreached(out);
      std::fclose(out);
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using SeedsOf = zqfuzz::MembersHarness::SeedsOf;
  const std::pair<const char*, SeedsOf> kSeedFolders[] = {{"ZQ_FUZZ_WRITE_SEEDS", SeedsOf::EveryClass},
                                                          {"ZQ_FUZZ_WRITE_MEMBER_SEEDS", SeedsOf::EveryMember}};
  for (const auto& [variable, which] : kSeedFolders) {
    const char* folder = std::getenv(variable);
    if (!folder) continue;
    zqfuzz::MembersHarness& harness = zqfuzz::MembersHarness::Get();
    if (!harness.Ready() || !harness.WriteSeeds(folder, which)) {
      std::fprintf(stderr, "fuzz_members: no seeds written into %s\n", folder);
      std::exit(1);
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zqfuzz::MembersHarness& harness = [] () -> zqfuzz::MembersHarness& {
    zqfuzz::MembersHarness& h = zqfuzz::MembersHarness::Get();
    std::atexit(PrintCoverage);
    return h;
  }();
  if (!harness.Ready()) {
    std::fprintf(stderr, "fuzz_members: the library serves no class (is libZiqlon.so beside the program?)\n");
    std::abort();
  }
  if (!harness.Run(data, size)) {
    std::fprintf(stderr, "fuzz_members: %s\n", harness.Failure().c_str());
    static const char* keepGoing = std::getenv("ZQ_FUZZ_KEEP_GOING");  // a survey of many inputs
    if (!keepGoing) std::abort();
    KeepBroken(keepGoing, data, size);
  }
  return 0;
}
