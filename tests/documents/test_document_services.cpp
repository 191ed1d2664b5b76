// What the automation utilities leave behind when they fail, under the part
// document's members: an array the array maker leaves in its output while
// failing never reaches the client, and objects the unpacker leaves in the
// library's list while failing are neither used nor released. Each case
// early- and late-bound; the leftovers are the test's and it frees them.
#include <functional>
#include <string>

#include "document_fakes.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host_journal.h"
#include "late_bound.h"
#include "leftover.h"
#include "service_cases.h"

namespace {

using host::Module;
using rig::MemberAnswer;
using rig::VarArrayRef;

class DocumentServices : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    host::ClearOrdinalJournal();
    doc = Make<docfake::Document>("part document", DIID_PartDocument, factory_.Get());
    faces = docfake::FacesOf(doc);
  }
  void TearDown() override {
    faces = {};
    ServerTest::TearDown();
  }
  docfake::Document* doc = nullptr;
  docfake::Faces faces;
};

// The arrays the members make for the client: the array maker fails having
// left an array in the output; the client's output is null and the array
// left alone, early- and late-bound.
TEST_F(DocumentServices, AFailedArrayMakersLeftoverNeverReachesTheClient) {
  // GetObjectsAtPoint's objects come from the host's enumeration: one object.
  auto* planes = Make<rig::FakeHostObject<rig::Recorder<IRefPlanesInternal>>>("reference planes", IID_NULL, nullptr);
  auto* plane = Make<rig::FakeUnknown>("plane");
  auto* object = Make<rig::FakeDispatch>("object at the point");
  doc->Answer(IID_IPartDocumentInternal, 6).GiveObject(planes->AsUnknown());
  planes->Answer(IID_IRefPlanesInternal, 9).GiveObject(plane);
  ComPtr<docfake::Enumeration> found;
  found.Attach(new docfake::Enumeration({object}));
  static_cast<docfake::PartDocumentRecorder&>(*doc).objectsAtPoint = found.Get();

  struct Case {
    const char* member;
    std::function<HRESULT(SAFEARRAY**)> early;
    std::function<rig::LateCall(SAFEARRAY**)> late;
  };
  const Case cases[] = {
      {"GetObjectsAtPoint",
       [&](SAFEARRAY** out) { return faces.early->GetObjectsAtPoint(object, 2, 1.0, 2.0, 3.0, out); },
       [&](SAFEARRAY** out) {
         return rig::Invoke(faces.late.Get(), u"GetObjectsAtPoint", DISPATCH_METHOD,
                            {rig::VarObject(object), rig::VarI4(2), rig::VarR8(1.0), rig::VarR8(2.0), rig::VarR8(3.0),
                             VarArrayRef(out, VT_DISPATCH)});
       }},
      {"GetContainerDocumentAndMatrixOfIPADoc",
       [&](SAFEARRAY** out) {
         IDispatch* container = nullptr;
         const HRESULT hr = faces.early->GetContainerDocumentAndMatrixOfIPADoc(&container, out);
         EXPECT_EQ(nullptr, container);
         return hr;
       },
       [&](SAFEARRAY** out) {
         IDispatch* container = nullptr;
         rig::LateCall call = rig::Invoke(faces.late.Get(), u"GetContainerDocumentAndMatrixOfIPADoc", DISPATCH_METHOD,
                                          {rig::VarRef(&container), VarArrayRef(out, VT_R8)});
         EXPECT_EQ(nullptr, container);
         return call;
       }},
  };
  for (const Case& c : cases) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(c.member) + (late ? " late-bound" : " early-bound"));
      rig::LeftoverArray leftover;
      int made = 0;
      const auto failing = [&](SAFEARRAY** holder) {
        ++made;
        return leftover.FailLeaving(holder);
      };
      host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> objects(
          [&](LONG, IDispatch* const*, SAFEARRAY** holder) { return failing(holder); });
      host::ScopedOrdinal<Module::AutomationUtility, host::kPutDoublesInSafeArray> doubles(
          [&](LONG, const double*, SAFEARRAY** holder) { return failing(holder); });
      found->Reset();
      SAFEARRAY* out = nullptr;
      const HRESULT hr = late ? MemberAnswer(c.late(&out)) : c.early(&out);
      EXPECT_EQ(E_FAIL, hr);
      EXPECT_EQ(1, made);
      EXPECT_EQ(nullptr, out);
      EXPECT_EQ(0, leftover.Uses());
      if (out && out != leftover.Get()) SafeArrayDestroy(out);
    }
  }
}

// CreateFeatureLibrary reads the client's objects with the unpacker; when it
// fails having left an object in the library's list, that object is neither
// used nor released, and no host list is made. Early- and late-bound.
TEST_F(DocumentServices, AFailedUnpackersLeftoverIsLeftAlone) {
  auto* a = Make<rig::FakeDispatch>("a");
  int lists = 0;
  host::ScopedOrdinal<Module::DocumentEngine, 321> make([&](LONG, LONG, LONG, REFIID, void**) {
    ++lists;
    return E_NOTIMPL;
  });
  SafeArrayPtr array(SafeArrayCreateVector(VT_DISPATCH, 0, 1));
  LONG at = 0;
  SafeArrayPutElement(array.Get(), &at, static_cast<IDispatch*>(a));
  SAFEARRAY* objects = array.Get();
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    rig::Leftover leftover("object a failed unpacker left");
    int unpacked = 0;
    host::ScopedOrdinal<Module::AutomationUtility, host::kGetDispatchesFromSafeArray> unpack(
        rig::UnpackingLeaving<IDispatch>(leftover, {.count = 1, .hr = E_FAIL, .calls = &unpacked}));
    const HRESULT hr =
        late ? MemberAnswer(rig::Invoke(faces.late.Get(), u"CreateFeatureLibrary", DISPATCH_METHOD,
                                        {rig::VarI8(7), rig::VarI4(1), VarArrayRef(&objects, VT_DISPATCH)}))
             : faces.early->CreateFeatureLibrary(7, 1, &objects);
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(1, unpacked);
    EXPECT_EQ(0, leftover.Uses());
  }
  EXPECT_EQ(0, lists);
}

}  // namespace
