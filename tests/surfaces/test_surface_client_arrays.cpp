// The surface edits' in-out arrays of objects (the getters of copied faces,
// trimming tools, stitched surfaces, parting faces and parting curves, and
// the features AddByMultiple hands out) as client_arrays.h checks them: a
// failed call, at any step, leaves the client's array and count as they came.
#include <vector>

#include "client_arrays.h"
#include "fakes/surfaces.h"
#include "host/partmodelling.h"
#include "host/taglist.h"
#include "idl/surfaces.h"

namespace surface_client_arrays {

using client_arrays::ArrayMember;
using client_arrays::Failing;
using client_arrays::LateGet;
using host::Module;
using rig::Mock;
using rig::VarArrayRef;
using rig::VarRef;
using testing::_;

using CopySurfaceHost = rig::FacedHost<ICopySurfaceInternal>;
using TrimSurfaceHost = rig::FacedHost<ITrimSurfaceInternal>;
using StitchSurfaceHost = rig::FacedHost<IStitchSurfaceInternal>;
using StitchSurfacesHost = rig::FacedHost<IStitchSurfacesInternal>;
using FacelessStitched = rig::HostFake<Mock<IStitchSurfaceInternal>>;
using StitchInput = rig::HostFake<Mock<IMultiProxy>>;
using StitchBodies = rig::HostFake<Mock<ISurfaceSetSource>>;
using PartingSplitHost = rig::FacedHost<IPartingSplitInternal>;
using PartingSurfaceHost = rig::FacedHost<IPartingSurfaceInternal>;

// Adds nothing of its own: the failing step, the objects the fakes hand out and the check itself
// are inherited from ClientArrayTest.
class SurfaceClientArrays : public client_arrays::ClientArrayTest {};

// Each block builds one host fake, takes its early- and late-bound faces and adds a pair of calls
// to the list; nothing is called until the loop at the end. The stitch fakes read the failing step
// when they are called, not when they are set up, so one set of hosts serves whichever failure the
// check selects.
TEST_F(SurfaceClientArrays, AFailedCallKeepsTheClientsArray) {
  // The calls stored here capture the interface pointers below by reference, so those pointers
  // must stay locals of this test and the list must not be used after it returns.
  std::vector<ArrayMember> members;

  auto* copy = Make<CopySurfaceHost>("host copy surface", DIID_CopySurface, factory_.Get());
  ON_CALL(*copy, GetReferences(_, _)).WillByDefault([this](LONG* count, IUnknown** out) {
    return Counted(reference->AsUnknown(), count, out);
  });
  ComPtr<IDispatch> copyLate;
  // Both faces belong to the same host object, so the early and the late call of a member run
  // against the same fake answers.
  ComPtr<ICopySurfaceAuto> copyEarly = Face<ICopySurfaceAuto>(copy, IID_ICopySurfaceAuto, &copyLate);
  members.push_back({"CDCopySurface::GetFaces",
                     [&](LONG* count, SAFEARRAY** held) { return copyEarly->GetFaces(count, held); },
                     [&](LONG* count, SAFEARRAY** held) { return LateGet(copyLate.Get(), u"GetFaces", count, held); }});

  auto* trim = Make<TrimSurfaceHost>("host trimmed surface", DIID_TrimSurface, factory_.Get());
  // This host getter fills a list object instead of a count and an array, so the fake answers
  // through List where the copied faces use Counted.
  ON_CALL(*trim, GetTrimTools(_)).WillByDefault([this](JUnknownList* list) { return List(list); });
  ComPtr<IDispatch> trimLate;
  ComPtr<ITrimSurfaceAuto> trimEarly = Face<ITrimSurfaceAuto>(trim, IID_ITrimSurfaceAuto, &trimLate);
  members.push_back(
      {"CDTrimSurface::GetTrimTools",
       [&](LONG* count, SAFEARRAY** held) { return trimEarly->GetTrimTools(count, held); },
       [&](LONG* count, SAFEARRAY** held) { return LateGet(trimLate.Get(), u"GetTrimTools", count, held); }, true});

  // The stitched surface's input stands for the entity 11, whose object the
  // parent's surface set gives (one without IDispatch when it cannot be converted).
  auto* stitched = Make<StitchSurfaceHost>("host stitched surface", DIID_StitchSurface, factory_.Get());
  auto* input = Make<StitchInput>("input");
  auto* bodies = Make<StitchBodies>("parent");
  // First link of the chain GetSurfaces follows: the input handed out here gives the tag 11, the
  // parent from ordinal 12045 gives the surface set, and that set turns 11 into the object for the
  // client's array.
  ON_CALL(*stitched, GetInputs(_, _)).WillByDefault([this, input](LONG* count, IUnknown** out) {
    return Counted(input->AsUnknown(), count, out);
  });
  ON_CALL(*input, GetEntities(_, _, _)).WillByDefault([](TAG_LIST* tags, LONG_PTR, LONG_PTR) {
    tags->Append(11);
    return S_OK;
  });
  // Set for tag 11 alone, the one tag the input appends; a different tag there would miss this
  // answer and get the mock's default.
  ON_CALL(*bodies, GetEntityObject(11, _, _)).WillByDefault([this](LONG, REFIID riid, void** out) {
    // In every case but a conversion failure the query itself adds the reference that the caller
    // receives.
    if (failing != Failing::Conversion) return found->AsUnknown()->QueryInterface(riid, out);
    // The requested interface is ignored on purpose: the lookup succeeds with the bare object, so
    // the failure comes later, when its IDispatch is needed. No query runs on this path, so the
    // reference is added by hand.
    bare->AddRef();
    *out = bare->AsUnknown();
    return S_OK;
  });
  // The override lasts as long as this local, so it has to stay in the test's own scope: the calls
  // that need the parent are made only in the final loop.
  host::ScopedOrdinal<Module::PartModelling, 12045> parent([bodies](IUnknown*, REFIID, void** out) {
    bodies->AddRef();
    *out = bodies->AsUnknown();
    return S_OK;
  });
  ComPtr<IDispatch> stitchedLate;
  ComPtr<IStitchSurfaceAuto> stitchedEarly = Face<IStitchSurfaceAuto>(stitched, IID_IStitchSurfaceAuto, &stitchedLate);
  members.push_back(
      {"CDStitchSurface::GetSurfaces",
       [&](LONG* count, SAFEARRAY** held) { return stitchedEarly->GetSurfaces(count, held); },
       [&](LONG* count, SAFEARRAY** held) { return LateGet(stitchedLate.Get(), u"GetSurfaces", count, held); }});

  // The stitched surfaces' add makes one feature, which holds together (the
  // feature status cannot be had); one without IDispatch when it cannot be converted.
  auto* stitches = Make<StitchSurfacesHost>("host stitched surfaces", DIID_StitchSurfaces, factory_.Get());
  auto* made = Make<StitchSurfaceHost>("stitched feature", DIID_StitchSurface, factory_.Get());
  auto* faceless = Make<FacelessStitched>("stitched feature without a face");
  // The three outcomes of the add: refused outright, a feature that cannot be converted, or a
  // proper one. The reference added to the chosen feature belongs to the caller.
  ON_CALL(*stitches, Add(_, _, _, _, _))
      .WillByDefault([this, made, faceless](LONG, IUnknown**, LONG, DOUBLE, IUnknown** out) {
        // Returns before the out pointer is written, so a refused add hands out no feature.
        if (failing == Failing::Listing) return rig::kRefused;
        (*out = failing == Failing::Conversion ? faceless->Identity() : made->Identity())->AddRef();
        return S_OK;
      });
  ComPtr<IDispatch> stitchesLate;
  ComPtr<IStitchSurfacesAuto> stitchesEarly =
      Face<IStitchSurfacesAuto>(stitches, IID_IStitchSurfacesAuto, &stitchesLate);
  members.push_back({"CDStitchSurfaces::AddByMultiple",
                     [&](LONG* count, SAFEARRAY** held) {
                       // A count of 0 needs no surfaces array, which keeps the features array the
                       // only one under test.
                       return stitchesEarly->AddByMultiple(0, nullptr, count, held, rig::VarMissing(),
                                                           rig::VarMissing());
                     },
                     [&](LONG* count, SAFEARRAY** held) {
                       // The late call passes the surfaces by reference, so it needs a variable to
                       // point at, here one holding no array; it must live until Invoke returns.
                       SAFEARRAY* none = nullptr;
                       // Only four arguments are given: the two optional values are left off the
                       // end, where the early call has to pass them as missing. The count and the
                       // features array go by reference, so anything the member writes shows in
                       // the client's own variables.
                       return rig::Invoke(stitchesLate.Get(), u"AddByMultiple", DISPATCH_METHOD,
                                          {rig::VarI4(0), VarArrayRef(&none, VT_DISPATCH), VarRef(count),
                                           VarArrayRef(held, VT_DISPATCH)});
                     }});

  auto* split = Make<PartingSplitHost>("host parting split", DIID_PartingSplit, factory_.Get());
  ON_CALL(*split, GetFaces(_)).WillByDefault([this](JUnknownList* list) { return List(list); });
  ComPtr<IDispatch> splitLate;
  ComPtr<IPartingSplitAuto> splitEarly = Face<IPartingSplitAuto>(split, IID_IPartingSplitAuto, &splitLate);
  members.push_back(
      {"CDPartingSplit::GetPartingFaces",
       [&](LONG* count, SAFEARRAY** held) { return splitEarly->GetPartingFaces(count, held); },
       [&](LONG* count, SAFEARRAY** held) { return LateGet(splitLate.Get(), u"GetPartingFaces", count, held); }});

  auto* parting = Make<PartingSurfaceHost>("host parting surface", DIID_PartingSurface, factory_.Get());
  ON_CALL(*parting, GetCurves(_)).WillByDefault([this](JUnknownList* list) { return List(list); });
  ComPtr<IDispatch> partingLate;
  ComPtr<IPartingSurfaceAuto> partingEarly =
      Face<IPartingSurfaceAuto>(parting, IID_IPartingSurfaceAuto, &partingLate);
  members.push_back(
      {"CDPartingSurface::GetCurves",
       [&](LONG* count, SAFEARRAY** held) { return partingEarly->GetCurves(count, held); },
       [&](LONG* count, SAFEARRAY** held) { return LateGet(partingLate.Get(), u"GetCurves", count, held); }, true});

  // Runs last, while the hosts, the interface pointers and the ordinal override are all still
  // alive.
  for (const ArrayMember& member : members) ExpectTheClientsArrayKept(member);
}

}  // namespace surface_client_arrays
