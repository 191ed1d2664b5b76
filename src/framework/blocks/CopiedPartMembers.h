// The members a copied part shares with the copied construction, on the
// host's copied-part interface (ICopiedPartInternal, which the host object of
// a copied construction answers too): two commands (slots 18 and 19, nothing
// reported) and a test (slot 20), whose result is the answer: S_OK is true,
// any other success false; a failure is returned (the output false).
//
//   CopiedPartEntryEighteen()                 slot 18
//   CopiedPartEntryNineteen()                 slot 19
//   get_CopiedPartEntryTwenty(VARIANT_BOOL*)  slot 20 (a null output: E_INVALIDARG first)
//
// A class stacks it and its IDL places the group CopiedPartMembers
// (idl/members.idl) at its slots.
#pragma once

#include "framework/Aggregate.h"
#include "internal/patterns.h"

template <class Class, class Base>
class CopiedPartMembers : public Base {
  using C = ICopiedPartInternal;

 public:
  STDMETHODIMP CopiedPartEntryEighteen() { return this->Forward(&C::CopiedPartEntryEighteen); }
  STDMETHODIMP CopiedPartEntryNineteen() { return this->Forward(&C::CopiedPartEntryNineteen); }
  STDMETHODIMP get_CopiedPartEntryTwenty(VARIANT_BOOL* pValue) {
    if (!pValue) return E_INVALIDARG;
    ComPtr<C> part;
    RETURN_IF_FAILED(this->QueryInternal(&part));
    const HRESULT answer = part->TestCopiedPartEntryTwenty();
    *pValue = answer == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
    return FAILED(answer) ? answer : S_OK;
  }
};
