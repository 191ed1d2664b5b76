// A weldment model: the weldment feature run's opening and attribute sets,
// eighteen objects of the weldment (one settings table), a code, two values
// handed through, the physical properties (computed or read, relative to a
// coordinate system or not) and the weldment's stitch welds.
#include "framework/blocks/DocumentProperties.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

constexpr LONG kHighestModelCode = 3;

// The physical properties of a model into the outputs (all needed): the
// record prepared, the host's slot 24 (computed, with the three values) or 25
// (read), then the record's values (PutPhysicalProperties).
HRESULT ModelPhysicalProperties(IWeldmentModelInternal* model, IUnknown* system, const DOUBLE* values,
                                const PhysicalPropertiesOutputs& out) {
  PhysicalPropertiesRecord record;
  record.Prepare();
  if (values) {
    DOUBLE v1 = values[0], v2 = values[1], v3 = values[2];
    ComPtr<IUnknown> unused;
    RETURN_IF_FAILED(
        DropIfFailed(model->ComputePhysicalProperties(system, &v1, &v2, &v3, &record, 0, unused.put()), unused));
  } else {
    BYTE flag = 0;
    RETURN_IF_FAILED(model->GetPhysicalProperties(system, &flag, &record, 0));
  }
  return PutPhysicalProperties(record, out);
}

}  // namespace

class CDWeldmentModel
    : public AutomationObject<CDWeldmentModel, IWeldmentModelAuto, WeldmentFeatureMembers, SettingsMembers> {
  using M = IWeldmentModelInternal;

 public:
  // The objects of the weldment, each straight into the output.
  static constexpr auto kSettings = SettingsTable(
      setting::Object(9, &M::GetObject7, nullptr),
      setting::Object(10, &M::GetObject8, nullptr),
      setting::Object(11, &M::GetObject10, nullptr),
      setting::Object(12, &M::GetObject14, nullptr),
      setting::Object(13, &M::GetObject15, nullptr),
      setting::Object(14, &M::GetObject16, nullptr),
      setting::Object(15, &M::GetObject18, nullptr),
      setting::Object(16, &M::GetObject19, nullptr),
      setting::Object(17, &M::GetObject11, nullptr),
      setting::Object(18, &M::GetObject20, nullptr),
      setting::Object(19, &M::GetObject17, nullptr),
      setting::Object(22, &M::GetObject12, nullptr),
      setting::Object(23, &M::GetObject13, nullptr),
      setting::Object(24, &M::GetObject21, nullptr),
      setting::Object(25, &M::GetObject22, nullptr),
      setting::Object(30, &M::GetObject26, nullptr),
      setting::Object(31, &M::GetObject27, nullptr),
      setting::Object(33, &M::GetObject30, nullptr));

  // The object as its IUnknown with the value to slot 31.
  STDMETHODIMP ModelEntryThirtyOne(IUnknown* object, LONG_PTR value) override {
    return Forward(&M::PassObjectAndValue31, Identity(object), value);
  }
  // A code from 0 to 3; any other is refused before the host is asked.
  STDMETHODIMP SetModelCode(LONG code) override {
    if (code < 0 || code > kHighestModelCode) return E_INVALIDARG;
    return Forward(&M::SetCode, code);
  }
  STDMETHODIMP ModelEntryTwentyNine(LONG_PTR value) override { return Forward(&M::PassValue29, value); }

  STDMETHODIMP ComputePhysicalProperties(DOUBLE value1, DOUBLE value2, DOUBLE value3, DOUBLE* s1, DOUBLE* s2, DOUBLE* s3, SAFEARRAY** v1, SAFEARRAY** v2, SAFEARRAY** t,
                                         SAFEARRAY** v3, SAFEARRAY** m, SAFEARRAY** v4, DOUBLE* s4, LONG* n) override {
    const DOUBLE values[3] = {value1, value2, value3};
    return Properties(nullptr, values, {s1, s2, s3, v1, v2, t, v3, m, v4, s4, n}, nullptr);
  }
  STDMETHODIMP GetPhysicalProperties(LONG* n, DOUBLE* s1, DOUBLE* s2, DOUBLE* s3, SAFEARRAY** v1, SAFEARRAY** v2, SAFEARRAY** t,
                                         SAFEARRAY** v3, SAFEARRAY** m, SAFEARRAY** v4, DOUBLE* s4) override {
    return Properties(nullptr, nullptr, {s1, s2, s3, v1, v2, t, v3, m, v4, s4, n}, nullptr);
  }
  // The coordinate system's failures are reported.
  STDMETHODIMP ComputePhysicalPropertiesRelativeToCoordinateSystem(DOUBLE value1, DOUBLE value2, DOUBLE value3,
                                                                   IDispatch* system, DOUBLE* s1, DOUBLE* s2, DOUBLE* s3, SAFEARRAY** v1, SAFEARRAY** v2, SAFEARRAY** t,
                                         SAFEARRAY** v3, SAFEARRAY** m, SAFEARRAY** v4, DOUBLE* s4, LONG* n) override {
    const DOUBLE values[3] = {value1, value2, value3};
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return Properties(system, values, {s1, s2, s3, v1, v2, t, v3, m, v4, s4, n}, &site);
  }
  STDMETHODIMP GetPhysicalPropertiesRelativeToCoordinateSystem(IDispatch* system, LONG* n, DOUBLE* s1, DOUBLE* s2, DOUBLE* s3, SAFEARRAY** v1, SAFEARRAY** v2, SAFEARRAY** t,
                                         SAFEARRAY** v3, SAFEARRAY** m, SAFEARRAY** v4, DOUBLE* s4) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return Properties(system, nullptr, {s1, s2, s3, v1, v2, t, v3, m, v4, s4, n}, &site);
  }

  // Every failure is reported; a step that succeeds without its object is
  // E_POINTER.
  STDMETHODIMP get_StitchWelds(IDispatch** ppStitchWelds) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppStitchWelds) return ReportFailure(E_INVALIDARG, site);
    ComPtr<M> model;
    RETURN_IF_FAILED_AT(site, QueryInternal(&model));
    ComPtr<IUnknown> welds;
    const HRESULT hr = DropIfFailed(model->GetStitchWelds(welds.put()), welds);
    RETURN_IF_FAILED_AT(site, Delivered(hr, welds.Get()));
    return ReturnNewObject(welds.Get(), ppStitchWelds, site);
  }

 private:
  // The outputs are all needed; with a coordinate system (systemSite given)
  // a null one is refused and its failed identity reported.
  HRESULT Properties(IDispatch* system, const DOUBLE* values, const PhysicalPropertiesOutputs& out,
                     const ReportSite* systemSite) const {
    ComPtr<IUnknown> identity;
    if (systemSite) {
      if (!system) return ReportFailure(E_INVALIDARG, *systemSite);
      RETURN_IF_FAILED_AT(*systemSite, IdentityOf(system, &identity, ReportSite{nullptr, nullptr, 0}));
    }
    if (!out.AllGiven()) return E_INVALIDARG;
    ComPtr<M> model;
    RETURN_IF_FAILED(QueryInternal(&model));
    return ModelPhysicalProperties(model.Get(), identity.Get(), values, out);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldmentModel)
