// The part-modelling services stand-in: the ledger of part-modelling
// brackets, the unpacking of arrays of objects and a point's vector form.
#include "host/partmodelling.h"

#include <algorithm>
#include <map>
#include <new>

#include "aututil_internal.h"
#include "ledger.h"
#include "standin.h"

namespace host {
namespace {

CookieLedger<PersistEdit>& Edits() {
  static CookieLedger<PersistEdit> edits;
  return edits;
}

HRESULT Begin(IUnknown* persistManager, LONG* cookie) {
  if (!persistManager || !cookie) return E_POINTER;
  *cookie = Edits().Add({persistManager, 0});
  return S_OK;
}

HRESULT End(IUnknown* persistManager, LONG* cookie) {
  if (!persistManager || !cookie) return E_POINTER;
  return Edits().Remove(persistManager, *cookie) ? S_OK : E_INVALIDARG;
}

// The arrays handed out, with their element type and count, so that a free
// with another count or of an unknown array is refused.
struct ObjectArray {
  VARTYPE type;
  LONG count;
};
std::map<void**, ObjectArray>& Arrays() {
  static std::map<void**, ObjectArray> arrays;
  return arrays;
}

void ReleaseElements(VARTYPE type, void** elements, LONG count) {
  if (type == VT_R8) return;  // numbers own nothing
  for (LONG i = 0; i < count; ++i) {
    if (!elements[i]) continue;
    if (type == VT_BSTR)
      SysFreeString(static_cast<BSTR>(elements[i]));
    else
      static_cast<IUnknown*>(elements[i])->Release();
  }
}

HRESULT ReadTexts(SAFEARRAY* array, LONG count, void** out) {
  VARTYPE vt = VT_EMPTY;
  RETURN_IF_FAILED(aututil::LocateElements(array, count, &vt));
  if (vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
  void* data = nullptr;
  RETURN_IF_FAILED(SafeArrayAccessData(array, &data));
  HRESULT hr = S_OK;
  for (LONG i = 0; i < count && SUCCEEDED(hr); ++i) {
    BSTR text = static_cast<BSTR*>(data)[i];
    if (!text) continue;
    out[i] = SysAllocStringLen(text, SysStringLen(text));
    if (!out[i]) hr = E_OUTOFMEMORY;
  }
  SafeArrayUnaccessData(array);
  if (FAILED(hr)) ReleaseElements(VT_BSTR, out, count);
  return hr;
}

HRESULT ReadDoubles(SAFEARRAY* array, LONG count, void** out) {
  VARTYPE vt = VT_EMPTY;
  RETURN_IF_FAILED(aututil::LocateElements(array, count, &vt));
  if (vt != VT_R8) return DISP_E_TYPEMISMATCH;
  void* data = nullptr;
  RETURN_IF_FAILED(SafeArrayAccessData(array, &data));
  std::copy_n(static_cast<const double*>(data), count, reinterpret_cast<double*>(out));
  SafeArrayUnaccessData(array);
  return S_OK;
}

HRESULT Unpack(LONG count, SAFEARRAY* array, VARTYPE type, void*** elements) {
  if (!elements) return E_POINTER;
  *elements = nullptr;
  if (type != VT_DISPATCH && type != VT_UNKNOWN && type != VT_BSTR && type != VT_R8) return E_INVALIDARG;
  VARTYPE arrayType = VT_EMPTY;
  RETURN_IF_FAILED(aututil::LocateElements(array, count, &arrayType));
  if (count == 0) return S_OK;
  void** out = new (std::nothrow) void*[static_cast<std::size_t>(count)]();
  if (!out) return E_OUTOFMEMORY;
  // Objects are handed over as the array holds them: an array of VT_UNKNOWN
  // unpacked as VT_DISPATCH gives its IUnknown pointers, asked for nothing.
  // Doubles fill the block as count doubles (the elements are 8 bytes wide).
  static_assert(sizeof(void*) == sizeof(double), "a double fills one element");
  const HRESULT hr = type == VT_BSTR ? ReadTexts(array, count, out)
                     : type == VT_R8 ? ReadDoubles(array, count, out)
                                     : aututil::ReadObjects(array, count, false, out);
  if (FAILED(hr)) {
    delete[] out;
    return hr;
  }
  Arrays()[out] = {type, count};
  *elements = out;
  return S_OK;
}

HRESULT Free(VARTYPE type, LONG count, void*** elements) {
  if (!elements) return E_POINTER;
  if (!*elements) return S_OK;
  const auto it = Arrays().find(*elements);
  if (it == Arrays().end() || it->second.type != type || it->second.count != count) return E_INVALIDARG;
  ReleaseElements(type, *elements, count);
  delete[] *elements;
  Arrays().erase(it);
  *elements = nullptr;
  return S_OK;
}

// 7266: a point's vector form is its own three values.
HRESULT VectorOfPoint(double* vector, const double* point) {
  if (!vector || !point) return E_POINTER;
  for (int k = 0; k < 3; ++k) vector[k] = point[k];
  return S_OK;
}

}  // namespace

ZQ_STANDIN(PartModelling, 12053, Begin);
ZQ_STANDIN(PartModelling, 7266, VectorOfPoint);
ZQ_STANDIN(PartModelling, 12054, End);
ZQ_STANDIN(PartModelling, 13009, Unpack);
ZQ_STANDIN(PartModelling, 13018, Free);

std::vector<PersistEdit> OpenPersistEdits() { return Edits().Records(); }
long LiveObjectArrayCount() { return static_cast<long>(Arrays().size()); }

}  // namespace host
