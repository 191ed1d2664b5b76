/*
 * Converts text between wide characters and the ANSI code page, clearing the output first so that
 * a null input or a failure leaves it empty.
 */
#include "framework/blocks/AnsiText.h"

#include <memory>
#include <vector>

#include "framework/AutomationUtilities.h"
#include "ole/comptr.h"

HRESULT AnsiFromWide(const OLECHAR* text, std::string* ansi) {
  ansi->clear();
  if (!text) return S_OK;
  char* buffer = nullptr;
  RETURN_IF_FAILED(NewAnsiFromWide(text, &buffer));
  const std::unique_ptr<char[]> owned(buffer);
  ansi->assign(owned.get());
  return S_OK;
}

HRESULT BstrFromAnsi(const char* text, BSTR* out) {
  *out = nullptr;
  if (!text) return S_OK;
  // Passing -1 makes the length include the terminator: "abc" measures 4, and the BSTR is then
  // made from 3 characters.
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 0) return E_FAIL;
  std::vector<OLECHAR> wide(static_cast<std::size_t>(length));
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length) != length) return E_FAIL;
  *out = SysAllocStringLen(wide.data(), static_cast<UINT>(length - 1));
  return *out ? S_OK : E_OUTOFMEMORY;
}
