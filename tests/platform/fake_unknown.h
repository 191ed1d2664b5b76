// A COM object for tests that lives on the stack and shows its reference
// count. It answers for IUnknown and IDispatch (the IDispatch methods return
// E_NOTIMPL), so one object can sit in VT_UNKNOWN and VT_DISPATCH slots alike.
//
// It starts with one reference (the test's own) and never deletes itself:
// a test checks Refs() against the value it started from.
#pragma once

#include "ole/unknwn.h"

class FakeUnknown : public IDispatch {
 public:
  FakeUnknown() = default;
  FakeUnknown(const FakeUnknown&) = delete;
  FakeUnknown& operator=(const FakeUnknown&) = delete;

  ULONG Refs() const { return refs_; }
  IUnknown* Unknown() { return static_cast<IUnknown*>(this); }
  IDispatch* Dispatch() { return static_cast<IDispatch*>(this); }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *ppvObject = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }

  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo) *pctinfo = 0;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  ULONG refs_ = 1;
};
