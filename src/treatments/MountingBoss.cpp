// A mounting boss: most of the common feature members in the newer order,
// its pattern placement through the host's pattern block, fifteen single
// values and two members that only take their argument. Only the
// application, GetStyle, the pattern plane and the occurrence index report.
#include "framework/AutomationUtilities.h"
#include "framework/blocks/FeatureMembers.h"
#include "host/aututil.h"
#include "idl/vents.h"
#include "idl/vents_face.h"
#include "internal/patterns.h"
#include "internal/vents.h"
#include "treatments/ValuePairs.h"

namespace {

// The boss's truth values: 1 / 0 (anything but 0 reads as true).
constexpr HostTruth kBossTruth{1, 0, true};

}  // namespace

class CDMountingBoss : public AutomationObject<CDMountingBoss, IMountingBossAuto, FeatureMembers, ValuePairs> {
 public:
  using Internal = IMountingBossInternal;
  static constexpr SourceFile kSource = SourceOf<IMountingBossAuto>(".\\src\\MountingBoss");
  static constexpr FeatureOptions kFeature{
      .name = NameSource::PartServices, .rename = Renaming::PartServices, .reports = kQuietLookups};
  // What a long or truth value reads as before the host writes it.
  static constexpr LONG kValuePreset = 0;

  // ---------------------------------------------------------------- the pattern placement

  // The plane straight into the output, nulled first; no plane leaves it null
  // with the host's success.
  STDMETHODIMP get_PatternPlane(IDispatch** ppPlane) override {
    if (!ppPlane) return E_INVALIDARG;
    *ppPlane = nullptr;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    ComPtr<IUnknown> plane;
    const HRESULT hr = pattern->GetPatternPlane(plane.put());
    if (FAILED(hr) || !plane) return hr;
    return ReportIfFailed(plane->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppPlane)), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_OccurrenceCount(LONG* pCount) override {
    return Forward(&IPatternFeatureInternal::GetInputFeatureCount, Output(pCount));
  }
  // The host's occurrences (a SAFEARRAY it hands over, destroyed here) as a
  // new SAFEARRAY of IDispatch, written on success only.
  STDMETHODIMP GetOccurrences(SAFEARRAY** ppOccurrences) override {
    if (!ppOccurrences) return E_INVALIDARG;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    SafeArrayPtr hostList;
    RETURN_IF_FAILED(pattern->GetInputFeatures(hostList.put()));
    LONG count = 0;
    RETURN_IF_FAILED(pattern->GetInputFeatureCount(&count));
    if (count < 0) return E_UNEXPECTED;
    const auto n = static_cast<std::size_t>(count);
    OwnedInterfaces<IUnknown> objects(n);
    OwnedInterfaces<IDispatch> dispatches(n);
    if (count > 0) RETURN_IF_FAILED(GetValuesFromSafeArray(hostList.Get(), count, objects.data()));
    for (std::size_t i = 0; i < n; ++i) {
      if (!objects[i]) return E_POINTER;
      RETURN_IF_FAILED(objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatches[i])));
    }
    return PutValuesInSafeArray(count, dispatches.data(), ppOccurrences);
  }
  STDMETHODIMP GetPatternValues(LONG* pFirst, LONG* pSecond) override {
    return Forward(&IPatternFeatureInternal::GetPatternValues, Output(pFirst), Output(pSecond));
  }
  // The plane as the client gives it.
  STDMETHODIMP SetPatternPlane(IDispatch* plane) override {
    return Forward(&IPatternFeatureInternal::SetPatternPlane, plane);
  }
  // The object's IUnknown (its failed query reported), released after the
  // host's call.
  STDMETHODIMP get_OccurrenceIndex(IDispatch* object, LONG* pIndex) override {
    return Forward(&IPatternFeatureInternal::GetOccurrenceIndex, Identity(object, ZQ_SITE(kUnstatedLine)),
                   Output(pIndex));
  }

  // ---------------------------------------------------------------- the values

  STDMETHODIMP get_BossValue6(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue6, pValue); }
  STDMETHODIMP put_BossValue6(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue6, value); }
  STDMETHODIMP get_BossValue8(VARIANT_BOOL* pValue) override {
    return ReadTruth(&IMountingBossInternal::GetBossValue8, kBossTruth, pValue);
  }
  STDMETHODIMP put_BossValue8(VARIANT_BOOL value) override {
    return WriteTruth(&IMountingBossInternal::SetBossValue8, kBossTruth, value);
  }
  STDMETHODIMP get_BossValue10(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue10, pValue); }
  STDMETHODIMP put_BossValue10(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue10, value); }
  STDMETHODIMP get_BossValue12(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue12, pValue); }
  STDMETHODIMP put_BossValue12(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue12, value); }
  STDMETHODIMP get_BossValue22(VARIANT_BOOL* pValue) override {
    return ReadTruth(&IMountingBossInternal::GetBossValue22, kBossTruth, pValue);
  }
  STDMETHODIMP put_BossValue22(VARIANT_BOOL value) override {
    return WriteTruth(&IMountingBossInternal::SetBossValue22, kBossTruth, value);
  }
  STDMETHODIMP get_BossValue26(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue26, pValue); }
  STDMETHODIMP put_BossValue26(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue26, value); }
  STDMETHODIMP get_BossValue28(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue28, pValue); }
  STDMETHODIMP put_BossValue28(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue28, value); }
  STDMETHODIMP get_BossValue32(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue32, pValue); }
  STDMETHODIMP put_BossValue32(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue32, value); }
  STDMETHODIMP get_BossValue30(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue30, pValue); }
  STDMETHODIMP put_BossValue30(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue30, value); }
  STDMETHODIMP get_BossValue34(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue34, pValue); }
  STDMETHODIMP put_BossValue34(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue34, value); }
  STDMETHODIMP get_BossValue14(VARIANT_BOOL* pValue) override {
    return ReadTruth(&IMountingBossInternal::GetBossValue14, kBossTruth, pValue);
  }
  STDMETHODIMP put_BossValue14(VARIANT_BOOL value) override {
    return WriteTruth(&IMountingBossInternal::SetBossValue14, kBossTruth, value);
  }
  STDMETHODIMP get_BossValue16(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue16, pValue); }
  STDMETHODIMP put_BossValue16(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue16, value); }
  STDMETHODIMP get_BossValue18(VARIANT_BOOL* pValue) override {
    return ReadTruth(&IMountingBossInternal::GetBossValue18, kBossTruth, pValue);
  }
  STDMETHODIMP put_BossValue18(VARIANT_BOOL value) override {
    return WriteTruth(&IMountingBossInternal::SetBossValue18, kBossTruth, value);
  }
  STDMETHODIMP get_BossValue20(DOUBLE* pValue) override { return ReadDouble(&IMountingBossInternal::GetBossValue20, pValue); }
  STDMETHODIMP put_BossValue20(DOUBLE value) override { return Write(&IMountingBossInternal::SetBossValue20, value); }
  STDMETHODIMP SetBossValue24(LONG value) override { return Write(&IMountingBossInternal::SetBossValue24, value); }
  STDMETHODIMP GetBossValue24(LONG* pValue) override {
    return ReadLong(&IMountingBossInternal::GetBossValue24, pValue);
  }

  // The two members that only take their argument: the first writes 0.
  STDMETHODIMP BossEntrySixtyOne(LONG* pValue) override {
    if (!pValue) return E_INVALIDARG;
    ComPtr<IMountingBossInternal> boss;
    RETURN_IF_FAILED(OwnInterface(&boss));
    *pValue = 0;
    return S_OK;
  }
  STDMETHODIMP BossEntrySixtyTwo(LONG) override {
    ComPtr<IMountingBossInternal> boss;
    return OwnInterface(&boss);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMountingBoss)
