// The members a sketch and a component sketch share.
#include "sketches/SketchMembers.h"

#include "host/docengine.h"
#include "host/partmodelling.h"
#include "internal/features.h"
#include "internal/refgeometry.h"
#include "framework/blocks/Persist.h"

namespace {

// The flag word's bit of shown colours.
constexpr LONG kColoursShown = 0x40;

}  // namespace

// The site serves only the final conversion to IDispatch; the earlier failures are returned
// unreported.
HRESULT ProfilesOfSketch(const AggregatableBase& self, IDispatch** ppProfiles, const ReportSite& site) {
  if (!ppProfiles) return E_INVALIDARG;
  *ppProfiles = nullptr;
  ComPtr<IProfileSetInternal> set;
  RETURN_IF_FAILED(self.QueryOuter(IID_IProfileSetInternal, &set));
  ComPtr<IUnknown> profiles;
  RETURN_IF_FAILED(DropIfFailed(set->GetProfiles(profiles.put()), profiles));
  // The host can succeed yet give no collection, so success alone is not enough to go on.
  if (!profiles) return E_FAIL;
  return DispatchDirect(profiles.Get(), ppProfiles, site);
}

HRESULT SketchAttributeSets(const AggregatableBase& self, IDispatch** ppSets) {
  if (!ppSets) return E_INVALIDARG;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
  return DropIfFailed(host::GetAttributeSets(outer, ppSets, 1), *ppSets);
}

HRESULT ReadSketchColours(const AggregatableBase& self, VARIANT_BOOL* pShow, const ReportSite& site) {
  if (!pShow) return ReportFailure(E_INVALIDARG, site);
  ComPtr<ISketchFlags> flags;
  // A failed query is flattened to E_FAIL, while a GetFlags failure keeps its own code.
  if (FAILED(self.QueryOuter(IID_ISketchFlags, &flags))) return E_FAIL;
  LONG word = 0;
  RETURN_IF_FAILED(flags->GetFlags(&word));
  *pShow = (word & kColoursShown) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT SwitchSketchColours(const AggregatableBase& self, VARIANT_BOOL show) {
  ComPtr<ISketchFlags> flags;
  if (FAILED(self.QueryOuter(IID_ISketchFlags, &flags))) return E_FAIL;
  LONG word = 0;
  const HRESULT read = flags->GetFlags(&word);
  if (FAILED(read)) return read;
  const bool shown = (word & kColoursShown) != 0;
  // With the bit clear, VARIANT_TRUE (-1) switches on; a show of 1 matches neither test, whatever
  // the bit.
  const bool switchOn = !shown && show == VARIANT_TRUE;
  const bool switchOff = shown && show == 0;
  // Leaving here, before the bracket, means a put that changes nothing announces nothing and
  // returns GetFlags' own success code.
  if (!switchOn && !switchOff) return read;
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(self.GetControllingUnknown(&outer));
  // The bracket is a local, so it spans the announcement, the style reset and the flag write
  // below.
  PartModellingBracket bracket(outer, PersistLookup::EngineThenProxy, PartModellingBracket::Close::WhenOpened);
  // A change of the sketch's colours is announced under the host's
  // reference-plane interface.
  host::BeginInterfaceChange(outer, &IID_IRefPlaneInternal);
  // Only switching on resets the style, and before the bit is set; a sketch without IStyledElement
  // skips this and is still switched.
  if (switchOn) {
    ComPtr<IStyledElement> styled;
    if (SUCCEEDED(flags->QueryInterface(IID_IStyledElement, styled.put_void())) && styled)
      styled->ResetStyleDisplay(0);
  }
  // Only the 0x40 mask is passed, not the word read above, so the other flags are not written
  // back.
  return flags->SetFlags(kColoursShown, switchOn ? 1 : 0);
}
