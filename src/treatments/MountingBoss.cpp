// A mounting boss: most of the common feature members in the newer order,
// its pattern placement through the host's pattern block, fifteen single
// values and two members that only take their argument. Only the
// application, GetStyle, the pattern plane and the occurrence index report.
#include "framework/AutomationUtilities.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "host/aututil.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/patterns.h"
#include "internal/treatments.h"

namespace {

// The boss's truth values: 1 / 0 (anything but 0 reads as true).
constexpr setting::HostTruth kBossTruth{1, 0, true};

}  // namespace

class CDMountingBoss : public AutomationObject<CDMountingBoss, IMountingBossAuto, FeatureMembers, SettingsMembers> {
  using B = IMountingBossInternal;

 public:
  static constexpr FeatureOptions kFeature{
      .name = NameSource::PartServices, .rename = Renaming::PartServices, .reports = kQuietLookups};
  // The boss's own interface refused is E_FAIL; a long or truth value reads
  // as 0 before the host writes it, and reaches the caller on success only.
  static constexpr SettingOptions kSettingOptions{.interfaceRefused = E_FAIL, .longsInLocal = true};

  // ---------------------------------------------------------------- the pattern placement

  // The plane straight into the output, nulled first; no plane leaves it null
  // with the host's success.
  STDMETHODIMP get_PatternPlane(IDispatch** ppPlane) override {
    if (!ppPlane) return E_INVALIDARG;
    *ppPlane = nullptr;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    ComPtr<IUnknown> plane;
    const HRESULT hr = DropIfFailed(pattern->GetPatternPlane(plane.put()), plane);
    if (FAILED(hr) || !plane) return hr;
    return ReportIfFailed(plane->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppPlane)), ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_OccurrenceCount(LONG* pCount) override {
    return Forward(&IPatternFeatureInternal::GetInputFeatureCount, Output(pCount));
  }
  // The host's occurrences (a SAFEARRAY it hands over, destroyed here) as a
  // new SAFEARRAY of IDispatch, written on success only (what a failed
  // unpacking or packing left is dropped unreleased).
  STDMETHODIMP GetOccurrences(SAFEARRAY** ppOccurrences) override {
    if (!ppOccurrences) return E_INVALIDARG;
    ComPtr<IPatternFeatureInternal> pattern;
    RETURN_IF_FAILED(QueryInternal(&pattern));
    SafeArrayPtr hostList;
    RETURN_IF_FAILED(DropIfFailed(pattern->GetInputFeatures(hostList.put()), hostList));
    LONG count = 0;
    RETURN_IF_FAILED(ReadHostCount(pattern.Get(), &IPatternFeatureInternal::GetInputFeatureCount, &count));
    const auto n = static_cast<std::size_t>(count);
    OwnedInterfaces<IUnknown> objects(n);
    OwnedInterfaces<IDispatch> dispatches(n);
    if (count > 0)
      RETURN_IF_FAILED(DropIfFailed(GetValuesFromSafeArray(hostList.Get(), count, objects.data()), objects));
    for (std::size_t i = 0; i < n; ++i) {
      if (!objects[i]) return E_POINTER;
      RETURN_IF_FAILED(objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatches[i])));
    }
    SafeArrayPtr made;
    RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(count, dispatches.data(), made.put()), made));
    *ppOccurrences = made.Detach();
    return S_OK;
  }
  STDMETHODIMP GetPatternValues(LONG_PTR* pFirst, LONG_PTR* pSecond) override {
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

  // Fifteen values, each read at the host slot its name gives and written at
  // the next one (the long alone by a writer and a reader of their own), and
  // two members that only take their argument: the first writes 0.
  static constexpr auto kSettings = SettingsTable(
      setting::Double(30, &B::GetBossValue6, &B::SetBossValue6),
      setting::Truth(32, &B::GetBossValue8, &B::SetBossValue8, kBossTruth),
      setting::Double(34, &B::GetBossValue10, &B::SetBossValue10),
      setting::Double(36, &B::GetBossValue12, &B::SetBossValue12),
      setting::Truth(38, &B::GetBossValue22, &B::SetBossValue22, kBossTruth),
      setting::Long(40, nullptr, &B::SetBossValue24),
      setting::Long(41, &B::GetBossValue24, nullptr),
      setting::Double(42, &B::GetBossValue26, &B::SetBossValue26),
      setting::Double(44, &B::GetBossValue28, &B::SetBossValue28),
      setting::Double(46, &B::GetBossValue32, &B::SetBossValue32),
      setting::Double(48, &B::GetBossValue30, &B::SetBossValue30),
      setting::Double(50, &B::GetBossValue34, &B::SetBossValue34),
      setting::Truth(52, &B::GetBossValue14, &B::SetBossValue14, kBossTruth),
      setting::Double(54, &B::GetBossValue16, &B::SetBossValue16),
      setting::Truth(56, &B::GetBossValue18, &B::SetBossValue18, kBossTruth),
      setting::Double(58, &B::GetBossValue20, &B::SetBossValue20),
      setting::Placeholder(61, setting::Fetch::Interface).ZeroingOutput(),
      setting::Placeholder(62, setting::Fetch::Interface));
};
ZQ_OBJECT_MAP_ENTRY(CDMountingBoss)
