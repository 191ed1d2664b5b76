// Each class's slot list as PART.tlb describes it: slot, name, invoke kind
// and dispatch identifier of every member, the size of its table, its
// dispatch interface; and the factory serves each class by that interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "idl/properties.h"
#include "rig.h"

namespace {

constexpr INVOKEKIND G = INVOKE_PROPERTYGET, P = INVOKE_PROPERTYPUT, F = INVOKE_FUNC;

struct Member {
  int slot;
  const char* name;
  INVOKEKIND kind;
  DISPID id;
};
struct ClassSlots {
  const char* className;
  const IID* vtableIID;
  const IID* dispatchIID;
  int slots;  // IUnknown's three included
  std::vector<Member> members;
};

// The opening members of every collection here.
std::vector<Member> Collection(std::vector<Member> more) {
  std::vector<Member> members = {
      {3, "Application", G, 3}, {4, "Parent", G, 4}, {5, "Count", G, 5}, {6, "_NewEnum", G, -4}, {7, "Item", F, 0}};
  members.insert(members.end(), more.begin(), more.end());
  return members;
}

const std::vector<ClassSlots>& Classes() {
  static const std::vector<ClassSlots> classes = {
      {"CDAttachedProperties", &IID_IAttachedPropertiesAuto, &DIID_AttachedProperties, 8, Collection({})},
      {"CDAttachedProperty", &IID_IAttachedPropertyAuto, &DIID_AttachedProperty, 10,
       {{3, "Application", G, 3}, {4, "Parent", G, 4}, {5, "Name", G, 5}, {6, "Type", G, 6}, {7, "Delete", F, 7},
        {8, "Value", G, 8}, {9, "Value", P, 8}}},
      {"CDAttachedPropertyTable", &IID_IAttachedPropertyTableAuto, &DIID_AttachedPropertyTable, 17,
       {{3, "Application", G, 3}, {4, "Parent", G, 4}, {5, "Name", G, 5}, {6, "Name", P, 5},
        {7, "AddObjects", F, 7}, {8, "GetObjects", F, 8}, {9, "AttachedProperties", G, 9},
        {10, "ObjectCount", G, 10}, {11, "SetObject", F, 11}, {12, "PropertyTableDefinition", G, 12},
        {13, "Validate", F, 13}, {14, "RemoveObjects", F, 14}, {15, "FirstNameText", G, 15},
        {16, "SecondNameText", G, 16}}},
      {"CDAttachedPropertyTables", &IID_IAttachedPropertyTablesAuto, &DIID_AttachedPropertyTables, 9,
       Collection({{8, "Add", F, 8}})},
      {"CDPropertyDefinition", &IID_IPropertyDefinitionAuto, &DIID_PropertyDefinition, 12,
       {{3, "Application", G, 3}, {4, "Parent", G, 4}, {5, "Name", G, 5}, {6, "Name", P, 5}, {7, "Type", G, 7},
        {8, "Type", P, 7}, {9, "Delete", F, 9}, {10, "Value", G, 10}, {11, "Value", P, 10}}},
      {"CDPropertyDefinitions", &IID_IPropertyDefinitionsAuto, &DIID_PropertyDefinitions, 9,
       Collection({{8, "Add", F, 8}})},
      {"CDPropertyTableDefinition", &IID_IPropertyTableDefinitionAuto, &DIID_PropertyTableDefinition, 12,
       {{3, "Application", G, 3}, {4, "Parent", G, 4}, {5, "Name", G, 5}, {6, "Name", P, 5}, {7, "Delete", F, 7},
        {8, "PropertyDefinitions", G, 8}, {9, "SetFlags", F, 9}, {10, "FirstNameText", G, 10},
        {11, "SecondNameText", G, 11}}},
      {"CDPropertyTableDefinitions", &IID_IPropertyTableDefinitionsAuto, &DIID_PropertyTableDefinitions, 10,
       Collection({{8, "Add", F, 8}, {9, "AddFromObject", F, 9}})},
      {"CDTerminal", &IID_ITerminalAuto, &DIID_Terminal, 12,
       {{3, "Application", G, 3}, {4, "Parent", G, 4}, {5, "Name", G, 5}, {6, "Name", P, 5}, {7, "Status", G, 7},
        {8, "Edge", G, 8}, {9, "Balloon", G, 9}, {10, "SetTerminal", F, 10}, {11, "Delete", F, 11}}},
      {"CDTerminals", &IID_ITerminalsAuto, &DIID_Terminals, 9, Collection({{8, "AddTerminal", F, 8}})},
  };
  return classes;
}

std::string Narrow(BSTR s) { return std::string(s, s + SysStringLen(s)); }

TEST(PropertySlots, TheTypeLibraryDescribesEachClassSlotBySlot) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  for (const ClassSlots& c : Classes()) {
    SCOPED_TRACE(c.className);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*c.vtableIID, info.put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    EXPECT_EQ(static_cast<std::size_t>(c.slots) * sizeof(void*), attr->cbSizeVft);
    ASSERT_EQ(c.members.size(), static_cast<std::size_t>(attr->cFuncs));
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < c.members.size(); ++i) {
      const Member& m = c.members[i];
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(S_OK, info->GetFuncDesc(i, &fd));
      EXPECT_EQ(m.slot * static_cast<long>(sizeof(void*)), fd->oVft) << m.name;
      EXPECT_EQ(m.kind, fd->invkind) << m.name;
      EXPECT_EQ(m.id, fd->memid) << m.name;
      BStr name;
      UINT count = 0;
      EXPECT_EQ(S_OK, info->GetNames(fd->memid, name.put(), 1, &count));
      EXPECT_EQ(m.name, Narrow(name.Get()));
      info->ReleaseFuncDesc(fd);
    }
    ComPtr<ITypeInfo> dispatch, exposed;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*c.dispatchIID, dispatch.put()));
    HREFTYPE ref = 0;
    ASSERT_EQ(S_OK, dispatch->GetRefTypeOfImplType(0, &ref));
    ASSERT_EQ(S_OK, dispatch->GetRefTypeInfo(ref, exposed.put()));
    EXPECT_EQ(info.Get(), exposed.Get());
  }
}

// The factory serves every class by its dispatch interface, aggregated over a
// host object, answering its vtable interface.
class PropertyClassesServed : public rig::ServerTest {};

TEST_F(PropertyClassesServed, ByTheirDispatchInterfaces) {
  for (const ClassSlots& c : Classes()) {
    SCOPED_TRACE(c.className);
    auto* outer = Make<rig::FakeUnknown>("host object");
    ComPtr<IUnknown> inner;
    ASSERT_EQ(S_OK, factory_->CreateAggregatedObject(outer, c.dispatchIID, inner.put()));
    ASSERT_NE(nullptr, inner.Get());
    ComPtr<IUnknown> vtable;
    EXPECT_EQ(S_OK, inner->QueryInterface(*c.vtableIID, vtable.put_void()));
    vtable = nullptr;
    inner = nullptr;
    EXPECT_EQ(1, outer->RefCount());
  }
}

}  // namespace
