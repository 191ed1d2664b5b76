// GUID comparison and the registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <cstring>

#include "ole/oleauto.h"

namespace {

constexpr int kGuidTextLen = 38;  // characters, without the terminator

int HexDigit(OLECHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[pos]; false on anything else.
bool ReadHex(const OLECHAR* text, int pos, int digits, std::uint64_t* value) {
  std::uint64_t v = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexDigit(text[pos + i]);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  *value = v;
  return true;
}

// Parses exactly the braced 8-4-4-4-12 form followed by the terminator.
// Characters are checked left to right and reading stops at the first one
// that does not fit, so a short string is never read past its terminator.
bool ParseGuid(const OLECHAR* text, GUID* out) {
  if (text[0] != u'{') return false;
  for (int i = 1; i < kGuidTextLen - 1; ++i) {
    const bool dash = (i == 9 || i == 14 || i == 19 || i == 24);
    if (dash ? text[i] != u'-' : HexDigit(text[i]) < 0) return false;
  }
  if (text[kGuidTextLen - 1] != u'}' || text[kGuidTextLen] != 0) return false;

  std::uint64_t v = 0;
  GUID g{};
  ReadHex(text, 1, 8, &v);
  g.Data1 = static_cast<ULONG>(v);
  ReadHex(text, 10, 4, &v);
  g.Data2 = static_cast<USHORT>(v);
  ReadHex(text, 15, 4, &v);
  g.Data3 = static_cast<USHORT>(v);
  ReadHex(text, 20, 2, &v);
  g.Data4[0] = static_cast<BYTE>(v);
  ReadHex(text, 22, 2, &v);
  g.Data4[1] = static_cast<BYTE>(v);
  for (int i = 0; i < 6; ++i) {
    ReadHex(text, 25 + 2 * i, 2, &v);
    g.Data4[2 + i] = static_cast<BYTE>(v);
  }
  *out = g;
  return true;
}

}  // namespace

bool IsEqualGUID(REFGUID a, REFGUID b) noexcept { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

extern "C" HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID out) {
  if (text == nullptr || out == nullptr) return E_INVALIDARG;
  if (!ParseGuid(text, out)) {
    *out = GUID_NULL;
    return CO_E_CLASSSTRING;
  }
  return S_OK;
}

extern "C" HRESULT IIDFromString(LPCOLESTR text, LPIID out) {
  if (text == nullptr || out == nullptr) return E_INVALIDARG;
  if (!ParseGuid(text, out)) {
    *out = GUID_NULL;
    return E_INVALIDARG;
  }
  return S_OK;
}

extern "C" int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
  if (buffer == nullptr || cchMax < kGuidTextLen + 1) return 0;
  static constexpr char kHex[] = "0123456789ABCDEF";
  int pos = 0;
  auto put = [&](std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) buffer[pos++] = static_cast<OLECHAR>(kHex[(v >> (4 * i)) & 0xF]);
  };
  buffer[pos++] = u'{';
  put(guid.Data1, 8);
  buffer[pos++] = u'-';
  put(guid.Data2, 4);
  buffer[pos++] = u'-';
  put(guid.Data3, 4);
  buffer[pos++] = u'-';
  put(guid.Data4[0], 2);
  put(guid.Data4[1], 2);
  buffer[pos++] = u'-';
  for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
  buffer[pos++] = u'}';
  buffer[pos++] = 0;
  return pos;
}
