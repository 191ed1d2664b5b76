// The section lists of the features built through sections (swept and lofted
// protrusions and cutouts, swept surfaces): GetPaths / SetPaths read and
// replace the feature's list of kind 69, GetSections / SetSections its list
// of kind 51, through GetFeatureSectionArray and SetFeatureSectionArray
// (framework/SectionArrays.h). A class stacks the SectionMembers block and
// declares the ones it has (the IDL member group SectionListMembers); a class
// whose setters ask the host for a recompute states
// `static constexpr LONG kSectionRecompute = 1;` (none: 0). Nothing here
// reports.
#pragma once

#include "framework/blocks/CommonMembers.h"

namespace section_members {

// The list kinds.
inline constexpr LONG kPathList = 69;
inline constexpr LONG kSectionList = 51;

// The feature's list of a kind as the client's count and array of IDispatch
// (the array *ppSections held replaced; both written on success only). A
// feature without such a list is E_FAIL.
HRESULT GetSectionList(IUnknown* outer, LONG kind, LONG* pCount, SAFEARRAY** ppSections);
// The client's count and objects (*ppSections, checked with CheckClientArray)
// as a new VT_UNKNOWN array with lower bound 1 for the host.
HRESULT SetSectionList(IUnknown* outer, LONG kind, LONG recompute, LONG count, SAFEARRAY** ppSections);

}  // namespace section_members

template <class Class, class Base>
class SectionMembers : public Base {
 public:
  STDMETHODIMP GetPaths(LONG* pCount, SAFEARRAY** ppPaths) { return Get(section_members::kPathList, pCount, ppPaths); }
  // A count of 0 or a null array pointer is E_INVALIDARG before anything else.
  STDMETHODIMP SetPaths(LONG count, SAFEARRAY** ppPaths) { return Set(section_members::kPathList, count, ppPaths); }
  STDMETHODIMP GetSections(LONG* pCount, SAFEARRAY** ppSections) {
    return Get(section_members::kSectionList, pCount, ppSections);
  }
  STDMETHODIMP SetSections(LONG count, SAFEARRAY** ppSections) {
    return Set(section_members::kSectionList, count, ppSections);
  }

 private:
  static constexpr LONG Recompute() {
    if constexpr (requires { Class::kSectionRecompute; }) {
      return Class::kSectionRecompute;
    } else {
      return 0;
    }
  }
  HRESULT Get(LONG kind, LONG* pCount, SAFEARRAY** ppSections) {
    return RunOnOuter(this->Self(), pCount && ppSections, section_members::GetSectionList, kind, pCount, ppSections);
  }
  HRESULT Set(LONG kind, LONG count, SAFEARRAY** ppSections) {
    return RunOnOuter(this->Self(), count != 0 && ppSections, section_members::SetSectionList, kind, Recompute(),
                      count, ppSections);
  }
};
