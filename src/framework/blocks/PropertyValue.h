// Property values: the host's value records, the value kinds with their
// automation type codes, and the members that an attached property and a
// property definition share over the host's IPropertyInternal.
//
// | host kind | type code | VARIANT | host getter, setter |
// |-----------|-----------|---------|---------------------|
// | 2 double  | 1         | VT_R8   | slots 6, 9          |
// | 4 text    | 2         | VT_BSTR | slots 5, 8 (ANSI)   |
// | 1 long    | 3         | VT_I4   | slots 7, 10         |
// Any other host kind: E_INVALIDARG for the type, the value and its setter.
#pragma once

#include <string>

#include "framework/Aggregate.h"
#include "base/text.h"
#include "framework/NonCopyable.h"
#include "internal/properties.h"

// ---- Value records -------------------------------------------------------------
// A record's text is allocated and freed only by the two-dimensional
// geometry module (ordinals 204, 205).

// Frees a text the record holds, then kind 0, an empty name, a zero value.
void ClearAttributeValueRecord(AttributeValueRecord* record) noexcept;
// A copy of the ANSI text as the record's text value (kind 4): E_OUTOFMEMORY
// when the host gives no buffer. A text the record held is freed first.
HRESULT SetRecordText(AttributeValueRecord* record, const std::string& ansi);
// The name in the ANSI code page: E_INVALIDARG when it takes more than
// maxBytes bytes (the terminator not counted); nothing is cut.
HRESULT SetRecordName(AttributeValueRecord* record, const OLECHAR* name, std::size_t maxBytes);
// A record of a record list (new, cleared) and its destruction (text freed).
AttributeValueRecord* NewAttributeValueRecord() noexcept;
void DeleteAttributeValueRecord(AttributeValueRecord* record) noexcept;

// A record on the stack that is cleared when it goes.
class ScopedValueRecord : NonCopyable {
 public:
  ~ScopedValueRecord() { ClearAttributeValueRecord(&record_); }
  AttributeValueRecord* get() { return &record_; }
  void Clear() { ClearAttributeValueRecord(&record_); }

 private:
  AttributeValueRecord record_;
};

// ---- Values ----------------------------------------------------------------------

// The automation type code of a host kind, and the host kind of a type code;
// 0 for one outside the table.
LONG TypeCodeOfKind(LONG kind);
LONG KindOfTypeCode(LONG type);

// The ANSI text of a VARIANT for a text value: a VT_BSTR, or the BSTR a
// VT_BSTR | VT_BYREF refers to (a null BSTR is the empty text); any other type
// converted to text (DISP_E_TYPEMISMATCH when it cannot be).
HRESULT AnsiTextOfVariant(const VARIANT& value, std::string* ansi);

// The name a host text gives a table or a table definition: as many
// characters as its ANSI form measures in wide characters, terminator
// excluded (E_FAIL when it cannot be measured).
HRESULT BstrOfHostName(const GUserText& name, BSTR* pName);

// ---- Members over IPropertyInternal ------------------------------------------------

namespace propvalue_detail {
HRESULT GetApplication(IDispatch** ppApplication, const ReportSite& site);
HRESULT GetName(IPropertyInternal* property, BSTR* pName);
HRESULT GetType(IPropertyInternal* property, LONG* pType);
HRESULT GetValue(IPropertyInternal* property, VARIANT* pValue);
HRESULT PutValue(IPropertyInternal* property, const VARIANT& value);
}  // namespace propvalue_detail

// The members of a property (attached property or property definition):
// the application, the parent (slot 12), the name, the type code, slot 11,
// and the value. The class names its report line of a failed IDispatch query
// of the application (kApplicationLine); nothing else reports.
template <class Class, class Base>
class PropertyMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return propvalue_detail::GetApplication(ppApplication, this->Site("get_Application", Class::kApplicationLine));
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return this->GetDispatch(&IPropertyInternal::GetParent, ppParent,
                             ObjectConversion{true, this->Site("get_Parent", 0)});
  }
  STDMETHODIMP get_Name(BSTR* pName) {
    return WithProperty([&](IPropertyInternal* p) { return propvalue_detail::GetName(p, pName); }, pName);
  }
  STDMETHODIMP get_Type(LONG* pType) {
    return WithProperty([&](IPropertyInternal* p) { return propvalue_detail::GetType(p, pType); }, pType);
  }
  STDMETHODIMP Delete() { return this->Forward(&IPropertyInternal::Delete); }
  STDMETHODIMP get_Value(VARIANT* pValue) {
    return WithProperty([&](IPropertyInternal* p) { return propvalue_detail::GetValue(p, pValue); }, pValue);
  }
  STDMETHODIMP put_Value(VARIANT value) {
    return WithProperty([&](IPropertyInternal* p) { return propvalue_detail::PutValue(p, value); }, &value);
  }

 private:
  // The outer object's IPropertyInternal for one call; a null output is
  // refused first.
  template <class Work>
  HRESULT WithProperty(Work&& work, const void* output) const {
    if (!output) return E_INVALIDARG;
    ComPtr<IPropertyInternal> property;
    RETURN_IF_FAILED(this->QueryInternal(&property));
    return work(property.Get());
  }
};
