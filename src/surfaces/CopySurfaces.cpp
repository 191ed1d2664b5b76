// The copy surfaces of the constructions (CDCopySurfaces): the common
// collection members and Add, which makes one copy surface over the single
// reference that the owning model makes of everything the client selected.
#include "framework/CollectionMembers.h"
#include "idl/surfaces.h"
#include "idl/surfaces_face.h"
#include "internal/surfaces.h"
#include "surfaces/CopySurfaceProxy.h"

namespace {

// The client's selection as the host's list of references: none for a count
// of 0, else the one reference over the whole selection (none when nothing in
// it can be referenced). The array is checked first (a count with a null
// array is refused); a failure to make the reference is reported at the site.
class CopySelectionReference : public ClientObjectList {
 public:
  CopySelectionReference(LONG count, SAFEARRAY** holder, const ReportSite& site)
      : ClientObjectList(count, holder, kZeroNeedsNoArray), site_(site) {}
  HRESULT Resolve() {
    RETURN_IF_FAILED(ClientObjectList::Resolve());
    if (list_.size() == 0) return S_OK;
    ComPtr<IUnknown> reference;
    RETURN_IF_FAILED(
        CopySurfaceReferenceOf(static_cast<LONG>(list_.size()), list_.data(), reference.put(), site_));
    if (!reference) return S_OK;
    RETURN_IF_FAILED(references_.get()->Add(reference.Get()));
    reference.Detach();
    return S_OK;
  }
  JUnknownList* Pass() { return references_.get(); }

 private:
  ReportSite site_;
  OwnedList references_;
};

// An option as the host takes it: left out, 44; given, converted to a long
// (its failure returned unreported) and translated by the option's codes, any
// value but 1 being 44.
template <class Codes>
auto CopyOption(const VARIANT& option, const Codes& codes) {
  return Computed<LONG>([option, &codes](LONG* host) {
    OptionalLong client(option, 0);
    RETURN_IF_FAILED(client.Resolve());
    if (!codes.ToHost(client.Pass(), host)) *host = kCopyOptionOff;
    return S_OK;
  });
}

}  // namespace

class CDCopySurfaces : public AutomationObject<CDCopySurfaces, ICopySurfacesAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection = kFallbackCollection;

  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects, VARIANT firstOption, VARIANT secondOption,
                   IDispatch** ppFeature) override {
    return AddNew(&ICopySurfacesInternal::Add, ppFeature, ZQ_NEW(kUnstatedLine),
                  CopySelectionReference(count, ppObjects, ZQ_SITE(kUnstatedLine)),
                  CopyOption(firstOption, kFirstCopyOption), CopyOption(secondOption, kSecondCopyOption));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCopySurfaces)
