// Checks that a loaded type library describes exactly the interfaces of a
// generated header's metadata table (compiled with ZQ_IDL_METADATA): the same
// identifiers, members, ids, invoke kinds and, for every member, the vtable
// offset the C++ compiler gave the method. Usable for any zq_add_idl library.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ole/comptr.h"
#include "ole/vtslot.h"

namespace zqtest {

inline std::string Narrow(BSTR s) {
  std::string out;
  for (UINT i = 0, n = SysStringLen(s); i < n; ++i) out += static_cast<char>(s[i]);
  return out;
}

inline std::string CppNameOf(const std::string& name, INVOKEKIND invkind) {
  switch (invkind) {
    case INVOKE_PROPERTYGET: return "get_" + name;
    case INVOKE_PROPERTYPUT: return "put_" + name;
    case INVOKE_PROPERTYPUTREF: return "putref_" + name;
    default: return name;
  }
}

// Compares one type info's functions with the metadata of its interface.
inline void ExpectFuncsMatch(ITypeInfo* info, const ZqIdlInterface& meta, FUNCKIND funckind) {
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  ASSERT_EQ(attr->cFuncs, meta.memberCount) << meta.name;
  for (std::size_t i = 0; i < meta.memberCount; ++i) {
    const ZqIdlMember& m = meta.members[i];
    SCOPED_TRACE(std::string(meta.name) + "::" + m.cppName);
    FUNCDESC* fd = nullptr;
    ASSERT_EQ(info->GetFuncDesc(static_cast<UINT>(i), &fd), S_OK);
    EXPECT_EQ(fd->funckind, funckind);
    EXPECT_EQ(fd->memid, m.memid);
    EXPECT_EQ(static_cast<unsigned>(fd->invkind), m.invkind);
    // Declaration order is vtable order, starting after IUnknown's three.
    EXPECT_EQ(m.slot, static_cast<long>(3 + i));
    EXPECT_EQ(fd->oVft, m.slot * static_cast<long>(sizeof(void*)));
    BStr name;
    UINT count = 0;
    ASSERT_EQ(info->GetNames(fd->memid, name.put(), 1, &count), S_OK);
    EXPECT_EQ(Narrow(name.Get()), m.idlName);
    EXPECT_EQ(CppNameOf(Narrow(name.Get()), fd->invkind), m.cppName);
    info->ReleaseFuncDesc(fd);
  }
  info->ReleaseTypeAttr(attr);
}

inline void ExpectLibraryMatches(ITypeLib* lib, const ZqIdlLibrary& meta) {
  TLIBATTR* la = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&la), S_OK);
  EXPECT_TRUE(IsEqualGUID(la->guid, meta.libid));
  EXPECT_EQ(la->wMajorVerNum, meta.majorVersion);
  EXPECT_EQ(la->wMinorVerNum, meta.minorVersion);
  lib->ReleaseTLibAttr(la);

  // Every type of the library is one of the table's interfaces or one of
  // their dispatch interfaces, and nothing else.
  std::size_t expectedTypes = 0;
  for (std::size_t i = 0; i < meta.interfaceCount; ++i) expectedTypes += meta.interfaces[i].hasDispinterface ? 2 : 1;
  EXPECT_EQ(lib->GetTypeInfoCount(), expectedTypes);

  for (std::size_t i = 0; i < meta.interfaceCount; ++i) {
    const ZqIdlInterface& itf = meta.interfaces[i];
    SCOPED_TRACE(itf.name);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(itf.iid, info.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
    EXPECT_EQ(attr->cImplTypes, 0);
    EXPECT_EQ(attr->cbSizeVft, (3 + itf.memberCount) * sizeof(void*));
    info->ReleaseTypeAttr(attr);
    BStr name;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Narrow(name.Get()), itf.name);
    ExpectFuncsMatch(info.Get(), itf, FUNC_PUREVIRTUAL);

    if (!itf.hasDispinterface) continue;
    ComPtr<ITypeInfo> disp;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(itf.diid, disp.put()), S_OK);
    ASSERT_EQ(disp->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attr->cImplTypes, 1);
    EXPECT_NE(attr->wTypeFlags & TYPEFLAG_FDISPATCHABLE, 0);
    disp->ReleaseTypeAttr(attr);
    ASSERT_EQ(disp->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Narrow(name.Get()), itf.dispinterfaceName);
    HREFTYPE ref = 0;
    ASSERT_EQ(disp->GetRefTypeOfImplType(0, &ref), S_OK);
    ComPtr<ITypeInfo> exposed;
    ASSERT_EQ(disp->GetRefTypeInfo(ref, exposed.put()), S_OK);
    EXPECT_EQ(exposed.Get(), info.Get());
    ExpectFuncsMatch(disp.Get(), itf, FUNC_DISPATCH);
  }
}

}  // namespace zqtest
