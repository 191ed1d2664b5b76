// Member groups: declaration checks and the expansion of runs (idl_groups.h).
#include "idl_groups.h"

#include <set>

namespace zq::idl {
namespace {

std::string Where(const Program& program, Location loc) {
  return program.files[loc.file].path + ":" + std::to_string(loc.line);
}

// The files `file` reads: itself and everything it imports, directly or not.
std::set<int> Reachable(const Program& program, int file) {
  std::set<int> seen;
  std::vector<int> todo{file};
  while (!todo.empty()) {
    const int f = todo.back();
    todo.pop_back();
    if (!seen.insert(f).second) continue;
    for (int imp : program.files[f].imports) todo.push_back(imp);
  }
  return seen;
}

}  // namespace

bool DeclareGroup(Program* program, int file, MemberGroup group, Diagnostics* diag) {
  bool ok = true;
  for (const MemberGroup& other : program->groups) {
    if (other.name == group.name) {
      diag->Error(*program, group.loc,
                  "duplicate member group '" + group.name + "' (also declared at " + Where(*program, other.loc) + ")");
      ok = false;
    }
  }
  if (group.members.empty()) {
    diag->Error(*program, group.loc, "member group " + group.name + " declares no members");
    ok = false;
  }
  std::set<std::string> closed;  // names whose accessors are complete
  for (std::size_t i = 0; i < group.members.size(); ++i) {
    const Member& m = group.members[i];
    if (m.hasId) {
      diag->Error(*program, m.loc,
                  "member '" + m.name + "' of member group " + group.name +
                      " takes its id from the run that uses it: remove id(n)");
      ok = false;
    }
    if (m.noFrame) {
      diag->Error(*program, m.loc,
                  "member '" + m.name + "' of member group " + group.name +
                      ": whether it runs without the method frame is the run's to say ([id(n), noframe])");
      ok = false;
    }
    if (closed.count(m.name)) {
      diag->Error(*program, m.loc,
                  "the accessors of '" + m.name + "' in member group " + group.name + " must be declared together");
      ok = false;
    }
    if (i > 0 && group.members[i - 1].name != m.name) closed.insert(group.members[i - 1].name);
  }
  if (!ok) return false;
  program->files[file].groups.push_back(static_cast<int>(program->groups.size()));
  program->groups.push_back(std::move(group));
  return true;
}

bool ExpandRun(const Program& program, const GroupRun& run, std::vector<Member>* members, Diagnostics* diag) {
  const MemberGroup* group = nullptr;
  for (const MemberGroup& g : program.groups)
    if (g.name == run.group) group = &g;
  if (!group) {
    diag->Error(program, run.loc, "unknown member group '" + run.group + "'");
    return false;
  }
  if (!Reachable(program, run.loc.file).count(group->loc.file)) {
    diag->Error(program, run.loc,
                "member group " + run.group + " is declared in " + program.files[group->loc.file].path +
                    ", which this file does not import");
    return false;
  }
  if (!run.hasId) {
    diag->Error(program, run.loc, "a run of member group " + run.group + " needs id(n), the id of its first member");
    return false;
  }
  const int count = static_cast<int>(group->members.size());
  int begin = 0, end = count;  // [begin, end)
  if (!run.first.empty()) {
    auto firstOf = [&](const std::string& name) {
      for (int i = 0; i < count; ++i)
        if (group->members[i].name == name) return i;
      return -1;
    };
    for (const std::string* name : {&run.first, &run.last}) {
      if (firstOf(*name) < 0) {
        diag->Error(program, run.loc, "member group " + run.group + " has no member '" + *name + "'");
        return false;
      }
    }
    begin = firstOf(run.first);
    int last = firstOf(run.last);
    while (last + 1 < count && group->members[last + 1].name == run.last) ++last;
    if (last < begin) {
      diag->Error(program, run.loc,
                  "run " + run.group + "(" + run.first + " .. " + run.last + "): '" + run.last + "' comes before '" +
                      run.first + "' in the group");
      return false;
    }
    end = last + 1;
  }
  if (static_cast<std::int64_t>(run.id) + (end - begin - 1) > INT32_MAX) {
    diag->Error(program, run.loc, "the ids of the run of member group " + run.group + " pass 2147483647");
    return false;
  }
  std::int32_t id = run.id;
  for (int i = begin; i < end; ++i) {
    Member m = group->members[i];
    // A property's further accessor shares the id of the first; every member takes a slot.
    if (i > begin && group->members[i - 1].name == m.name)
      id = members->back().id;
    else
      id = run.id + (i - begin);
    m.loc = run.loc;
    m.hasId = true;
    m.id = id;
    m.noFrame = run.noFrame;
    members->push_back(std::move(m));
  }
  return true;
}

bool CheckGroups(const Program& program, Diagnostics* diag) {
  if (!program.Internal() || program.groups.empty()) return true;
  for (const MemberGroup& g : program.groups)
    diag->Error(program, g.loc, "member group " + g.name + ": member groups are for automation interfaces only");
  return false;
}

}  // namespace zq::idl
