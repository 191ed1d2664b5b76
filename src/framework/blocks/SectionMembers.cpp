/*
 * Carries section lists between a feature and the client, each way through an array held locally.
 */
#include "framework/blocks/SectionMembers.h"

#include "framework/ObjectConversion.h"
#include "framework/SectionArrays.h"
#include "framework/blocks/ObjectArrays.h"

namespace section_members {

HRESULT GetSectionList(IUnknown* outer, LONG kind, LONG* pCount, SAFEARRAY** ppSections) {
  LONG count = 0;
  SafeArrayPtr sections;
  RETURN_IF_FAILED(GetFeatureSectionArray(outer, kind, &count, sections.put()));
  // Reached only after a successful read, so a failed one leaves the client's outputs untouched.
  return HandOutHostObjects(count, sections.Detach(), EmptyHostList::ThroughHelpers, pCount, ppSections);
}

HRESULT SetSectionList(IUnknown* outer, LONG kind, LONG recompute, LONG count, SAFEARRAY** ppSections) {
  SafeArrayPtr copy;
  // ppSections must not be null here; SectionMembers::Set refuses that before calling.
  RETURN_IF_FAILED(CopyClientObjects(count, *ppSections, copy.put()));
  return SetFeatureSectionArray(outer, kind, count, copy.Get(), recompute);
}

}  // namespace section_members
