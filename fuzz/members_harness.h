// The member fuzzer's harness: turns bytes into one late-bound call of one
// member of one served class, over a universal fake host object
// (anyhost.h), then calls whatever the member handed out, and checks what
// must hold afterwards.
//
// Input: the class (a position of the object map, two bytes; the served class
// at or after it), the member (an index into the class's function
// descriptions in PART.tlb: one byte, two for a class of more than 256), the
// call's shape, then one argument after another, each a selector and its
// value; then the calls on what the member handed out, read on from the
// front the same way. Two selectors of the invalid-type range give forms a
// client may pass by reference: 0xFE the same VARIANT (type and reference)
// as an earlier argument by reference, so that several arguments refer to
// one client storage (without an earlier one, or for an [out]-only
// parameter, an invalid type from the same byte); 0xFF a VT_BYREF |
// VT_VARIANT whose VARIANT itself refers on (VT_BYREF | x) to client
// storage: storage of its own of the type the next byte picks, or an earlier
// argument's (Decoder::Argument). A VARIANT by reference given for an
// [out]-only parameter is a script's variable as the last call left it: it
// holds nothing, a value of the parameter's type or one of another type
// (Decoder::Variable); a typed reference for one holds nothing. The host's
// script is read from the other end of the input, backwards
// (anyhost::Session).
//
// Every object a call hands out (an IDispatch or IUnknown output, a VARIANT
// holding one, an array of them) is called in turn, up to kMaxDepth levels
// and kMaxCalls calls a run: an enumerator through IEnumVARIANT (Next, Skip,
// Reset, Clone), any other object late-bound over its type information; what
// those calls hand out is called and released the same way. Host objects
// passed through without a face are the host's and are not called.
//
// After the run everything is released; a run fails when the caller's
// argument VARIANTs were changed, an object of the run outlived it, the
// host's ledgers (open persist edits, object arrays, monikers, and the
// section lists and entity mappings the universal host's services hand out)
// grew, the library threw below a member (apart from an allocation that a
// host count too large to allocate for made fail), a member ran out of memory
// with no such host count and no std::bad_alloc of the host's own (a client's
// value sized the allocation), an enumerator broke its contract, or the
// universal host saw a rule broken (a reserved slot called, what a failed
// call or service left in an output used, released or given back). The
// sanitizers catch the rest: crashes, reads past a buffer, leaked memory, a
// text, array or block a failed call left freed (the session frees it again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ole/comptr.h"
#include "ziqlon/server.h"

namespace zqfuzz {

// Exceptions thrown in the process so far (counted where they are made).
long ThrownCount();

class Reader;

class MembersHarness {
 public:
  struct Param {
    VARTYPE vt;    // VT_BYREF | x for a pointer, VT_ARRAY | x for a SAFEARRAY
    USHORT flags;  // PARAMFLAG_*
    std::string name;
  };
  struct Member {
    std::string name;
    MEMBERID id;
    INVOKEKIND kind;
    std::vector<Param> params;  // the retval parameter left out
    bool reached = false;
    bool reachedStandAlone = false;  // called on a stand-alone object of the library
    std::size_t ordinal = 0;         // among every served member, in object-map order
  };
  struct Class {
    int position;
    std::string name;
    IID dispatchIID;
    std::vector<Member> members;
    bool reached = false;
    bool run = false;         // the class of a run's first call
    bool standAlone = false;  // its face was met over a stand-alone object of the library
  };
  // The enumerator operations, as bits of Enumerator::called.
  enum : unsigned { kNext = 1, kSkip = 2, kReset = 4, kClone = 8, kEveryOperation = 15 };
  struct Enumerator {
    unsigned called = 0;
  };
  static constexpr int kMaxDepth = 3;   // levels of handed-out objects called
  static constexpr int kMaxCalls = 24;  // calls on handed-out objects per run

  // Loads the library and lists the served classes and their members, once.
  static MembersHarness& Get();
  MembersHarness(const MembersHarness&) = delete;
  MembersHarness& operator=(const MembersHarness&) = delete;

  bool Ready() const { return !classes_.empty(); }
  // One run from the bytes; false (Failure() says why) when a rule did not hold.
  bool Run(const std::uint8_t* data, std::size_t size);
  const std::string& Failure() const { return failure_; }

  const std::vector<Class>& Classes() const { return classes_; }
  // The factory the classes' faces come from.
  IDispatchObjectFactory* Factory() const { return factory_.Get(); }
  // "classes reached 57 of 57, members reached 1805 of 1904, enumerators ..., runs 1000"
  std::string Coverage() const;
  // What was not reached yet, one a line: "Class.Member", "stand-alone
  // Class.Member", "enumerator Origin: Skip Clone".
  void WriteUnreached(std::FILE* out) const;
  // The served classes no run has called first (a class without a seed when
  // the seed corpus was replayed), one name a line; false when there are none.
  bool WriteUnrun(std::FILE* out) const;
  // The members of served classes no call has reached (answered other than
  // a dispatch error), "Class.Member" a line, and those of the classes met
  // over a stand-alone object that no call on one reached, "stand-alone
  // Class.Member"; false when there are none.
  bool WriteUnreachedMembers(std::FILE* out) const;
  // One input per served class (its first Add, or its first member), or one
  // per member of every served class, with ordinary arguments over a host
  // that answers S_OK with objects. With every member also one per member of
  // each class met over a stand-alone object: the input of the first member
  // seed that hands out such an object (directly, or through the stand-alone
  // seeds before it) with that object's member pick set to the member; the
  // member seeds are run once to find them. And for each of those seeds, one
  // per host service its run calls: the seed with the service's first answer
  // a failure that leaves what a failed call leaves in its outputs, so that
  // every member's handling of every failed service it reaches is replayed.
  enum class SeedsOf { EveryClass, EveryMember };
  using Seed = std::pair<std::string, std::vector<std::uint8_t>>;
  std::vector<Seed> Seeds(SeedsOf which);
  // Writes Seeds() into the folder, one file each ("<position>_<class>",
  // "<position>_<class>_<member>", a stand-alone one's input name followed by
  // "_<class>_<member>" of the stand-alone object, a service failure's input
  // name followed by "_fails_<number>_<service>"), in place of what it held.
  bool WriteSeeds(const std::string& folder, SeedsOf which);

 private:
  MembersHarness();
  ~MembersHarness() = default;

  // A stand-alone object a run met: its class (an index into classes_) and
  // where in the input its first member pick lies.
  struct StandAloneMeeting {
    std::size_t classIndex;
    std::size_t pickAt;
  };
  // Surveys: FirstObject looks at the first object the run's first call
  // handed out and calls nothing on it; Whole runs as usual and notes every
  // stand-alone object met.
  enum class Survey { Off, FirstObject, Whole };
  std::vector<StandAloneMeeting> SurveyRun(const std::vector<std::uint8_t>& input, Survey how);
  // Runs a stand-alone seed whole and ends the loops of its run, so that the
  // script is not spent before the calls on what the member handed out: a
  // slot of one host object (or a service) answered a third time in one run
  // answers S_FALSE there (an enumerator's end; E_FAIL where that does not
  // end it), and the seed runs again, for a few loops. The front `keep` bytes (the picks that
  // lead to the stand-alone object) stay as they are. The stand-alone
  // meetings of the last run.
  std::vector<StandAloneMeeting> EndLoops(std::vector<std::uint8_t>* input, std::size_t keep);
  // The seed once for each service its run calls, that service's first
  // answer a failure leaving what a failed call leaves.
  void AddServiceFailures(Seed seed, std::vector<Seed>* seeds);  // a copy: it adds to seeds

  Member& PickMember(Class& c, Reader& in);
  // One late-bound call and then the objects it handed out; shape as in the
  // input (0: the member's own flags, every pointer given, the declared count).
  void Call(IDispatch* object, Class& c, Member& m, bool standAlone, Reader& in, std::uint8_t shape, int depth,
            bool first);
  void Explore(const VARIANT& value, Reader& in, int depth, const std::string& origin);
  void CallObject(IUnknown* object, Reader& in, int depth, const std::string& origin);
  void DriveEnumerator(IEnumVARIANT* enumerator, Reader& in, int depth, const std::string& origin);
  // After one call: the library's exceptions and an out-of-memory answer.
  void CheckAnswer(const std::string& what, HRESULT hr, long libraryThrown);
  void Fail(const std::string& what) {
    if (failure_.empty()) failure_ = what;
  }
  long LibraryThrown() const;

  ComPtr<IDispatchObjectFactory> factory_;
  std::vector<Class> classes_;
  std::vector<int> rowOfPosition_;  // object-map position -> index into classes_ (the served one at or after it)
  std::map<std::string, Enumerator> enumerators_;  // by the member that handed it out
  std::string failure_;
  int calls_ = 0;  // calls on handed-out objects in this run
  long runs_ = 0;
  const std::uint8_t* input_ = nullptr;  // the run's input
  Survey survey_ = Survey::Off;
  bool firstObjectSeen_ = false;  // FirstObject: the first handed-out object was looked at
  std::vector<StandAloneMeeting> meetings_;
};

}  // namespace zqfuzz
