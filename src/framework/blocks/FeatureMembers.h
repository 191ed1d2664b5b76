// The common feature members: the block of 25 members every feature item
// carries (application, parent, two feature values, the name, edges, faces
// and faces by ray, a six-value call, a Boolean, a one-value call, two calls
// without arguments, Reorder, a one-output getter, a two-value call, the
// attribute sets and their test, the association, GetStyle, the suppress
// variable, the related-object list and two display texts), written once.
//
// A feature class stacks the FeatureMembers block; its IDL declares the
// members it has, in its own slot order, between its own members; the block
// implements them by name (members without `override`), so the interface's
// declaration order is the layout and no class writes a common member. What
// differs between classes is data, stated in one FeatureOptions constant
// `kFeature` (none: the canonical form, every member reporting):
//
//   class CDThin : public AutomationObject<CDThin, IThinAuto, FeatureMembers> {
//    public:
//     using Internal = IThinInternal;  // its own interface: application (3) and parent (4)
//     static constexpr SourceFile kSource = SourceOf<IThinAuto>(".\\src\\CDTHIN");
//     static constexpr FeatureOptions kFeature{.valueOnSuccess = true, .reports = kQuietLookups};
//   };
//   ZQ_OBJECT_MAP_ENTRY(CDThin)
//
// The C++ names of the members (docs/architecture.md has the table):
// get_Application, get_Parent, FeatureEntryThree, FeatureEntryFour, get_Name,
// put_Name, get_Edges, get_Faces, get_FacesByRay, FeatureEntryEleven,
// get_FeatureEntryTwelve, FeatureEntryThirteen, FeatureEntryFourteen,
// Reorder, get_FeatureEntryTwenty, FeatureEntryTwentyOne, get_AttributeSets,
// IsAttributeSetPresent, ProcessWithTarget, GetStyle, FeatureEntryTwentyFour,
// get_SuppressVariable, GetFeatureEntryTwentyFive, get_NameText, get_LabelText.
// An interface that declares one of these names with another signature stops
// the build at the face (a static_assert naming the member).
//
// Objects that are not features (models, variables, profile sets, ...) carry
// some of these members; they stack the same block and declare only those.
#pragma once

#include "framework/blocks/CommonMembers.h"
#include "framework/CollectionMembers.h"
#include "framework/FeatureUtilities.h"
#include "internal/features.h"

// The line at which each member that can report does (0: it does not;
// kUnstatedLine: it reports, its class states no line). The defaults are the
// canonical block: every such member reports.
struct FeatureReports {
  int application = kUnstatedLine;       // failed IDispatch query of the application
  int parent = kUnstatedLine;            // failed IDispatch query of the parent
  int edges = kUnstatedLine;             // failed IDispatch query of the edges
  int faces = kUnstatedLine;             // ... of the faces
  int facesByRay = kUnstatedLine;        // ... of the faces a ray hits
  int reorder = kUnstatedLine;           // failed IUnknown query of the target
  int style = kUnstatedLine;             // GetStyle's null output
  int suppressVariable = kUnstatedLine;  // null output and failure of the suppress variable
  int profile = kUnstatedLine;           // get_Profile's failed IDispatch query (profile members)
  int profileArgument = kUnstatedLine;   // put_Profile's failed IUnknown query of the profile
};
// The classes whose lookups return their failures unreported: only the
// application, GetStyle and the suppress variable report.
inline constexpr FeatureReports kQuietLookups{
    .parent = 0, .edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0, .profile = 0, .profileArgument = 0};
// The lofted items (protrusions, cutouts, flanges): the application, the
// parent, GetStyle and the suppress variable report, nothing else.
inline constexpr FeatureReports kLoftedFeatureReports{
    .edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0, .profile = 0, .profileArgument = 0};

// The name getter: the feature's name text less its last character
// (IFeatureInternal slot 26, GetFeatureName), or the whole name text from the
// part-modelling services.
enum class NameSource { FeatureText, PartServices };
// The name setter: IFeatureInternal slot 7 and then the docked pane's page,
// slot 7 alone, or the part-modelling services' name writer with the whole
// BSTR or with its text up to the first NUL (the weldment features).
enum class Renaming { FeatureAndPane, FeatureOnly, PartServices, PartServicesUpToNul };
// get_Edges: IFeatureInternal slot 8, or the construction features' form
// (GetEdgesOfConstructionFeature: edge type 2 is E_INVALIDARG).
enum class EdgesSource { Feature, Construction };

struct FeatureOptions {
  ParentLookup parent = ParentLookup::Plain;
  NameSource name = NameSource::FeatureText;
  Renaming rename = Renaming::FeatureAndPane;
  // The one-output getter reads into a local and writes the output on
  // success only (else it hands the host the caller's output).
  bool valueOnSuccess = false;
  EdgesSource edges = EdgesSource::Feature;
  FeatureReports reports{};
};
// The canonical block, and the newer features' (parent with fallback, both
// name members through the part-modelling services).
inline constexpr FeatureOptions kCanonicalFeature{};
inline constexpr FeatureOptions kNewerFeature{
    .parent = ParentLookup::WithFallback, .name = NameSource::PartServices, .rename = Renaming::PartServices};
// The newer features whose lookups and profile members return their failures
// unreported: only the application, Reorder, GetStyle and the suppress
// variable report (the normal-to-face items, the Calvane layout).
inline constexpr FeatureOptions kNewerReorderReportingFeature{
    .parent = ParentLookup::WithFallback,
    .name = NameSource::PartServices,
    .rename = Renaming::PartServices,
    .reports = {.parent = 0, .edges = 0, .faces = 0, .facesByRay = 0, .profile = 0, .profileArgument = 0}};

// The class's kFeature, or the canonical block.
template <class Class>
constexpr const FeatureOptions& FeatureOptionsOf() {
  if constexpr (requires { Class::kFeature; }) {
    return Class::kFeature;
  } else {
    return kCanonicalFeature;
  }
}

// The members' work on the outer object, for the block and for classes that
// write a member of their own around it. Each runs in the calling member's
// frame; outputs are checked for null by the members.
namespace feature_members {

// The named-owner lookup and the display texts (framework/FeatureUtilities.h).
using ::DisplayText;
using ::GetDisplayText;
using ::TextSourceObject;

HRESULT GetName(IUnknown* outer, NameSource source, BSTR* pName);
HRESULT SetName(IUnknown* outer, Renaming renaming, BSTR name);
// The Boolean of IFeatureInternal slot 12 as a VARIANT_BOOL: 1 is
// VARIANT_TRUE, anything else VARIANT_FALSE.
HRESULT GetFlag(IUnknown* outer, VARIANT_BOOL* pValue);
HRESULT GetOneValue(IUnknown* outer, bool onSuccess, LONG_PTR* pValue);
// The association: the target's host object (through the document's
// automation-object map; none for a null target) with the feature to the
// part-modelling services.
HRESULT ProcessWithTarget(IUnknown* outer, IDispatch* target);
// The host object the document's automation-object map (of the outer
// object's document) gives for an automation object: the map's own pointer,
// not counted. The map is asked whatever the object, a null one too.
HRESULT MappedHostObject(IUnknown* outer, IDispatch* object, IUnknown** ppHostObject);
// GetStyle once the member checked its output: a missing outer object is E_FAIL.
HRESULT GetStyle(IUnknown* outer, IDispatch** ppStyle);
// The style of the object that carries it (its IStyledElement; none: E_FAIL)
// into *ppStyle: no style is S_OK with a null output.
HRESULT GetCarrierStyle(IUnknown* carrier, IDispatch** ppStyle);
// get_SuppressVariable after the same step; a failure of the suppress
// variable is reported at the site.
HRESULT GetSuppressVariable(IUnknown* outer, IDispatch** ppVariable, const ReportSite& site);
HRESULT GetRelatedObjects(IUnknown* outer, LONG* pCount, SAFEARRAY** ppObjects);

}  // namespace feature_members

// The block without GetStyle: the base of a form whose interface declares a
// GetStyle of its own with other arguments (the weldment's machining
// features, with the occurrence object), which the common one would hide.
template <class Class, class Base>
class FeatureMembersBesideStyle : public AttributeSetMembers<Class, DisplayTextMembers<Class, Base>> {
  using F = IFeatureInternal;

 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->template GetDispatch<typename Class::Internal>(&Class::Internal::GetApplication, ppApplication,
                                                                ZQ_ON_SUCCESS(Reports().application));
  }
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    if (!ppParent) return E_INVALIDARG;
    ComPtr<typename Class::Internal> own;
    RETURN_IF_FAILED(this->QueryInternal(&own));
    ComPtr<IUnknown> parent;
    const HRESULT found = DropIfFailed(own->GetParent(parent.put()), parent);
    return HandOutParent(found, parent.Get(), this->Self().OuterUnknown(), Options().parent, ppParent,
                         ZQ_SITE(Reports().parent));
  }

  STDMETHODIMP FeatureEntryThree(LONG_PTR value) { return this->Forward(&F::ApplyFirstValue, value); }
  STDMETHODIMP FeatureEntryFour(LONG_PTR value) { return this->Forward(&F::ApplySecondValue, value); }

  STDMETHODIMP get_Name(BSTR* pName) {
    return RunOnOuter(this->Self(), pName != nullptr, feature_members::GetName, Options().name, pName);
  }
  STDMETHODIMP put_Name(BSTR name) {
    return RunOnOuter(this->Self(), true, feature_members::SetName, Options().rename, name);
  }

  STDMETHODIMP get_Edges(LONG edgeType, IDispatch** ppEdges) {
    if constexpr (Options().edges == EdgesSource::Construction) {
      return RunOnOuter(this->Self(), ppEdges != nullptr, GetEdgesOfConstructionFeature, edgeType, ppEdges);
    } else {
      return this->GetDispatch(&F::GetEdges, ppEdges, ZQ_DIRECT(Reports().edges), edgeType);
    }
  }
  STDMETHODIMP get_Faces(LONG faceType, IDispatch** ppFaces) {
    return this->GetDispatch(&F::GetFaces, ppFaces, ZQ_DIRECT(Reports().faces), faceType);
  }
  STDMETHODIMP get_FacesByRay(DOUBLE v1, DOUBLE v2, DOUBLE v3, DOUBLE v4, DOUBLE v5, DOUBLE v6, IDispatch** ppFaces) {
    return this->GetDispatch(&F::GetFacesByRay, ppFaces, ZQ_DIRECT(Reports().facesByRay), v1, v2, v3, v4, v5, v6);
  }

  STDMETHODIMP FeatureEntryEleven(LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5, LONG_PTR v6) {
    return this->Forward(&F::ApplySixValues, v1, v2, v3, v4, v5, v6);
  }
  STDMETHODIMP get_FeatureEntryTwelve(VARIANT_BOOL* pValue) {
    return RunOnOuter(this->Self(), pValue != nullptr, feature_members::GetFlag, pValue);
  }
  STDMETHODIMP FeatureEntryThirteen(LONG_PTR value) { return this->Forward(&F::ApplyOneValue, value); }
  STDMETHODIMP FeatureEntryFourteen() { return this->Forward(&F::RunFirstAction); }

  STDMETHODIMP Reorder(IDispatch* target, LONG value) {
    return this->Forward(&F::Reorder, Identity(target, ZQ_SITE(Reports().reorder)), value);
  }

  STDMETHODIMP get_FeatureEntryTwenty(LONG_PTR* pValue) {
    return RunOnOuter(this->Self(), pValue != nullptr, feature_members::GetOneValue, Options().valueOnSuccess, pValue);
  }
  STDMETHODIMP FeatureEntryTwentyOne(LONG_PTR value1, LONG_PTR value2) {
    return this->Forward(&F::ApplyTwoValues, value1, value2);
  }

  STDMETHODIMP ProcessWithTarget(IDispatch* target) {
    return RunOnOuter(this->Self(), true, feature_members::ProcessWithTarget, target);
  }

  STDMETHODIMP FeatureEntryTwentyFour() { return this->Forward(&F::RunSecondAction); }
  // The suppress variable reports a null output (where its class's line says
  // so) and its failure; a missing outer object is E_FAIL, unreported.
  STDMETHODIMP get_SuppressVariable(IDispatch** ppVariable) {
    if (!ppVariable) return ReportIfFailed(E_INVALIDARG, ZQ_SITE(Reports().suppressVariable));
    return feature_members::GetSuppressVariable(Outer(), ppVariable, ZQ_SITE(Reports().suppressVariable));
  }

  STDMETHODIMP GetFeatureEntryTwentyFive(LONG* pCount, SAFEARRAY** ppObjects) {
    return RunOnOuter(this->Self(), pCount && ppObjects, feature_members::GetRelatedObjects, pCount, ppObjects);
  }

 protected:
  static constexpr const FeatureOptions& Options() { return FeatureOptionsOf<Class>(); }
  static constexpr const FeatureReports& Reports() { return Options().reports; }
  // The outer object, or null when the object is not aggregated.
  IUnknown* Outer() const {
    IUnknown* outer = nullptr;
    this->Self().GetControllingUnknown(&outer);
    return outer;
  }
};

template <class Class, class Base>
class FeatureMembers : public FeatureMembersBesideStyle<Class, Base> {
 public:
  // GetStyle reports a null output where its class's line says so (0:
  // returned unreported); a missing outer object is E_FAIL, unreported.
  STDMETHODIMP GetStyle(IDispatch** ppStyle) {
    if (!ppStyle) return ReportIfFailed(E_INVALIDARG, ZQ_SITE(this->Reports().style));
    return feature_members::GetStyle(this->Outer(), ppStyle);
  }
};
