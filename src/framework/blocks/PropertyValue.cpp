/*
 * Carries property and attribute values between the host's typed, ANSI form and the VARIANTs and
 * BSTRs of automation clients. A record's kind says which member of its value is in use; text is a
 * host-allocated buffer that the record owns until it is cleared or given new text. The property
 * functions read the property's kind first and pick the matching typed call, so the property's
 * type, not the client's VARIANT type, decides how a value is written.
 */
#include "framework/blocks/PropertyValue.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/ObjectConversion.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/geometry2d.h"
#include "framework/blocks/AnsiText.h"

void ClearAttributeValueRecord(AttributeValueRecord* record) noexcept {
  if (!record) return;
  // The kind is tested before the pointer because a number stored in the value must not be freed
  // as text. The resets below make a second clearing harmless.
  if ((record->kind & AttributeValueRecord::kText) && record->value.text)
    host::FreeRecordText(record->value.text);
  record->kind = 0;
  record->name[0] = '\0';
  record->value.raw = 0;
}

HRESULT SetRecordText(AttributeValueRecord* record, const std::string& ansi) {
  if ((record->kind & AttributeValueRecord::kText) && record->value.text)
    host::FreeRecordText(record->value.text);
  // Zeroed before the allocation: if that fails, a record still marked as text holds a null
  // pointer, and a later clearing does not free the old buffer again.
  record->value.raw = 0;
  // The extra byte holds the terminator, so "abc" takes 4 bytes.
  char* buffer = host::AllocateRecordText(static_cast<SIZE_T>(ansi.size() + 1));
  if (!buffer) return E_OUTOFMEMORY;
  std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
  record->kind = AttributeValueRecord::kText;
  record->value.text = buffer;
  return S_OK;
}

HRESULT SetRecordName(AttributeValueRecord* record, const OLECHAR* name, std::size_t maxBytes) {
  std::string ansi;
  RETURN_IF_FAILED(AnsiFromWide(name, &ansi));
  // The limits count ANSI bytes, not wide characters, and a character may need more than one byte.
  // The second test leaves room for the terminator. A name that is too long is refused rather than
  // cut, and the record keeps its old name.
  if (ansi.size() > maxBytes || ansi.size() >= AttributeValueRecord::kNameSize) return E_INVALIDARG;
  std::memcpy(record->name, ansi.c_str(), ansi.size() + 1);
  return S_OK;
}

AttributeValueRecord* NewAttributeValueRecord() noexcept { return new (std::nothrow) AttributeValueRecord(); }

void DeleteAttributeValueRecord(AttributeValueRecord* record) noexcept {
  ClearAttributeValueRecord(record);
  delete record;
}

// 0 means that the kind has no type code; GetType turns it into E_INVALIDARG.
LONG TypeCodeOfKind(LONG kind) {
  switch (kind) {
    case AttributeValueRecord::kDouble: return 1;
    case AttributeValueRecord::kText: return 2;
    case AttributeValueRecord::kLong: return 3;
    default: return 0;
  }
}

LONG KindOfTypeCode(LONG type) {
  switch (type) {
    case 1: return AttributeValueRecord::kDouble;
    case 2: return AttributeValueRecord::kText;
    case 3: return AttributeValueRecord::kLong;
    default: return 0;
  }
}

// The text is only borrowed, either from the client's VARIANT or from the converted copy, which is
// declared at function level so that it outlives the call that reads it. A VT_I4 of 7 becomes "7";
// every failed conversion is returned as DISP_E_TYPEMISMATCH, whatever its cause.
HRESULT AnsiTextOfVariant(const VARIANT& value, std::string* ansi) {
  BSTR text = nullptr;
  Variant converted;
  if (value.vt == VT_BSTR) {
    text = value.bstrVal;
  } else if (value.vt == (VT_BSTR | VT_BYREF)) {
    if (!value.pbstrVal) return E_INVALIDARG;
    text = *value.pbstrVal;
  } else {
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
    text = converted.bstrVal;
  }
  return AnsiFromWide(text, ansi);
}

HRESULT BstrOfHostName(const GUserText& name, BSTR* pName) {
  const std::string ansi = name.GetAnsi();
  const int measured = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  if (measured <= 0) return E_FAIL;
  // The ANSI form supplies only a length; the characters copied are the wide ones. The measure
  // includes the terminator, so "Part" gives 5 - 1 = 4. With 6 characters stated by the host 4 are
  // copied, with 3 only 3.
  const UINT length = std::min(static_cast<UINT>(measured - 1), name.GetNumChars());
  BSTR result = SysAllocStringLen(name.GetText(), length);
  if (!result) return E_OUTOFMEMORY;
  *pName = result;
  return S_OK;
}

namespace propvalue_detail {

HRESULT GetApplication(IDispatch** ppApplication, const ReportSite& site) {
  if (!ppApplication) return E_INVALIDARG;
  ComPtr<IUnknown> application;
  RETURN_IF_FAILED(DropIfFailed(host::GetApplicationObject(IID_IUnknown, application.put()), application));
  return ReturnNewObject(application.Get(), ppApplication, site);
}

HRESULT GetName(IPropertyInternal* property, BSTR* pName) {
  char buffer[136] = {};
  RETURN_IF_FAILED(property->GetName(buffer));
  // Forces a terminator at index 135, so the conversion reads at most 135 characters.
  buffer[sizeof buffer - 1] = '\0';
  return BstrFromAnsi(buffer, pName);
}

HRESULT GetType(IPropertyInternal* property, LONG* pType) {
  LONG kind = 0;
  RETURN_IF_FAILED(property->GetKind(&kind));
  const LONG code = TypeCodeOfKind(kind);
  if (code == 0) return E_INVALIDARG;
  *pType = code;
  return S_OK;
}

// The VARIANT is written only after the host call and any conversion succeeded, so a failure
// leaves it as it was. Its former contents are overwritten without being cleared; the caller must
// not pass one that still owns something.
HRESULT GetValue(IPropertyInternal* property, VARIANT* pValue) {
  LONG kind = 0;
  RETURN_IF_FAILED(property->GetKind(&kind));
  switch (kind) {
    case AttributeValueRecord::kDouble: {
      DOUBLE value = 0.0;
      RETURN_IF_FAILED(property->GetDouble(&value));
      pValue->vt = VT_R8;
      pValue->dblVal = value;
      return S_OK;
    }
    case AttributeValueRecord::kText: {
      char* text = nullptr;  // stays the host's
      RETURN_IF_FAILED(property->GetText(&text));
      BSTR bstr = nullptr;
      RETURN_IF_FAILED(BstrFromAnsi(text, &bstr));
      pValue->vt = VT_BSTR;
      pValue->bstrVal = bstr;  // null for a null text
      return S_OK;
    }
    case AttributeValueRecord::kLong: {
      LONG value = 0;
      RETURN_IF_FAILED(property->GetLong(&value));
      pValue->vt = VT_I4;
      pValue->lVal = value;
      return S_OK;
    }
    default: return E_INVALIDARG;
  }
}

// Conversion comes before the setter in each case, so a value that cannot be converted leaves the
// property unchanged.
HRESULT PutValue(IPropertyInternal* property, const VARIANT& value) {
  LONG kind = 0;
  RETURN_IF_FAILED(property->GetKind(&kind));
  switch (kind) {
    case AttributeValueRecord::kDouble: {
      DOUBLE number = 0.0;
      RETURN_IF_FAILED(host::GetDoubleFromVariant(value, &number));
      return property->SetDouble(number);
    }
    case AttributeValueRecord::kText: {
      std::string ansi;
      RETURN_IF_FAILED(AnsiTextOfVariant(value, &ansi));
      // The pointer is valid only while the local string lives, that is, for the duration of this
      // call.
      return property->SetText(ansi.c_str());
    }
    case AttributeValueRecord::kLong: {
      LONG number = 0;
      RETURN_IF_FAILED(host::GetLongFromVariant(value, &number));
      return property->SetLong(number);
    }
    default: return E_INVALIDARG;
  }
}

}  // namespace propvalue_detail
