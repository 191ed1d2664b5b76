// The pair of name-text getters of a host object (the first and second name
// texts of its named owner), as a member block.
#pragma once

#include "properties/pending_shared.h"

template <class Class, class Base>
class NameTextMembers : public Base {
 public:
  STDMETHODIMP get_FirstNameText(BSTR* pText) { return Read(pText, true); }
  STDMETHODIMP get_SecondNameText(BSTR* pText) { return Read(pText, false); }

 private:
  HRESULT Read(BSTR* pText, bool first) const {
    return RunInFrame([&]() -> HRESULT {
      if (!pText) return E_INVALIDARG;
      IUnknown* outer = nullptr;
      RETURN_IF_FAILED(this->Self().GetControllingUnknown(&outer));
      return pending_shared::ReadNameText(outer, first, pText);
    });
  }
};
