/*
 * Turns caught exceptions into HRESULTs and passes failures, with their source position, to
 * HRerrEx.
 */
#include "Frame.h"

#include <cstdio>
#include <new>

HRESULT HResultOfCaughtException() noexcept {
  try {
    // Rethrows the current exception to sort it by type; with none active, this would terminate
    // the process.
    throw;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT ReportFailure(HRESULT hr, const ReportSite& site) {
  char name[256];
  const char* reported = site.member;
  if (site.file->implementation) {
    std::snprintf(name, sizeof name, "%s::%s", site.file->implementation, site.member);
    reported = name;
  }
  HRerrEx(nullptr, nullptr, hr, nullptr, site.file->path, site.line == kUnstatedLine ? 0 : site.line, reported);
  return hr;
}
