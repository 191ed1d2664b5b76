// BSTR: a length-prefixed, zero-terminated string of 16-bit code units.
//
// Layout of one allocation:
//   [DWORD byte length][characters ...][zero OLECHAR]
//                      ^ the BSTR points here
// The prefix counts bytes, not characters, and excludes the terminator. A
// byte-length string with an odd length still ends in a whole zero OLECHAR
// after its last byte, so reading it as characters stops in bounds.
#include <cstring>

#include "ole/oleauto.h"

namespace {

constexpr std::size_t kPrefix = sizeof(DWORD);
// Byte lengths whose prefix, data and terminator do not fit in 32 bits are refused.
constexpr std::uint64_t kMaxBlock = 0xFFFFFFFFu;

DWORD* PrefixOf(BSTR s) { return reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(s) - kPrefix); }

// Allocates a string of `bytes` bytes. When `src` is given its bytes are
// copied; otherwise the contents stay uninitialised. Null on overflow or when
// memory runs out.
BSTR AllocBytes(const void* src, std::uint64_t bytes) {
  const std::uint64_t tail = sizeof(OLECHAR) + (bytes & 1);  // terminator, padded to a whole OLECHAR
  const std::uint64_t total = kPrefix + bytes + tail;
  if (bytes > kMaxBlock || total > kMaxBlock) return nullptr;
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(static_cast<SIZE_T>(total)));
  if (block == nullptr) return nullptr;
  const DWORD len = static_cast<DWORD>(bytes);
  std::memcpy(block, &len, sizeof(len));
  BYTE* data = block + kPrefix;
  if (src != nullptr && bytes != 0) std::memcpy(data, src, static_cast<std::size_t>(bytes));
  std::memset(data + bytes, 0, static_cast<std::size_t>(tail));
  return reinterpret_cast<BSTR>(data);
}

std::size_t CharLength(const OLECHAR* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace

extern "C" BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  return AllocBytes(psz, std::uint64_t{CharLength(psz)} * sizeof(OLECHAR));
}

extern "C" BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  return AllocBytes(strIn, std::uint64_t{ui} * sizeof(OLECHAR));
}

extern "C" BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocBytes(psz, len); }

extern "C" INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (pbstr == nullptr) return FALSE;
  if (psz == nullptr) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  // The source may lie inside the old string: copy before freeing.
  BSTR fresh = SysAllocString(psz);
  if (fresh == nullptr) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

extern "C" INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (pbstr == nullptr) return FALSE;
  BSTR fresh = SysAllocStringLen(psz, len);
  if (fresh == nullptr) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

extern "C" void SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) CoTaskMemFree(PrefixOf(bstrString));
}

extern "C" UINT SysStringLen(BSTR pbstr) {
  return pbstr == nullptr ? 0 : static_cast<UINT>(*PrefixOf(pbstr) / sizeof(OLECHAR));
}

extern "C" UINT SysStringByteLen(BSTR bstr) { return bstr == nullptr ? 0 : static_cast<UINT>(*PrefixOf(bstr)); }
