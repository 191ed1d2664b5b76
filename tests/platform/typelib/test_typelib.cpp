// ITypeLib / ITypeInfo over the test library (tlbtest.idl): what the
// descriptions hold, name lookups, reference counting, loading by bare name,
// and the registration table.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "idl/tlbtest.h"
#include "ole/comptr.h"
#include "tlbformat.h"
#include "typeinfo_internal.h"

namespace {

namespace fs = std::filesystem;

std::string Narrow(BSTR s) {
  std::string out;
  for (UINT i = 0, n = SysStringLen(s); i < n; ++i) out += static_cast<char>(s[i]);
  return out;
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

ULONG RefsOf(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

// The type description as text: I4, PTR(DISPATCH), PTR(SAFEARRAY(BSTR)) ...
std::string Describe(const TYPEDESC& td) {
  static const std::pair<VARTYPE, const char*> kNames[] = {
      {VT_I2, "I2"},     {VT_I4, "I4"},       {VT_R4, "R4"},           {VT_R8, "R8"},     {VT_CY, "CY"},
      {VT_DATE, "DATE"}, {VT_BSTR, "BSTR"},   {VT_DISPATCH, "DISPATCH"}, {VT_ERROR, "ERROR"},
      {VT_BOOL, "BOOL"}, {VT_VARIANT, "VARIANT"}, {VT_UNKNOWN, "UNKNOWN"}, {VT_UI1, "UI1"},
      {VT_UI2, "UI2"},   {VT_UI4, "UI4"},     {VT_I8, "I8"},           {VT_INT, "INT"},   {VT_UINT, "UINT"},
      {VT_HRESULT, "HRESULT"}};
  if (td.vt == VT_PTR) return "PTR(" + Describe(*td.lptdesc) + ")";
  if (td.vt == VT_SAFEARRAY) return "SAFEARRAY(" + Describe(*td.lptdesc) + ")";
  for (const auto& [vt, name] : kNames)
    if (vt == td.vt) return name;
  return "vt" + std::to_string(td.vt);
}

// The test library's file, for loads of a library of one's own (a load by
// path while another holds the library hands that one back).
std::vector<unsigned char> TestLibraryBytes() {
  std::ifstream in(ZQ_TLBTEST_PATH, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TypeLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, lib_.put()), S_OK);
    libRefs_ = RefsOf(lib_.Get());
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(IID_IKitchenSinkAuto, sink_.put()), S_OK);
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(DIID_KitchenSink, sinkDisp_.put()), S_OK);
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(IID_IShapeAuto, shape_.put()), S_OK);
  }
  void TearDown() override {
    sink_.Reset();
    sinkDisp_.Reset();
    shape_.Reset();
    if (lib_) {
      EXPECT_EQ(RefsOf(lib_.Get()), libRefs_);
    }
  }

  const FUNCDESC* Func(ITypeInfo* info, UINT index) {
    FUNCDESC* fd = nullptr;
    EXPECT_EQ(info->GetFuncDesc(index, &fd), S_OK);
    return fd;
  }

  ComPtr<ITypeLib> lib_;
  ULONG libRefs_ = 0;
  ComPtr<ITypeInfo> sink_, sinkDisp_, shape_;
};

// ------------------------------------------------------------ the library
TEST_F(TypeLibTest, LibraryAttributesAndDocumentation) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib_->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_TlbTest));
  EXPECT_EQ(attr->wMajorVerNum, 2);
  EXPECT_EQ(attr->wMinorVerNum, 3);
  EXPECT_EQ(attr->lcid, 0u);
  EXPECT_EQ(attr->syskind, SYS_WIN64);
  lib_->ReleaseTLibAttr(attr);

  BStr name, doc, file;
  DWORD context = 0;
  ASSERT_EQ(lib_->GetDocumentation(-1, name.put(), doc.put(), &context, file.put()), S_OK);
  EXPECT_EQ(Narrow(name.Get()), "TlbTest");
  EXPECT_EQ(Narrow(doc.Get()), "Ziqlon type library tests");
  EXPECT_EQ(context, 77u);
  EXPECT_EQ(Narrow(file.Get()), "tlbtest.hlp");
  // Every output is optional.
  EXPECT_EQ(lib_->GetDocumentation(-1, nullptr, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(lib_->GetDocumentation(1, name.put(), doc.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Narrow(name.Get()), "Shape");
  EXPECT_EQ(Narrow(doc.Get()), "Shape, late bound");
  // A type without a help string has none (a null BSTR).
  ASSERT_EQ(lib_->GetDocumentation(3, name.put(), doc.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Narrow(name.Get()), "KitchenSink");
  EXPECT_EQ(doc.Get(), nullptr);
  EXPECT_EQ(lib_->GetDocumentation(5, name.put(), nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(lib_->GetDocumentation(-2, name.put(), nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, TypesInLibraryOrder) {
  struct Expected {
    const char* name;
    TYPEKIND kind;
    const IID* iid;
  };
  // Types of the imported file first, then those of the library block.
  const Expected expected[] = {{"IShapeAuto", TKIND_INTERFACE, &IID_IShapeAuto},
                               {"Shape", TKIND_DISPATCH, &DIID_Shape},
                               {"IKitchenSinkAuto", TKIND_INTERFACE, &IID_IKitchenSinkAuto},
                               {"KitchenSink", TKIND_DISPATCH, &DIID_KitchenSink},
                               {"IEmptyAuto", TKIND_INTERFACE, &IID_IEmptyAuto}};
  ASSERT_EQ(lib_->GetTypeInfoCount(), std::size(expected));
  for (UINT i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    TYPEKIND kind = TKIND_MAX;
    ASSERT_EQ(lib_->GetTypeInfoType(i, &kind), S_OK);
    EXPECT_EQ(kind, expected[i].kind);
    ComPtr<ITypeInfo> byIndex, byGuid;
    ASSERT_EQ(lib_->GetTypeInfo(i, byIndex.put()), S_OK);
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(*expected[i].iid, byGuid.put()), S_OK);
    EXPECT_EQ(byIndex.Get(), byGuid.Get());  // one object per type
    ComPtr<ITypeLib> container;
    UINT index = 99;
    ASSERT_EQ(byIndex->GetContainingTypeLib(container.put(), &index), S_OK);
    EXPECT_EQ(container.Get(), lib_.Get());
    EXPECT_EQ(index, i);
  }
  TYPEKIND kind;
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(lib_->GetTypeInfoType(5, &kind), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(lib_->GetTypeInfo(5, info.put()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info.Get(), nullptr);
  EXPECT_EQ(lib_->GetTypeInfoOfGuid(LIBID_TlbTest, info.put()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(info.Get(), nullptr);
  EXPECT_EQ(lib_->GetTypeInfoOfGuid(IID_IDispatch, info.put()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(lib_->GetTypeInfo(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(lib_->GetTypeInfoType(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(lib_->GetTypeInfoOfGuid(IID_IShapeAuto, nullptr), E_INVALIDARG);
  EXPECT_EQ(lib_->GetLibAttr(nullptr), E_INVALIDARG);
  ComPtr<ITypeComp> comp;
  EXPECT_EQ(lib_->GetTypeComp(comp.put()), E_NOTIMPL);
}

TEST_F(TypeLibTest, TypeAttributes) {
  struct Row {
    const IID* iid;
    TYPEKIND kind;
    WORD cFuncs, cImplTypes, cbSizeVft, flags, major, minor;
  };
  const Row rows[] = {
      {&IID_IShapeAuto, TKIND_INTERFACE, 5, 0, 8 * 8, TYPEFLAG_FOLEAUTOMATION, 1, 2},
      {&DIID_Shape, TKIND_DISPATCH, 5, 1, 7 * 8, TYPEFLAG_FDISPATCHABLE, 0, 0},
      {&IID_IKitchenSinkAuto, TKIND_INTERFACE, 13, 0, 16 * 8, TYPEFLAG_FOLEAUTOMATION, 0, 0},
      {&DIID_KitchenSink, TKIND_DISPATCH, 13, 1, 7 * 8, TYPEFLAG_FDISPATCHABLE, 0, 0},
      {&IID_IEmptyAuto, TKIND_INTERFACE, 0, 0, 3 * 8, TYPEFLAG_FHIDDEN, 0, 0},
  };
  for (const Row& r : rows) {
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(*r.iid, info.put()), S_OK);
    TYPEATTR* a = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&a), S_OK);
    EXPECT_TRUE(IsEqualGUID(a->guid, *r.iid));
    EXPECT_EQ(a->typekind, r.kind);
    EXPECT_EQ(a->cFuncs, r.cFuncs);
    EXPECT_EQ(a->cVars, 0);
    EXPECT_EQ(a->cImplTypes, r.cImplTypes);
    EXPECT_EQ(a->cbSizeVft, r.cbSizeVft);
    EXPECT_EQ(a->wTypeFlags, r.flags);
    EXPECT_EQ(a->wMajorVerNum, r.major);
    EXPECT_EQ(a->wMinorVerNum, r.minor);
    EXPECT_EQ(a->memidConstructor, MEMBERID_NIL);
    EXPECT_EQ(a->cbSizeInstance, sizeof(void*));
    EXPECT_EQ(a->cbAlignment, sizeof(void*));
    info->ReleaseTypeAttr(a);
  }
  EXPECT_EQ(sink_->GetTypeAttr(nullptr), E_INVALIDARG);
}

// ------------------------------------------------------------ functions
TEST_F(TypeLibTest, ParameterTypesAndFlags) {
  struct Row {
    UINT func;
    SHORT param;
    const char* type;
    USHORT flags;
  };
  const USHORT in = PARAMFLAG_FIN, out = PARAMFLAG_FOUT, ret = PARAMFLAG_FRETVAL, opt = PARAMFLAG_FOPT,
               def = PARAMFLAG_FHASDEFAULT;
  const Row rows[] = {
      // Scalars(short a, long b, int c, unsigned short d, unsigned long e, float f, double g,
      //         VARIANT_BOOL h, BSTR i, DATE j, unsigned char k, BYTE l, LONG_PTR m, INT_PTR n,
      //         CURRENCY o, unsigned int p)
      {0, 0, "I2", in}, {0, 1, "I4", in}, {0, 2, "INT", in}, {0, 3, "UI2", in}, {0, 4, "UI4", in},
      {0, 5, "R4", in}, {0, 6, "R8", in}, {0, 7, "BOOL", in}, {0, 8, "BSTR", in}, {0, 9, "DATE", in},
      {0, 10, "UI1", in}, {0, 11, "UI1", in}, {0, 12, "I8", in}, {0, 13, "I8", in}, {0, 14, "CY", in},
      {0, 15, "UINT", in},
      // Objects(VARIANT v, VARIANT* pv, IDispatch* d, [out] IDispatch** pd, IUnknown* u, [in, out] IUnknown** pu)
      {1, 0, "VARIANT", in}, {1, 1, "PTR(VARIANT)", in}, {1, 2, "DISPATCH", in}, {1, 3, "PTR(DISPATCH)", out},
      {1, 4, "UNKNOWN", in}, {1, 5, "PTR(UNKNOWN)", in | out},
      // Arrays(SAFEARRAY(long), [in, out] SAFEARRAY(BSTR)*, SAFEARRAY(VARIANT), SAFEARRAY(IDispatch*),
      //        [out, retval] SAFEARRAY(IUnknown*)*)
      {2, 0, "SAFEARRAY(I4)", in}, {2, 1, "PTR(SAFEARRAY(BSTR))", in | out}, {2, 2, "SAFEARRAY(VARIANT)", in},
      {2, 3, "SAFEARRAY(DISPATCH)", in}, {2, 4, "PTR(SAFEARRAY(UNKNOWN))", out | ret},
      // OutScalars: pointers to scalars.
      {3, 0, "PTR(I4)", out}, {3, 1, "PTR(R8)", out}, {3, 2, "PTR(BOOL)", out}, {3, 3, "PTR(BSTR)", out},
      {3, 4, "PTR(I2)", out}, {3, 5, "PTR(I8)", out}, {3, 6, "PTR(DATE)", in | out}, {3, 7, "PTR(UI1)", out},
      {3, 8, "PTR(R4)", out},
      // Defaults(long Required, [optional] VARIANT Opt, [defaultvalue] ..., [out, retval] long* Result)
      {4, 0, "I4", in}, {4, 1, "VARIANT", in | opt}, {4, 2, "I4", in | opt | def}, {4, 3, "R8", in | opt | def},
      {4, 4, "BSTR", in | opt | def}, {4, 5, "BOOL", in | opt | def}, {4, 6, "VARIANT", in | opt | def},
      {4, 7, "PTR(I4)", out | ret},
      // Value get / put, Child get / put / putref.
      {5, 0, "PTR(VARIANT)", out | ret}, {6, 0, "VARIANT", in}, {7, 0, "PTR(DISPATCH)", out | ret},
      {8, 0, "DISPATCH", in}, {9, 0, "DISPATCH", in},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("func " + std::to_string(r.func) + " param " + std::to_string(r.param));
    const FUNCDESC* fd = Func(sink_.Get(), r.func);
    ASSERT_NE(fd, nullptr);
    ASSERT_LT(r.param, fd->cParams);
    const ELEMDESC& e = fd->lprgelemdescParam[r.param];
    EXPECT_EQ(Describe(e.tdesc), r.type);
    EXPECT_EQ(e.paramdesc.wParamFlags, r.flags);
    EXPECT_EQ(e.paramdesc.pparamdescex != nullptr, (r.flags & def) != 0);
  }
}

TEST_F(TypeLibTest, FunctionDescriptions) {
  struct Row {
    UINT index;
    MEMBERID memid;
    INVOKEKIND invkind;
    SHORT cParams, cParamsOpt;
    WORD flags;
  };
  const Row rows[] = {
      {0, 1, INVOKE_FUNC, 16, 0, 0},
      {4, 5, INVOKE_FUNC, 8, 1, 0},  // one optional VARIANT without a default
      {5, DISPID_VALUE, INVOKE_PROPERTYGET, 1, 0, 0},
      {6, DISPID_VALUE, INVOKE_PROPERTYPUT, 1, 0, 0},
      {7, 6, INVOKE_PROPERTYGET, 1, 0, 0},
      {8, 6, INVOKE_PROPERTYPUT, 1, 0, 0},
      {9, 6, INVOKE_PROPERTYPUTREF, 1, 0, 0},
      {10, 7, INVOKE_PROPERTYGET, 3, 1, 0},
      {11, 0x60020000, INVOKE_FUNC, 0, 0, FUNCFLAG_FHIDDEN},
      {12, DISPID_EVALUATE, INVOKE_FUNC, 2, 0, FUNCFLAG_FRESTRICTED},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("func " + std::to_string(r.index));
    const FUNCDESC* fd = Func(sink_.Get(), r.index);
    ASSERT_NE(fd, nullptr);
    EXPECT_EQ(fd->memid, r.memid);
    EXPECT_EQ(fd->invkind, r.invkind);
    EXPECT_EQ(fd->funckind, FUNC_PUREVIRTUAL);
    EXPECT_EQ(fd->callconv, CC_STDCALL);
    EXPECT_EQ(fd->cParams, r.cParams);
    EXPECT_EQ(fd->cParamsOpt, r.cParamsOpt);
    EXPECT_EQ(fd->oVft, static_cast<SHORT>((3 + r.index) * 8));
    EXPECT_EQ(fd->wFuncFlags, r.flags);
    EXPECT_EQ(fd->cScodes, 0);
    EXPECT_EQ(Describe(fd->elemdescFunc.tdesc), "HRESULT");
    EXPECT_EQ(fd->lprgelemdescParam == nullptr, r.cParams == 0);

    // The dispatch interface shows the same member as a dispatch function,
    // keeping the vtable offset of the interface it exposes.
    const FUNCDESC* dd = Func(sinkDisp_.Get(), r.index);
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(dd->funckind, FUNC_DISPATCH);
    EXPECT_EQ(dd->memid, fd->memid);
    EXPECT_EQ(dd->invkind, fd->invkind);
    EXPECT_EQ(dd->cParams, fd->cParams);
    EXPECT_EQ(dd->oVft, fd->oVft);
    EXPECT_EQ(dd->lprgelemdescParam, fd->lprgelemdescParam);
  }
  FUNCDESC* fd = nullptr;
  EXPECT_EQ(sink_->GetFuncDesc(13, &fd), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(fd, nullptr);
  EXPECT_EQ(sink_->GetFuncDesc(0, nullptr), E_INVALIDARG);
  // The description is owned by the type information: the same pointer every
  // time, and releasing it changes nothing.
  FUNCDESC* a = nullptr;
  FUNCDESC* b = nullptr;
  ASSERT_EQ(sink_->GetFuncDesc(3, &a), S_OK);
  sink_->ReleaseFuncDesc(a);
  ASSERT_EQ(sink_->GetFuncDesc(3, &b), S_OK);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->memid, 4);
}

TEST_F(TypeLibTest, DefaultValues) {
  const FUNCDESC* fd = Func(sink_.Get(), 4);  // Defaults
  ASSERT_NE(fd, nullptr);
  auto value = [&](SHORT i) -> const VARIANT& { return fd->lprgelemdescParam[i].paramdesc.pparamdescex->varDefaultValue; };
  EXPECT_EQ(fd->lprgelemdescParam[2].paramdesc.pparamdescex->cBytes, sizeof(PARAMDESCEX));
  EXPECT_EQ(value(2).vt, VT_I4);
  EXPECT_EQ(value(2).lVal, 42);
  EXPECT_EQ(value(3).vt, VT_R8);
  EXPECT_EQ(value(3).dblVal, -1.5);
  EXPECT_EQ(value(4).vt, VT_BSTR);
  EXPECT_EQ(Narrow(value(4).bstrVal), "text");
  EXPECT_EQ(SysStringLen(value(4).bstrVal), 4u);
  EXPECT_EQ(value(5).vt, VT_BOOL);
  EXPECT_EQ(value(5).boolVal, VARIANT_TRUE);
  EXPECT_EQ(value(6).vt, VT_I4);  // an integer literal for a VARIANT
  EXPECT_EQ(value(6).lVal, 7);
}

// ------------------------------------------------------------ names
TEST_F(TypeLibTest, GetIDsOfNames) {
  struct Row {
    std::vector<const char*> names;
    std::vector<MEMBERID> ids;
    HRESULT hr;
  };
  const Row rows[] = {
      {{"Scalars"}, {1}, S_OK},
      {{"SCALARS"}, {1}, S_OK},
      {{"scalars"}, {1}, S_OK},
      {{"Value"}, {DISPID_VALUE}, S_OK},
      {{"child"}, {6}, S_OK},
      {{"Hidden"}, {0x60020000}, S_OK},
      {{"evaluate", "EXPRESSION"}, {DISPID_EVALUATE, 0}, S_OK},
      {{"Scalars", "p", "a", "M"}, {1, 15, 0, 12}, S_OK},
      {{"Defaults", "Result", "label"}, {5, 7, 4}, S_OK},
      {{"Item", "column", "Row"}, {7, 1, 0}, S_OK},
      {{"Nope"}, {MEMBERID_NIL}, DISP_E_UNKNOWNNAME},
      {{"Nope", "a"}, {MEMBERID_NIL, MEMBERID_NIL}, DISP_E_UNKNOWNNAME},
      {{"Scalar"}, {MEMBERID_NIL}, DISP_E_UNKNOWNNAME},
      {{"Scalarss"}, {MEMBERID_NIL}, DISP_E_UNKNOWNNAME},
      {{"Scalars", "zz", "b"}, {1, MEMBERID_NIL, 1}, DISP_E_UNKNOWNNAME},
      {{"Objects", "Scalars"}, {2, MEMBERID_NIL}, DISP_E_UNKNOWNNAME},
      {{"IKitchenSinkAuto"}, {MEMBERID_NIL}, DISP_E_UNKNOWNNAME},  // a type name is not a member
      {{""}, {MEMBERID_NIL}, DISP_E_UNKNOWNNAME},
  };
  for (ITypeInfo* info : {sink_.Get(), sinkDisp_.Get()}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.names[0]) + (info == sink_.Get() ? " (interface)" : " (dispinterface)"));
      std::vector<std::u16string> wide;
      for (const char* n : r.names) wide.push_back(Wide(n));
      std::vector<LPOLESTR> ptrs;
      for (auto& w : wide) ptrs.push_back(w.data());
      std::vector<MEMBERID> ids(r.names.size(), 12345);
      EXPECT_EQ(info->GetIDsOfNames(ptrs.data(), static_cast<UINT>(ptrs.size()), ids.data()), r.hr);
      EXPECT_EQ(ids, r.ids);
    }
  }
  OLECHAR name[] = u"Scalars";
  LPOLESTR names[] = {name};
  MEMBERID id = 0;
  EXPECT_EQ(sink_->GetIDsOfNames(nullptr, 1, &id), E_INVALIDARG);
  EXPECT_EQ(sink_->GetIDsOfNames(names, 1, nullptr), E_INVALIDARG);
  EXPECT_EQ(sink_->GetIDsOfNames(names, 0, &id), E_INVALIDARG);
  LPOLESTR nullName[] = {nullptr};
  EXPECT_EQ(sink_->GetIDsOfNames(nullName, 1, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, MEMBERID_NIL);
}

TEST_F(TypeLibTest, GetNames) {
  struct Row {
    MEMBERID memid;
    UINT max;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {2, 10, {"Objects", "v", "pv", "d", "pd", "u", "pu"}},
      {2, 3, {"Objects", "v", "pv"}},
      {2, 0, {}},
      {0x60020000, 5, {"Hidden"}},
      {6, 5, {"Child", "Child"}},  // the first accessor declared: the getter's retval
      {DISPID_VALUE, 1, {"Value"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.memid);
    std::vector<BSTR> names(r.max + 1, nullptr);
    UINT count = 999;
    ASSERT_EQ(sink_->GetNames(r.memid, names.data(), r.max, &count), S_OK);
    ASSERT_EQ(count, r.names.size());
    for (UINT i = 0; i < count; ++i) EXPECT_EQ(Narrow(names[i]), r.names[i]);
    EXPECT_EQ(names[count], nullptr);  // nothing written past the count
    for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
  }
  BSTR name = nullptr;
  UINT count = 7;
  EXPECT_EQ(sink_->GetNames(12345, &name, 1, &count), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(sink_->GetNames(1, nullptr, 1, &count), E_INVALIDARG);
  EXPECT_EQ(sink_->GetNames(1, &name, 1, nullptr), E_INVALIDARG);
}

TEST_F(TypeLibTest, MemberDocumentation) {
  BStr name, doc, file;
  DWORD context = 1;
  ASSERT_EQ(shape_->GetDocumentation(1, name.put(), doc.put(), &context, file.put()), S_OK);
  EXPECT_EQ(Narrow(name.Get()), "Name");
  EXPECT_EQ(Narrow(doc.Get()), "The name of the shape");
  EXPECT_EQ(context, 0u);
  EXPECT_EQ(Narrow(file.Get()), "tlbtest.hlp");
  ASSERT_EQ(shape_->GetDocumentation(MEMBERID_NIL, name.put(), doc.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Narrow(name.Get()), "IShapeAuto");
  EXPECT_EQ(Narrow(doc.Get()), "A shape");
  ASSERT_EQ(shape_->GetDocumentation(DISPID_NEWENUM, name.put(), doc.put(), nullptr, nullptr), S_OK);
  EXPECT_EQ(Narrow(name.Get()), "_NewEnum");
  EXPECT_EQ(doc.Get(), nullptr);
  EXPECT_EQ(shape_->GetDocumentation(77, name.put(), nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
}

TEST_F(TypeLibTest, ImplementedTypes) {
  HREFTYPE ref = 0;
  ASSERT_EQ(sinkDisp_->GetRefTypeOfImplType(0, &ref), S_OK);
  ComPtr<ITypeInfo> exposed;
  ASSERT_EQ(sinkDisp_->GetRefTypeInfo(ref, exposed.put()), S_OK);
  EXPECT_EQ(exposed.Get(), sink_.Get());
  INT flags = -1;
  EXPECT_EQ(sinkDisp_->GetImplTypeFlags(0, &flags), S_OK);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(sinkDisp_->GetRefTypeOfImplType(1, &ref), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(sink_->GetRefTypeOfImplType(0, &ref), TYPE_E_ELEMENTNOTFOUND);  // IUnknown is not in the library
  EXPECT_EQ(sink_->GetImplTypeFlags(0, &flags), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(sinkDisp_->GetRefTypeOfImplType(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(sinkDisp_->GetRefTypeInfo(1000, exposed.put()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(exposed.Get(), nullptr);
  EXPECT_EQ(sinkDisp_->GetRefTypeInfo(ref, nullptr), E_INVALIDARG);
}

TEST_F(TypeLibTest, UnsupportedMembers) {
  VARDESC* vd = reinterpret_cast<VARDESC*>(1);
  EXPECT_EQ(sink_->GetVarDesc(0, &vd), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(vd, nullptr);
  ComPtr<ITypeComp> comp;
  EXPECT_EQ(sink_->GetTypeComp(comp.put()), E_NOTIMPL);
  void* pv = reinterpret_cast<void*>(1);
  EXPECT_EQ(sink_->AddressOfMember(1, INVOKE_FUNC, &pv), TYPE_E_BADMODULEKIND);
  EXPECT_EQ(pv, nullptr);
  EXPECT_EQ(sink_->CreateInstance(nullptr, IID_IUnknown, &pv), TYPE_E_WRONGTYPEKIND);
  BStr dll, entry;
  WORD ordinal = 1;
  EXPECT_EQ(sink_->GetDllEntry(1, INVOKE_FUNC, dll.put(), entry.put(), &ordinal), TYPE_E_BADMODULEKIND);
  ComPtr<IUnknown> unk;
  EXPECT_EQ(sink_->QueryInterface(IID_IDispatch, unk.put_void()), E_NOINTERFACE);
  ASSERT_EQ(sink_->QueryInterface(IID_IUnknown, unk.put_void()), S_OK);
  EXPECT_EQ(unk.Get(), static_cast<IUnknown*>(sink_.Get()));
}

TEST_F(TypeLibTest, IsNameRestoresTheLibrarySpelling) {
  struct Row {
    const char* asked;
    BOOL found;
    const char* after;
  };
  const Row rows[] = {
      {"kitchensink", TRUE, "KitchenSink"},  {"ISHAPEAUTO", TRUE, "IShapeAuto"}, {"value", TRUE, "Value"},
      {"_newenum", TRUE, "_NewEnum"},        {"Scale", FALSE, "Scale"},  // a parameter name
      {"TlbTestX", FALSE, "TlbTestX"},       {"", FALSE, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.asked);
    std::u16string buf = Wide(r.asked);
    BOOL found = 2;
    ASSERT_EQ(lib_->IsName(buf.data(), LHashValOfName(0, buf.c_str()), &found), S_OK);
    EXPECT_EQ(found, r.found);
    EXPECT_EQ(buf, Wide(r.after));
  }
  BOOL found;
  EXPECT_EQ(lib_->IsName(nullptr, 0, &found), E_INVALIDARG);
  OLECHAR buf[] = u"Value";
  EXPECT_EQ(lib_->IsName(buf, 0, nullptr), E_INVALIDARG);
}

TEST_F(TypeLibTest, FindName) {
  ITypeInfo* infos[4] = {};
  MEMBERID ids[4] = {};
  std::u16string name = u"name";
  USHORT found = 4;
  ASSERT_EQ(lib_->FindName(name.data(), 0, infos, ids, &found), S_OK);
  // A member of IShapeAuto, shown again by the Shape dispatch interface.
  ASSERT_EQ(found, 2);
  EXPECT_EQ(infos[0], shape_.Get());
  EXPECT_EQ(ids[0], 1);
  ComPtr<ITypeInfo> shapeDisp;
  ASSERT_EQ(lib_->GetTypeInfoOfGuid(DIID_Shape, shapeDisp.put()), S_OK);
  EXPECT_EQ(infos[1], shapeDisp.Get());
  EXPECT_EQ(ids[1], 1);
  for (USHORT i = 0; i < found; ++i) infos[i]->Release();

  found = 1;  // at most one wanted
  ASSERT_EQ(lib_->FindName(name.data(), 0, infos, ids, &found), S_OK);
  EXPECT_EQ(found, 1);
  infos[0]->Release();

  std::u16string type = u"iemptyauto";
  found = 4;
  ASSERT_EQ(lib_->FindName(type.data(), 0, infos, ids, &found), S_OK);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(ids[0], MEMBERID_NIL);  // a type, not a member
  infos[0]->Release();

  std::u16string none = u"Nothing";
  found = 4;
  ASSERT_EQ(lib_->FindName(none.data(), 0, infos, ids, &found), S_OK);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(lib_->FindName(none.data(), 0, infos, ids, nullptr), E_INVALIDARG);
  EXPECT_EQ(lib_->FindName(none.data(), 0, nullptr, ids, &found), E_INVALIDARG);
}

TEST(LHashValOfName, CaseInsensitiveAndSystemSpecific) {
  EXPECT_EQ(LHashValOfNameSys(SYS_WIN64, 0, u"Application"), LHashValOfNameSys(SYS_WIN64, 0, u"APPLICATION"));
  EXPECT_EQ(LHashValOfNameSys(SYS_WIN64, 0x409, u"count"), LHashValOfNameSys(SYS_WIN64, 0, u"Count"));
  EXPECT_NE(LHashValOfNameSys(SYS_WIN64, 0, u"Count"), LHashValOfNameSys(SYS_WIN64, 0, u"Counts"));
  EXPECT_NE(LHashValOfNameSys(SYS_WIN64, 0, u"Count"), LHashValOfNameSys(SYS_WIN32, 0, u"Count"));
  EXPECT_EQ(LHashValOfName(0, u"Item"), LHashValOfNameSys(SYS_WIN64, 0, u"item"));
  EXPECT_EQ(LHashValOfNameSys(SYS_WIN64, 0, nullptr), 0u);
}

// ------------------------------------------------------------ Invoke
// A shape that records what reaches it early-bound.
class Shape final : public IShapeAuto {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShapeAuto)) {
      *ppv = static_cast<IShapeAuto*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP get_Name(BSTR* name) override {
    *name = SysAllocString(u"square");
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP put_Name(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_Area(double* area) override {
    *area = 4.0;
    return S_OK;
  }
  STDMETHODIMP Move(double x, double y) override {
    dx = x;
    dy = y;
    return S_OK;
  }
  STDMETHODIMP get__NewEnum(IUnknown** e) override {
    *e = nullptr;
    return E_NOTIMPL;
  }
  ULONG refs = 1;
  double dx = 0, dy = 0;
};

TEST_F(TypeLibTest, InvokeGoesThroughTheVtable) {
  Shape shape;
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_R8;  // arguments arrive last first
  args[0].dblVal = 2.5;
  args[1].vt = VT_I4;
  args[1].lVal = -3;
  DISPPARAMS params = {args, nullptr, 2, 0};
  for (ITypeInfo* info : {shape_.Get(), static_cast<ITypeInfo*>(nullptr)}) {
    ComPtr<ITypeInfo> shapeDisp;
    ASSERT_EQ(lib_->GetTypeInfoOfGuid(DIID_Shape, shapeDisp.put()), S_OK);
    if (!info) info = shapeDisp.Get();
    shape.dx = shape.dy = 0;
    EXPECT_EQ(info->Invoke(static_cast<IShapeAuto*>(&shape), 3, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(shape.dx, -3.0);
    EXPECT_EQ(shape.dy, 2.5);
    Variant result;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    ASSERT_EQ(info->Invoke(static_cast<IShapeAuto*>(&shape), 1, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(Narrow(result.bstrVal), "square");
    EXPECT_EQ(info->Invoke(static_cast<IShapeAuto*>(&shape), 99, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
  }
  EXPECT_EQ(shape.refs, 1u);
}

// ------------------------------------------------------------ lifetime
TEST(TypeLibLifetime, TypeInfoKeepsTheLibraryAlive) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, lib.put()), S_OK);
  EXPECT_EQ(RefsOf(lib.Get()), 1u);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(DIID_KitchenSink, &info), S_OK);
  EXPECT_EQ(RefsOf(lib.Get()), 2u);  // the type info holds one reference
  ITypeInfo* again = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(DIID_KitchenSink, &again), S_OK);
  EXPECT_EQ(again, info);
  EXPECT_EQ(RefsOf(info), 2u);
  EXPECT_EQ(RefsOf(lib.Get()), 2u);  // still one, however many references the info has
  again->Release();
  lib.Reset();  // only the type info holds the library now

  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->cFuncs, 13);
  ComPtr<ITypeInfo> exposed;
  HREFTYPE ref = 0;
  ASSERT_EQ(info->GetRefTypeOfImplType(0, &ref), S_OK);
  ASSERT_EQ(info->GetRefTypeInfo(ref, exposed.put()), S_OK);
  ComPtr<ITypeLib> container;
  ASSERT_EQ(info->GetContainingTypeLib(container.put(), nullptr), S_OK);
  EXPECT_EQ(RefsOf(container.Get()), 3u);  // ours, and one per referenced type info
  container.Reset();
  exposed.Reset();
  EXPECT_EQ(info->Release(), 0u);  // the last reference: everything goes (leak checking confirms)
}

TEST(TypeLibLifetime, ConcurrentLookupsBalanceTheCounts) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, lib.put()), S_OK);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // The first IsName builds the table of names: the threads race for it.
      OLECHAR buf[] = u"MOVE";
      BOOL found = FALSE;
      if (lib->IsName(buf, 0, &found) != S_OK || !found || std::u16string(buf) != u"Move") ++failures;
      for (int i = 0; i < 2000; ++i) {
        ITypeInfo* info = nullptr;
        if (lib->GetTypeInfoOfGuid(i % 2 ? DIID_KitchenSink : IID_IShapeAuto, &info) != S_OK) {
          ++failures;
          continue;
        }
        OLECHAR n[] = u"Move";
        LPOLESTR names[] = {n};
        MEMBERID id = 0;
        const HRESULT hr = info->GetIDsOfNames(names, 1, &id);
        if ((i % 2 == 0) != (hr == S_OK)) ++failures;
        info->Release();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(RefsOf(lib.Get()), 1u);
}

// A type's members are built when the type is first handed out. Each way of
// reaching a type, taken first on a library just loaded, gives the type
// whole: the same members, in the same order, as a library that built them
// all, and the fast lookups find them.
TEST(TypeLibMembers, EveryWayToATypeGivesItsMembers) {
  using namespace zq::typelib;
  const std::vector<unsigned char> bytes = TestLibraryBytes();
  ComPtr<ITypeLib> whole;
  ASSERT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, whole.put()), S_OK);
  ComPtr<ITypeInfo> expected;
  ASSERT_EQ(whole->GetTypeInfoOfGuid(IID_IKitchenSinkAuto, expected.put()), S_OK);
  UINT index = 0;
  {
    ComPtr<ITypeLib> container;
    ASSERT_EQ(expected->GetContainingTypeLib(container.put(), &index), S_OK);
  }

  struct Way {
    const char* name;
    std::function<HRESULT(ITypeLib*, ITypeInfo**)> reach;
  };
  const Way ways[] = {
      {"GetTypeInfo", [&](ITypeLib* lib, ITypeInfo** out) { return lib->GetTypeInfo(index, out); }},
      {"GetTypeInfoOfGuid", [](ITypeLib* lib, ITypeInfo** out) { return lib->GetTypeInfoOfGuid(IID_IKitchenSinkAuto, out); }},
      {"GetRefTypeInfo of another type",
       [&](ITypeLib* lib, ITypeInfo** out) {
         ComPtr<ITypeInfo> shape;
         const HRESULT hr = lib->GetTypeInfoOfGuid(IID_IShapeAuto, shape.put());
         return FAILED(hr) ? hr : shape->GetRefTypeInfo(index, out);
       }},
      {"FindName",
       [](ITypeLib* lib, ITypeInfo** out) {
         OLECHAR name[] = u"IKitchenSinkAuto";
         MEMBERID id = 0;
         USHORT found = 1;
         const HRESULT hr = lib->FindName(name, 0, out, &id, &found);
         return FAILED(hr) ? hr : (found == 1 ? S_OK : E_FAIL);
       }},
      {"the dispatch interface's exposed interface",
       [](ITypeLib* lib, ITypeInfo** out) {
         ComPtr<ITypeInfo> disp;
         const HRESULT hr = lib->GetTypeInfoOfGuid(DIID_KitchenSink, disp.put());
         if (FAILED(hr)) return hr;
         *out = AsITypeInfo(ExposedInterface(AsTypeInfoImpl(disp.Get())));
         (*out)->AddRef();
         return S_OK;
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ComPtr<ITypeLib> lib;
    ASSERT_EQ(ZqLoadTypeLibFromMemory(bytes.data(), bytes.size(), lib.put()), S_OK);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(way.reach(lib.Get(), info.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    ASSERT_EQ(attr->cFuncs, 13);
    const TypeInfoImpl* impl = AsTypeInfoImpl(info.Get());
    for (UINT f = 0; f < attr->cFuncs; ++f) {
      FUNCDESC* want = nullptr;
      FUNCDESC* got = nullptr;
      ASSERT_EQ(expected->GetFuncDesc(f, &want), S_OK);
      ASSERT_EQ(info->GetFuncDesc(f, &got), S_OK);
      EXPECT_EQ(FuncDescAt(impl, f), got);
      EXPECT_EQ(got->memid, want->memid);
      EXPECT_EQ(got->invkind, want->invkind);
      EXPECT_EQ(got->oVft, want->oVft);
      ASSERT_EQ(got->cParams, want->cParams);
      for (SHORT p = 0; p < got->cParams; ++p) {
        EXPECT_EQ(Describe(got->lprgelemdescParam[p].tdesc), Describe(want->lprgelemdescParam[p].tdesc));
        EXPECT_EQ(got->lprgelemdescParam[p].paramdesc.wParamFlags, want->lprgelemdescParam[p].paramdesc.wParamFlags);
      }
      EXPECT_EQ(FindFuncIndex(impl, got->memid, got->invkind), static_cast<int>(f));
      BSTR names[2] = {};
      UINT count = 0;
      ASSERT_EQ(info->GetNames(got->memid, names, 1, &count), S_OK);
      EXPECT_EQ(FindMemberId(impl, names[0]), got->memid);
      SysFreeString(names[0]);
    }
    info.Reset();
    EXPECT_EQ(RefsOf(lib.Get()), 1u);
  }
}

// Threads that reach the types of a library just loaded all at once see one
// set of members per type.
TEST(TypeLibMembers, ConcurrentFirstHandOutsBuildEachTypeOnce) {
  using namespace zq::typelib;
  const std::vector<unsigned char> bytes = TestLibraryBytes();
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(ZqLoadTypeLibFromMemory(bytes.data(), bytes.size(), lib.put()), S_OK);
  const UINT types = lib->GetTypeInfoCount();
  constexpr int kThreads = 4;
  std::vector<std::vector<const FUNCDESC*>> seen(kThreads, std::vector<const FUNCDESC*>(types, nullptr));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (UINT k = 0; k < types; ++k) {
        const UINT i = t % 2 ? types - 1 - k : k;  // from both ends
        ITypeInfo* info = nullptr;
        if (lib->GetTypeInfo(i, &info) != S_OK) continue;
        seen[t][i] = FuncDescAt(AsTypeInfoImpl(info), 0);
        info->Release();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (UINT i = 0; i < types; ++i) {
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfo(i, info.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    const FUNCDESC* kept = FuncDescAt(AsTypeInfoImpl(info.Get()), 0);
    EXPECT_EQ(kept != nullptr, attr->cFuncs > 0) << "type " << i;
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t][i], kept) << "type " << i << ", thread " << t;
  }
  EXPECT_EQ(RefsOf(lib.Get()), 1u);
}

// ------------------------------------------------------------ fast accessors
TEST_F(TypeLibTest, InternalAccessors) {
  using namespace zq::typelib;
  const TypeInfoImpl* impl = AsTypeInfoImpl(sink_.Get());
  const TypeInfoImpl* disp = AsTypeInfoImpl(sinkDisp_.Get());
  ASSERT_NE(impl, nullptr);
  ASSERT_NE(disp, nullptr);
  EXPECT_EQ(AsITypeInfo(impl), sink_.Get());
  EXPECT_EQ(ExposedInterface(disp), impl);
  EXPECT_EQ(ExposedInterface(impl), nullptr);
  EXPECT_EQ(TypeAttrOf(disp)->typekind, TKIND_DISPATCH);
  EXPECT_EQ(FindFuncIndex(disp, 6, INVOKE_PROPERTYPUTREF), 9);
  EXPECT_EQ(FindFuncIndex(disp, 6, INVOKE_PROPERTYGET), 7);
  EXPECT_EQ(FindFuncIndex(disp, 6, INVOKE_FUNC), -1);
  EXPECT_EQ(FindFuncIndex(disp, 99, INVOKE_FUNC), -1);
  EXPECT_EQ(FindFirstFuncIndex(disp, DISPID_VALUE), 5);
  EXPECT_EQ(FindFirstFuncIndex(disp, 99), -1);
  ASSERT_NE(FuncDescAt(disp, 9), nullptr);
  EXPECT_EQ(FuncDescAt(disp, 9)->invkind, INVOKE_PROPERTYPUTREF);
  EXPECT_EQ(FuncDescAt(disp, 13), nullptr);
  EXPECT_EQ(FindMemberId(disp, u"OUTSCALARS"), 4);
  EXPECT_EQ(FindMemberId(disp, u"nothing"), MEMBERID_NIL);
  EXPECT_EQ(FindMemberId(disp, nullptr), MEMBERID_NIL);
  EXPECT_EQ(AsTypeInfoImpl(nullptr), nullptr);
  EXPECT_EQ(FindFuncIndex(nullptr, 1, INVOKE_FUNC), -1);
}

// ------------------------------------------------------------ loading
TEST(LoadTypeLib, ArgumentsAndMissingFiles) {
  ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
  EXPECT_EQ(LoadTypeLib(nullptr, &lib), E_INVALIDARG);
  EXPECT_EQ(lib, nullptr);
  EXPECT_EQ(LoadTypeLib(u"TlbTest.tlb", nullptr), E_INVALIDARG);
  EXPECT_EQ(LoadTypeLibFromPath(nullptr, &lib), E_INVALIDARG);
  EXPECT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, nullptr), E_INVALIDARG);
  EXPECT_EQ(LoadTypeLib(u"", &lib), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(LoadTypeLib(u"/nonexistent/dir/x.tlb", &lib), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(LoadTypeLib(u"NoSuchLibrary.tlb", &lib), TYPE_E_CANTLOADLIBRARY);
  const OLECHAR unpaired[] = {u'/', 0xD800, u'x', 0};
  EXPECT_EQ(LoadTypeLib(unpaired, &lib), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(lib, nullptr);
}

TEST(LoadTypeLib, FullPathInUtf16) {
  const std::u16string path = Wide(ZQ_TLBTEST_PATH);
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLib(path.c_str(), lib.put()), S_OK);
  EXPECT_EQ(lib->GetTypeInfoCount(), 5u);
  EXPECT_EQ(RefsOf(lib.Get()), 1u);
}

// Changes the working directory for the scope of a test.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~WorkingDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

fs::path MakeTempDir() {
  char pattern[] = "/tmp/zq_tlb_XXXXXX";
  const char* made = ::mkdtemp(pattern);
  return made ? fs::path(made) : fs::path();
}

TEST(LoadTypeLib, BareNameResolvesBesideTheCallingProgram) {
  const fs::path temp = MakeTempDir();
  ASSERT_FALSE(temp.empty());
  fs::copy_file(ZQ_TLBTEST_PATH, temp / "CwdOnly.tlb");
  {
    WorkingDirectory cwd(temp);
    ComPtr<ITypeLib> lib;
    // Beside this test program, wherever the working directory is ...
    EXPECT_EQ(LoadTypeLib(u"TlbTest.tlb", lib.put()), S_OK);
    // ... and never in the working directory.
    ComPtr<ITypeLib> other;
    EXPECT_EQ(LoadTypeLib(u"CwdOnly.tlb", other.put()), TYPE_E_CANTLOADLIBRARY);
    // A name with a directory part is used as given (here relative).
    EXPECT_EQ(LoadTypeLib(u"./CwdOnly.tlb", other.put()), S_OK);
  }
  fs::remove_all(temp);
}

TEST(LoadTypeLib, BareNameResolvesBesideTheCallingSharedObject) {
  const fs::path probe = ZQ_TLBPROBE_PATH;
  const fs::path copy = probe.parent_path() / "ProbeOnly.tlb";
  fs::copy_file(ZQ_TLBTEST_PATH, copy, fs::copy_options::overwrite_existing);
  void* module = ::dlopen(probe.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  using ProbeFn = HRESULT (*)(LPCOLESTR, ITypeLib**);
  auto probeLoad = reinterpret_cast<ProbeFn>(::dlsym(module, "ZqProbeLoadTypeLib"));
  ASSERT_NE(probeLoad, nullptr);
  {
    ComPtr<ITypeLib> lib;
    EXPECT_EQ(probeLoad(u"ProbeOnly.tlb", lib.put()), S_OK);  // beside the module
    ComPtr<ITypeLib> mine;
    EXPECT_EQ(LoadTypeLib(u"ProbeOnly.tlb", mine.put()), TYPE_E_CANTLOADLIBRARY);  // not beside the program
    EXPECT_EQ(probeLoad(u"TlbTest.tlb", mine.put()), TYPE_E_CANTLOADLIBRARY);
  }
  ::dlclose(module);
  fs::remove(copy);
}

TEST(LoadTypeLib, DirectoryIsNotALibrary) {
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadTypeLibFromPath("/tmp", lib.put()), TYPE_E_CANTLOADLIBRARY);
}

// ------------------------------------------------------------ registration
// Writes a copy of the test library claiming another version.
fs::path WriteVersionedCopy(const fs::path& dir, WORD major, WORD minor) {
  std::ifstream in(ZQ_TLBTEST_PATH, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::memcpy(bytes.data() + offsetof(zq::tlb::FileHeader, libMajor), &major, sizeof major);
  std::memcpy(bytes.data() + offsetof(zq::tlb::FileHeader, libMinor), &minor, sizeof minor);
  char name[32];
  std::snprintf(name, sizeof name, "v%u_%u.tlb", static_cast<unsigned>(major), static_cast<unsigned>(minor));
  const fs::path path = dir / name;
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

WORD MinorOf(ITypeLib* lib) {
  TLIBATTR* a = nullptr;
  if (lib->GetLibAttr(&a) != S_OK) return 0xFFFF;
  const WORD minor = a->wMinorVerNum;
  lib->ReleaseTLibAttr(a);
  return minor;
}

TEST(RegisterTypeLib, VersionMatchingAndUnregistering) {
  const fs::path temp = MakeTempDir();
  ASSERT_FALSE(temp.empty());
  std::vector<ComPtr<ITypeLib>> libs;
  for (WORD minor : {1, 3, 5}) {
    const fs::path path = WriteVersionedCopy(temp, 2, minor);
    ComPtr<ITypeLib> lib;
    ASSERT_EQ(LoadTypeLibFromPath(path.c_str(), lib.put()), S_OK);
    ASSERT_EQ(RegisterTypeLib(lib.Get(), Wide(path.string()).c_str(), nullptr), S_OK);
    libs.push_back(lib);
  }
  struct Row {
    WORD major, minor;
    LCID lcid;
    HRESULT hr;
    WORD loadedMinor;
  };
  const Row rows[] = {
      {2, 3, 0, S_OK, 3},      // exact
      {2, 2, 0, S_OK, 5},      // the greatest minor version above the one asked
      {2, 0, 0, S_OK, 5},
      {2, 5, 0x409, S_OK, 5},  // registered language neutral: serves every locale
      {2, 6, 0, TYPE_E_LIBNOTREGISTERED, 0},
      {1, 0, 0, TYPE_E_LIBNOTREGISTERED, 0},
      {3, 0, 0, TYPE_E_LIBNOTREGISTERED, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.major) + "." + std::to_string(r.minor));
    ComPtr<ITypeLib> lib;
    EXPECT_EQ(LoadRegTypeLib(LIBID_TlbTest, r.major, r.minor, r.lcid, lib.put()), r.hr);
    if (r.hr == S_OK) {
      ASSERT_TRUE(lib);
      EXPECT_EQ(MinorOf(lib.Get()), r.loadedMinor);
      // The file is loaded already: the same library, with one more reference.
      EXPECT_EQ(lib.Get(), libs[r.loadedMinor / 2].Get());
      EXPECT_EQ(RefsOf(lib.Get()), 2u);
    } else {
      EXPECT_FALSE(lib);
    }
  }
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadRegTypeLib(IID_IShapeAuto, 2, 3, 0, lib.put()), TYPE_E_LIBNOTREGISTERED);

  EXPECT_EQ(UnRegisterTypeLib(LIBID_TlbTest, 2, 5, 0, SYS_WIN64), S_OK);
  ASSERT_EQ(LoadRegTypeLib(LIBID_TlbTest, 2, 2, 0, lib.put()), S_OK);
  EXPECT_EQ(MinorOf(lib.Get()), 3);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_TlbTest, 2, 5, 0, SYS_WIN64), TYPE_E_REGISTRYACCESS);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_TlbTest, 2, 3, 0, SYS_WIN32), TYPE_E_REGISTRYACCESS);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_TlbTest, 2, 3, 0, SYS_WIN64), S_OK);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_TlbTest, 2, 1, 0, SYS_WIN64), S_OK);
  EXPECT_EQ(LoadRegTypeLib(LIBID_TlbTest, 2, 0, 0, lib.put()), TYPE_E_LIBNOTREGISTERED);
  for (auto& l : libs) EXPECT_EQ(RefsOf(l.Get()), 1u);
  fs::remove_all(temp);
}

TEST(RegisterTypeLib, BadArguments) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, lib.put()), S_OK);
  EXPECT_EQ(RegisterTypeLib(nullptr, u"/x.tlb", nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterTypeLib(lib.Get(), nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(RegisterTypeLib(lib.Get(), u"relative.tlb", nullptr), E_INVALIDARG);  // a full path is required
  EXPECT_EQ(LoadRegTypeLib(LIBID_TlbTest, 2, 3, 0, nullptr), E_INVALIDARG);
  // A registered path that no longer loads reports why.
  ASSERT_EQ(RegisterTypeLib(lib.Get(), u"/nonexistent/TlbTest.tlb", nullptr), S_OK);
  ComPtr<ITypeLib> again;
  EXPECT_EQ(LoadRegTypeLib(LIBID_TlbTest, 2, 3, 0, again.put()), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_TlbTest, 2, 3, 0, SYS_WIN64), S_OK);
  EXPECT_EQ(RefsOf(lib.Get()), 1u);
}

}  // namespace
