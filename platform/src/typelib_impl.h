// The loaded type library and its type information objects.
//
// A TypeLibImpl owns the file's bytes (strings are read in place), the
// TYPEDESC storage the descriptions point into, and one TypeInfoImpl per type.
// Loading validates the whole file and fills each type's attributes; a type's
// members (FUNCDESCs, ELEMDESCs, default values and lookup tables) are built
// from the validated bytes when the type is first handed out, under the
// library's lock, and never change after that. So the objects are safe to use
// from several threads; only reference counts change.
//
// Reference counting: the library counts its own references. A type info
// counts separately; while it has any reference it holds one reference on the
// library (taken on its first AddRef, dropped on its last Release), so a
// client holding only an ITypeInfo keeps the whole library alive. Type infos
// are destroyed with the library.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ole/oleauto.h"
#include "typeinfo_internal.h"

namespace zq::typelib {

inline constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;

// A string of the file: UTF-16, zero-terminated, read in place.
struct Str {
  const OLECHAR* p = nullptr;
  std::uint32_t len = 0;
  bool Present() const { return p != nullptr; }
};

// Case-insensitive (ASCII) hash of a name; names in type libraries are ASCII
// identifiers, so folding ASCII letters is the whole case rule.
inline constexpr char16_t FoldCase(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
// FNV-1a, then a final mix: FNV's low bits depend only on the low bits of
// the characters, and the tables index by the low bits.
inline constexpr std::uint32_t MixHash(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  return h ^ (h >> 16);
}
inline std::uint32_t HashName(const OLECHAR* s, std::size_t len) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < len; ++i) {
    h ^= FoldCase(s[i]);
    h *= 16777619u;
  }
  return MixHash(h);
}
// Hash of a zero-terminated name; also yields its length.
inline std::uint32_t HashName(const OLECHAR* s, std::size_t* len) {
  std::uint32_t h = 2166136261u;
  std::size_t n = 0;
  for (; s[n]; ++n) {
    h ^= FoldCase(s[n]);
    h *= 16777619u;
  }
  *len = n;
  return MixHash(h);
}
inline bool SameName(const Str& a, const OLECHAR* b, std::size_t blen) {
  if (a.len != blen) return false;
  for (std::size_t i = 0; i < blen; ++i)
    if (FoldCase(a.p[i]) != FoldCase(b[i])) return false;
  return true;
}

// Open-addressing table of indices (linear probing; the capacity is a power
// of two at least twice the number of entries, so probes stay short).
class IndexTable {
 public:
  void Reset(std::size_t entries) {
    std::size_t cap = 8;
    while (cap < entries * 2) cap <<= 1;
    slots_.assign(cap, kNoIndex);
    mask_ = cap - 1;
  }
  // Calls match(index) for the entries in the probe sequence of hash until it
  // returns true; returns that index or kNoIndex.
  template <class Match>
  std::uint32_t Find(std::uint32_t hash, Match&& match) const {
    if (slots_.empty()) return kNoIndex;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const std::uint32_t v = slots_[i];
      if (v == kNoIndex) return kNoIndex;
      if (match(v)) return v;
    }
  }
  void Insert(std::uint32_t hash, std::uint32_t value) {
    std::size_t i = hash & mask_;
    while (slots_[i] != kNoIndex) i = (i + 1) & mask_;
    slots_[i] = value;
  }

 private:
  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
};

// The hash of a type's GUID in the library's table (IndexTable takes its
// low bits): its two 64-bit halves, the second turned by half its width,
// through a 64-bit finalizer, so that GUIDs told apart by any one byte
// (often the last) spread over the low bits.
inline std::uint32_t HashGuid(const GUID& g) {
  std::uint64_t low, high;
  std::memcpy(&low, &g, sizeof low);
  std::memcpy(&high, reinterpret_cast<const unsigned char*>(&g) + sizeof low, sizeof high);
  std::uint64_t x = low ^ ((high << 32) | (high >> 32));
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return static_cast<std::uint32_t>(x ^ (x >> 31));
}

inline std::uint32_t HashMemberKey(MEMBERID memid, unsigned invkind) {
  return MixHash(static_cast<std::uint32_t>(memid) ^ (invkind << 28) ^ (invkind * 0x9E3779B1u));
}

struct FuncRecord {
  FUNCDESC desc{};
  Str name, doc;
  DWORD helpContext = 0;
  const Str* paramNames = nullptr;  // desc.cParams entries
  std::uint32_t nameHash = 0;
  std::uint32_t nextSameName = kNoIndex;  // next member with this name (declaration order)
};

class TypeLibImpl;

class TypeInfoImpl final : public ITypeInfo {
 public:
  TypeInfoImpl() = default;
  TypeInfoImpl(const TypeInfoImpl&) = delete;
  TypeInfoImpl& operator=(const TypeInfoImpl&) = delete;
  ~TypeInfoImpl();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // ITypeInfo
  STDMETHODIMP GetTypeAttr(TYPEATTR** ppTypeAttr) override;
  STDMETHODIMP GetTypeComp(ITypeComp** ppTComp) override;
  STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override;
  STDMETHODIMP GetVarDesc(UINT index, VARDESC** ppVarDesc) override;
  STDMETHODIMP GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override;
  STDMETHODIMP GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override;
  STDMETHODIMP GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override;
  STDMETHODIMP GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
  STDMETHODIMP Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override;
  STDMETHODIMP GetDllEntry(MEMBERID memid, INVOKEKIND invKind, BSTR* pBstrDllName, BSTR* pBstrName,
                           WORD* pwOrdinal) override;
  STDMETHODIMP GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override;
  STDMETHODIMP AddressOfMember(MEMBERID memid, INVOKEKIND invKind, PVOID* ppv) override;
  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, PVOID* ppvObj) override;
  STDMETHODIMP GetMops(MEMBERID memid, BSTR* pBstrMops) override;
  STDMETHODIMP GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override;
  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* pTypeAttr) override;
  STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC* pFuncDesc) override;
  STDMETHODIMP_(void) ReleaseVarDesc(VARDESC* pVarDesc) override;

  // Lookups (no allocation).
  std::uint32_t FindByName(const OLECHAR* name, std::size_t len, std::uint32_t hash) const;
  std::uint32_t FindByKey(MEMBERID memid, unsigned invkind) const;
  std::uint32_t FindFirstById(MEMBERID memid) const;

  // Filled by the loader.
  TypeLibImpl* lib_ = nullptr;
  UINT index_ = 0;
  std::atomic<ULONG> refs_{0};
  TYPEATTR attr_{};
  Str name_, doc_;
  DWORD helpContext_ = 0;
  TypeInfoImpl* exposed_ = nullptr;  // dispatch interface: the vtable interface
  // Filled on first use (TypeLibImpl::Members); a dispatch interface's
  // records point into its vtable interface's parameters.
  std::atomic<bool> membersBuilt_{false};
  std::vector<FuncRecord> funcs_;
  std::unique_ptr<ELEMDESC[]> params_;
  std::unique_ptr<Str[]> paramNames_;
  std::vector<PARAMDESCEX> defaults_;
  IndexTable byName_;   // first member of each name
  IndexTable byKey_;    // (memid, invkind)
  IndexTable byId_;     // first member of each memid
};

class TypeLibImpl final : public ITypeLib {
 public:
  TypeLibImpl() = default;
  TypeLibImpl(const TypeLibImpl&) = delete;
  TypeLibImpl& operator=(const TypeLibImpl&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // ITypeLib
  STDMETHODIMP_(UINT) GetTypeInfoCount() override;
  STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override;
  STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* pTKind) override;
  STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override;
  STDMETHODIMP GetLibAttr(TLIBATTR** ppTLibAttr) override;
  STDMETHODIMP GetTypeComp(ITypeComp** ppTComp) override;
  STDMETHODIMP GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override;
  STDMETHODIMP IsName(LPOLESTR szNameBuf, ULONG lHashVal, BOOL* pfName) override;
  STDMETHODIMP FindName(LPOLESTR szNameBuf, ULONG lHashVal, ITypeInfo** ppTInfo, MEMBERID* rgMemId,
                        USHORT* pcFound) override;
  STDMETHODIMP_(void) ReleaseTLibAttr(TLIBATTR* pTLibAttr) override;

  // A name of the library-wide name table: a type (func == kNoIndex) or a member.
  struct NameEntry {
    Str name;
    std::uint32_t hash;
    std::uint32_t type;
    std::uint32_t func;
    std::uint32_t next;  // next entry with the same name
  };

  std::atomic<ULONG> refs_{1};
  // The resolved path the library was loaded from, while it is listed among
  // the loaded libraries; empty for a library built from memory.
  std::string loadedPath_;
  std::unique_ptr<unsigned char[]> file_;  // the file; strings point into it
  std::size_t fileSize_ = 0;
  TLIBATTR attr_{};
  Str name_, doc_, helpFile_;
  DWORD helpContext_ = 0;
  std::unique_ptr<TYPEDESC[]> typeDescs_;
  std::unique_ptr<TypeInfoImpl[]> types_;
  UINT typeCount_ = 0;
  IndexTable byGuid_;
  // The type at an index with its members built: S_OK, or E_OUTOFMEMORY (a
  // later call tries again). Every path that hands a type out goes through it.
  HRESULT Members(UINT index) noexcept;
  std::mutex membersMutex_;
  // Names of types and members for IsName / FindName, built on first use
  // (the late-binding path never needs them).
  void BuildNames();
  std::once_flag namesOnce_;
  std::vector<NameEntry> names_;
  IndexTable byNameHead_;  // first entry of each distinct name
};

// Validates bytes of a type library file and builds the library. The buffer
// is taken over. Returns S_OK, TYPE_E_INVDATAREAD, TYPE_E_UNSUPFORMAT or
// E_OUTOFMEMORY.
HRESULT BuildTypeLib(std::unique_ptr<unsigned char[]> bytes, std::size_t size, TypeLibImpl** out) noexcept;

// Builds the members of a type of a validated library (its vtable interface's
// first, for a dispatch interface); the caller holds the library's lock.
// Throws std::bad_alloc, leaving the type as it was.
void BuildMembers(TypeLibImpl* lib, TypeInfoImpl* type);

// The libraries loaded from files: the one loaded from a resolved path (with
// a new reference), remembering one, forgetting one as it is destroyed.
TypeLibImpl* FindLoaded(const std::string& resolvedPath);
void RememberLoaded(const std::string& resolvedPath, TypeLibImpl* lib);
void ForgetLoaded(TypeLibImpl* lib);

}  // namespace zq::typelib
