// A sketch of a part document (CDSketch). The host's sketch is a profile
// set: the members ask it for IProfileSetInternal, and for its flag word
// (ISketchFlags) and style (IStyledElement); those it shares with the
// component sketch are SketchMembers (SketchMembers.h).
#include "idl/sketches.h"
#include "idl/sketches_face.h"
#include "internal/sketches.h"
#include "sketches/SketchMembers.h"

class CDSketch : public AutomationObject<CDSketch, ISketchAuto, SketchMembers, TypeCodeMember> {
 public:
  static constexpr int kApplicationLine = 106;
  static constexpr int kColoursLine = 557;
  // The object type code: the first 32 bits of the dispatch identifier.
  static constexpr LONG kTypeCode = 0x64BB0AAC;

  STDMETHODIMP PassValue14(LONG_PTR value) override { return Forward(&Internal::PassValue14, value); }
  STDMETHODIMP Call11() override { return Forward(&Internal::Call11); }
  STDMETHODIMP PassObjectAndValue10(IDispatch* object, LONG_PTR value) override {
    return Forward(&Internal::PassObjectAndValue10, Identity(object), value);
  }

  // ------------------------------------------------------------ mirror definition
  // The plane and the sketch are always written together: a put keeps the
  // other half as it is.
  STDMETHODIMP get_MirrorPlane(IDispatch** plane) override { return GetMirror(plane, false, ZQ_SITE(419)); }
  STDMETHODIMP put_MirrorPlane(IDispatch* plane) override { return PutMirror(plane, false, ZQ_SITE(451)); }
  STDMETHODIMP get_MirrorSketch(IDispatch** sketch) override { return GetMirror(sketch, true, ZQ_SITE(487)); }
  STDMETHODIMP put_MirrorSketch(IDispatch* sketch) override { return PutMirror(sketch, true, ZQ_SITE(519)); }

 private:
  // One half of the mirror definition (the sketch or the plane), directly;
  // only a null output is reported.
  HRESULT GetMirror(IDispatch** out, bool sketch, const ReportSite& site) const {
    if (!out) return ReportFailure(E_INVALIDARG, site);
    ComPtr<IProfileSetInternal> set;
    RETURN_IF_FAILED(QueryInternal(&set));
    ComPtr<IUnknown> half;
    RETURN_IF_FAILED(
        DropIfFailed(sketch ? set->GetMirror(half.put(), nullptr) : set->GetMirror(nullptr, half.put()), half));
    return HandOutObject(half.Get(), out, ObjectConversion{true, Site(site.member, 0)});
  }

  // Replaces one half of the mirror definition, keeping the other; only a
  // null object is reported.
  HRESULT PutMirror(IDispatch* object, bool sketch, const ReportSite& site) const {
    if (!object) return ReportFailure(E_INVALIDARG, site);
    ComPtr<IProfileSetInternal> set;
    RETURN_IF_FAILED(QueryInternal(&set));
    ComPtr<IUnknown> kept;
    RETURN_IF_FAILED(
        DropIfFailed(sketch ? set->GetMirror(nullptr, kept.put()) : set->GetMirror(kept.put(), nullptr), kept));
    ComPtr<IUnknown> given;
    RETURN_IF_FAILED(IdentityOf(object, &given, Site(site.member, 0)));
    return sketch ? set->SetMirror(given.Get(), kept.Get()) : set->SetMirror(kept.Get(), given.Get());
  }
};
ZQ_OBJECT_MAP_ENTRY(CDSketch)
