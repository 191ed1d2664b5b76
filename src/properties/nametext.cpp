#include "properties/nametext.h"

#include "framework/convert.h"
#include "host/partmodelling.h"
#include "internal/documents.h"

namespace {
// The object whose name texts stand for this one, held while the caller uses it.
ComPtr<IUnknown> FindNamedOwner(IUnknown* object) {
  if (!object) return nullptr;
  ComPtr<IModelInternal> model;
  if (FAILED(QueryNonNull(object, &model))) return object;
  ComPtr<IUnknown> owner;
  model->GetNamedOwner(owner.put());
  return owner ? owner : ComPtr<IUnknown>(object);
}
}  // namespace

HRESULT ReadNameText(IUnknown* object, bool first, BSTR* pText) {
  const ComPtr<IUnknown> owner = FindNamedOwner(object);
  GUserText text;
  const HRESULT hr = first ? host::GetObjectNameText(owner.Get(), &text, 1)
                           : host::GetObjectLabelText(owner.Get(), &text);
  RETURN_IF_FAILED(hr);
  BSTR result = SysAllocStringLen(text.GetText(), text.GetNumChars());
  if (!result) return E_OUTOFMEMORY;
  *pText = result;
  return S_OK;
}
