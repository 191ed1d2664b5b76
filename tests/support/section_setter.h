// The object that replaces a section list: the part-modelling services hand
// it out with the list it replaces (it has no identifier of its own, and
// answers only IUnknown). The library calls only its SetSections, which is
// handed to `take`; with no `take`, or any reserved slot, the call is a
// finding. A test that records more overrides SetSections.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "internal/sketches.h"
#include "rig.h"

namespace rig {

class SectionListSetter : public FakeObject, public ISectionListSetter {
 public:
  explicit SectionListSetter(const char* name = "section-list setter") : FakeObject(name) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }
  STDMETHODIMP Reserved3() override { return Unexpected("slot 3"); }
  STDMETHODIMP Reserved4() override { return Unexpected("slot 4"); }
  STDMETHODIMP Reserved5() override { return Unexpected("slot 5"); }
  STDMETHODIMP Reserved6() override { return Unexpected("slot 6"); }
  STDMETHODIMP SetSections(LONG_PTR context, const SectionListDescriptor* descriptor) override {
    return take ? take(context, descriptor) : Unexpected("SetSections");
  }

  std::function<HRESULT(LONG_PTR, const SectionListDescriptor*)> take;

 protected:
  static HRESULT Unexpected(const char* slot) {
    ADD_FAILURE() << "the section-list setter's " << slot << " was called";
    return E_NOTIMPL;
  }
};

}  // namespace rig
