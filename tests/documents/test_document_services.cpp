// What the automation utilities leave behind when they fail, under the part
// document's members: an array the array maker leaves in its output while
// failing never reaches the client, and objects the unpacker leaves in the
// library's list while failing are neither used nor released. So too the
// entries a failed read of an adjustable definition's list appends to the
// library's sequence: their objects are neither read nor released. Each case
// early- and late-bound; the leftovers are the test's and it frees them.
#include <functional>
#include <string>
#include <vector>

#include "document_fakes.h"
#include "fakes/variables.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/documents.h"
#include "internal/variables.h"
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

// The adjustable definition's read of its list fails having appended an
// entry through the records' own append, whose copy takes a reference of its
// own (the host's entry keeps the host's): the part document's
// IsAdjustablePart, and the definition's GetAdjustables and SetAdjustables
// (which reads the list it replaces first), answer the failure and release
// what the entries took, early- and late-bound.
TEST_F(DocumentServices, AFailedReadOfTheAdjustablesReleasesWhatTheEntriesTook) {
  auto* adjustable = Make<rig::FakeDispatch>("adjustable object");
  auto* definition =
      Make<rig::FacedHost<IAdjustablesInternal>>("adjustable definition", DIID_AdjustableDefinition, factory_.Get());
  ON_CALL(*definition, GetAdjustables(testing::_)).WillByDefault([adjustable](AdjustableEntrySequence* sequence) {
    AdjustableEntry entry;
    entry.object = adjustable->AsUnknown();
    entry.object->AddRef();
    // Two appends, so that the sequence also grows (its copies moved across).
    EXPECT_EQ(S_OK, AppendAdjustableEntry(sequence, entry));
    EXPECT_EQ(S_OK, AppendAdjustableEntry(sequence, entry));
    return rig::kRefused;
  });
  EXPECT_CALL(*definition, RemoveAllAdjustables()).Times(0);
  EXPECT_CALL(*definition, SetAdjustables(testing::_)).Times(0);
  host::ScopedOrdinal<Module::PartModelling, 37178> lookup([definition](IUnknown*, REFIID riid, void** out, LONG) {
    return definition->QueryInterface(riid, out);
  });
  ComPtr<IDispatch> late;
  ASSERT_EQ(S_OK, definition->QueryInterface(IID_IDispatch, late.put_void()));
  ComPtr<IAdjustableDefinitionAuto> early =
      rig::EarlyBound<IAdjustableDefinitionAuto>(definition->Face(), IID_IAdjustableDefinitionAuto);
  auto* object = Make<rig::FakeDispatch>("the client's adjustable");
  SafeArrayPtr objects(SafeArrayCreateVector(VT_DISPATCH, 0, 1));
  LONG at = 0;
  SafeArrayPutElement(objects.Get(), &at, static_cast<IDispatch*>(object));
  SAFEARRAY* held = objects.Get();
  SafeArrayPtr names(SafeArrayCreateVector(VT_BSTR, 0, 1));
  BStr name(u"Length");
  SafeArrayPutElement(names.Get(), &at, name.Get());
  SAFEARRAY* namesHeld = names.Get();
  const std::vector<rig::ServiceCase> cases = {
      {"PartDocument.IsAdjustablePart",
       [&] {
         VARIANT_BOOL adjustable = VARIANT_TRUE;
         const HRESULT hr = faces.early->get_IsAdjustablePart(&adjustable);
         EXPECT_EQ(VARIANT_FALSE, adjustable);
         return hr;
       },
       [&] { return rig::Invoke(faces.late.Get(), u"IsAdjustablePart", DISPATCH_PROPERTYGET); }},
      {"AdjustableDefinition.GetAdjustables",
       [&] {
         LONG count = -1;
         SAFEARRAY* made = nullptr;
         SAFEARRAY* names = nullptr;
         const HRESULT hr = early->GetAdjustables(&count, &made, &names);
         EXPECT_EQ(nullptr, made);
         EXPECT_EQ(nullptr, names);
         return hr;
       },
       [&] {
         LONG count = -1;
         SAFEARRAY* made = nullptr;
         SAFEARRAY* names = nullptr;
         return rig::Invoke(late.Get(), u"GetAdjustables", DISPATCH_METHOD,
                            {rig::VarRef(&count), VarArrayRef(&made, VT_DISPATCH), VarArrayRef(&names, VT_BSTR)});
       }},
      {"AdjustableDefinition.SetAdjustables", [&] { return early->SetAdjustables(1, &held, nullptr); },
       [&] {
         return rig::Invoke(late.Get(), u"SetAdjustables", DISPATCH_METHOD,
                            {rig::VarI4(1), VarArrayRef(&held, VT_DISPATCH), VarArrayRef(&namesHeld, VT_BSTR)});
       }}};
  const LONG refs = adjustable->RefCount();
  for (const rig::ServiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rig::kRefused, c.early()) << "early-bound";
    EXPECT_EQ(refs, adjustable->RefCount()) << "early-bound: what the entries took";
    EXPECT_EQ(rig::kRefused, MemberAnswer(c.late())) << "late-bound";
    EXPECT_EQ(refs, adjustable->RefCount()) << "late-bound: what the entries took";
  }
  host::ClearErrorJournal();
}

}  // namespace
