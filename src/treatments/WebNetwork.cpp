// A web network: the common feature members and the profile members with its
// own values between them. The second and third kinds and the extent type
// are translated both ways (the readers: any host value but the first is
// the client's second; the writers: any number but the first is the host's
// second). Its own members report nothing.
#include "framework/blocks/ProfileMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "treatments/WebNetworkChoices.h"

class CDWebNetwork : public AutomationObject<CDWebNetwork, IWebNetworkAuto, FeatureMembers, ProfileMembers> {
  using W = IWebNetworkInternal;
  using E = IExtentFeatureInternal;

 public:

  STDMETHODIMP get_FirstValue(DOUBLE* pValue) override { return Forward(&W::GetFirstValue, Output(pValue)); }
  STDMETHODIMP put_FirstValue(DOUBLE value) override { return Forward(&W::SetFirstValue, value); }
  STDMETHODIMP get_SecondKind(LONG* pKind) override { return Read(&W::GetSecondKind, kWebSecondKind, pKind); }
  STDMETHODIMP put_SecondKind(LONG kind) override { return Forward(&W::SetSecondKind, kWebSecondKind.ToHost(kind)); }
  STDMETHODIMP get_SecondValue(DOUBLE* pValue) override { return Forward(&W::GetSecondValue, Output(pValue)); }
  STDMETHODIMP put_SecondValue(DOUBLE value) override { return Forward(&W::SetSecondValue, value); }
  STDMETHODIMP get_ThirdKind(LONG* pKind) override { return Read(&W::GetThirdKind, kWebThirdKind, pKind); }
  STDMETHODIMP put_ThirdKind(LONG kind) override { return Forward(&W::SetThirdKind, kWebThirdKind.ToHost(kind)); }

  // The extent feature's slot 8 reads the host's extent type into the
  // address it is given; slot 9 writes it.
  STDMETHODIMP get_ExtentType(LONG* pType) override {
    if (!pType) return E_INVALIDARG;
    LONG type = 0;
    RETURN_IF_FAILED(Forward(&E::ApplyExtentValueEight, reinterpret_cast<LONG_PTR>(&type)));
    *pType = kWebExtentType.FromHost(type);
    return S_OK;
  }
  STDMETHODIMP put_ExtentType(LONG type) override {
    return Forward(&E::ApplyExtentValueNine, kWebExtentType.ToHost(type));
  }

  STDMETHODIMP get_SelectedValue(LONG selector, DOUBLE* pValue) override {
    return Forward(&W::GetSelectedValue, selector, Output(pValue));
  }
  STDMETHODIMP put_SelectedValue(LONG selector, DOUBLE value) override {
    return Forward(&W::SetSelectedValue, selector, value);
  }

 private:
  // A translating reader: the host's value into a local, the client's value
  // into the output on success only.
  HRESULT Read(HRESULT (STDMETHODCALLTYPE W::*reader)(LONG*), const TwoWayChoice& choice, LONG* pClient) const {
    if (!pClient) return E_INVALIDARG;
    LONG host = 0;
    RETURN_IF_FAILED(Forward(reader, &host));
    *pClient = choice.FromHost(host);
    return S_OK;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWebNetwork)
