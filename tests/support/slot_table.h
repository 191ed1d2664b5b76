// The slot-table test of an automation class whose members each reach slots
// of the host's internal interfaces: one table, checked against the type
// library, instead of a test per member.
//
//   auto* list = Make<FakeHostObject<Recorder<IFeaturesInternal>>>("list", DIID_Features, factory_.Get());
//   list->Answer(IID_IFeaturesInternal, 5).GiveLong(3);  // what the recorder answers, where a member needs it
//   using rig::Slot;
//   rig::ExpectSlotTable(list, {DIID_Features, IID_IFeaturesAuto, {
//       {"get_Parent", {Slot<IFeaturesInternal>(4)}},
//       {"get_Count", {Slot<IFeaturesInternal>(5), Slot<IFeaturesInternal>(9, {rig::kClientArgs})}},
//       {"Item", {Slot<IFeaturesInternal>(5), Slot<IFeaturesInternal>(10, {rig::kClientArgs})}},
//       ...}});
//
// For every member of the vtable interface (read from PART.tlb: the FUNCDESCs'
// slots and parameter types) the harness
// - calls it early-bound through its vtable slot (DispCallFunc) with made-up
//   arguments: the parameter at position n gets 100+n for an integer,
//   kWideValue+n (its upper half set) for a pointer-sized one (VT_I8), n+0.5
//   for a real, -1 (odd n) or 0 (even n) for a VARIANT_BOOL, "arg<n>" for a
//   BSTR, VT_I4 300+n for a VARIANT, a fake object for an interface, a
//   one-element SAFEARRAY; an output points at scratch storage that is
//   cleaned up afterwards;
// - checks the calls the fake object's recorders saw, in order, against the
//   row: the interface and slot of each and, where the row gives them, the
//   argument descriptions (rig::Describe), in which kClientArgs stands for
//   every argument of the client in order (outputs read "out"),
//   ClientArg(n) for the client's n-th one, and any other text for a
//   constant the member passes ({ClientArg(1), "0"});
// - checks that every client argument the row places at a pointer-sized
//   parameter of the host's slot (LONG_PTR, as its recorder declares it) is
//   declared pointer-sized (VT_I8) in the type library: a value declared
//   long fails its row, since no value above 32 bits could reach the host;
// - makes the same call late-bound through IDispatch::Invoke and checks the same;
// - checks the method frame: each call is made from a module state of the
//   harness's own, every host call the recorders see runs in the library's
//   application module state after the floating-point precision was set
//   during the call, and the caller's module state is back afterwards; a row
//   of Frame::None (a member declared [noframe]) expects its host calls in
//   the caller's module state with the precision left alone;
// - checks the exception boundary of each member whose row expects a host
//   call: the member is called again with its first host call throwing
//   std::bad_alloc (it must answer E_OUTOFMEMORY), then an int (E_UNEXPECTED),
//   early-bound and late-bound (Invoke: DISP_E_EXCEPTION with that code);
// - checks that every fake's reference count is back after each call.
// Every member must have a row or be listed in coveredElsewhere with the test
// that covers it (a test registered in the same program, not the table's
// own), and every row must name a member. Answers a member needs to
// go on (a positive count) are set on the journal before; one answer serves
// every call of its slot. Each row that fails is one
// test failure naming the member with the expected and the actual calls.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "recorder.h"
#include "rig.h"

namespace rig {

// In an expected argument list: every argument of the client, in order.
inline constexpr const char* kClientArgs = "$*";
// The client's n-th argument (from 1, up to 32). Where it reaches a
// pointer-sized parameter of the host's slot, the row fails unless the type
// library declares it pointer-sized (VT_I8); such an argument gets a value
// with its upper half set, so a narrowing on the way fails the row too.
const char* ClientArg(int n);

// One internal call a member is expected to make. (Plain texts and vectors:
// a table is built in every class's test, so it stays cheap to compile.)
struct ExpectedCall {
  const char* interfaceName = nullptr;  // null: matched by identifier only
  bool byIid = false;                   // false: matched by name only
  IID iid{};
  int slot = 0;
  bool checkArgs = false;  // false: any arguments
  std::vector<const char*> args;
  std::string Text() const;
};

// Slot `slot` of an interface (by identifier, by name, or the interface I its
// recorder names), with any arguments or with the arguments described.
ExpectedCall Slot(const IID& iid, int slot);
ExpectedCall Slot(const IID& iid, int slot, std::initializer_list<const char*> args);
ExpectedCall Slot(const char* interfaceName, int slot);
ExpectedCall Slot(const char* interfaceName, int slot, std::initializer_list<const char*> args);
ExpectedCall Slot(const RecorderSite& site, int slot);
ExpectedCall Slot(const RecorderSite& site, int slot, std::initializer_list<const char*> args);
template <class I>
ExpectedCall Slot(int slot) {
  return Slot(Recorder<I>::kRecorderSite, slot);
}
template <class I>
ExpectedCall Slot(int slot, std::initializer_list<const char*> args) {
  return Slot(Recorder<I>::kRecorderSite, slot, args);
}

// Whether a member runs in the method frame (the default), or, declared
// [noframe] in the IDL, in the caller's module state and precision.
enum class Frame { Method, None };

struct SlotRow {
  const char* member;  // the C++ name: "Item", "get_Count", "put_Name", "get__NewEnum"
  std::vector<ExpectedCall> calls;
  Frame frame = Frame::Method;
};

// Rows of members that each reach one slot of I, appended to `rows`, the
// slot handed the client's arguments (a value), the member's output alone
// ("out": an object read) or any arguments.
//   rig::AddClientArgRows<C>(rows, {{"get_CutoutValue8", 8}, {"put_CutoutValue8", 9}});
//   rig::AddOutputRows<C>(rows, {{"get_CutoutObject8", 8}});
//   rig::AddAnyArgRows<C>(rows, {{"put_CutoutObject8", 9}});
struct MemberSlot {
  const char* member;
  int slot;
};
template <class I>
void AddClientArgRows(std::vector<SlotRow>& rows, std::initializer_list<MemberSlot> members) {
  for (const MemberSlot& m : members) rows.push_back({m.member, {Slot<I>(m.slot, {kClientArgs})}});
}
template <class I>
void AddOutputRows(std::vector<SlotRow>& rows, std::initializer_list<MemberSlot> members) {
  for (const MemberSlot& m : members) rows.push_back({m.member, {Slot<I>(m.slot, {"out"})}});
}
template <class I>
void AddAnyArgRows(std::vector<SlotRow>& rows, std::initializer_list<MemberSlot> members) {
  for (const MemberSlot& m : members) rows.push_back({m.member, {Slot<I>(m.slot)}});
}

// A member the table leaves out, with the test that covers it: "Suite.Test"
// as GoogleTest registers it, a typed suite's name without its type index
// ("ResizeFaceItem.SetFaces" for ResizeFaceItem/0 and /1,
// "Rib/CommonFeatureMembers.Reorder" for the feature suite instantiated as
// Rib). The table fails when no such test is registered in the program.
struct Elsewhere {
  Elsewhere(std::string coveredMember, std::string coveringTest)
      : member(std::move(coveredMember)), test(std::move(coveringTest)) {}
  std::string member;
  std::string test;
};

struct SlotTable {
  SlotTable(const IID& dispatch, const IID& vtable, std::vector<SlotRow> members,
            std::vector<Elsewhere> elsewhere = {})
      : dispatchIID(dispatch), vtableIID(vtable), rows(std::move(members)), coveredElsewhere(std::move(elsewhere)) {}
  IID dispatchIID;
  IID vtableIID;
  std::vector<SlotRow> rows;
  std::vector<Elsewhere> coveredElsewhere;  // members other tests check
  const char* typeLibrary = "PART.tlb";       // beside the test program
  // The method frame and the exception boundary are checked for every object
  // of the library; only the harness's own tests, over a bare recorder that
  // is no library object, turn them off.
  bool checkBoundary = true;
};

// The harness itself: host is the fake host object (its face made), journal
// the journal of its recorders, face the automation object's inner IUnknown.
void ExpectSlotTable(FakeObject& host, CallJournal& journal, IUnknown* face, const SlotTable& table);

// A fake host object built from recorders (FakeHostObject<Recorder<I>...>).
template <class Host>
void ExpectSlotTable(Host* host, const SlotTable& table) {
  const HRESULT hr = host->EnsureFace();
  if (FAILED(hr)) {
    ADD_FAILURE() << "the fake host object has no automation face: " << hr;
    return;
  }
  ExpectSlotTable(*host, host->Journal(), host->Face(), table);
}

}  // namespace rig
