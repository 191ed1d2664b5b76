/*
 * Turns client VARIANTs and SAFEARRAYs into the plain counts, pointers and roadmaps a host adder
 * takes, and converts single occurrences to and from byte keys. OccurrenceObjects reads its
 * arguments in one call. OccurrenceKeys works in stages that share its members: ReadType settles
 * which outputs are wanted, ReadCounts sizes the buffers from that, Decode fills the roadmaps, and
 * ReturnReportedKeys runs once the host has filled the count and indices. The keys handed back
 * come from the client's own array, picked by index, so the same keys argument must be given to
 * ReadCounts, Decode and ReturnReportedKeys.
 */
#include "weldment/OccurrenceKeys.h"

#include "base/text.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/filemanagement.h"
#include "internal/weldment.h"
#include "ole/objidl.h"

namespace weldment {

namespace {

// The mask drops the VT_ARRAY and VT_BYREF bits: VT_ARRAY | VT_VARIANT | VT_BYREF gives
// VT_VARIANT.
VARTYPE BaseType(const VARIANT& v) { return static_cast<VARTYPE>(v.vt & VT_TYPEMASK); }
// Automation passes an omitted optional argument as VT_ERROR, so that type counts as no array.
bool IsGivenArray(const VARIANT& v) { return BaseType(v) != VT_ERROR && (v.vt & VT_ARRAY) != 0; }
// The array a VARIANT holds, through its reference when it has one.
SAFEARRAY* ArrayOf(const VARIANT& v) {
  if (v.vt & VT_BYREF) return v.pparray ? *v.pparray : nullptr;
  return v.parray;
}
// Compares the whole type, flags included: VT_ERROR | VT_BYREF is not left out and goes on to the
// caller's type checks.
bool IsLeftOut(const VARIANT* v) { return !v || v->vt == VT_EMPTY || v->vt == VT_ERROR; }

HRESULT LowerBound(SAFEARRAY* array, LONG* lower) { return SafeArrayGetLBound(array, 1, lower); }

// The key's bytes: a length from 0 to the elements of its byte array.
HRESULT ReadKeyBytes(SAFEARRAY* bytes, LONG length, std::vector<BYTE>* buffer) {
  if (length < 0 || !bytes) return E_INVALIDARG;
  RETURN_IF_FAILED(CheckClientArray(length, bytes, ClientElements::Bytes));
  buffer->assign(static_cast<std::size_t>(length), 0);
  if (length == 0) return S_OK;
  return GetValuesFromSafeArray(bytes, length, buffer->data());
}

// A key's bytes as roadmap data loaded into the roadmap.
HRESULT LoadKey(const std::vector<BYTE>& key, Roadmap* roadmap) {
  LONG dataLength = 0;
  BYTE* data = nullptr;  // the utility's
  // An empty key goes in as length 0 with an explicit null, since data() of an empty vector need
  // not be null.
  RETURN_IF_FAILED(AutUtlGetRoadmapDataFomAsmReferenceKey(static_cast<LONG>(key.size()),
                                                          key.empty() ? nullptr : key.data(), &dataLength, &data));
  host::LoadRoadmap(roadmap, data);  // its answer is not examined
  return S_OK;
}

}  // namespace

RoadmapList::~RoadmapList() {
  // Runs on every way out of the owner's scope, so roadmaps loaded before a failing key are
  // destroyed too, along with those not yet loaded.
  for (Roadmap& roadmap : roadmaps_) host::DestroyRoadmap(&roadmap);
}

HRESULT OccurrenceObjects::Read(LONG type, VARIANT count, VARIANT objects) {
  if (type == 1) return S_OK;
  if (type != 2 && type != 3) return E_INVALIDARG;
  hostType_ = type - 1;
  if (BaseType(count) == VT_ERROR || !IsGivenArray(objects)) return E_INVALIDARG;
  // The result is stored as well as returned: the E_INVALIDARG refusals above leave Converted() at
  // S_OK, so a caller can tell a failed conversion from them.
  converted_ = host::GetLongFromVariant(count, &count_);
  RETURN_IF_FAILED(converted_);
  // Without a positive count the array is not examined and list_ stays empty, so Objects() gives
  // null.
  if (count_ <= 0) return S_OK;
  array_ = ArrayOf(objects);
  // The list gets the address of array_, a member rather than a local, so the address is still
  // good after Read returns.
  list_.emplace(count_, &array_, ArrayRule{.least = 1});
  RETURN_IF_FAILED(list_->Check());
  return list_->Resolve();
}

HRESULT OccurrenceKeys::ProcessFile(BSTR fileName) {
  if (!fileName) return E_INVALIDARG;
  GUserText processed;
  RETURN_IF_FAILED(JFile_ProcessFileForOpen(GUserText(fileName), 1, &processed, 0, 0, 1, 0, 1, 0));
  const OLECHAR* text = processed.GetText();
  // SysAllocString returns null for a null source, which the next line would take for a failed
  // allocation; hence the literal in its place.
  file_.Attach(SysAllocString(text ? text : u""));
  return file_.Get() ? S_OK : E_OUTOFMEMORY;
}

HRESULT OccurrenceKeys::ReadType(LONG type, const VARIANT* reportedCount, const VARIANT* reportedKeys) {
  switch (type) {
    case 1:
    case 3:
      // Codes 1 and 3 become 0 and 2 and ignore both output arguments: the asked flags stay false,
      // the two Out accessors give null and ReturnReportedKeys writes nothing.
      hostType_ = type - 1;
      return S_OK;
    case 2:
      break;
    default:
      return E_INVALIDARG;
  }
  hostType_ = 1;
  if (!IsLeftOut(reportedCount)) {
    // Only an exact VT_I4 will do, because ReturnReportedKeys stores a LONG straight into lVal or
    // through plVal without converting; a VT_I2 is refused here.
    if (reportedCount->vt != VT_I4 && reportedCount->vt != (VT_I4 | VT_BYREF)) return E_INVALIDARG;
    if (reportedCount->vt & VT_BYREF && !reportedCount->plVal) return E_INVALIDARG;
    countAsked_ = true;
  }
  if (!IsLeftOut(reportedKeys)) {
    if (reportedKeys->vt != (VT_ARRAY | VT_VARIANT) && reportedKeys->vt != (VT_ARRAY | VT_VARIANT | VT_BYREF))
      return E_INVALIDARG;
    // Keys without a count are refused, since ReturnReportedKeys returns at once when no count was
    // asked for.
    if (!countAsked_) return E_INVALIDARG;
    keysAsked_ = true;
  }
  return S_OK;
}

HRESULT OccurrenceKeys::ReadCounts(VARIANT count, VARIANT lengths, VARIANT keys) {
  if (BaseType(count) == VT_ERROR || !IsGivenArray(lengths) || !IsGivenArray(keys)) return E_INVALIDARG;
  RETURN_IF_FAILED(host::GetLongFromVariant(count, &count_));
  if (count_ <= 0) return E_INVALIDARG;
  SAFEARRAY* lengthArray = ArrayOf(lengths);
  RETURN_IF_FAILED(CheckClientArray(count_, lengthArray, ClientElements::Longs));
  const auto n = static_cast<std::size_t>(count_);
  lengths_.assign(n, 0);
  RETURN_IF_FAILED(GetValuesFromSafeArray(lengthArray, count_, lengths_.data()));
  // Negative lengths are all refused before the first key is decoded; the upper limit, the size of
  // each byte array, is tested per key in ReadKeyBytes.
  for (LONG length : lengths_)
    if (length < 0) return E_INVALIDARG;
  roadmaps_.Resize(n);
  // One slot per key handed in, enough for the host to report each of them once. This depends on
  // ReadType having run first.
  if (keysAsked_) indices_.assign(n, 0);
  return CheckClientArray(count_, ArrayOf(keys), ClientElements::Variants);
}

HRESULT OccurrenceKeys::Decode(VARIANT keys) {
  // DecodeReferenceKeyList: each key, a VARIANT holding a byte array.
  SAFEARRAY* keyArray = ArrayOf(keys);
  LONG lower = 0;
  RETURN_IF_FAILED(LowerBound(keyArray, &lower));
  std::vector<BYTE> buffer;
  for (LONG i = 0; i < count_; ++i) {
    Variant key;
    // The client's array keeps its own lower bound while the members count from 0: with a lower
    // bound of 1 and three keys, elements 1 to 3 go with lengths_ and roadmaps_ 0 to 2.
    LONG index = lower + i;
    RETURN_IF_FAILED(DropIfFailed(SafeArrayGetElement(keyArray, &index, &key), key));
    if (!IsGivenArray(key)) return E_INVALIDARG;
    RETURN_IF_FAILED(ReadKeyBytes(ArrayOf(key), lengths_[static_cast<std::size_t>(i)], &buffer));
    RETURN_IF_FAILED(LoadKey(buffer, &roadmaps_[static_cast<std::size_t>(i)]));
  }
  return S_OK;
}

HRESULT OccurrenceKeys::ReturnReportedKeys(VARIANT keys, VARIANT* reportedCount, VARIANT* reportedKeys) {
  if (!countAsked_) return S_OK;
  if (reported_ < 0 || reported_ > count_) return E_FAIL;
  // With nothing reported the client's keys array is neither checked nor touched, but the count of
  // 0 is still written.
  const bool keysWanted = keysAsked_ && reported_ != 0;
  // The reported keys are all read (each cut to its length) before either
  // output is written: a key that cannot be read leaves the caller's count
  // and keys as they came.
  std::vector<Variant> reportedKeyValues;
  SAFEARRAY* out = nullptr;
  if (keysWanted) {
    // An index is used below for both lengths_ and the client's array, so each must lie from 0 to
    // count_ - 1; with 3 keys, an index of 3 is E_FAIL.
    for (LONG j = 0; j < reported_; ++j)
      if (indices_[static_cast<std::size_t>(j)] < 0 || indices_[static_cast<std::size_t>(j)] >= count_) return E_FAIL;
    out = ArrayOf(*reportedKeys);
    RETURN_IF_FAILED(CheckClientArray(reported_, out, ClientElements::Variants));
    SAFEARRAY* given = ArrayOf(keys);
    LONG givenLower = 0;
    RETURN_IF_FAILED(LowerBound(given, &givenLower));
    reportedKeyValues.resize(static_cast<std::size_t>(reported_));
    for (LONG j = 0; j < reported_; ++j) {
      const LONG k = indices_[static_cast<std::size_t>(j)];
      Variant& key = reportedKeyValues[static_cast<std::size_t>(j)];
      LONG index = givenLower + k;
      RETURN_IF_FAILED(DropIfFailed(SafeArrayGetElement(given, &index, &key), key));
      SAFEARRAY* bytes = ArrayOf(key);
      if (!bytes) return E_INVALIDARG;
      LONG lower = 0, upper = -1;
      RETURN_IF_FAILED(SafeArrayGetLBound(bytes, 1, &lower));
      RETURN_IF_FAILED(SafeArrayGetUBound(bytes, 1, &upper));
      const LONG length = lengths_[static_cast<std::size_t>(k)];
      if (upper - lower + 1 != length) {
        // The key as declared: cut to its length, its lower bound kept.
        SAFEARRAYBOUND bound{static_cast<ULONG>(length), lower};
        // For example, a key declared as 3 bytes in an array with bounds 1 to 5 becomes one with
        // bounds 1 to 3.
        RETURN_IF_FAILED(SafeArrayRedim(bytes, &bound));
      }
    }
  }
  // The keys move into the client's array, each in place of what its
  // element held: nothing can fail once the first output is written.
  VARIANT* elements = nullptr;
  // Locks the array and points at its first element, so elements[j] counts from 0 whatever the
  // lower bound. No return may come between this and SafeArrayUnaccessData, or the array would
  // stay locked.
  if (keysWanted) RETURN_IF_FAILED(SafeArrayAccessData(out, reinterpret_cast<void**>(&elements)));
  if (reportedCount->vt & VT_BYREF) *reportedCount->plVal = reported_;
  else reportedCount->lVal = reported_;
  for (std::size_t j = 0; j < reportedKeyValues.size(); ++j) {
    // Frees what the element held before Detach hands the key over; overwriting it directly would
    // leak the old value.
    VariantClear(&elements[j]);
    reportedKeyValues[j].Detach(&elements[j]);
  }
  if (keysWanted) SafeArrayUnaccessData(out);
  return S_OK;
}

HRESULT OccurrenceToReferenceKey(IUnknown* outer, IDispatch* occurrence, LONG* pKeyLength, SAFEARRAY** ppKey) {
  RoadmapList roadmap(1);
  if (!occurrence || !pKeyLength || !ppKey) return E_INVALIDARG;
  ComPtr<IAssemblyWeldmentInternal> weldment;
  RETURN_IF_FAILED(QueryNonNull(outer, &weldment));
  RETURN_IF_FAILED(weldment->GetOccurrenceRoadmap(occurrence, &roadmap[0]));
  ComPtr<IStream> stream;
  // TRUE makes the stream free its memory block on the last release, so no exit path has to.
  RETURN_IF_FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
  RETURN_IF_FAILED(host::WriteRoadmap(&roadmap[0], stream.Get(), 0));
  STATSTG stat{};
  RETURN_IF_FAILED(stream->Stat(&stat, STATFLAG_NONAME));
  const auto length = static_cast<ULONG>(stat.cbSize.QuadPart & 0xFFFFFFFFu);
  LARGE_INTEGER start{};
  // Writing left the position at the end; without going back to the start, Read would give no
  // bytes and the length test below would fail.
  RETURN_IF_FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr));
  std::vector<BYTE> data(length);
  ULONG read = 0;
  RETURN_IF_FAILED(stream->Read(data.data(), length, &read));
  if (read != length) return E_FAIL;  // a short read makes no key
  // Made in locals: what a failed key maker leaves is not handed out.
  LONG keyLength = 0;
  SafeArrayPtr key;
  const HRESULT made = AutUtlCreateAsmOccurrenceReferenceKeyFromRoadmapData(static_cast<LONG>(length), data.data(),
                                                                            &keyLength, key.put());
  RETURN_IF_FAILED(DropIfFailed(made, key));
  *pKeyLength = keyLength;
  *ppKey = key.Detach();
  return S_OK;
}

HRESULT ReferenceKeyToOccurrence(IUnknown* outer, LONG keyLength, SAFEARRAY** ppKey, IDispatch** ppOccurrence) {
  RoadmapList roadmap(1);
  if (!ppKey || !ppOccurrence) return E_INVALIDARG;
  std::vector<BYTE> key;
  if (keyLength < 0 || !*ppKey) return E_INVALIDARG;
  // Checked ahead of the interface query, so a bad key is answered as such whatever the outer
  // object supports.
  RETURN_IF_FAILED(CheckClientArray(keyLength, *ppKey, ClientElements::Bytes));
  ComPtr<IAssemblyWeldmentInternal> weldment;
  RETURN_IF_FAILED(QueryNonNull(outer, &weldment));
  RETURN_IF_FAILED(ReadKeyBytes(*ppKey, keyLength, &key));
  RETURN_IF_FAILED(LoadKey(key, &roadmap[0]));
  ComPtr<IUnknown> occurrence;
  RETURN_IF_FAILED(DropIfFailed(weldment->GetRoadmapOccurrence(&roadmap[0], occurrence.put()), occurrence));
  if (!occurrence) return E_POINTER;
  // The query gives the caller a reference of its own; the local one is released on return.
  return occurrence->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppOccurrence));
}

}  // namespace weldment
