// The sketch classes' in-out arrays of objects (the profile's element lists,
// the wrap sketch's target faces and tools) as client_arrays.h checks them: a
// failed call, at any step, leaves the client's array and count as they came.
#include <string>
#include <string_view>
#include <vector>

#include "client_arrays.h"
#include "fakes/sketches.h"
#include "idl/sketches.h"

namespace sketch_client_arrays {

using client_arrays::ArrayMember;
using client_arrays::Failing;
using client_arrays::LateGet;
using testing::_;

using ProfileHost = rig::FacedHost<IProfileInternal>;
using WrapSketchHost = rig::FacedHost<IWrapSketchInternal>;

// Adds nothing to the base fixture, whose members (such as the failing step and the listed object)
// the host mocks below use through their captured this.
class SketchClientArrays : public client_arrays::ClientArrayTest {};

// Each member is registered as a pair of calls, early- and late-bound, that take the same count
// and array arguments, so one check at the end can drive them all. The mocks are set up once and
// answer for whichever step is failing at the time of the call.
TEST_F(SketchClientArrays, AFailedCallKeepsTheClientsArray) {
  std::vector<ArrayMember> members;

  // The profile's elements (counted first) and the elements related to an
  // object (an array of the host's); each asked for its IDispatch.
  auto* profile = Make<ProfileHost>("host profile", DIID_Profile, factory_.Get());
  auto* object = Make<rig::FakeDispatch>("object");
  // This count must agree with the single object that the listing hands out.
  ON_CALL(*profile, GetElementCount(_)).WillByDefault([](LONG* count) {
    *count = 1;
    return S_OK;
  });
  ON_CALL(*profile, GetElements(_, _)).WillByDefault([this](LONG* count, IUnknown** out) {
    return Counted(Listed(), count, out);
  });
  ON_CALL(*profile, GetRelatedElements(_, _, _)).WillByDefault([this](IUnknown*, LONG* count, SAFEARRAY** out) {
    // The failing step is read when the host is called, not when the mock is set up, so the check
    // can change it between calls. The refusal comes before either output is written.
    if (failing == Failing::Listing) return rig::kRefused;
    IUnknown* elements[] = {Listed()};
    *count = 1;
    return PutValuesInSafeArray(1, elements, out);
  });
  // Declared at test scope because the callables stored in members hold it by reference and run
  // only in the last loop.
  ComPtr<IDispatch> profileLate;
  ComPtr<IProfileAuto> profileEarly = Face<IProfileAuto>(profile, IID_IProfileAuto, &profileLate);
  members.push_back(
      {"CDProfile::GetElements",
       [&](LONG* count, SAFEARRAY** held) { return profileEarly->GetElements(count, held); },
       [&](LONG* count, SAFEARRAY** held) { return LateGet(profileLate.Get(), u"GetElements", count, held); }});
  for (const char16_t* name : {u"GetRelatedElements", u"GetElementsRelatedTo"}) {
    // Comparing through a string_view compares the text; two char16_t pointers would compare
    // addresses.
    const bool related = name == std::u16string_view(u"GetRelatedElements");
    // The flag and the name are captured by value because they end with each pass of the loop,
    // while these calls run after it.
    members.push_back({related ? "CDProfile::GetRelatedElements" : "CDProfile::GetElementsRelatedTo",
                       [&, related](LONG* count, SAFEARRAY** held) {
                         return related ? profileEarly->GetRelatedElements(object, count, held)
                                        : profileEarly->GetElementsRelatedTo(object, count, held);
                       },
                       [&, name](LONG* count, SAFEARRAY** held) {
                         // Invoked directly rather than through LateGet, which has no place for
                         // the object that comes before the count and the array.
                         return rig::Invoke(profileLate.Get(), name, DISPATCH_METHOD,
                                            {rig::VarObject(object), rig::VarRef(count),
                                             rig::VarArrayRef(held, VT_DISPATCH)});
                       },
                       true});
  }

  auto* wrap = Make<WrapSketchHost>("host wrap sketch", DIID_WrapSketch, factory_.Get());
  // Unlike the profile, the wrap sketch's host fills a list passed in by its caller and gives no
  // separate count.
  ON_CALL(*wrap, GetTargetFaces(_)).WillByDefault([this](JUnknownList* list) { return List(list); });
  ON_CALL(*wrap, GetTools(_)).WillByDefault([this](JUnknownList* list) { return List(list); });
  ComPtr<IDispatch> wrapLate;
  ComPtr<IWrapSketchAuto> wrapEarly = Face<IWrapSketchAuto>(wrap, IID_IWrapSketchAuto, &wrapLate);
  members.push_back(
      {"CDWrapSketch::GetTargetFaces",
       [&](LONG* count, SAFEARRAY** held) { return wrapEarly->GetTargetFaces(count, held); },
       [&](LONG* count, SAFEARRAY** held) { return LateGet(wrapLate.Get(), u"GetTargetFaces", count, held); }, true});
  members.push_back(
      {"CDWrapSketch::GetTools", [&](LONG* count, SAFEARRAY** held) { return wrapEarly->GetTools(count, held); },
       [&](LONG* count, SAFEARRAY** held) { return LateGet(wrapLate.Get(), u"GetTools", count, held); }, true});

  // Runs while the hosts' faces and the object captured by reference are still in scope.
  for (const ArrayMember& member : members) ExpectTheClientsArrayKept(member);
}

}  // namespace sketch_client_arrays
