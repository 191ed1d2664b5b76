// The members of the revolved items beyond the common, profile and extent
// members (the protrusion's and the cutout's are the same member for member):
// the axis of revolution and the revolution's double value, over the host's
// IRevolvedFeatureInternal. The axis getter hands the axis out straight into
// the output and its setter takes the new axis's IUnknown, each reporting its
// failed query; a null axis is refused before the host is asked.
#pragma once

#include "framework/blocks/FeatureMembers.h"
#include "internal/protrusions.h"

template <class Class, class Base>
class RevolvedMembers : public Base {
  using R = IRevolvedFeatureInternal;

 public:
  STDMETHODIMP get_Axis(IDispatch** ppAxis) { return this->GetDispatch(&R::GetAxis, ppAxis, ZQ_DIRECT(kUnstatedLine)); }
  STDMETHODIMP put_Axis(IDispatch* axis) { return this->Forward(&R::SetAxis, Identity(axis, ZQ_SITE(kUnstatedLine))); }
  STDMETHODIMP get_RevolutionValue(double* pValue) { return this->Forward(&R::GetRevolutionValue, Output(pValue)); }
  STDMETHODIMP put_RevolutionValue(double value) { return this->Forward(&R::SetRevolutionValue, value); }
};
