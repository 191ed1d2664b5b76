// libFuzzer target: arbitrary bytes as a type library file. Loading must fail
// cleanly or give a library whose every description is safe to walk and
// consistent with itself; the sanitizers catch the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ole/comptr.h"
#include "typeinfo_internal.h"

namespace {

// Feeds the input bytes to the in-memory type library loader and, when a library comes back, walks
// it from the outside through ITypeLib and ITypeInfo. Each type is fetched by index, looked up
// again by GUID, then has its functions, parameters, defaults and names read and cross-checked. A
// failed expectation aborts the process, which libFuzzer records as a crash. References and
// strings are released along the way, because the library's final count is checked last.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Follows pointer and array links to the innermost type. Seven links pass and the eighth aborts,
// so a chain that loops back on itself ends here instead of running forever.
void WalkTypeDesc(const TYPEDESC& td) {
  int depth = 0;
  for (const TYPEDESC* t = &td; t->vt == VT_PTR || t->vt == VT_SAFEARRAY; t = t->lptdesc) Check(++depth < 8);
}

void ExerciseInfo(ITypeLib* lib, ITypeInfo* info) {
  TYPEATTR* attr = nullptr;
  Check(info->GetTypeAttr(&attr) == S_OK);
  BSTR name = nullptr;
  Check(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr) == S_OK);
  BOOL found = FALSE;
  Check(lib->IsName(name, 0, &found) == S_OK && found);
  SysFreeString(name);

  for (UINT f = 0; f < attr->cFuncs; ++f) {
    FUNCDESC* fd = nullptr;
    Check(info->GetFuncDesc(f, &fd) == S_OK);
    WalkTypeDesc(fd->elemdescFunc.tdesc);
    for (SHORT p = 0; p < fd->cParams; ++p) {
      const ELEMDESC& e = fd->lprgelemdescParam[p];
      WalkTypeDesc(e.tdesc);
      if (e.paramdesc.pparamdescex) {
        const VARIANT& v = e.paramdesc.pparamdescex->varDefaultValue;
        // Asking for the length reads the string's prefix, so a bad pointer shows up here; a null
        // BSTR counts as length 0.
        if (v.vt == VT_BSTR) Check(SysStringLen(v.bstrVal) < (1u << 24));
      }
    }
    BSTR names[300] = {};
    UINT count = 0;
    Check(info->GetNames(fd->memid, names, 300, &count) == S_OK && count >= 1);
    // The names lead back to the member and its parameters.
    MEMBERID ids[300];
    Check(info->GetIDsOfNames(names, count, ids) == S_OK);
    Check(ids[0] == fd->memid);
    for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
    BSTR doc = nullptr;
    DWORD context = 0;
    Check(info->GetDocumentation(fd->memid, nullptr, &doc, &context, nullptr) == S_OK);
    SysFreeString(doc);
    ITypeInfo* found4[4] = {};
    MEMBERID ids4[4];
    // Goes in as the capacity of found4 and comes back as the number of matches filled in, each
    // holding a reference to release.
    USHORT n = 4;
    BSTR member = nullptr;
    Check(info->GetDocumentation(fd->memid, &member, nullptr, nullptr, nullptr) == S_OK);
    Check(lib->FindName(member, 0, found4, ids4, &n) == S_OK && n >= 1);
    for (USHORT i = 0; i < n; ++i) found4[i]->Release();
    SysFreeString(member);
    info->ReleaseFuncDesc(fd);
  }
  HREFTYPE ref = 0;
  // A type without an implemented type may refuse here, but a handle once given must resolve.
  if (info->GetRefTypeOfImplType(0, &ref) == S_OK) {
    ITypeInfo* exposed = nullptr;
    Check(info->GetRefTypeInfo(ref, &exposed) == S_OK);
    exposed->Release();
  }
  info->ReleaseTypeAttr(attr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ITypeLib* lib = nullptr;
  const HRESULT hr = ZqLoadTypeLibFromMemory(data, size, &lib);
  if (hr != S_OK) {
    Check(lib == nullptr);
    Check(hr == TYPE_E_INVDATAREAD || hr == TYPE_E_UNSUPFORMAT);
    return 0;
  }
  TLIBATTR* la = nullptr;
  Check(lib->GetLibAttr(&la) == S_OK);
  BSTR name = nullptr, doc = nullptr, file = nullptr;
  Check(lib->GetDocumentation(-1, &name, &doc, nullptr, &file) == S_OK);
  SysFreeString(name);
  SysFreeString(doc);
  SysFreeString(file);
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    ITypeInfo* info = nullptr;
    Check(lib->GetTypeInfo(i, &info) == S_OK);
    TYPEATTR* attr = nullptr;
    Check(info->GetTypeAttr(&attr) == S_OK);
    ITypeInfo* byGuid = nullptr;
    // Compares object identity, so two types sharing one GUID would abort unless both lookups give
    // the same object.
    Check(lib->GetTypeInfoOfGuid(attr->guid, &byGuid) == S_OK && byGuid == info);
    byGuid->Release();
    ExerciseInfo(lib, info);
    info->Release();
  }
  // Any reference to the library still held here leaves the count above zero and aborts.
  Check(lib->Release() == 0);
  return 0;
}
