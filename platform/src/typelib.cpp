// LoadTypeLib and friends, the registration table, and the ITypeLib /
// ITypeInfo objects over a loaded library (typelib_load.cpp reads the file).
//
// Results of note:
//   - a file that cannot be opened (missing, a directory, no permission) gives
//     TYPE_E_CANTLOADLIBRARY, as LoadTypeLib answers for a path it cannot load;
//     a read error TYPE_E_IOERROR; a file that is not a valid type library
//     TYPE_E_INVDATAREAD; an unknown format version TYPE_E_UNSUPFORMAT.
//   - GetTypeAttr, GetFuncDesc and GetLibAttr hand out pointers into storage
//     owned by the type information (valid while the caller holds a reference);
//     the matching Release* calls are no-ops. This keeps the late-binding path
//     free of allocations.
//   - UnRegisterTypeLib of a library that is not registered answers
//     TYPE_E_REGISTRYACCESS, LoadRegTypeLib TYPE_E_LIBNOTREGISTERED.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "tlbformat.h"
#include "typelib_impl.h"

namespace zq::typelib {
namespace {

// UTF-16 to UTF-8 for file names; false on unpaired surrogates.
bool ToUtf8(const OLECHAR* s, std::string* out) {
  out->clear();
  for (std::size_t i = 0; s[i]; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const char32_t lo = s[i + 1];
      if (lo < 0xDC00 || lo > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

BSTR AllocStr(const Str& s) { return SysAllocStringLen(s.p, s.len); }

// Fills the optional BSTR outputs of GetDocumentation all-or-nothing.
HRESULT FillDocumentation(const Str& name, const Str& doc, DWORD helpContext, const Str& helpFile, BSTR* pName,
                          BSTR* pDoc, DWORD* pContext, BSTR* pHelpFile) {
  BSTR n = nullptr, d = nullptr, f = nullptr;
  if ((pName && !(n = AllocStr(name))) || (pDoc && doc.Present() && !(d = AllocStr(doc))) ||
      (pHelpFile && helpFile.Present() && !(f = AllocStr(helpFile)))) {
    SysFreeString(n);
    SysFreeString(d);
    SysFreeString(f);
    return E_OUTOFMEMORY;
  }
  if (pName) *pName = n;
  if (pDoc) *pDoc = d;
  if (pContext) *pContext = helpContext;
  if (pHelpFile) *pHelpFile = f;
  return S_OK;
}

// ------------------------------------------------------------ reading files
HRESULT ReadWholeFile(const char* path, std::unique_ptr<unsigned char[]>* bytes, std::size_t* size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return TYPE_E_CANTLOADLIBRARY;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return TYPE_E_IOERROR;
  if (!S_ISREG(st.st_mode)) return TYPE_E_CANTLOADLIBRARY;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > tlb::kMaxFileSize) return TYPE_E_INVDATAREAD;
  const auto n = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[n ? n : 1]);
  if (!buffer) return E_OUTOFMEMORY;
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::read(fd, buffer.get() + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return TYPE_E_IOERROR;
    }
    if (r == 0) return TYPE_E_IOERROR;  // the file shrank while being read
    done += static_cast<std::size_t>(r);
  }
  *bytes = std::move(buffer);
  *size = n;
  return S_OK;
}

// The path made absolute and lexically normal ("." and ".." steps and
// repeated separators removed, symbolic links left alone); empty when the
// working directory is unknown. Paths that are already so are kept as they
// are without building a path object.
std::string AbsoluteNormalPath(const char* path) {
  const std::string_view p(path);
  const bool plain = !p.empty() && p[0] == '/' && p.find("//") == std::string_view::npos &&
                     p.find("/./") == std::string_view::npos && p.find("/../") == std::string_view::npos &&
                     !p.ends_with("/.") && !p.ends_with("/..") && !p.ends_with("/");
  if (plain) return std::string(p);
  std::error_code ec;
  std::filesystem::path fp(path);
  if (!fp.is_absolute()) fp = std::filesystem::absolute(fp, ec);
  if (ec) return std::string();
  return fp.lexically_normal().string();
}

// Directory (with trailing '/') of the module containing an address.
bool ModuleDirectoryOf(const void* address, std::string* dir) {
  Dl_info info{};
  void* extra = nullptr;
  if (!address || ::dladdr1(address, &info, &extra, RTLD_DL_LINKMAP) == 0) return false;
  std::string path;
  const auto* map = static_cast<const link_map*>(extra);
  if (map && map->l_name && map->l_name[0] != '\0') {
    path = map->l_name;
  } else {
    // The main program: its link map has no name; ask the kernel, once.
    static const std::string program = [] {
      char buf[4096];
      const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
      return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }();
    if (program.empty()) return false;
    path = program;
  }
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  *dir = path.substr(0, slash + 1);
  return true;
}

// ------------------------------------------------------------ registration
struct Registration {
  GUID libid;
  WORD major, minor;
  LCID lcid;
  std::string path;
};

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::vector<Registration>& Registry() {
  static std::vector<Registration> r;
  return r;
}

// How well a registered locale serves a requested one: 3 exact, 2 same
// primary language, 1 language neutral, 0 not at all.
int LocaleMatch(LCID registered, LCID wanted) {
  if (registered == wanted) return 3;
  if (registered == (wanted & 0x3FF)) return 2;
  if (registered == 0) return 1;
  return 0;
}

}  // namespace

// ============================================================ TypeInfoImpl
std::uint32_t TypeInfoImpl::FindByName(const OLECHAR* name, std::size_t len, std::uint32_t hash) const {
  return byName_.Find(hash, [&](std::uint32_t k) {
    return funcs_[k].nameHash == hash && SameName(funcs_[k].name, name, len);
  });
}

std::uint32_t TypeInfoImpl::FindByKey(MEMBERID memid, unsigned invkind) const {
  return byKey_.Find(HashMemberKey(memid, invkind), [&](std::uint32_t k) {
    return funcs_[k].desc.memid == memid && static_cast<unsigned>(funcs_[k].desc.invkind) == invkind;
  });
}

std::uint32_t TypeInfoImpl::FindFirstById(MEMBERID memid) const {
  return byId_.Find(HashMemberKey(memid, 0), [&](std::uint32_t k) { return funcs_[k].desc.memid == memid; });
}

STDMETHODIMP TypeInfoImpl::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITypeInfo)) {
    *ppvObject = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) TypeInfoImpl::AddRef() {
  const ULONG n = refs_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n == 1) lib_->AddRef();
  return n;
}

STDMETHODIMP_(ULONG) TypeInfoImpl::Release() {
  const ULONG n = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) lib_->Release();  // may destroy this object with the library
  return n;
}

STDMETHODIMP TypeInfoImpl::GetTypeAttr(TYPEATTR** ppTypeAttr) {
  if (!ppTypeAttr) return E_INVALIDARG;
  *ppTypeAttr = &attr_;
  return S_OK;
}

STDMETHODIMP TypeInfoImpl::GetTypeComp(ITypeComp** ppTComp) {
  if (ppTComp) *ppTComp = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP TypeInfoImpl::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) {
  if (!ppFuncDesc) return E_INVALIDARG;
  *ppFuncDesc = nullptr;
  if (index >= funcs_.size()) return TYPE_E_ELEMENTNOTFOUND;
  *ppFuncDesc = &funcs_[index].desc;
  return S_OK;
}

STDMETHODIMP TypeInfoImpl::GetVarDesc(UINT, VARDESC** ppVarDesc) {
  if (!ppVarDesc) return E_INVALIDARG;
  *ppVarDesc = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;  // interfaces have no variables
}

STDMETHODIMP TypeInfoImpl::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) {
  if (!rgBstrNames || !pcNames) return E_INVALIDARG;
  *pcNames = 0;
  const std::uint32_t k = FindFirstById(memid);
  if (k == kNoIndex) return TYPE_E_ELEMENTNOTFOUND;
  const FuncRecord& r = funcs_[k];
  const UINT total = 1 + static_cast<UINT>(r.desc.cParams);
  const UINT n = cMaxNames < total ? cMaxNames : total;
  for (UINT i = 0; i < n; ++i) {
    rgBstrNames[i] = AllocStr(i == 0 ? r.name : r.paramNames[i - 1]);
    if (!rgBstrNames[i]) {
      for (UINT j = 0; j < i; ++j) {
        SysFreeString(rgBstrNames[j]);
        rgBstrNames[j] = nullptr;
      }
      return E_OUTOFMEMORY;
    }
  }
  *pcNames = n;
  return S_OK;
}

STDMETHODIMP TypeInfoImpl::GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) {
  if (!pRefType) return E_INVALIDARG;
  if (!exposed_ || index != 0) return TYPE_E_ELEMENTNOTFOUND;
  *pRefType = exposed_->index_;  // a reference is the index of the type in its library
  return S_OK;
}

STDMETHODIMP TypeInfoImpl::GetImplTypeFlags(UINT index, INT* pImplTypeFlags) {
  if (!pImplTypeFlags) return E_INVALIDARG;
  if (!exposed_ || index != 0) return TYPE_E_ELEMENTNOTFOUND;
  *pImplTypeFlags = 0;
  return S_OK;
}

STDMETHODIMP TypeInfoImpl::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
  if (!rgszNames || !pMemId || cNames == 0) return E_INVALIDARG;
  for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
  if (!rgszNames[0]) return DISP_E_UNKNOWNNAME;
  std::size_t len = 0;
  const std::uint32_t hash = HashName(rgszNames[0], &len);
  const std::uint32_t k = FindByName(rgszNames[0], len, hash);
  if (k == kNoIndex) return DISP_E_UNKNOWNNAME;
  pMemId[0] = funcs_[k].desc.memid;
  HRESULT hr = S_OK;
  // The other names are parameters of that member (of any of its accessors),
  // identified by their position.
  for (UINT i = 1; i < cNames; ++i) {
    const OLECHAR* name = rgszNames[i];
    bool found = false;
    if (name) {
      std::size_t plen = 0;
      while (name[plen]) ++plen;
      for (std::uint32_t f = k; f != kNoIndex && !found; f = funcs_[f].nextSameName) {
        const FuncRecord& r = funcs_[f];
        for (SHORT p = 0; p < r.desc.cParams; ++p) {
          if (SameName(r.paramNames[p], name, plen)) {
            pMemId[i] = p;
            found = true;
            break;
          }
        }
      }
    }
    if (!found) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

// The standard late-binding path over this description (DispInvoke does not
// come back here).
STDMETHODIMP TypeInfoImpl::Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                                  VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  return DispInvoke(pvInstance, this, memid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

STDMETHODIMP TypeInfoImpl::GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                            DWORD* pdwHelpContext, BSTR* pBstrHelpFile) {
  if (memid == MEMBERID_NIL)
    return FillDocumentation(name_, doc_, helpContext_, lib_->helpFile_, pBstrName, pBstrDocString, pdwHelpContext,
                             pBstrHelpFile);
  const std::uint32_t k = FindFirstById(memid);
  if (k == kNoIndex) return TYPE_E_ELEMENTNOTFOUND;
  const FuncRecord& r = funcs_[k];
  return FillDocumentation(r.name, r.doc, r.helpContext, lib_->helpFile_, pBstrName, pBstrDocString, pdwHelpContext,
                           pBstrHelpFile);
}

STDMETHODIMP TypeInfoImpl::GetDllEntry(MEMBERID, INVOKEKIND, BSTR* pBstrDllName, BSTR* pBstrName, WORD* pwOrdinal) {
  if (pBstrDllName) *pBstrDllName = nullptr;
  if (pBstrName) *pBstrName = nullptr;
  if (pwOrdinal) *pwOrdinal = 0;
  return TYPE_E_BADMODULEKIND;  // only module types have DLL entries
}

STDMETHODIMP TypeInfoImpl::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  *ppTInfo = nullptr;
  if (hRefType >= lib_->typeCount_) return TYPE_E_ELEMENTNOTFOUND;
  const HRESULT hr = lib_->Members(hRefType);
  if (FAILED(hr)) return hr;
  *ppTInfo = &lib_->types_[hRefType];
  (*ppTInfo)->AddRef();
  return S_OK;
}

STDMETHODIMP TypeInfoImpl::AddressOfMember(MEMBERID, INVOKEKIND, PVOID* ppv) {
  if (ppv) *ppv = nullptr;
  return TYPE_E_BADMODULEKIND;
}

STDMETHODIMP TypeInfoImpl::CreateInstance(IUnknown*, REFIID, PVOID* ppvObj) {
  if (ppvObj) *ppvObj = nullptr;
  return TYPE_E_WRONGTYPEKIND;  // only coclasses create instances
}

STDMETHODIMP TypeInfoImpl::GetMops(MEMBERID, BSTR* pBstrMops) {
  if (pBstrMops) *pBstrMops = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP TypeInfoImpl::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
  if (!ppTLib && !pIndex) return E_INVALIDARG;
  if (ppTLib) {
    *ppTLib = lib_;
    lib_->AddRef();
  }
  if (pIndex) *pIndex = index_;
  return S_OK;
}

STDMETHODIMP_(void) TypeInfoImpl::ReleaseTypeAttr(TYPEATTR*) {}
STDMETHODIMP_(void) TypeInfoImpl::ReleaseFuncDesc(FUNCDESC*) {}
STDMETHODIMP_(void) TypeInfoImpl::ReleaseVarDesc(VARDESC*) {}

// ============================================================ TypeLibImpl
TypeInfoImpl::~TypeInfoImpl() {
  for (PARAMDESCEX& d : defaults_)
    if (d.varDefaultValue.vt == VT_BSTR) SysFreeString(d.varDefaultValue.bstrVal);
}

HRESULT TypeLibImpl::Members(UINT index) noexcept {
  TypeInfoImpl* type = &types_[index];
  if (type->membersBuilt_.load(std::memory_order_acquire)) return S_OK;
  try {
    std::lock_guard<std::mutex> lock(membersMutex_);
    BuildMembers(this, type);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
  return S_OK;
}

STDMETHODIMP TypeLibImpl::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITypeLib)) {
    *ppvObject = static_cast<ITypeLib*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) TypeLibImpl::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

STDMETHODIMP_(ULONG) TypeLibImpl::Release() {
  const ULONG n = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) {
    if (!loadedPath_.empty()) ForgetLoaded(this);
    delete this;
  }
  return n;
}

// Libraries loaded from files, by absolute path, while anyone holds them: a
// second load of a path already loaded hands back the same library.
namespace {
std::mutex& LoadedMutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<std::string, TypeLibImpl*>& Loaded() {
  static std::map<std::string, TypeLibImpl*> loaded;
  return loaded;
}
}  // namespace

TypeLibImpl* FindLoaded(const std::string& resolvedPath) {
  std::lock_guard<std::mutex> lock(LoadedMutex());
  auto it = Loaded().find(resolvedPath);
  if (it == Loaded().end()) return nullptr;
  // A library whose last reference is going away is no longer handed out.
  ULONG count = it->second->refs_.load(std::memory_order_relaxed);
  while (count != 0) {
    if (it->second->refs_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) return it->second;
  }
  return nullptr;
}

void RememberLoaded(const std::string& resolvedPath, TypeLibImpl* lib) {
  std::lock_guard<std::mutex> lock(LoadedMutex());
  lib->loadedPath_ = resolvedPath;
  Loaded()[resolvedPath] = lib;
}

void ForgetLoaded(TypeLibImpl* lib) {
  std::lock_guard<std::mutex> lock(LoadedMutex());
  auto it = Loaded().find(lib->loadedPath_);
  if (it != Loaded().end() && it->second == lib) Loaded().erase(it);
}

STDMETHODIMP_(UINT) TypeLibImpl::GetTypeInfoCount() { return typeCount_; }

STDMETHODIMP TypeLibImpl::GetTypeInfo(UINT index, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  *ppTInfo = nullptr;
  if (index >= typeCount_) return TYPE_E_ELEMENTNOTFOUND;
  const HRESULT hr = Members(index);
  if (FAILED(hr)) return hr;
  *ppTInfo = &types_[index];
  (*ppTInfo)->AddRef();
  return S_OK;
}

STDMETHODIMP TypeLibImpl::GetTypeInfoType(UINT index, TYPEKIND* pTKind) {
  if (!pTKind) return E_INVALIDARG;
  if (index >= typeCount_) return TYPE_E_ELEMENTNOTFOUND;
  *pTKind = types_[index].attr_.typekind;
  return S_OK;
}

STDMETHODIMP TypeLibImpl::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) {
  if (!ppTinfo) return E_INVALIDARG;
  *ppTinfo = nullptr;
  const std::uint32_t i =
      byGuid_.Find(HashGuid(guid), [&](std::uint32_t j) { return types_[j].attr_.guid == guid; });
  if (i == kNoIndex) return TYPE_E_ELEMENTNOTFOUND;
  const HRESULT hr = Members(i);
  if (FAILED(hr)) return hr;
  *ppTinfo = &types_[i];
  (*ppTinfo)->AddRef();
  return S_OK;
}

STDMETHODIMP TypeLibImpl::GetLibAttr(TLIBATTR** ppTLibAttr) {
  if (!ppTLibAttr) return E_INVALIDARG;
  *ppTLibAttr = &attr_;
  return S_OK;
}

STDMETHODIMP TypeLibImpl::GetTypeComp(ITypeComp** ppTComp) {
  if (ppTComp) *ppTComp = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP TypeLibImpl::GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                           BSTR* pBstrHelpFile) {
  if (index == -1)
    return FillDocumentation(name_, doc_, helpContext_, helpFile_, pBstrName, pBstrDocString, pdwHelpContext,
                             pBstrHelpFile);
  if (index < 0 || static_cast<UINT>(index) >= typeCount_) return TYPE_E_ELEMENTNOTFOUND;
  const TypeInfoImpl& t = types_[index];
  return FillDocumentation(t.name_, t.doc_, t.helpContext_, helpFile_, pBstrName, pBstrDocString, pdwHelpContext,
                           pBstrHelpFile);
}

STDMETHODIMP TypeLibImpl::IsName(LPOLESTR szNameBuf, ULONG, BOOL* pfName) {
  if (!szNameBuf || !pfName) return E_INVALIDARG;
  try {
    std::call_once(namesOnce_, [this] { BuildNames(); });
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  std::size_t len = 0;
  const std::uint32_t hash = HashName(szNameBuf, &len);
  const std::uint32_t e = byNameHead_.Find(hash, [&](std::uint32_t j) {
    return names_[j].hash == hash && SameName(names_[j].name, szNameBuf, len);
  });
  *pfName = e != kNoIndex ? TRUE : FALSE;
  // On success the caller's buffer takes the spelling of the library.
  if (e != kNoIndex) std::memcpy(szNameBuf, names_[e].name.p, len * sizeof(OLECHAR));
  return S_OK;
}

STDMETHODIMP TypeLibImpl::FindName(LPOLESTR szNameBuf, ULONG, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                                   USHORT* pcFound) {
  if (!szNameBuf || !ppTInfo || !rgMemId || !pcFound) return E_INVALIDARG;
  try {
    std::call_once(namesOnce_, [this] { BuildNames(); });
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  const USHORT max = *pcFound;
  std::size_t len = 0;
  const std::uint32_t hash = HashName(szNameBuf, &len);
  std::uint32_t e = byNameHead_.Find(hash, [&](std::uint32_t j) {
    return names_[j].hash == hash && SameName(names_[j].name, szNameBuf, len);
  });
  USHORT found = 0;
  for (; e != kNoIndex && found < max; e = names_[e].next) {
    const NameEntry& n = names_[e];
    TypeInfoImpl* t = &types_[n.type];
    ppTInfo[found] = t;
    t->AddRef();
    rgMemId[found] = n.func == kNoIndex ? MEMBERID_NIL : t->funcs_[n.func].desc.memid;
    ++found;
  }
  *pcFound = found;
  return S_OK;
}

STDMETHODIMP_(void) TypeLibImpl::ReleaseTLibAttr(TLIBATTR*) {}

// ============================================================ fast accessors
const TypeInfoImpl* AsTypeInfoImpl(ITypeInfo* info) noexcept { return dynamic_cast<TypeInfoImpl*>(info); }

const TYPEATTR* TypeAttrOf(const TypeInfoImpl* info) noexcept { return info ? &info->attr_ : nullptr; }

int FindFuncIndex(const TypeInfoImpl* info, MEMBERID memid, INVOKEKIND invkind) noexcept {
  if (!info) return -1;
  const std::uint32_t k = info->FindByKey(memid, static_cast<unsigned>(invkind));
  return k == kNoIndex ? -1 : static_cast<int>(k);
}

int FindFirstFuncIndex(const TypeInfoImpl* info, MEMBERID memid) noexcept {
  if (!info) return -1;
  const std::uint32_t k = info->FindFirstById(memid);
  return k == kNoIndex ? -1 : static_cast<int>(k);
}

const FUNCDESC* FuncDescAt(const TypeInfoImpl* info, unsigned index) noexcept {
  if (!info || index >= info->funcs_.size()) return nullptr;
  return &info->funcs_[index].desc;
}

MEMBERID FindMemberId(const TypeInfoImpl* info, const OLECHAR* name) noexcept {
  if (!info || !name) return MEMBERID_NIL;
  std::size_t len = 0;
  const std::uint32_t hash = HashName(name, &len);
  const std::uint32_t k = info->FindByName(name, len, hash);
  return k == kNoIndex ? MEMBERID_NIL : info->funcs_[k].desc.memid;
}

const TypeInfoImpl* ExposedInterface(const TypeInfoImpl* info) noexcept { return info ? info->exposed_ : nullptr; }

ITypeInfo* AsITypeInfo(const TypeInfoImpl* info) noexcept { return const_cast<TypeInfoImpl*>(info); }

}  // namespace zq::typelib

using zq::typelib::TypeLibImpl;

// ============================================================ API
extern "C" OLEAPI_EXPORT HRESULT ZqLoadTypeLibFromMemory(const void* data, std::size_t size, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  if (!data && size) return E_INVALIDARG;
  if (size > zq::tlb::kMaxFileSize) return TYPE_E_INVDATAREAD;
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[size ? size : 1]);
  if (!copy) return E_OUTOFMEMORY;
  if (size) std::memcpy(copy.get(), data, size);
  TypeLibImpl* lib = nullptr;
  const HRESULT hr = zq::typelib::BuildTypeLib(std::move(copy), size, &lib);
  if (SUCCEEDED(hr)) *pptlib = lib;
  return hr;
}

STDAPI LoadTypeLibFromPath(const char* utf8Path, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  if (!utf8Path) return E_INVALIDARG;
  if (!*utf8Path) return TYPE_E_CANTLOADLIBRARY;
  // One library per path while it is held. The key is the path made absolute
  // and lexically normal (no file-system lookups: a load of a library already
  // held costs no system call).
  std::string resolved;
  try {
    resolved = zq::typelib::AbsoluteNormalPath(utf8Path);
    if (!resolved.empty()) {
      if (TypeLibImpl* loaded = zq::typelib::FindLoaded(resolved)) {
        *pptlib = loaded;
        return S_OK;
      }
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
  HRESULT hr = zq::typelib::ReadWholeFile(utf8Path, &bytes, &size);
  if (FAILED(hr)) return hr;
  TypeLibImpl* lib = nullptr;
  hr = zq::typelib::BuildTypeLib(std::move(bytes), size, &lib);
  if (FAILED(hr)) return hr;
  if (!resolved.empty()) {
    try {
      zq::typelib::RememberLoaded(resolved, lib);
    } catch (const std::bad_alloc&) {
      lib->loadedPath_.clear();  // served, only not shared
    }
  }
  *pptlib = lib;
  return hr;
}

// Not inlined: the return address identifies the calling module. (A caller
// that tail-calls LoadTypeLib passes on its own caller's return address, so a
// wrapper in another module must not end in 'return LoadTypeLib(...)' when
// optimised; calls whose result is used first are not affected.)
extern "C" OLEAPI_EXPORT __attribute__((noinline)) HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  const void* caller = __builtin_extract_return_addr(__builtin_return_address(0));
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  if (!szFile) return E_INVALIDARG;
  std::string path;
  try {
    if (!zq::typelib::ToUtf8(szFile, &path)) return TYPE_E_CANTLOADLIBRARY;
    if (path.empty()) return TYPE_E_CANTLOADLIBRARY;
    if (path.find('/') == std::string::npos) {
      // A bare name: beside the module that called, never the working directory.
      std::string dir;
      if (!zq::typelib::ModuleDirectoryOf(caller, &dir)) return TYPE_E_CANTLOADLIBRARY;
      path = dir + path;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return LoadTypeLibFromPath(path.c_str(), pptlib);
}

STDAPI RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR) {
  if (!ptlib || !szFullPath) return E_INVALIDARG;
  TLIBATTR* attr = nullptr;
  HRESULT hr = ptlib->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  zq::typelib::Registration reg{attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, {}};
  ptlib->ReleaseTLibAttr(attr);
  try {
    if (!zq::typelib::ToUtf8(szFullPath, &reg.path) || reg.path.empty() || reg.path[0] != '/') return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(zq::typelib::RegistryMutex());
    auto& registry = zq::typelib::Registry();
    for (auto& r : registry) {
      if (r.libid == reg.libid && r.major == reg.major && r.minor == reg.minor && r.lcid == reg.lcid) {
        r.path = std::move(reg.path);
        return S_OK;
      }
    }
    registry.push_back(std::move(reg));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// The version rule: the same major version; the exact minor version if
// registered, otherwise the greatest minor version above the one asked for.
// Among the versions registered for a suitable locale (the exact one, its
// primary language, or neutral), the best locale match wins.
STDAPI LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  std::string path;
  try {
    std::lock_guard<std::mutex> lock(zq::typelib::RegistryMutex());
    const zq::typelib::Registration* best = nullptr;
    int bestLocale = 0;
    for (const auto& r : zq::typelib::Registry()) {
      if (!(r.libid == rguid) || r.major != wVerMajor || r.minor < wVerMinor) continue;
      const int locale = zq::typelib::LocaleMatch(r.lcid, lcid);
      if (locale == 0) continue;
      if (!best) {
        best = &r;
        bestLocale = locale;
        continue;
      }
      const bool exact = r.minor == wVerMinor, bestExact = best->minor == wVerMinor;
      const bool better = exact != bestExact ? exact
                          : r.minor != best->minor ? r.minor > best->minor
                                                   : locale > bestLocale;
      if (better) {
        best = &r;
        bestLocale = locale;
      }
    }
    if (!best) return TYPE_E_LIBNOTREGISTERED;
    path = best->path;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return LoadTypeLibFromPath(path.c_str(), pptlib);
}

STDAPI UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind) {
  if (syskind != SYS_WIN64) return TYPE_E_REGISTRYACCESS;
  std::lock_guard<std::mutex> lock(zq::typelib::RegistryMutex());
  auto& registry = zq::typelib::Registry();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    if (it->libid == libID && it->major == wVerMajor && it->minor == wVerMinor && it->lcid == lcid) {
      registry.erase(it);
      return S_OK;
    }
  }
  return TYPE_E_REGISTRYACCESS;
}

// A case-insensitive hash of a name: the low word hashes the name with ASCII
// letters folded, the next byte carries the system kind, so hashes computed
// for different systems do not compare equal.
STDAPI_(ULONG) LHashValOfNameSys(SYSKIND syskind, LCID, LPCOLESTR szName) {
  if (!szName) return 0;
  std::size_t len = 0;
  const std::uint32_t h = zq::typelib::HashName(szName, &len);
  return ((static_cast<ULONG>(syskind) & 0xFF) << 16) | ((h ^ (h >> 16)) & 0xFFFF);
}
