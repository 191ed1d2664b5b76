// The member fuzzer's harness: turns bytes into one late-bound call of one
// member of one served class, over a universal fake host object
// (anyhost.h), and checks what must hold afterwards.
//
// Input: the class (a position of the object map, two bytes; the served class
// at or after it), the member (an index into the class's function
// descriptions in PART.tlb), the call's shape, then one argument after
// another, each a selector and its value; the host's script is read from the
// other end of the input, backwards (anyhost::Session).
//
// After the call everything is released; a run fails when the caller's
// argument VARIANTs were changed, an object of the run outlived the call, the
// host's ledgers (open persist edits, object arrays, monikers) grew, an
// exception was thrown below the member, or the universal host saw a rule
// broken (a reserved slot called). The sanitizers catch the
// rest: crashes, reads past a buffer, leaked memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ole/comptr.h"
#include "ziqlon/server.h"

namespace zqfuzz {

// Exceptions thrown in the process so far (counted where they are made).
long ThrownCount();

class MembersHarness {
 public:
  struct Param {
    VARTYPE vt;    // VT_BYREF | x for a pointer, VT_ARRAY | x for a SAFEARRAY
    USHORT flags;  // PARAMFLAG_*
  };
  struct Member {
    std::string name;
    MEMBERID id;
    INVOKEKIND kind;
    std::vector<Param> params;  // the retval parameter left out
    bool reached = false;
  };
  struct Class {
    int position;
    std::string name;
    IID dispatchIID;
    std::vector<Member> members;
    bool reached = false;
  };

  // Loads the library and lists the served classes and their members, once.
  static MembersHarness& Get();
  MembersHarness(const MembersHarness&) = delete;
  MembersHarness& operator=(const MembersHarness&) = delete;

  bool Ready() const { return !classes_.empty(); }
  // One call from the bytes; false (Failure() says why) when a rule did not hold.
  bool Run(const std::uint8_t* data, std::size_t size);
  const std::string& Failure() const { return failure_; }

  const std::vector<Class>& Classes() const { return classes_; }
  // "classes reached 57 of 57, members reached 1805 of 1904, runs 1000"
  std::string Coverage() const;
  // The members not reached yet, one "Class.Member" a line.
  void WriteUnreached(std::FILE* out) const;
  // One input per served class: its first Add, or its first member, with
  // ordinary arguments over a host that answers S_OK with objects.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Seeds() const;

 private:
  MembersHarness();
  ~MembersHarness() = default;

  ComPtr<IDispatchObjectFactory> factory_;
  std::vector<Class> classes_;
  std::vector<int> rowOfPosition_;  // object-map position -> index into classes_ (the served one at or after it)
  std::string failure_;
  long runs_ = 0;
};

}  // namespace zqfuzz
