// The part-file inspection stand-in: a regular file is a part file without
// colours to copy.
#include "host/partfile.h"

#include <sys/stat.h>

#include <string>

#include "ole/oleauto.h"
#include "standin.h"

namespace host {
namespace {

HRESULT Inspect(LPCOLESTR path, LONG* value, LONG* flag1, LONG* flag2, LONG* colourFlag) {
  for (LONG* out : {value, flag1, flag2, colourFlag})
    if (out) *out = 0;
  if (!path || !*path) return E_INVALIDARG;
  if (!value || !flag1 || !flag2 || !colourFlag) return E_POINTER;
  const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return E_INVALIDARG;
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, path, -1, narrow.data(), size, nullptr, nullptr);
  struct stat info {};
  if (stat(narrow.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return STG_E_FILENOTFOUND;
  *value = 1;
  return S_OK;
}

}  // namespace

ZQ_STANDIN(PartFileInspection, 34003, Inspect);

}  // namespace host
