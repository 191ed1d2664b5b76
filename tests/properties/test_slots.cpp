// The slot tables of the property classes: every member of each class's
// vtable interface (from PART.tlb) called early- and late-bound over a host
// object built from recorders, with the internal calls it makes. Members that
// reach host services instead of slots, or that need arrays and objects the
// harness does not make, are covered by the classes' own tests. Then what
// the harness does not pin: the published order of each interface's members
// and their dispatch identifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/properties_rec.h"
#include "idl/properties.h"
#include "rig.h"
#include "slot_table.h"

namespace {

using rig::kClientArgs;
using rig::Slot;

// Checks how each automation member of the property classes reaches the host, and that the type
// library keeps its layout. A fixture test builds a fake host object from recorders, scripts the
// answers that steer a branch, and hands ExpectSlotTable rows pairing a member with the internal
// slots and arguments it must call. Scripted answers have to be in place before the table runs,
// since members read them during their calls. The last test needs no host object: it loads
// PART.tlb and compares each interface's functions with the lists in Layouts, by position, vtable
// offset and dispatch identifier.
class PropertySlotTables : public rig::ServerTest {
 protected:
  // One recorder is built per interface in the pack, so a face that calls two internal interfaces
  // needs both named here. Callers get a plain pointer and do not release it.
  template <class... I>
  auto* Host(const char* name, const IID& dispatchIID) {
    return Make<rig::FakeHostObject<rig::Recorder<I>...>>(name, dispatchIID, factory_.Get());
  }
};

// Two recorders stand behind this face because get_AttachedProperties reads through the container
// interface, while the other rows with calls go to the table's own. Slot 7 appears for both
// interfaces and means a different method in each, so the interface in Slot<...> matters as much
// as the number.
TEST_F(PropertySlotTables, AttachedPropertyTable) {
  using I = IAttachedPropertyTableInternal;
  using C = IPropertyContainerInternal;
  auto* table = Host<I, C>("attached property table", DIID_AttachedPropertyTable);
  // The first list holds the expected calls; the second names, for each member left out of it, the
  // test that covers it instead. GetObjects and get_ObjectCount share slot 11: the count is taken
  // from the same call that fetches the objects.
  rig::ExpectSlotTable(table, {DIID_AttachedPropertyTable,
                               IID_IAttachedPropertyTableAuto,
                               {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                                {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                                {"get_Name", {Slot<I>(5, {"ptr", "2"})}},
                                {"put_Name", {Slot<I>(6, {"ptr"})}},
                                {"GetObjects", {Slot<I>(11, {"out", "out"})}},
                                // the new collection reads the table's properties
                                {"get_AttachedProperties", {Slot<C>(7, {"out"})}},
                                {"get_ObjectCount", {Slot<I>(11, {"out", "out"})}},
                                {"SetObject", {Slot<I>(8)}},
                                {"get_PropertyTableDefinition", {Slot<I>(7, {kClientArgs})}},
                                {"Validate", {}}},  // asks for the table's interface only
                               {{"AddObjects", "TableTest.AttachObjects"},
                                {"RemoveObjects", "TableTest.DetachObjects"},
                                {"get_FirstNameText", "TableTest.NameAndSingleMembers"},
                                {"get_SecondNameText", "TableTest.NameAndSingleMembers"}}});
}

// The count and Item walk the tables from 1 while the host counts some.
TEST_F(PropertySlotTables, AttachedPropertyTables) {
  using I = IAttachedPropertyTablesInternal;
  auto* tables = Host<I>("attached property tables", DIID_AttachedPropertyTables);
  // The count must be above 0 here. With 1, the walk asks slot 7 for index 1 and stops; with 0
  // there would be no index to ask for, and the slot 7 calls expected of get_Count, get__NewEnum
  // and Item would not come.
  tables->Answer(IID_IAttachedPropertyTablesInternal, 5).GiveLong(1);
  rig::ExpectSlotTable(tables, {DIID_AttachedPropertyTables,
                                IID_IAttachedPropertyTablesAuto,
                                {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                                 {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                                 {"get_Count", {Slot<I>(5, {"out"}), Slot<I>(7, {"VT_I4:1", "out"})}},
                                 {"get__NewEnum", {Slot<I>(5, {"out"}), Slot<I>(7, {"VT_I4:1", "out"})}},
                                 {"Item", {Slot<I>(5, {"out"}), Slot<I>(7, {"VT_I4:1", "out"})}}},
                                {{"Add", "TablesTest.AddTable"}}});
}

// The type codes and values follow the host kind (2: a double).
template <class Host>
void ExpectPropertySlots(Host* property, const IID& dispatchIID, const IID& vtableIID,
                         std::vector<rig::SlotRow> own) {
  using I = IPropertyInternal;
  // This answer steers get_Value and put_Value, which read the type through slot 4 before choosing
  // an accessor: kind 2 leads to slot 6 for reading and slot 9 for writing. Another kind may lead
  // to other slots, so change the answer and those rows together.
  property->Answer(IID_IPropertyInternal, 4).GiveLong(2);
  // These are the rows that attached properties and property definitions have in common; a member
  // found in only one of them belongs in the caller's own list.
  std::vector<rig::SlotRow> rows = {{"get_Parent", {Slot<I>(12, {kClientArgs})}},
                                    {"get_Name", {Slot<I>(3, {"\"\""})}},  // a zeroed buffer
                                    {"get_Type", {Slot<I>(4, {"out"})}},
                                    {"Delete", {Slot<I>(11, {})}},
                                    {"get_Value", {Slot<I>(4, {"out"}), Slot<I>(6, {"out"})}},
                                    {"put_Value", {Slot<I>(4, {"out"}), Slot<I>(9, {"301"})}}};
  rows.insert(rows.end(), own.begin(), own.end());
  // get_Application has no slot row for either class; it is listed with the test that covers it.
  rig::ExpectSlotTable(property,
                       {dispatchIID, vtableIID, rows, {{"get_Application", "PropertiesTest.PropertyMembers"}}});
}

// Adds no rows of its own: the shared ones, with get_Application, already make up the seven
// members listed for this interface in Layouts.
TEST_F(PropertySlotTables, AttachedProperty) {
  ExpectPropertySlots(Host<IPropertyInternal>("attached property", DIID_AttachedProperty), DIID_AttachedProperty,
                      IID_IAttachedPropertyAuto, {});
}

// A definition's name and type are read-only.
TEST_F(PropertySlotTables, PropertyDefinition) {
  // The empty slot lists state that the two setters make no internal call, in keeping with a
  // read-only name and type.
  ExpectPropertySlots(Host<IPropertyInternal>("property definition", DIID_PropertyDefinition),
                      DIID_PropertyDefinition, IID_IPropertyDefinitionAuto, {{"put_Name", {}}, {"put_Type", {}}});
}

// The container recorder is needed for get_PropertyDefinitions alone; the other slot rows stay on
// the definition's own interface.
TEST_F(PropertySlotTables, PropertyTableDefinition) {
  using I = IPropertyTableDefinitionInternal;
  using C = IPropertyContainerInternal;
  auto* definition = Host<I, C>("property table definition", DIID_PropertyTableDefinition);
  rig::ExpectSlotTable(definition, {DIID_PropertyTableDefinition,
                                    IID_IPropertyTableDefinitionAuto,
                                    {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                                     {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                                     {"get_Name", {Slot<I>(6, {"ptr", "1"})}},
                                     {"put_Name", {Slot<I>(7, {"ptr"})}},
                                     {"Delete", {Slot<I>(8, {})}},
                                     // the new list reads the definition's property definitions
                                     {"get_PropertyDefinitions", {Slot<C>(7, {"out"})}},
                                     {"SetFlags", {Slot<I>(5, {"301"})}}},
                                    {{"get_FirstNameText", "TableDefinitionsTest.NameTextsOfTheNamedOwner"},
                                     {"get_SecondNameText", "TableDefinitionsTest.NameTextsOfTheNamedOwner"}}});
}

// Most members hand the client's arguments straight on, Item among them, so no index is shifted
// here. Add is different: it puts two zeros between the name and the output.
TEST_F(PropertySlotTables, PropertyTableDefinitions) {
  using I = IPropertyTableDefinitionsInternal;
  auto* definitions = Host<I>("property table definitions", DIID_PropertyTableDefinitions);
  rig::ExpectSlotTable(definitions, {DIID_PropertyTableDefinitions,
                                     IID_IPropertyTableDefinitionsAuto,
                                     {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                                      {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                                      {"get_Count", {Slot<I>(5, {kClientArgs})}},
                                      {"get__NewEnum", {Slot<I>(6, {kClientArgs})}},
                                      {"Item", {Slot<I>(7, {kClientArgs})}},
                                      {"Add", {Slot<I>(8, {"\"arg1\"", "0", "0", "out"})}},
                                      {"AddFromObject", {Slot<I>(9, {"ptr", "302", "out"})}}}});
}

// The faces of the stand-alone lists: Item(n) is the list's element n - 1.
TEST_F(PropertySlotTables, AttachedProperties) {
  using I = IAttachedPropertiesImp;
  auto* list = Host<I>("attached properties", DIID_AttachedProperties);
  // Item's 300 is the client's 301 less 1, the step from a count from 1 to one from 0. The
  // internal order is not the published one either: get_Parent is the fourth slot of the face but
  // calls slot 7 of the list.
  rig::ExpectSlotTable(list, {DIID_AttachedProperties,
                              IID_IAttachedPropertiesAuto,
                              {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                               {"get_Parent", {Slot<I>(7, {kClientArgs})}},
                               {"get_Count", {Slot<I>(4, {kClientArgs})}},
                               {"get__NewEnum", {Slot<I>(5, {kClientArgs})}},
                               {"Item", {Slot<I>(6, {"300", "out"})}}}});
}

// Matches the attached properties' list, with the same step down in Item, plus Add, which forwards
// the client's arguments to slot 8.
TEST_F(PropertySlotTables, PropertyDefinitions) {
  using I = IPropertyDefinitionsImp;
  auto* list = Host<I>("property definitions", DIID_PropertyDefinitions);
  rig::ExpectSlotTable(list, {DIID_PropertyDefinitions,
                              IID_IPropertyDefinitionsAuto,
                              {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                               {"get_Parent", {Slot<I>(7, {kClientArgs})}},
                               {"get_Count", {Slot<I>(4, {kClientArgs})}},
                               {"get__NewEnum", {Slot<I>(5, {kClientArgs})}},
                               {"Item", {Slot<I>(6, {"300", "out"})}},
                               {"Add", {Slot<I>(8, {kClientArgs})}}}});
}

// Item is shifted down by one as in the lists above, but get_Parent sits at slot 4 here, which
// moves count, enumerator and Item one slot further on than in those lists.
TEST_F(PropertySlotTables, Terminals) {
  using I = ITerminalsImp;
  auto* terminals = Host<I>("terminals", DIID_Terminals);
  rig::ExpectSlotTable(terminals, {DIID_Terminals,
                                   IID_ITerminalsAuto,
                                   {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                                    {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                                    {"get_Count", {Slot<I>(5, {kClientArgs})}},
                                    {"get__NewEnum", {Slot<I>(6, {kClientArgs})}},
                                    {"Item", {Slot<I>(7, {"300", "out"})}},
                                    {"AddTerminal", {Slot<I>(8, {kClientArgs})}}}});
}

// The edge and the balloon are asked for only while the terminal is placed
// (status not 0); an edge that is no reference proxy goes as its IUnknown.
TEST_F(PropertySlotTables, Terminal) {
  using I = ITerminalImp;
  auto* terminal = Host<I>("terminal", DIID_Terminal);
  // With status 0, get_Edge and get_Balloon would stop after slot 7 and their second expected call
  // would be missing. get_Status reads the same slot but passes the client's own pointer.
  terminal->Answer(IID_ITerminalImp, 7).GiveLong(1);
  rig::ExpectSlotTable(terminal, {DIID_Terminal,
                                  IID_ITerminalAuto,
                                  {{"get_Application", {Slot<I>(3, {kClientArgs})}},
                                   {"get_Parent", {Slot<I>(4, {kClientArgs})}},
                                   {"get_Name", {Slot<I>(5, {kClientArgs})}},
                                   {"put_Name", {Slot<I>(6, {kClientArgs})}},
                                   {"get_Status", {Slot<I>(7, {kClientArgs})}},
                                   {"get_Edge", {Slot<I>(7, {"out"}), Slot<I>(8, {"out"})}},
                                   {"get_Balloon", {Slot<I>(7, {"out"}), Slot<I>(9, {"out"})}},
                                   {"SetTerminal", {Slot<I>(10, {"ptr", "out"})}},
                                   {"Delete", {Slot<I>(11, {})}}}});
}

// ---- What the harness does not pin -------------------------------------------------
// Each interface's members in their published order (C++ names: get_ and put_
// for the accessors); a member's dispatch identifier is its slot, the setter
// sharing its getter's, Item 0 and _NewEnum -4.
struct Layout {
  const char* name;
  const IID* vtableIID;
  // Element i stands for slot 3 + i, as slots 0 to 2 belong to IUnknown. Order is therefore part
  // of the check, and a setter has to come right after its getter.
  std::vector<const char*> members;  // from slot 3 on
};

const std::vector<const char*> kListMembers = {"get_Application", "get_Parent", "get_Count", "get__NewEnum", "Item"};
// Appends to a copy, so the shared beginning stays as it is for the next list. The five common
// members fill slots 3 to 7; List({"Add", "AddFromObject"}) thus puts Add at 8 and AddFromObject
// at 9.
std::vector<const char*> List(std::vector<const char*> more) {
  std::vector<const char*> members = kListMembers;
  members.insert(members.end(), more.begin(), more.end());
  return members;
}

const std::vector<Layout>& Layouts() {
  // Built on the first call, from within a running test, by which time kListMembers, which List
  // copies, has been initialised.
  static const std::vector<Layout> layouts = {
      {"AttachedProperties", &IID_IAttachedPropertiesAuto, List({})},
      {"AttachedProperty", &IID_IAttachedPropertyAuto,
       {"get_Application", "get_Parent", "get_Name", "get_Type", "Delete", "get_Value", "put_Value"}},
      {"AttachedPropertyTable", &IID_IAttachedPropertyTableAuto,
       {"get_Application", "get_Parent", "get_Name", "put_Name", "AddObjects", "GetObjects",
        "get_AttachedProperties", "get_ObjectCount", "SetObject", "get_PropertyTableDefinition", "Validate",
        "RemoveObjects", "get_FirstNameText", "get_SecondNameText"}},
      {"AttachedPropertyTables", &IID_IAttachedPropertyTablesAuto, List({"Add"})},
      {"PropertyDefinition", &IID_IPropertyDefinitionAuto,
       {"get_Application", "get_Parent", "get_Name", "put_Name", "get_Type", "put_Type", "Delete", "get_Value",
        "put_Value"}},
      {"PropertyDefinitions", &IID_IPropertyDefinitionsAuto, List({"Add"})},
      {"PropertyTableDefinition", &IID_IPropertyTableDefinitionAuto,
       {"get_Application", "get_Parent", "get_Name", "put_Name", "Delete", "get_PropertyDefinitions", "SetFlags",
        "get_FirstNameText", "get_SecondNameText"}},
      {"PropertyTableDefinitions", &IID_IPropertyTableDefinitionsAuto, List({"Add", "AddFromObject"})},
      {"Terminal", &IID_ITerminalAuto,
       {"get_Application", "get_Parent", "get_Name", "put_Name", "get_Status", "get_Edge", "get_Balloon",
        "SetTerminal", "Delete"}},
      {"Terminals", &IID_ITerminalsAuto, List({"AddTerminal"})},
  };
  return layouts;
}

// A getter and its setter have one name in the type library, so the invoke kind has to tell them
// apart: "Name" becomes get_Name or put_Name, and "_NewEnum" becomes get__NewEnum with two
// underscores. Other kinds keep the plain name. Characters are narrowed one by one, which suits
// ASCII names only.
std::string CppName(BSTR name, INVOKEKIND kind) {
  std::string plain(name, name + SysStringLen(name));
  if (kind == INVOKE_PROPERTYGET) return "get_" + plain;
  if (kind == INVOKE_PROPERTYPUT) return "put_" + plain;
  return plain;
}

TEST(PropertyInterfaces, KeepTheirPublishedOrderAndDispatchIdentifiers) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  for (const Layout& layout : Layouts()) {
    // Failures inside the loop print at most the member, and names such as get_Parent occur in
    // every interface; the trace says which one failed.
    SCOPED_TRACE(layout.name);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*layout.vtableIID, info.put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    // Copied out first because attr may not be read once it is released.
    const UINT count = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    // Stops the test on a mismatch, since the loop below indexes members by the library's count
    // and could run past the end.
    ASSERT_EQ(layout.members.size(), count);
    // Starts afresh for each interface, so a setter with no getter before it is expected to have
    // DISPID_UNKNOWN and fails instead of borrowing an identifier from the previous interface.
    DISPID previousGetter = DISPID_UNKNOWN;
    for (UINT i = 0; i < count; ++i) {
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(S_OK, info->GetFuncDesc(i, &fd));
      BStr name;
      UINT names = 0;
      // Room for one name fetches the member's own and leaves out its parameters'.
      EXPECT_EQ(S_OK, info->GetNames(fd->memid, name.put(), 1, &names));
      const std::string member = CppName(name.Get(), fd->invkind);
      EXPECT_EQ(layout.members[i], member);
      // The offset is in bytes: index 4 is slot 7, or 56 with 8-byte pointers.
      EXPECT_EQ(static_cast<long>((3 + i) * sizeof(void*)), fd->oVft) << member;
      DISPID expected = static_cast<DISPID>(3 + i);
      if (member == "Item") expected = DISPID_VALUE;
      if (member == "get__NewEnum") expected = DISPID_NEWENUM;
      // Comes after the slot rule to override it. In PropertyDefinition, get_Type is slot 7 with
      // identifier 7, put_Type is slot 8 but again 7, and Delete is back in step with 9 for both.
      if (fd->invkind == INVOKE_PROPERTYPUT) expected = previousGetter;
      EXPECT_EQ(expected, fd->memid) << member;
      if (fd->invkind == INVOKE_PROPERTYGET) previousGetter = fd->memid;
      // The checks since GetFuncDesc are EXPECTs, which carry on after a failure, so this release
      // is reached; an ASSERT among them would return early and leak the descriptor.
      info->ReleaseFuncDesc(fd);
    }
  }
}

}  // namespace
