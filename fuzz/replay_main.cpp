// The member fuzzer's entry point without libFuzzer: runs every input of the
// files and folders given (the seeds the build writes and the inputs of past
// findings), for the dev build's tests. With --every-class it fails when a
// served class was the first call of no input (a class without its seed);
// with --every-member when a member of a served class was reached by none (the
// build writes a seed per member: a member its seed cannot call, through a
// signature the type library and the class disagree on, say), or a member of a
// class met over a stand-alone object by no call on one.
// ZQ_FUZZ_WRITE_SEEDS=<folder> writes the seeds instead (fuzz_members.cpp).
//
// It is built twice. fuzz_members_replay (ZQ_ALLOCATION_CAP) stands the
// allocation cap's operator new and delete in front of the sanitizer's
// (allocation_cap.cpp) and replays every input: a member answers
// E_OUTOFMEMORY where a host count sizes an allocation over the cap, and no
// other rule is lost, but the sanitizer no longer tells new from malloc. An
// input whose run the cap refused an allocation for is named with the prefix
// "over-the-cap-", and only such an input: this replay fails otherwise.
// fuzz_members_replay_sanitizer_operators keeps the sanitizer's own
// operators, which end the process on a throwing new over the cap, and so
// replays every input but those named "over-the-cap-": it reports a memory
// of new freed with free, or of malloc deleted, on every path the inputs
// reach.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "members_harness.h"
#if defined(ZQ_ALLOCATION_CAP)
#include "allocation_cap.h"
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kOverTheCap = "over-the-cap-";
bool NamedOverTheCap(const fs::path& file) { return file.filename().string().starts_with(kOverTheCap); }
}  // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  bool everyClass = false;
  bool everyMember = false;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--every-class") {
      everyClass = true;
      continue;
    }
    if (std::string(argv[i]) == "--every-member") {
      everyMember = true;
      continue;
    }
    const fs::path p(argv[i]);
    if (fs::is_directory(p)) {
      for (const auto& entry : fs::directory_iterator(p))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.push_back(p);
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s [--every-class] [--every-member] FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::size_t replayed = 0;
  std::vector<std::string> misnamed;
  for (const fs::path& file : files) {
#if !defined(ZQ_ALLOCATION_CAP)
    if (NamedOverTheCap(file)) {
      std::fprintf(stderr, "%s: left out (it needs the allocation cap)\n", file.filename().c_str());
      continue;
    }
#endif
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.filename().c_str());
#if defined(ZQ_ALLOCATION_CAP)
    const std::size_t refusedBefore = zqfuzz::AllocationsRefusedOverTheCap();
#endif
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
#if defined(ZQ_ALLOCATION_CAP)
    const bool overTheCap = zqfuzz::AllocationsRefusedOverTheCap() != refusedBefore;
    if (overTheCap != NamedOverTheCap(file)) misnamed.push_back(file.string());
#endif
  }
  std::fprintf(stderr, "replayed %zu inputs\n", replayed);
  if (!misnamed.empty()) {
    for (const std::string& file : misnamed) std::fprintf(stderr, "%s\n", file.c_str());
    std::fprintf(stderr,
                 "the inputs above are misnamed: an input the allocation cap refused an allocation for, and only "
                 "such an input, is named with the prefix \"%s\"\n",
                 std::string(kOverTheCap).c_str());
    return 1;
  }
  if (everyClass && zqfuzz::MembersHarness::Get().WriteUnrun(stderr)) {
    std::fprintf(stderr, "the served classes above have no seed\n");
    return 1;
  }
  if (everyMember && zqfuzz::MembersHarness::Get().WriteUnreachedMembers(stderr)) {
    std::fprintf(stderr, "no input reached the members above\n");
    return 1;
  }
  return 0;
}
