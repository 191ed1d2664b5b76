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
//   class CDThin final : public AutomationObject<CDThin, IThinAuto, FeatureMembers> {
//    public:
//     using Internal = IThinInternal;  // its own interface: application (3) and parent (4)
//     static constexpr const IID& kDispIID = DIID_Thin;
//     static constexpr const IID& kVtblIID = IID_IThinAuto;
//     static constexpr SourceFile kSource{".\\src\\CDTHIN", "CDThin::IThinAutoImp"};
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
// An interface that declares one of these names with another signature leaves
// the class abstract (a build error naming the member).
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

// The name getter: the feature's name text less its last character
// (IFeatureInternal slot 26, GetFeatureName), or the whole name text from the
// part-modelling services.
enum class NameSource { FeatureText, PartServices };
// The name setter: IFeatureInternal slot 7 and then the docked pane's page,
// slot 7 alone, or the part-modelling services' name writer.
enum class Renaming { FeatureAndPane, FeatureOnly, PartServices };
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

// The named-owner lookup and the display texts (framework/featureutil.h).
using ::DisplayText;
using ::GetDisplayText;
using ::TextSourceObject;

HRESULT GetName(IUnknown* outer, NameSource source, BSTR* pName);
HRESULT SetName(IUnknown* outer, Renaming renaming, BSTR name);
// The Boolean of IFeatureInternal slot 12 as a VARIANT_BOOL: 1 is
// VARIANT_TRUE, anything else VARIANT_FALSE.
HRESULT GetFlag(IUnknown* outer, VARIANT_BOOL* pValue);
HRESULT GetOneValue(IUnknown* outer, bool onSuccess, LONG* pValue);
// The target's IUnknown (a failed query reported at the site) to slot 16.
HRESULT Reorder(IUnknown* outer, IDispatch* target, LONG value, const ReportSite& site);
// The association: the target's host object (through the document's
// automation-object map; none for a null target) with the feature to the
// part-modelling services.
HRESULT ProcessWithTarget(IUnknown* outer, IDispatch* target);
// GetStyle once the member checked its output and fetched its outer object
// (outerResult): a failed or missing outer object is E_FAIL.
HRESULT GetStyle(HRESULT outerResult, IUnknown* outer, IDispatch** ppStyle);
// get_SuppressVariable after the same steps; a failure of the suppress
// variable is reported at the site.
HRESULT GetSuppressVariable(HRESULT outerResult, IUnknown* outer, IDispatch** ppVariable, const ReportSite& site);
HRESULT GetRelatedObjects(IUnknown* outer, LONG* pCount, SAFEARRAY** ppObjects);

}  // namespace feature_members

template <class Class, class Base>
class FeatureMembers : public AttributeSetMembers<Class, DisplayTextMembers<Class, Base>> {
 public:
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    return this->template GetDispatch<typename Class::Internal>(
        &Class::Internal::GetApplication, ppApplication,
        ObjectConversion{false, this->Site("get_Application", Options().reports.application)});
  }

  STDMETHODIMP get_Parent(IDispatch** ppParent) try {
    ZQ_METHOD_FRAME();
    if (!ppParent) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(this->Self().GetControllingUnknown(&outer));
    ComPtr<typename Class::Internal> own;
    RETURN_IF_FAILED(this->QueryInternal(&own));
    ComPtr<IUnknown> parent;
    const HRESULT found = own->GetParent(parent.put());
    return HandOutParent(found, parent.Get(), outer, Options().parent, ppParent,
                         this->Site("get_Parent", Options().reports.parent));
  } ZQ_MEMBER_CATCH

  STDMETHODIMP FeatureEntryThree(LONG value) {
    return this->template Forward<IFeatureInternal>(&IFeatureInternal::ApplyFirstValue, value);
  }
  STDMETHODIMP FeatureEntryFour(LONG value) {
    return this->template Forward<IFeatureInternal>(&IFeatureInternal::ApplySecondValue, value);
  }

  STDMETHODIMP get_Name(BSTR* pName) {
    return RunOnOuter(this->Self(), pName != nullptr,
                      [&](IUnknown* outer) { return feature_members::GetName(outer, Options().name, pName); });
  }
  STDMETHODIMP put_Name(BSTR name) {
    return RunOnOuter(this->Self(), true,
                      [&](IUnknown* outer) { return feature_members::SetName(outer, Options().rename, name); });
  }

  STDMETHODIMP get_Edges(LONG edgeType, IDispatch** ppEdges) {
    if constexpr (Options().edges == EdgesSource::Construction) {
      return RunOnOuter(this->Self(), ppEdges != nullptr,
                        [&](IUnknown* outer) { return GetEdgesOfConstructionFeature(outer, edgeType, ppEdges); });
    } else {
      return this->template GetDispatch<IFeatureInternal>(
          &IFeatureInternal::GetEdges, ppEdges,
          ObjectConversion{true, this->Site("get_Edges", Options().reports.edges)}, edgeType);
    }
  }
  STDMETHODIMP get_Faces(LONG faceType, IDispatch** ppFaces) {
    return this->template GetDispatch<IFeatureInternal>(
        &IFeatureInternal::GetFaces, ppFaces, ObjectConversion{true, this->Site("get_Faces", Options().reports.faces)},
        faceType);
  }
  STDMETHODIMP get_FacesByRay(DOUBLE v1, DOUBLE v2, DOUBLE v3, DOUBLE v4, DOUBLE v5, DOUBLE v6, IDispatch** ppFaces) {
    return this->template GetDispatch<IFeatureInternal>(
        &IFeatureInternal::GetFacesByRay, ppFaces,
        ObjectConversion{true, this->Site("get_FacesByRay", Options().reports.facesByRay)}, v1, v2, v3, v4, v5, v6);
  }

  STDMETHODIMP FeatureEntryEleven(LONG v1, LONG v2, LONG v3, LONG v4, LONG v5, LONG v6) {
    return this->template Forward<IFeatureInternal>(&IFeatureInternal::ApplySixValues, v1, v2, v3, v4, v5, v6);
  }
  STDMETHODIMP get_FeatureEntryTwelve(VARIANT_BOOL* pValue) {
    return RunOnOuter(this->Self(), pValue != nullptr,
                      [&](IUnknown* outer) { return feature_members::GetFlag(outer, pValue); });
  }
  STDMETHODIMP FeatureEntryThirteen(LONG value) {
    return this->template Forward<IFeatureInternal>(&IFeatureInternal::ApplyOneValue, value);
  }
  STDMETHODIMP FeatureEntryFourteen() {
    return this->template Forward<IFeatureInternal>(&IFeatureInternal::RunFirstAction);
  }

  STDMETHODIMP Reorder(IDispatch* target, LONG value) {
    return RunOnOuter(this->Self(), target != nullptr, [&](IUnknown* outer) {
      return feature_members::Reorder(outer, target, value, this->Site("Reorder", Options().reports.reorder));
    });
  }

  STDMETHODIMP get_FeatureEntryTwenty(LONG* pValue) {
    return RunOnOuter(this->Self(), pValue != nullptr, [&](IUnknown* outer) {
      return feature_members::GetOneValue(outer, Options().valueOnSuccess, pValue);
    });
  }
  STDMETHODIMP FeatureEntryTwentyOne(LONG value1, LONG value2) {
    return this->template Forward<IFeatureInternal>(&IFeatureInternal::ApplyTwoValues, value1, value2);
  }

  STDMETHODIMP ProcessWithTarget(IDispatch* target) {
    return RunOnOuter(this->Self(), true,
                      [&](IUnknown* outer) { return feature_members::ProcessWithTarget(outer, target); });
  }

  STDMETHODIMP GetStyle(IDispatch** ppStyle) {
    return RunInFrame([&]() -> HRESULT {
      if (!ppStyle) return ReportFailure(E_INVALIDARG, this->Site("GetStyle", Options().reports.style));
      IUnknown* outer = nullptr;
      const HRESULT hr = this->Self().GetControllingUnknown(&outer);
      return feature_members::GetStyle(hr, outer, ppStyle);
    });
  }
  STDMETHODIMP FeatureEntryTwentyFour() {
    return this->template Forward<IFeatureInternal>(&IFeatureInternal::RunSecondAction);
  }
  STDMETHODIMP get_SuppressVariable(IDispatch** ppVariable) {
    return RunInFrame([&]() -> HRESULT {
      const ReportSite site = this->Site("get_SuppressVariable", Options().reports.suppressVariable);
      if (!ppVariable) return ReportFailure(E_INVALIDARG, site);
      IUnknown* outer = nullptr;
      const HRESULT hr = this->Self().GetControllingUnknown(&outer);
      return feature_members::GetSuppressVariable(hr, outer, ppVariable, site);
    });
  }

  STDMETHODIMP GetFeatureEntryTwentyFive(LONG* pCount, SAFEARRAY** ppObjects) {
    return RunOnOuter(this->Self(), pCount && ppObjects,
                      [&](IUnknown* outer) { return feature_members::GetRelatedObjects(outer, pCount, ppObjects); });
  }
 private:
  static constexpr const FeatureOptions& Options() { return FeatureOptionsOf<Class>(); }
};
