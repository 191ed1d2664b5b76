// Member groups: members declared once and used by interfaces as runs.
//
//   members FeatureMembers
//   {
//     [propget] HRESULT Application([out, retval] IDispatch** Application);
//     [propget] HRESULT Name([out, retval] BSTR* Name);
//     [propput] HRESULT Name([in] BSTR Name);
//     ...
//   };
//   interface IThinAuto : IUnknown
//   {
//     [id(3)] members FeatureMembers(Application .. LabelText);
//   };
//
// A run copies the members from its first to its last name (a name stands for
// all accessors of a property) into the interface at that place. Ids follow
// the vtable slots: the run's first member has the run's id, each further
// member the id plus its slot distance from the first; a property's setter
// shares the id of its getter and takes the next slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "idl_model.h"

namespace zq::idl {

// A run as written ([id(n), noframe] also): [id(n)] members G;  [id(n)] members G(Name);
// [id(n)] members G(First .. Last);
struct GroupRun {
  Location loc;
  std::string group;
  std::string first, last;  // both empty: the whole group
  bool hasId = false;
  std::int32_t id = 0;
  bool noFrame = false;  // [noframe]: every member of the run without the method frame
};

// Records a group declared in `file` (checked: members without ids, the
// accessors of one property together, the name not taken). Reports errors and
// returns false.
bool DeclareGroup(Program* program, int file, MemberGroup group, Diagnostics* diag);

// Appends the run's members to `members`, with their ids and the run's
// location (their parameters keep the group's lines). The group must be
// declared in the run's file or in a file it imports, directly or not.
// Reports errors and returns false.
bool ExpandRun(const Program& program, const GroupRun& run, std::vector<Member>* members, Diagnostics* diag);

// Whole-program rules: groups belong to automation programs only.
bool CheckGroups(const Program& program, Diagnostics* diag);

}  // namespace zq::idl
