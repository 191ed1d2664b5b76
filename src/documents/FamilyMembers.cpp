// The members of a family of parts (CDFamilyMembers): forwards to the host
// collection's own interface, and a new member for a new file, whose name the
// file-management services prepare first.
#include "framework/CollectionMembers.h"
#include "host/filemanagement.h"
#include "base/text.h"
#include "idl/documents.h"
#include "idl/documents_face.h"
#include "internal/documents.h"

class CDFamilyMembers : public AutomationObject<CDFamilyMembers, IFamilyMembersAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = 88, .parentLine = 123, .itemLine = 214};

  STDMETHODIMP PassValue5(LONG_PTR value) override { return Forward(&Internal::PassValue5, value); }
  STDMETHODIMP PassValue6(LONG_PTR value) override { return Forward(&Internal::PassValue6, value); }
  // The file-management services turn the name into the name of the file to
  // create; a name they refuse never reaches the family.
  STDMETHODIMP AddFromFile(BSTR fileName, IDispatch** ppMember) override {
    if (!ppMember) return E_INVALIDARG;
    GUserText name;
    name.AssignBSTR(fileName);
    GUserText processed;
    RETURN_IF_FAILED(JFile_ProcessFileForCreate(name, &processed));
    ComPtr<IFamilyMembersInternal> members;
    RETURN_IF_FAILED(QueryInternal(&members));
    ComPtr<IUnknown> member;
    BStr processedName;
    processedName.Attach(processed.get_BSTR());
    RETURN_IF_FAILED(DropIfFailed(members->AddMember(processedName.Get(), member.put()), member));
    return ReturnNewObject(member.Get(), ppMember, ZQ_SITE(0));
  }
  STDMETHODIMP GetObject9(LONG_PTR value1, LONG_PTR value2, IDispatch** ppObject) override {
    return GetDispatch(&Internal::GetObject9, ppObject, ZQ_ON_SUCCESS(0), value1, value2);
  }
  STDMETHODIMP PassVariant10(VARIANT value) override { return Forward(&Internal::PassVariant10, value); }
  STDMETHODIMP PassValue11(LONG_PTR value) override { return Forward(&Internal::PassValue11, value); }
  STDMETHODIMP GetObject12(VARIANT value, IDispatch** ppObject) override {
    return GetDispatch(&Internal::GetObject12, ppObject, ZQ_DIRECT(0), value);
  }
  STDMETHODIMP PassVariant13(VARIANT value) override { return Forward(&Internal::PassVariant13, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDFamilyMembers)
