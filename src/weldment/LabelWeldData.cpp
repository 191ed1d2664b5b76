// Weld label data and their collection. A data object's 33 properties are
// one settings table (each set at an odd slot and read at the next, in the
// automation interface and the host's alike); its parent is refused while
// the object's own parent test is set. The collection's parent is tested in
// turn, and its Add hands the host the client's 33 VARIANTs as given. The
// application and parent of both report every failure but the last.
#include "framework/CollectionMembers.h"
#include "framework/blocks/CommonMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

// Whether a parent member makes the parent test before it asks its own
// interface (on the outer object) or after (on the parent found).
enum class OwnerTest { None, OwnObjectFirst, FoundObject };

}  // namespace

// The application and parent of weld label data and of their collection: a
// null output (E_INVALIDARG), the outer object, the own interface, its slot
// and the parent test (Class::kParentTest) report every failure at the
// member's site, and every step that gives nothing (E_POINTER); the object
// found goes straight into the output, its IDispatch query returned
// unreported.
template <class Class, class Base>
class LabelDataOwnerMembers : public Base {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return Owner(&Class::Internal::GetApplication, OwnerTest::None, ppApplication, ZQ_SITE(kUnstatedLine));
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    return Owner(&Class::Internal::GetParent, Class::kParentTest, ppParent, ZQ_SITE(kUnstatedLine));
  }

 private:
  template <class C>
  HRESULT Owner(HRESULT (STDMETHODCALLTYPE C::*slot)(IUnknown**), OwnerTest test, IDispatch** ppOut,
                const ReportSite& site) const {
    if (!ppOut) return ReportFailure(E_INVALIDARG, site);
    *ppOut = nullptr;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(site, this->Self().GetControllingUnknown(&outer));
    if (!outer) return ReportFailure(E_POINTER, site);
    if (test == OwnerTest::OwnObjectFirst) RETURN_IF_FAILED_AT(site, TestParentLookup(outer));
    ComPtr<typename Class::Internal> own;
    RETURN_IF_FAILED_AT(site, this->QueryInternal(&own));
    ComPtr<IUnknown> object;
    const HRESULT found = DropIfFailed((own.Get()->*slot)(object.put()), object);
    RETURN_IF_FAILED_AT(site, Delivered(found, object.Get()));
    if (test == OwnerTest::FoundObject) RETURN_IF_FAILED_AT(site, TestParentLookup(object.Get()));
    return DispatchDirect(object.Get(), ppOut, ReportSite{site.file, site.member, 0});
  }
};

class CDLabelWeldData : public AutomationObject<CDLabelWeldData, ILabelWeldDataAuto, LabelDataOwnerMembers,
                                                AttributeSetMembers, SettingsMembers> {
  using D = ILabelWeldDataInternal;

 public:
  // The object's own parent test comes first (a set flag is E_FAIL), then
  // the parent of slot 4.
  static constexpr OwnerTest kParentTest = OwnerTest::OwnObjectFirst;

  // The flags pass as 32-bit numbers (VARIANT_TRUE as -1), the double as it
  // is, the other values pointer-sized; a getter's null output is refused.
  static constexpr auto kSettings = SettingsTable(
      setting::Long(5, &D::GetFlag5, &D::SetFlag5),
      setting::Pointer(7, &D::GetValue7, &D::SetValue7),
      setting::Pointer(9, &D::GetValue9, &D::SetValue9),
      setting::Long(11, &D::GetFlag11, &D::SetFlag11),
      setting::Long(13, &D::GetFlag13, &D::SetFlag13),
      setting::Long(15, &D::GetFlag15, &D::SetFlag15),
      setting::Long(17, &D::GetFlag17, &D::SetFlag17),
      setting::Pointer(19, &D::GetValue19, &D::SetValue19),
      setting::Pointer(21, &D::GetValue21, &D::SetValue21),
      setting::Pointer(23, &D::GetValue23, &D::SetValue23),
      setting::Pointer(25, &D::GetValue25, &D::SetValue25),
      setting::Pointer(27, &D::GetValue27, &D::SetValue27),
      setting::Pointer(29, &D::GetValue29, &D::SetValue29),
      setting::Pointer(31, &D::GetValue31, &D::SetValue31),
      setting::Pointer(33, &D::GetValue33, &D::SetValue33),
      setting::Pointer(35, &D::GetValue35, &D::SetValue35),
      setting::Pointer(37, &D::GetValue37, &D::SetValue37),
      setting::Pointer(39, &D::GetValue39, &D::SetValue39),
      setting::Pointer(41, &D::GetValue41, &D::SetValue41),
      setting::Pointer(43, &D::GetValue43, &D::SetValue43),
      setting::Pointer(45, &D::GetValue45, &D::SetValue45),
      setting::Pointer(47, &D::GetValue47, &D::SetValue47),
      setting::Pointer(49, &D::GetValue49, &D::SetValue49),
      setting::Double(51, &D::GetValue51, &D::SetValue51),
      setting::Pointer(53, &D::GetValue53, &D::SetValue53),
      setting::Pointer(55, &D::GetValue55, &D::SetValue55),
      setting::Pointer(57, &D::GetValue57, &D::SetValue57),
      setting::Pointer(59, &D::GetValue59, &D::SetValue59),
      setting::Pointer(61, &D::GetValue61, &D::SetValue61),
      setting::Pointer(63, &D::GetValue63, &D::SetValue63),
      setting::Pointer(65, &D::GetValue65, &D::SetValue65),
      setting::Pointer(67, &D::GetValue67, &D::SetValue67),
      setting::Pointer(69, &D::GetValue69, &D::SetValue69));
};
ZQ_OBJECT_MAP_ENTRY(CDLabelWeldData)

class CDLabelWeldDataCollection
    : public AutomationObject<CDLabelWeldDataCollection, ILabelWeldDataCollectionAuto, LabelDataOwnerMembers,
                              CollectionMembers> {
 public:
  // The application and parent are LabelDataOwnerMembers'.
  static constexpr CollectionOptions kCollection{.itemLine = kUnstatedLine};
  // Slot 4's parent must pass its parent test (a set flag is E_FAIL).
  static constexpr OwnerTest kParentTest = OwnerTest::FoundObject;

  // Failures from the host's add on are reported; the collection's
  // interface is not.
  STDMETHODIMP Add(VARIANT v1, VARIANT v2, VARIANT v3, VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11, VARIANT v12, VARIANT v13, VARIANT v14, VARIANT v15, VARIANT v16, VARIANT v17, VARIANT v18, VARIANT v19, VARIANT v20, VARIANT v21, VARIANT v22, VARIANT v23, VARIANT v24, VARIANT v25, VARIANT v26, VARIANT v27, VARIANT v28, VARIANT v29, VARIANT v30, VARIANT v31, VARIANT v32, VARIANT v33, IDispatch** ppData) override {
    return AddNew(&ILabelWeldDataCollectionInternal::Add, ppData, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Of(AddStep::HostAdd, AddStep::Missing)),
                  v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16, v17, v18, v19, v20, v21, v22, v23, v24, v25, v26, v27, v28, v29, v30, v31, v32, v33);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLabelWeldDataCollection)
