// The member fuzzer's entry point without libFuzzer: runs every input of the
// files and folders given (the seeds the build writes and the inputs of past
// findings), for the dev build's tests. With --every-class it fails when a
// served class was the first call of no input (a class without its seed);
// with --every-member when a member of a served class was reached by none (the
// build writes a seed per member: a member its seed cannot call, through a
// signature the type library and the class disagree on, say), or a member of a
// class met over a stand-alone object by no call on one.
// ZQ_FUZZ_WRITE_SEEDS=<folder> writes the seeds instead (fuzz_members.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "members_harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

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
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.filename().c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "replayed %zu inputs\n", files.size());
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
