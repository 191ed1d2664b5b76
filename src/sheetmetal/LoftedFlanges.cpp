// A model's lofted flanges (CDLoftedFlanges): the common collection members
// and Add, every member without the method frame (their IDL says so) and
// none reporting. Add lofts a flange through its sections: an array of
// objects (its count checked) as a new zero-based array of their IUnknown,
// one object as its IUnknown, anything else copied; an object in the fifth
// value goes as its IUnknown; everything else as the client gave it.
#include "framework/CollectionMembers.h"
#include "framework/blocks/LoftedObjects.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDLoftedFlanges : public AutomationObject<CDLoftedFlanges, ILoftedFlangesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{};

  // A host success without a flange is E_FAIL. A null output, a null section
  // object or a count its array does not hold is E_INVALIDARG before any host
  // call.
  STDMETHODIMP Add(LONG count, VARIANT sections, VARIANT value3, VARIANT value4, VARIANT value5, LONG_PTR value6,
                   VARIANT value7, VARIANT value8, VARIANT value9, VARIANT value10, VARIANT value11, VARIANT value12,
                   VARIANT value13, IDispatch** ppFlange) override {
    if (!ppFlange) return E_INVALIDARG;
    RETURN_IF_FAILED(CheckLoftedObjects(count, sections));
    ComPtr<ILoftedFlangesInternal> flanges;
    RETURN_IF_FAILED(QueryInternal(&flanges));
    Variant hostSections, hostValue5;
    RETURN_IF_FAILED(ConvertLoftedObjects(count, sections, &hostSections));
    RETURN_IF_FAILED(ConvertLoftedObject(value5, &hostValue5));
    ComPtr<IUnknown> created;
    RETURN_IF_FAILED(DropIfFailed(flanges->Add(count, hostSections, value3, value4, hostValue5, value6, value7, value8,
                                               value9, value10, value11, value12, value13, created.put()),
                                  created));
    return ReturnNewObject(created.Get(), ppFlange, ZQ_SITE(0), NewObjectFailure::MissingIsFail);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedFlanges)
