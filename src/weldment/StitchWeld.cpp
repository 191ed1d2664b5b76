// A stitch weld: the weldment feature run and six properties, each read at one
// slot of the host's stitch weld and written at the next. Every failure of a
// property is reported under its name; a getter's null output is E_POINTER.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDStitchWeld : public AutomationObject<CDStitchWeld, IStitchWeldAuto, WeldmentFeatureMembers> {
  using S = IStitchWeldInternal;

 public:
  STDMETHODIMP get_StitchWeldAnnotationFormat(LONG* pFormat) override {
    return Read(&S::GetAnnotationFormat, pFormat, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_StitchWeldAnnotationFormat(LONG format) override {
    return Write(&S::SetAnnotationFormat, format, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_StitchWeldType(LONG* pType) override { return Read(&S::GetStitchWeldType, pType, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP put_StitchWeldType(LONG type) override { return Write(&S::SetStitchWeldType, type, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP get_StartOffset(DOUBLE* pOffset) override { return Read(&S::GetStartOffset, pOffset, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP put_StartOffset(DOUBLE offset) override { return Write(&S::SetStartOffset, offset, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP get_EndOffset(DOUBLE* pOffset) override { return Read(&S::GetEndOffset, pOffset, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP put_EndOffset(DOUBLE offset) override { return Write(&S::SetEndOffset, offset, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP get_BeadMaterialLength(DOUBLE* pLength) override {
    return Read(&S::GetBeadMaterialLength, pLength, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP put_BeadMaterialLength(DOUBLE length) override {
    return Write(&S::SetBeadMaterialLength, length, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_GapLength(DOUBLE* pLength) override { return Read(&S::GetGapLength, pLength, ZQ_SITE(kUnstatedLine)); }
  STDMETHODIMP put_GapLength(DOUBLE length) override { return Write(&S::SetGapLength, length, ZQ_SITE(kUnstatedLine)); }

 private:
  // A getter: a null output is E_POINTER; every failure reported at the site.
  template <class T>
  HRESULT Read(HRESULT (STDMETHODCALLTYPE S::*get)(T*), T* pValue, const ReportSite& site) const {
    if (!pValue) return ReportFailure(E_POINTER, site);
    return ReportIfFailed(Forward(get, pValue), site);
  }
  template <class T>
  HRESULT Write(HRESULT (STDMETHODCALLTYPE S::*put)(T), T value, const ReportSite& site) const {
    return ReportIfFailed(Forward(put, value), site);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDStitchWeld)
