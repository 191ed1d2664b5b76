// The generated header and the type library come from one IDL source and must
// agree: identifiers, members, ids and vtable slots of the compiled classes.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <vector>

#include "idl/tlbtest.h"
#include "tlb_consistency.h"

namespace {

ComPtr<ITypeLib> LoadTest() {
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, lib.put()), S_OK);
  return lib;
}

TEST(IdlConsistency, TypeLibraryMatchesCompiledHeaders) {
  ComPtr<ITypeLib> lib = LoadTest();
  ASSERT_TRUE(lib);
  const ULONG before = lib->AddRef() - 1;
  lib->Release();
  zqtest::ExpectLibraryMatches(lib.Get(), ZqIdlMetadata_TlbTest);
  EXPECT_EQ(lib->AddRef() - 1, before);
  lib->Release();
}

TEST(IdlConsistency, MetadataListsEveryInterfaceInDeclarationOrder) {
  const ZqIdlLibrary& meta = ZqIdlMetadata_TlbTest;
  ASSERT_EQ(meta.interfaceCount, 3u);
  EXPECT_STREQ(meta.interfaces[0].name, "IShapeAuto");  // imported file first
  EXPECT_STREQ(meta.interfaces[1].name, "IKitchenSinkAuto");
  EXPECT_STREQ(meta.interfaces[2].name, "IEmptyAuto");
  EXPECT_TRUE(IsEqualGUID(meta.interfaces[1].diid, DIID_KitchenSink));
  EXPECT_FALSE(meta.interfaces[2].hasDispinterface);
  EXPECT_EQ(meta.interfaces[2].memberCount, 0u);
  EXPECT_TRUE(IsEqualGUID(meta.libid, LIBID_TlbTest));
  EXPECT_EQ(VtblSlotOf(&IKitchenSinkAuto::Scalars), 3);
  EXPECT_EQ(VtblSlotOf(&IKitchenSinkAuto::putref_Child), 3 + 9);
  EXPECT_EQ(VtblSlotOf(&IUnknown::Release), 2);
}

// The check itself notices a table that does not match the file.
TEST(IdlConsistency, CheckerReportsMismatches) {
  ComPtr<ITypeLib> lib = LoadTest();
  ASSERT_TRUE(lib);
  const ZqIdlInterface& shape = ZqIdlMetadata_TlbTest.interfaces[0];

  ComPtr<ITypeInfo> info;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(shape.iid, info.put()), S_OK);
  std::vector<ZqIdlMember> members(shape.members, shape.members + shape.memberCount);
  ZqIdlInterface altered = shape;
  altered.members = members.data();

  members[2].memid = 99;  // a different id
  EXPECT_NONFATAL_FAILURE(zqtest::ExpectFuncsMatch(info.Get(), altered, FUNC_PUREVIRTUAL), "memid");
  members[2] = shape.members[2];
  members[1].cppName = "put_Title";  // a renamed C++ method
  EXPECT_NONFATAL_FAILURE(zqtest::ExpectFuncsMatch(info.Get(), altered, FUNC_PUREVIRTUAL), "put_Title");

  EXPECT_FATAL_FAILURE(
      {
        ComPtr<ITypeLib> l;
        LoadTypeLibFromPath(ZQ_TLBTEST_PATH, l.put());
        ComPtr<ITypeInfo> i;
        l->GetTypeInfoOfGuid(IID_IShapeAuto, i.put());
        ZqIdlInterface f = ZqIdlMetadata_TlbTest.interfaces[0];
        f.memberCount -= 1;
        zqtest::ExpectFuncsMatch(i.Get(), f, FUNC_PUREVIRTUAL);
      },
      "cFuncs");
}

}  // namespace
