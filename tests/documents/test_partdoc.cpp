// The part document end to end: a fake host part document whose automation
// face the factory makes, driven early-bound through IPartDocumentAuto and
// late-bound through IDispatch::Invoke. The forwarding members in one slot
// table; the members of substance each with their cases.
#include <cmath>
#include <functional>

#include "document_fakes.h"
#include "fakes/collections_rec.h"
#include "fakes/features_rec.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/fwautomation.h"
#include "host/layer.h"
#include "host/objectbinding.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/partreference.h"
#include "host/preferences.h"
#include "host/propertyservices.h"
#include "host/utility.h"
#include "variables_recorders.h"

namespace {

using docfake::Document;
using docfake::Reported;
using rig::VarI8;

// Base fixture for the part document tests. The derived fixtures call its SetUp first and only
// then make their document with NewDocument, which needs factory_. A typical test sets answers on
// the fake document, takes its early- and late-bound faces from docfake::FacesOf, calls a member,
// then checks three things: the value handed back, the host calls recorded, and the reports in the
// error journal.
class PartDocumentTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // Tests further down compare whole lists of service ordinals called, such as the bracket pairs
    // of AdjustableParts. The journal therefore has to start empty, or calls made earlier would
    // appear in those lists.
    host::ClearOrdinalJournal();
  }
  // Makes a fake with the part document's class id and the factory that gives it its automation
  // face. The tests keep the result as a plain pointer and never release it. A test that changes
  // answers per case makes a new document for each case, because answers and refusals stay with
  // the object they were set on.
  Document* NewDocument() { return Make<Document>("part document", DIID_PartDocument, factory_.Get()); }
};

// ---------------------------------------------------------------- the slot table
TEST_F(PartDocumentTest, ForwardingMembersReachTheirSlots) {
  auto* doc = NewDocument();
  // Members that are more than one forwarded call are named here together with the test that
  // covers them, so the slot table needs no row for them. The second string is the suite and test
  // name; renaming one of those tests means changing it here too.
  std::vector<rig::Elsewhere> elsewhere = docfake::DocumentRowsElsewhere();
  elsewhere.push_back({"GetGlobalParameter", "GlobalParameters.ReadConvertsTheClientsVariant"});
  elsewhere.push_back({"SetGlobalParameter", "GlobalParameters.WriteConvertsAndStores"});
  for (const char* own : {"get_ShowCurvatureCombs", "put_ShowCurvatureCombs"})
    elsewhere.push_back({own, "PartDocumentTest.BodyVisibilityAndCurvatureCombsAreFlags"});
  // The table joins the common document rows with the list above and compares them with the part
  // document's interface. A member that gains its own logic moves from a row to an entry in
  // elsewhere.
  rig::ExpectSlotTable(doc, {DIID_PartDocument, IID_IPartDocumentAuto, docfake::DocumentRows(), elsewhere});
}

// A value the members hand on unread is pointer-sized: one above 32 bits (or
// with its sign) reaches the host whole, early- and late-bound (VT_I8).
TEST_F(PartDocumentTest, PassThroughValuesReachTheHostWhole) {
  auto* doc = NewDocument();
  docfake::Faces faces = docfake::FacesOf(doc);
  // Chosen so that a cut to 32 bits shows: the low half is 0x23456789, so a member that passed the
  // value through a LONG would make the host record 591751049 instead of 4886718345.
  constexpr LONG_PTR kWide = 0x123456789;  // 4886718345
  // The negative counterpart: cut to 32 bits, -4294967298 would become -2, which still looks like
  // a plausible argument. Only the full recorded text tells the two apart.
  constexpr LONG_PTR kNegative = -0x100000002;
  struct Case {
    const char16_t* member;
    std::function<HRESULT()> early;
    std::vector<VARIANT> late;
    const char* call;  // the host's call, as recorded
  };
  // Each row pairs an early-bound call with the late-bound arguments for the same member, and both
  // must produce the same recorded text. The row for slot 35 mixes a wide, a negative and a small
  // value, so swapped arguments would show as well.
  const Case cases[] = {
      {u"DocumentSlot7", [&] { return faces.early->DocumentSlot7(kWide); }, {VarI8(kWide)},
       "IDocumentInternal slot 7 Operation7(4886718345)"},
      {u"DocumentSlot35", [&] { return faces.early->DocumentSlot35(kWide, kNegative, 7); },
       {VarI8(kWide), VarI8(kNegative), VarI8(7)}, "IDocumentInternal slot 35 Operation35(4886718345, -4294967298, 7)"},
      {u"PartDocumentSlot70", [&] { return faces.early->PartDocumentSlot70(kWide); }, {VarI8(kWide)},
       "IPartDocumentInternal slot 70 Operation70(4886718345)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rig::Describe(c.member));
    // The record is emptied before each route, so the count of one and the entry at index 0 belong
    // to that route alone. Without this the late-bound check could pass on the early-bound call.
    doc->ClearCalls();
    EXPECT_EQ(S_OK, c.early());
    ASSERT_EQ(1u, doc->Calls().size());
    EXPECT_EQ(c.call, doc->Calls()[0].Text());
    doc->ClearCalls();
    DISPID id = 0;
    // The id is looked up in a step of its own, so an unknown member name stops the test here and
    // is not mistaken for a failed call.
    ASSERT_EQ(S_OK, rig::DispIdOf(faces.late.Get(), c.member, &id));
    EXPECT_EQ(S_OK, rig::InvokeId(faces.late.Get(), id, DISPATCH_METHOD, c.late).hr);
    ASSERT_EQ(1u, doc->Calls().size());
    EXPECT_EQ(c.call, doc->Calls()[0].Text());
  }
  EXPECT_TRUE(host::ErrorJournal().empty());
}

// Slot 6 is the host's name reader: the client's value reaches it whole as
// the address the name is written to, with 1, early- and late-bound.
TEST_F(PartDocumentTest, NameReaderWritesThroughTheClientsAddress) {
  auto* doc = NewDocument();
  docfake::Faces faces = docfake::FacesOf(doc);
  // The fake writes this text through whatever address it is given as its output, so the string
  // arrives in name only if the client's value reached the host unchanged.
  doc->Answer(IID_IDocumentInternal, 6).GiveText(u"Part1.par");
  for (bool late : {false, true}) {
    SCOPED_TRACE(late ? "late-bound" : "early-bound");
    BSTR name = nullptr;
    const auto address = reinterpret_cast<LONG_PTR>(&name);
    // A precondition of the test, not of the member. If the variable's address fitted in 32 bits,
    // a member that cut the value to a LONG would still write to the right place and the test
    // would prove nothing.
    ASSERT_NE(address, static_cast<LONG_PTR>(static_cast<LONG>(address)));  // beyond 32 bits
    doc->ClearCalls();
    if (late) {
      DISPID id = 0;
      ASSERT_EQ(S_OK, rig::DispIdOf(faces.late.Get(), u"DocumentSlot6", &id));
      EXPECT_EQ(S_OK, rig::InvokeId(faces.late.Get(), id, DISPATCH_METHOD, {VarI8(address)}).hr);
    } else {
      EXPECT_EQ(S_OK, faces.early->DocumentSlot6(address));
    }
    ASSERT_EQ(1u, doc->Calls().size());
    // The client passes one value, the address; the 1 in the record is added by the member itself.
    EXPECT_EQ("IDocumentInternal slot 6 GetName(out, 1)", doc->Calls()[0].Text());
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(std::u16string(u"Part1.par"), std::u16string(name, SysStringLen(name)));
    // The string written through the address belongs to the test. It is freed on each pass, and
    // name starts at null again on the next one, so a string left from the early-bound pass cannot
    // satisfy the late-bound check.
    SysFreeString(name);
  }
}

// In the type library those values are VT_I8 in every document; counts,
// kinds, modes and numbers the library reads stay VT_I4.
TEST(DocumentTypeLibrary, PassThroughValuesArePointerSized) {
  // Names are written as the loop below builds them: the type library's own name, with put_ in
  // front for a property setter. In a member listed here each parameter must be VT_I8.
  const std::vector<std::string> wide = {
      "DocumentSlot6", "DocumentSlot7", "DocumentSlot9", "DocumentSlot11", "DocumentSlot21", "DocumentSlot22",
      "DocumentSlot23", "DocumentSlot24", "DocumentSlot32", "DocumentSlot33", "DocumentSlot34", "DocumentSlot35",
      "DocumentSlot36", "DocumentSlot37", "DocumentSlot42", "DocumentSlot44", "SaveCopyAs", "PartDocumentSlot9",
      "PartDocumentSlot18", "PartDocumentSlot20", "PartDocumentSlot21", "PartDocumentSlot34", "PartDocumentSlot35",
      "PartDocumentSlot70"};
  // Members whose first parameter is such a value and whose others are not.
  const std::vector<std::string> firstOnly = {"CreateFeatureLibrary"};
  // Members of 32-bit numbers only.
  const std::vector<std::string> narrow = {"GetGlobalParameter", "GetObjectOfKind", "put_UndoSteps",
                                           "ApplyPropertyTableArrays", "AddMeasureVariable", "GetObjectsAtPoint"};
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  // The same lists are checked against all three document interfaces in the one library, so
  // changing a common member's parameter type in just one of them fails here.
  for (const IID* iid : {&IID_IPartDocumentAuto, &IID_ISheetMetalDocumentAuto, &IID_IWeldmentDocumentAuto}) {
    SCOPED_TRACE(rig::Describe(*iid));
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*iid, info.put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    // The count is copied out before the attributes are released, because the TYPEATTR may not be
    // read after ReleaseTypeAttr.
    const WORD functions = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    int found = 0;
    for (UINT i = 0; i < functions; ++i) {
      FUNCDESC* desc = nullptr;
      ASSERT_EQ(S_OK, info->GetFuncDesc(i, &desc));
      BSTR names[1] = {nullptr};
      UINT n = 0;
      // Room for one name is enough: GetNames puts the member's own name first and the parameter
      // names after it.
      info->GetNames(desc->memid, names, 1, &n);
      std::string name = rig::Describe(names[0]);
      // rig::Describe puts one delimiter on each side of the text; the substr drops the first and
      // last character so the bare name can be compared with the lists.
      name = name.substr(1, name.size() - 2);
      SysFreeString(names[0]);
      // Getter and setter share one name in a type library. With the prefix, put_UndoSteps is
      // checked as a setter taking a number, while the getter keeps the plain name UndoSteps, is
      // in none of the lists and is skipped.
      if (desc->invkind == INVOKE_PROPERTYPUT) name = "put_" + name;
      const auto in = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
      };
      if (in(wide) || in(firstOnly) || in(narrow)) {
        ++found;
        for (SHORT p = 0; p < desc->cParams; ++p) {
          const VARTYPE vt = desc->lprgelemdescParam[p].tdesc.vt;
          // For CreateFeatureLibrary this means that parameter 0 must be VT_I8 and the later ones
          // must not be. For a narrow member the else branch applies to each parameter.
          if (in(wide) || (in(firstOnly) && p == 0)) {
            EXPECT_EQ(VT_I8, vt) << name << " parameter " << p;
          } else {
            EXPECT_NE(VT_I8, vt) << name << " parameter " << p;
          }
        }
      }
      info->ReleaseFuncDesc(desc);
    }
    // A listed name that the library lacks is not reported by the loop; it simply never matches.
    // Requiring at least eleven matches per interface keeps the test from passing because the
    // names no longer agree.
    EXPECT_LT(10, found);
  }
}

// ---------------------------------------------------------------- objects the document hands out
// The collection the host returns reaches the client as the face the factory
// makes for it, with one reference.
TEST_F(PartDocumentTest, RefPlanesHandsOutTheFaceOfTheReturnedCollection) {
  auto* doc = NewDocument();
  auto* planes = Make<rig::FakeHostObject<rig::Recorder<IFeaturesInternal>>>("collection", DIID_Features,
                                                                              factory_.Get());
  // The document answers slot 6 with the collection's IUnknown, so the member has to find the
  // automation face for itself.
  doc->Answer(IID_IPartDocumentInternal, 6).GiveObject(planes->AsUnknown());
  docfake::Faces faces = docfake::FacesOf(doc);
  ComPtr<IDispatch> face;
  // Asking the collection for IDispatch gives the face the factory made. It is the pointer that
  // both routes must hand out, not merely some object that works like it.
  ASSERT_EQ(S_OK, planes->QueryInterface(IID_IDispatch, face.put_void()));
  // Taken after the face has been fetched, so references held on account of the face are already
  // counted. What is added later is then the client's reference alone.
  const LONG before = planes->RefCount();
  {
    ComPtr<IDispatch> planesEarly;
    // The result lives in a block of its own. It is released before the late-bound call, so that
    // call is measured against the same starting count.
    EXPECT_EQ(S_OK, faces.early->get_RefPlanes(planesEarly.put()));
    EXPECT_EQ(face.Get(), planesEarly.Get());
    EXPECT_EQ(before + 1, planes->RefCount());
  }
  {
    rig::LateCall call = rig::Invoke(faces.late.Get(), u"RefPlanes", DISPATCH_PROPERTYGET);
    EXPECT_EQ(S_OK, call.hr);
    ASSERT_EQ(VT_DISPATCH, call.result.vt);
    EXPECT_EQ(face.Get(), call.result.pdispVal);
    EXPECT_EQ(before + 1, planes->RefCount());
  }
  // Both clients have let go, so the count must be back at its start. A higher value would mean
  // that a route kept a reference, a lower one that it handed out a pointer it had not counted.
  EXPECT_EQ(before, planes->RefCount());
  ASSERT_EQ(2u, doc->Calls().size());
  EXPECT_EQ(6, doc->Calls()[0].slot);
  EXPECT_TRUE(IsEqualIID(IID_IPartDocumentInternal, doc->Calls()[0].iid));
}

// No active sketch is no failure: S_OK with Nothing.
TEST_F(PartDocumentTest, ActiveSketchWithNoneIsNothing) {
  auto* doc = NewDocument();
  docfake::Faces faces = docfake::FacesOf(doc);
  // The marker is never called through. It only shows that the member writes null to the output,
  // since an output that began as null could not tell a written null from an untouched one.
  IDispatch* sketch = reinterpret_cast<IDispatch*>(&faces);  // anything but null
  EXPECT_EQ(S_OK, faces.early->get_ActiveSketch(&sketch));
  EXPECT_EQ(nullptr, sketch);
  // Late-bound, "none" is still an object result: the type stays VT_DISPATCH with a null pointer,
  // not VT_EMPTY.
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"ActiveSketch", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, call.hr);
  EXPECT_EQ(VT_DISPATCH, call.result.vt);
  EXPECT_EQ(nullptr, call.result.pdispVal);
}

// A getter whose host call succeeds without an object fails with E_POINTER
// and leaves the output alone; one that fails passes the failure on.
TEST_F(PartDocumentTest, AGetterWithoutAnObjectIsEPointer) {
  auto* doc = NewDocument();
  docfake::Faces faces = docfake::FacesOf(doc);
  // A marker that is compared but never used as an object. This getter must leave it in place on
  // failure, whereas get_ActiveSketch overwrites its output with null.
  IDispatch* const untouched = reinterpret_cast<IDispatch*>(&faces);
  IDispatch* out = untouched;
  // No answer is set for slot 15, so the fake succeeds and gives no object. That is the case the
  // member turns into E_POINTER.
  EXPECT_EQ(E_POINTER, faces.early->get_PartDocumentObject15(&out));
  EXPECT_EQ(untouched, out);
  doc->Answer(IID_IPartDocumentInternal, 15).Returns(E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, faces.early->get_PartDocumentObject15(&out));
  // Null arguments are refused with E_INVALIDARG, both for the output and, in the next call, for
  // the input object. None of the failures in this test is reported, as the empty journal at the
  // end shows.
  EXPECT_EQ(E_INVALIDARG, faces.early->get_PartDocumentObject15(nullptr));
  EXPECT_EQ(E_INVALIDARG, faces.early->GetPartDocumentObject12(nullptr, &out));
  EXPECT_TRUE(host::ErrorJournal().empty());
}

// ---------------------------------------------------------------- members over services and further interfaces
// The attribute query and the layers come from host services over the outer
// document, the dimension styles and the new window from interfaces of it, the
// recomputation and the physical-properties status from its part-document
// interface: what each hands out, and the line at which each failure is
// reported.
TEST_F(PartDocumentTest, MembersOverServicesReportAtTheirLines) {
  using Faced = rig::FakeHostObject<rig::Recorder<IFeaturesInternal>>;
  auto* object = Make<Faced>("handed-out object", DIID_Features, factory_.Get());
  auto* faceless = Make<Faced>("object without a face", DIID_Features, factory_.Get());
  // Two host objects of the same class that differ only here: this one refuses IDispatch, so a
  // member can receive it from the host and still have nothing to hand to the client. The rows
  // "without a face" use it.
  faceless->Refuse(IID_IDispatch);
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IDispatch, face.put_void()));
  IUnknown* given = nullptr;  // what the services hand out
  HRESULT serviceResult = S_OK;
  IUnknown* askedFor = nullptr;
  const auto service = [&](IUnknown* document, IUnknown** out) {
    askedFor = document;
    *out = given;
    if (given) given->AddRef();
    return serviceResult;
  };
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 4> attributeQuery(service);
  host::ScopedOrdinal<host::Module::Layer, 6> layers(service);
  struct Case {
    const char* name;
    const char16_t* member;
    WORD flags;
    IUnknown* given;
    HRESULT serviceResult;
    std::function<void(Document*)> setUp;
    HRESULT hr;
    int line;  // the report's line, 0 none
    bool handsOutFace;
  };
  const auto none = [](Document*) {};
  // The report line tells which step failed. For DimensionStyles it is 4030 when the interface
  // query fails, 4033 when the call fails or gives nothing, and 4036 when the result has no face.
  // Success without an object is not treated alike: the attribute query makes it E_FAIL, the
  // dimension styles E_POINTER.
  const Case cases[] = {
      {"attribute query", u"AttributeQuery", DISPATCH_PROPERTYGET, object->AsUnknown(), S_OK, none, S_OK, 0, true},
      {"no attribute query", u"AttributeQuery", DISPATCH_PROPERTYGET, nullptr, S_OK, none, E_FAIL, 2073, false},
      {"layers", u"Layers", DISPATCH_PROPERTYGET, object->AsUnknown(), S_OK, none, S_OK, 0, true},
      {"no layers", u"Layers", DISPATCH_PROPERTYGET, nullptr, E_ACCESSDENIED, none, E_ACCESSDENIED, 4064, false},
      {"layers without a face", u"Layers", DISPATCH_PROPERTYGET, faceless->AsUnknown(), S_OK, none, E_NOINTERFACE,
       4067, false},
      {"dimension styles", u"DimensionStyles", DISPATCH_PROPERTYGET, nullptr, S_OK,
       [&](Document* d) { d->Answer(IID_IDimensionStyleSource, 3).GiveObject(object->AsUnknown()); }, S_OK, 0, true},
      {"no style source", u"DimensionStyles", DISPATCH_PROPERTYGET, nullptr, S_OK,
       [](Document* d) { d->Refuse(IID_IDimensionStyleSource); }, E_NOINTERFACE, 4030, false},
      {"styles fail", u"DimensionStyles", DISPATCH_PROPERTYGET, nullptr, S_OK,
       [](Document* d) { d->Answer(IID_IDimensionStyleSource, 3).Returns(E_ACCESSDENIED); }, E_ACCESSDENIED, 4033,
       false},
      {"no styles", u"DimensionStyles", DISPATCH_PROPERTYGET, nullptr, S_OK, none, E_POINTER, 4033, false},
      {"styles without a face", u"DimensionStyles", DISPATCH_PROPERTYGET, nullptr, S_OK,
       [&](Document* d) { d->Answer(IID_IDimensionStyleSource, 3).GiveObject(faceless->AsUnknown()); },
       E_NOINTERFACE, 4036, false},
      // The new window as an object whatever the host delivers it as.
      {"window as an unknown", u"NewWindow", DISPATCH_METHOD, nullptr, S_OK,
       [&](Document* d) {
         // The recorder keeps the window as a VARIANT that owns a reference, hence the AddRef. The
         // loop below clears it after the call.
         auto& window = static_cast<docfake::WindowFactoryRecorder&>(*d).window;
         window.vt = VT_UNKNOWN;
         window.punkVal = object->AsUnknown();
         window.punkVal->AddRef();
       },
       S_OK, 0, true},
      {"window as a number", u"NewWindow", DISPATCH_METHOD, nullptr, S_OK,
       [](Document* d) {
         // A VT_I4 cannot be converted to an object, so the member fails with the conversion's own
         // error code.
         auto& window = static_cast<docfake::WindowFactoryRecorder&>(*d).window;
         window.vt = VT_I4;
         window.lVal = 5;
       },
       DISP_E_TYPEMISMATCH, 508, false},
      {"no part document to recompute", u"Recompute", DISPATCH_METHOD, nullptr, S_OK,
       [](Document* d) { d->Refuse(IID_IPartDocumentInternal); }, E_NOINTERFACE, 3338, false},
      {"no part document for the status", u"PhysicalPropertiesStatus", DISPATCH_PROPERTYGET, nullptr, S_OK,
       [](Document* d) { d->Refuse(IID_IPartDocumentInternal); }, E_NOINTERFACE, 4006, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ClearErrorJournal();
    // A new document for each case, because the Refuse and Answer settings of one case would
    // otherwise carry over to the next.
    auto* doc = NewDocument();
    c.setUp(doc);
    // Set after the setup and before the call, since the service lambda reads these variables at
    // the moment it is called. Clearing askedFor makes sure that the document checked below was
    // passed in this case.
    given = c.given;
    serviceResult = c.serviceResult;
    askedFor = nullptr;
    ComPtr<IDispatch> late;
    ASSERT_EQ(S_OK, doc->QueryInterface(IID_IDispatch, late.put_void()));
    // NewWindow is the only member in the table called with arguments; the others are invoked with
    // none.
    const bool twoValues = std::u16string(c.member) == u"NewWindow";
    rig::LateCall call = twoValues ? rig::Invoke(late.Get(), c.member, c.flags, {rig::VarI4(1), rig::VarI4(2)})
                                   : rig::Invoke(late.Get(), c.member, c.flags);
    // A late-bound failure comes back as a general exception code in hr, with the member's own
    // code in scode. Success is therefore read from hr and failure from scode.
    EXPECT_EQ(c.hr, SUCCEEDED(c.hr) ? call.hr : call.scode);
    static_cast<docfake::WindowFactoryRecorder&>(*doc).window.Clear();  // the host's own reference
    if (c.handsOutFace) {
      ASSERT_EQ(VT_DISPATCH, call.result.vt);
      EXPECT_EQ(face.Get(), call.result.pdispVal);
    }
    // Checked only in the rows where the service handed out an object. Members that use no
    // overridden service leave askedFor null.
    if (c.given) {
      EXPECT_EQ(doc->Identity(), askedFor);  // the services get the outer document
    }
    // Whole lists are compared, so a success must leave no report at all and a failure exactly
    // one. A second report for the same failure would fail the case too.
    std::vector<std::string> expected;
    if (c.line) expected.push_back(std::to_string(c.line));
    std::vector<std::string> lines;
    for (const host::ErrorReport& r : host::ErrorJournal()) lines.push_back(std::to_string(r.line));
    EXPECT_EQ(expected, lines);
  }
}

// ---------------------------------------------------------------- the geometric version
TEST_F(PartDocumentTest, GeometricVersionDirtyAnswersAsTheHost) {
  // S_FALSE is the only one of the three answers that reads as not dirty: a host failure is
  // returned to the caller, but the output still says VARIANT_TRUE.
  struct Case {
    HRESULT host;
    VARIANT_BOOL dirty;
  } const cases[] = {{S_OK, VARIANT_TRUE}, {S_FALSE, VARIANT_FALSE}, {E_FAIL, VARIANT_TRUE}};
  for (const Case& c : cases) {
    auto* doc = NewDocument();
    doc->Answer(IID_IGeometricVersion, 6).Returns(c.host);
    docfake::Faces faces = docfake::FacesOf(doc);
    // Seven is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so an output the member never
    // wrote would be noticed.
    VARIANT_BOOL dirty = 7;
    EXPECT_EQ(c.host, faces.early->get_IsGeometricVersionDirty(&dirty));
    EXPECT_EQ(c.dirty, dirty) << std::hex << c.host;
    rig::LateCall call = rig::Invoke(faces.late.Get(), u"IsGeometricVersionDirty", DISPATCH_PROPERTYGET);
    // Late-bound, both success codes arrive as S_OK, so the S_FALSE of a version that is not dirty
    // can be seen only in the Boolean.
    if (SUCCEEDED(c.host)) {
      EXPECT_EQ(S_OK, call.hr);
      EXPECT_EQ(VT_BOOL, call.result.vt);
      EXPECT_EQ(c.dirty, call.result.boolVal);
    } else {
      EXPECT_EQ(c.host, call.scode);
    }
  }
  auto* doc = NewDocument();
  EXPECT_EQ(E_INVALIDARG, docfake::FacesOf(doc).early->get_IsGeometricVersionDirty(nullptr));
  // The loop above did not clear the journal, so this single entry proves two things: the null
  // output is reported at 3901, and the host's E_FAIL was passed on without a report. The null is
  // also refused before the host is asked.
  EXPECT_EQ(std::vector<std::string>{Reported(3901, "get_IsGeometricVersionDirty")}, docfake::ReportLines());
  EXPECT_TRUE(doc->Calls().empty());
}

// ---------------------------------------------------------------- the document's texts
// The texts are read from the host's ANSI buffers as new BSTRs; what the
// output held is not the member's to free; a full buffer without its zero
// is read no further than its 256 bytes.
TEST_F(PartDocumentTest, DocumentTextsAreNewStrings) {
  auto* doc = NewDocument();
  static_cast<docfake::DocumentStringsRecorder&>(*doc).first = "Bracket";
  // Longer than the 256-byte buffer on purpose, to reach the case where the text does not fit.
  static_cast<docfake::DocumentStringsRecorder&>(*doc).second = std::string(300, 'x');
  docfake::Faces faces = docfake::FacesOf(doc);
  // The output starts with a string the caller owns. The member must overwrite the pointer without
  // freeing it: the two pointers must differ, and both strings are freed here. If the member freed
  // the old one, the second SysFreeString would free it twice.
  BSTR held = SysAllocString(u"held by the caller");
  BSTR text = held;
  EXPECT_EQ(S_OK, faces.early->get_FirstDocumentText(&text));
  EXPECT_NE(held, text);
  EXPECT_EQ(std::u16string(u"Bracket"), std::u16string(text, SysStringLen(text)));
  SysFreeString(text);
  SysFreeString(held);  // still the caller's
  // At this point text still holds the address of the string just freed. That works only because
  // the member neither reads nor frees what the output held.
  EXPECT_EQ(S_OK, faces.early->get_SecondDocumentText(&text));
  // Of the 300 characters 255 arrive, one fewer than the buffer has bytes.
  EXPECT_EQ(255u, SysStringLen(text));
  SysFreeString(text);
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"FirstDocumentText", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_BSTR, call.result.vt);
  EXPECT_EQ(std::u16string(u"Bracket"), std::u16string(call.result.bstrVal));
}

// ---------------------------------------------------------------- undo steps
TEST_F(PartDocumentTest, UndoStepsAreClampedAndApplied) {
  std::vector<std::string> calls;
  host::ScopedOrdinal<host::Module::Preferences, host::kSetUndoSteps> setSteps([&](LONG steps) {
    calls.push_back("steps " + std::to_string(steps));
    return S_OK;
  });
  host::ScopedOrdinal<host::Module::Preferences, host::kSetUndoProfileSteps> setProfileSteps([&](LONG steps) {
    calls.push_back("profile steps " + std::to_string(steps));
    return S_OK;
  });
  host::ScopedOrdinal<host::Module::Preferences, 1016> apply([&](LONG reserved, LONG group, LONG item, LONG value) {
    calls.push_back("1016 " + std::to_string(reserved) + " " + std::to_string(group) + " " + std::to_string(item) +
                    " " + std::to_string(value));
    return S_OK;
  });
  // UndoSteps is held to 0 through 25 and ProfileUndoSteps to 0 through 20, so 40 becomes 25, 21
  // becomes 20 and -3 becomes 0. Both services get the clamped value. In the 1016 call the third
  // number tells the properties apart, 0 for UndoSteps and 1 for ProfileUndoSteps.
  struct Case {
    const char16_t* property;
    LONG value;
    std::vector<std::string> calls;
  } const cases[] = {
      {u"UndoSteps", 40, {"steps 25", "1016 0 2 0 25"}},
      {u"UndoSteps", -3, {"steps 0", "1016 0 2 0 0"}},
      {u"UndoSteps", 12, {"steps 12", "1016 0 2 0 12"}},
      {u"ProfileUndoSteps", 21, {"profile steps 20", "1016 0 2 1 20"}},
      {u"ProfileUndoSteps", -1, {"profile steps 0", "1016 0 2 1 0"}},
  };
  auto* doc = NewDocument();
  docfake::Faces faces = docfake::FacesOf(doc);
  for (const Case& c : cases) {
    calls.clear();
    // The first letter of the property name picks the early-bound setter; the late-bound call uses
    // the name itself.
    const bool profile = c.property[0] == u'P';
    EXPECT_EQ(S_OK, profile ? faces.early->put_ProfileUndoSteps(c.value) : faces.early->put_UndoSteps(c.value));
    EXPECT_EQ(c.calls, calls) << c.value;
    // Emptied between the routes so that the late-bound call must make both service calls again.
    calls.clear();
    EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), c.property, DISPATCH_PROPERTYPUT, {rig::VarI4(c.value)}).hr);
    EXPECT_EQ(c.calls, calls) << c.value;
  }
  EXPECT_TRUE(doc->Calls().empty());  // the preferences are not the document's
}

// Setting the steps succeeds here and only the second service fails, which shows that the setter
// returns the failure of its last step instead of stopping at the first success.
TEST_F(PartDocumentTest, UndoStepFailuresAreReturned) {
  host::ScopedOrdinal<host::Module::Preferences, host::kSetUndoSteps> setSteps([](LONG) { return S_OK; });
  host::ScopedOrdinal<host::Module::Preferences, 1016> apply([](LONG, LONG, LONG, LONG) { return E_ACCESSDENIED; });
  host::ScopedOrdinal<host::Module::Preferences, host::kGetUndoSteps> getSteps([](LONG* steps) {
    *steps = 17;
    return S_OK;
  });
  host::ScopedOrdinal<host::Module::Preferences, host::kGetUndoProfileSteps> getProfileSteps([](LONG*) {
    return E_UNEXPECTED;
  });
  auto* doc = NewDocument();
  docfake::Faces faces = docfake::FacesOf(doc);
  EXPECT_EQ(E_ACCESSDENIED, faces.early->put_UndoSteps(3));
  LONG steps = -1;
  EXPECT_EQ(S_OK, faces.early->get_UndoSteps(&steps));
  EXPECT_EQ(17, steps);
  // The failing getter leaves the output alone: the 17 read just before is still there.
  EXPECT_EQ(E_UNEXPECTED, faces.early->get_ProfileUndoSteps(&steps));
  EXPECT_EQ(17, steps);
  EXPECT_EQ(E_INVALIDARG, faces.early->get_UndoSteps(nullptr));
  // Three calls have failed but only two are reported: the setter's failed service at 4384 and the
  // null output at 4352. The service failure in get_ProfileUndoSteps is returned without a report.
  EXPECT_EQ((std::vector<std::string>{Reported(4384, "put_UndoSteps"), Reported(4352, "get_UndoSteps")}),
            docfake::ReportLines());
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"UndoSteps", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VT_I4, call.result.vt);
  EXPECT_EQ(17, call.result.lVal);
}

// ---------------------------------------------------------------- global parameters
class GlobalParameters : public PartDocumentTest {
 protected:
  // The document is made after the base setup. The service overrides below are data members and so
  // already in place by then; they read density_ and magnitude_ when called, so a test may change
  // those values at any time.
  void SetUp() override {
    PartDocumentTest::SetUp();
    doc_ = NewDocument();
  }
  Document* doc_ = nullptr;
  LONG density_ = 7;
  double magnitude_ = 2.5;
  std::vector<std::string> stored_;
  // Accepts only type 2 with no object. Any other arguments fail, and that failure would surface
  // as an unexpected result of the member under test.
  host::ScopedOrdinal<host::Module::Preferences, host::kInitStorageAssociation> init_{
      [](LONG type, IUnknown* object) { return type == 2 && !object ? S_OK : E_INVALIDARG; }};
  // Answers for the density key alone, so a member that asked for the wrong preference would get
  // E_INVALIDARG and not a believable number.
  host::ScopedOrdinal<host::Module::Preferences, host::kGetPrefInteger> getInteger_{
      [this](const OLECHAR* section, const OLECHAR* key, LONG* value) {
        if (std::u16string(section) != u"" || std::u16string(key) != u"CurvatureCombMaxDensity") return E_INVALIDARG;
        *value = density_;
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::Preferences, host::kGetPrefDouble> getDouble_{
      [this](const OLECHAR*, const OLECHAR* key, double* value) {
        if (std::u16string(key) != u"CurvatureCombMaxMagnitude") return E_INVALIDARG;
        *value = magnitude_;
        return S_OK;
      }};
  // The setters note what was stored under a fixed word, "density" for the integer and "magnitude"
  // for the double, and do not look at the key. std::to_string writes a double with six decimals,
  // hence "magnitude 1.500000" in the expectations.
  host::ScopedOrdinal<host::Module::Preferences, host::kSetPrefInteger> setInteger_{
      [this](const OLECHAR*, const OLECHAR*, LONG value) {
        stored_.push_back("density " + std::to_string(value));
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::Preferences, host::kSetPrefDouble> setDouble_{
      [this](const OLECHAR*, const OLECHAR*, double value) {
        stored_.push_back("magnitude " + std::to_string(value));
        return S_OK;
      }};
  // Expects a buffer of 256 characters and a document. The copy writes the five letters and no
  // terminating zero, so the text reads as "Steel" only if the caller zeroed the buffer
  // beforehand.
  host::ScopedOrdinal<host::Module::Preferences, host::kGetMaterialType> getMaterial_{
      [](OLECHAR* buffer, LONG size, IUnknown* document) {
        if (size != 256 || !document) return E_INVALIDARG;
        std::u16string(u"Steel").copy(buffer, 5);
        return S_OK;
      }};
  // The material is noted before the result is chosen, so the refused "?" still appears in stored_
  // together with its E_FAIL.
  host::ScopedOrdinal<host::Module::Preferences, host::kSetMaterialType> setMaterial_{
      [this](const OLECHAR* material, IUnknown*) {
        stored_.push_back("material " + std::string(material, material + std::u16string(material).size()));
        return material[0] == u'?' ? E_FAIL : S_OK;
      }};
};

// The read converts the client's VARIANT to the parameter's type unless it
// has exactly that type (or refers to one), and frees the text it held.
TEST_F(GlobalParameters, ReadConvertsTheClientsVariant) {
  // Global parameter 1 comes from the document through slot 28. Parameters 3, 4 and 5 are answered
  // by the preference services of the fixture.
  doc_->Answer(IID_IPartDocumentInternal, 28).GiveDouble(1.25);
  docfake::Faces faces = docfake::FacesOf(doc_);
  double referenced = 0.0;
  BSTR referencedText = SysAllocString(u"old");
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 2);
  // The parameter decides the type that comes back: 4 gives a LONG, 1 and 5 give a double, 3 gives
  // text. So for parameter 4 a client's 3.5 becomes the integer 7. Numbers 0 and 6 succeed and
  // hand the VARIANT back as it was. A value that cannot be converted keeps its type.
  struct Case {
    LONG number;
    VARIANT given;
    HRESULT hr;
    VARTYPE vt;
    const char* value;  // as the recorders describe a VARIANT
  } cases[] = {
      {4, rig::VarR8(3.5), S_OK, VT_I4, "VT_I4:7"},
      {6, rig::VarR8(3.5), S_OK, VT_R8, "VT_R8:3.5"},
      {0, rig::VarI4(1), S_OK, VT_I4, "VT_I4:1"},
      {1, {}, S_OK, VT_R8, "VT_R8:1.25"},  // VT_EMPTY
      {5, rig::VarI4(1), S_OK, VT_R8, "VT_R8:2.5"},
      {3, rig::VarBstr(u"old"), S_OK, VT_BSTR, "VT_BSTR:\"Steel\""},
      {1, rig::VarBstr(u"not a number"), DISP_E_TYPEMISMATCH, VT_BSTR, nullptr},
      {1, {}, DISP_E_TYPEMISMATCH, VT_ARRAY | VT_R8, nullptr},
      {1, {}, S_OK, VT_BYREF | VT_R8, nullptr},
      {3, {}, S_OK, VT_BYREF | VT_BSTR, nullptr},
  };
  // These three VARIANTs cannot be written in the initialiser, so they are filled in by position.
  // A row added above them shifts the indexes 7, 8 and 9.
  cases[7].given.vt = VT_ARRAY | VT_R8;
  cases[7].given.parray = array;
  cases[8].given.vt = VT_BYREF | VT_R8;
  cases[8].given.pdblVal = &referenced;
  cases[9].given.vt = VT_BYREF | VT_BSTR;
  cases[9].given.pbstrVal = &referencedText;
  for (Case& c : cases) {
    VARIANT value;
    VariantInit(&value);
    // The member may free the text it finds in the VARIANT, so it is given a copy and the table
    // keeps its own.
    VariantCopy(&value, &c.given);  // the client's own VARIANT (a BSTR of its own)
    // For a reference the copy must point at the same variable, since the result is checked there
    // after the loop.
    if (c.given.vt & VT_BYREF) value = c.given;
    EXPECT_EQ(c.hr, faces.early->GetGlobalParameter(c.number, &value)) << c.number;
    EXPECT_EQ(c.vt, value.vt) << c.number;
    if (c.value) {
      EXPECT_EQ(c.value, rig::Describe(value)) << c.number;
    }
    // References are not cleared: the variables behind them belong to the test, which reads and
    // frees them below.
    if (!(value.vt & VT_BYREF)) VariantClear(&value);
  }
  // Through a reference the result goes into the client's variable while the VARIANT keeps its
  // VT_BYREF type. The old text behind the string reference was the member's to replace, so only
  // the new one is freed here.
  EXPECT_EQ(1.25, referenced);
  EXPECT_EQ(std::u16string(u"Steel"), std::u16string(referencedText));
  SysFreeString(referencedText);
  SafeArrayDestroy(array);
  // One report for each of the two rows that fail to convert: the text that is not a number and
  // the array.
  EXPECT_EQ((std::vector<std::string>{Reported(2870, "GetGlobalParameter"), Reported(2870, "GetGlobalParameter")}),
            docfake::ReportLines());

  // Late-bound, the VARIANT goes by reference.
  Variant value;
  // The client's VARIANT is changed in place, type included: it goes in as the double 3.5 and
  // comes back as VT_I4 with 7. The second call, for parameter 6, leaves the type as it was.
  value.vt = VT_R8;
  value.dblVal = 3.5;
  VARIANT ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &value;
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"GetGlobalParameter", DISPATCH_METHOD, {rig::VarI4(4), ref}).hr);
  EXPECT_EQ(VT_I4, value.vt);
  EXPECT_EQ(7, value.lVal);
  value.Clear();
  value.vt = VT_R8;
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"GetGlobalParameter", DISPATCH_METHOD, {rig::VarI4(6), ref}).hr);
  EXPECT_EQ(VT_R8, value.vt);
}

// A failed read of a document value (1 and 2) is the member's failure, returned
// unreported; the client's VARIANT is left as it was.
TEST_F(GlobalParameters, AFailedReadOfADocumentValueIsTheFailure) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  struct Case {
    // The slot that reads the parameter: 28 for number 1 and 30 for number 2. The matching writes
    // go to slots 29 and 31.
    LONG number;
    int slot;
  } const cases[] = {{1, 28}, {2, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    doc_->Answer(IID_IPartDocumentInternal, c.slot).Returns(E_ACCESSDENIED);
    // An integer where the parameter is a double, so the VARIANT would have to be converted. That
    // it still reads VT_I4:42 shows that nothing is converted when the host's read fails.
    Variant value;
    value.vt = VT_I4;
    value.lVal = 42;
    EXPECT_EQ(E_ACCESSDENIED, faces.early->GetGlobalParameter(c.number, &value));
    EXPECT_EQ("VT_I4:42", rig::Describe(value));
    VARIANT ref;
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &value;
    rig::LateCall call =
        rig::Invoke(faces.late.Get(), u"GetGlobalParameter", DISPATCH_METHOD, {rig::VarI4(c.number), ref});
    // The late-bound form of the same failure: the general exception code in hr and the host's
    // code in scode.
    EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
    EXPECT_EQ(E_ACCESSDENIED, call.scode);
    EXPECT_EQ("VT_I4:42", rig::Describe(value));
  }
  EXPECT_TRUE(host::ErrorJournal().empty());
}

// Writing converts in the other direction, from whatever the client gives to the parameter's type:
// 4.0 is stored as the integer 4, the text "1.5" as a double, and the number 316 as the material
// text "316". Negative density or magnitude is refused before anything is stored. Number 9
// succeeds and stores nothing.
TEST_F(GlobalParameters, WriteConvertsAndStores) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  struct Case {
    LONG number;
    VARIANT value;
    HRESULT hr;
    std::vector<std::string> stored;
    const char* hostCall;  // the part document's call, as recorded
  } const cases[] = {
      {4, rig::VarR8(4.0), S_OK, {"density 4"}, nullptr},
      {4, rig::VarI4(-1), E_INVALIDARG, {}, nullptr},
      {5, rig::VarR8(-0.5), E_INVALIDARG, {}, nullptr},
      {5, rig::VarBstr(u"1.5"), S_OK, {"magnitude 1.500000"}, nullptr},
      {9, rig::VarR8(1.0), S_OK, {}, nullptr},
      {1, rig::VarI2(2), S_OK, {}, "IPartDocumentInternal slot 29 SetGlobalValue1(2)"},
      {2, rig::VarR8(0.75), S_OK, {}, "IPartDocumentInternal slot 31 SetGlobalValue2(0.75)"},
      {3, rig::VarI4(316), S_OK, {"material 316"}, nullptr},
      {3, rig::VarBstr(u"?"), E_FAIL, {"material ?"}, nullptr},
      {1, rig::VarBstr(u"not a number"), DISP_E_TYPEMISMATCH, {}, nullptr},
  };
  for (const Case& c : cases) {
    stored_.clear();
    // Both records are emptied for each row, because a parameter is written either to the
    // preferences or to the document and the row says which. A preference row expects no document
    // call at all.
    doc_->ClearCalls();
    EXPECT_EQ(c.hr, faces.early->SetGlobalParameter(c.number, c.value)) << c.number;
    EXPECT_EQ(c.stored, stored_) << c.number;
    EXPECT_EQ(c.hostCall ? c.hostCall : "", doc_->CallsText().empty() ? "" : doc_->Calls()[0].Text()) << c.number;
    EXPECT_EQ(c.hostCall ? 1u : 0u, doc_->Calls().size());
  }
  // Four of the rows fail, yet there is only one report. The other failures are returned to the
  // caller without one.
  EXPECT_EQ(std::vector<std::string>{Reported(3018, "SetGlobalParameter")}, docfake::ReportLines());
  stored_.clear();
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"SetGlobalParameter", DISPATCH_METHOD,
                              {rig::VarI4(4), rig::VarR8(9.0)}).hr);
  EXPECT_EQ(std::vector<std::string>{"density 9"}, stored_);
}

// ---------------------------------------------------------------- measurements
class Measurements : public PartDocumentTest {
 protected:
  void SetUp() override {
    PartDocumentTest::SetUp();
    doc_ = NewDocument();
    // Plain automation objects without a host class. Unless a test overrides the framework
    // service, the host object behind each of them is the object's own identity.
    first_ = Make<rig::FakeDispatch>("first object");
    second_ = Make<rig::FakeDispatch>("second object");
    third_ = Make<rig::FakeDispatch>("third object");
  }
  Document* doc_ = nullptr;
  rig::FakeDispatch *first_ = nullptr, *second_ = nullptr, *third_ = nullptr;
};

// A third argument that is no object is refused after the conversion is
// reported; the outputs hold 0.0 and the host is not asked.
TEST_F(Measurements, MeasureAngleWithANumberForTheThirdObject) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  // Nine is a value the member would not produce, so the zeros below prove that both outputs were
  // written although the call failed.
  double a = 9, b = 9;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, faces.early->MeasureAngle(first_, second_, &a, &b, rig::VarI4(3)));
  EXPECT_EQ(0.0, a);
  EXPECT_EQ(0.0, b);
  VARIANT outA, outB;
  // The two angles are output parameters, so a late-bound client passes them as references to
  // doubles; the member writes through the pointers set below.
  outA.vt = outB.vt = VT_BYREF | VT_R8;
  a = b = 9;
  outA.pdblVal = &a;
  outB.pdblVal = &b;
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"MeasureAngle", DISPATCH_METHOD,
                                   {rig::VarObject(first_), rig::VarObject(second_), outA, outB, rig::VarI4(3)});
  EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
  EXPECT_EQ(DISP_E_TYPEMISMATCH, call.scode);
  EXPECT_EQ(0.0, a);
  EXPECT_EQ((std::vector<std::string>{Reported(2393, "MeasureAngle"), Reported(2393, "MeasureAngle")}),
            docfake::ReportLines());
  EXPECT_TRUE(doc_->Calls().empty());
  // Clears the two reports already checked, so the next comparison holds only those for null
  // objects. The first and the second object are checked at separate lines, 2385 and 2386.
  host::ClearErrorJournal();
  EXPECT_EQ(E_INVALIDARG, faces.early->MeasureAngle(nullptr, second_, &a, &b, rig::VarMissing()));
  EXPECT_EQ(E_INVALIDARG, faces.early->MeasureAngle(first_, nullptr, &a, &b, rig::VarMissing()));
  EXPECT_EQ((std::vector<std::string>{Reported(2385, "MeasureAngle"), Reported(2386, "MeasureAngle")}),
            docfake::ReportLines());
}

// The objects reach the host as the host objects behind them: the
// framework's answer first, the object's identity otherwise; NormalDistance
// takes its third object by identity alone.
TEST_F(Measurements, ObjectsReachTheHostAsTheirHostObjects) {
  auto* internal = Make<rig::FakeUnknown>("host object of the first");
  // Answers for the first and third objects with one shared host object and refuses the second. A
  // single call thus covers both paths: the framework's answer, and the fallback to the object's
  // identity.
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> behind([&](IDispatch* object, IUnknown** out) {
    if (object != first_ && object != third_) return E_NOINTERFACE;
    internal->AddRef();
    *out = internal;
    return S_OK;
  });
  docfake::PartDocumentRecorder& part = *doc_;
  part.angle[0] = 0.5;
  part.angle[1] = 1.5;
  docfake::Faces faces = docfake::FacesOf(doc_);
  const VARIANT third = rig::VarObject(third_);
  double a = 0, b = 0;
  EXPECT_EQ(S_OK, faces.early->MeasureAngle(first_, second_, &a, &b, third));
  EXPECT_EQ(0.5, a);
  EXPECT_EQ(1.5, b);
  EXPECT_EQ(internal->AsUnknown(), part.measured[0]);
  EXPECT_EQ(second_->AsUnknown(), part.measured[1]);
  EXPECT_EQ(internal->AsUnknown(), part.measured[2]);
  // A missing third argument is allowed and reaches the host as null, unlike the number refused in
  // the previous test.
  EXPECT_EQ(S_OK, faces.early->MeasureAngle(first_, second_, &a, &b, rig::VarMissing()));
  EXPECT_EQ(nullptr, part.measured[2]);
  double d[5] = {9, 9, 9, 9, 9};
  // The third object is passed again while the service would still answer for it with the shared
  // host object. It arrives as itself, so NormalDistance did not take the framework's answer.
  EXPECT_EQ(S_OK, faces.early->NormalDistance(first_, second_, &d[0], &d[1], &d[2], &d[3], &d[4], third));
  EXPECT_EQ(third_->AsUnknown(), part.measured[2]);
  // The outputs began at 9, so the zero was written by the call.
  EXPECT_EQ(0.0, d[4]);
}

// The host returns six coordinates in one call, and the member splits them: 1, 2, 3 go to the
// first array and 4, 5, 6 to the second. The 5 is handed on to the host as given.
TEST_F(Measurements, PointsOfTwoObjectsComeAsTwoArrays) {
  docfake::PartDocumentRecorder& part = *doc_;
  const double points[6] = {1, 2, 3, 4, 5, 6};
  std::copy(points, points + 6, part.twoPoints);
  docfake::Faces faces = docfake::FacesOf(doc_);
  SafeArrayPtr a, b;
  EXPECT_EQ(S_OK, faces.early->GetPointsOfTwoObjects(first_, second_, 5, a.put(), b.put()));
  for (LONG i = 0; i < 3; ++i) {
    double value = 0;
    SafeArrayGetElement(a.Get(), &i, &value);
    EXPECT_EQ(points[i], value);
    SafeArrayGetElement(b.Get(), &i, &value);
    EXPECT_EQ(points[i + 3], value);
  }
  EXPECT_EQ("IPartDocumentInternal slot 22 GetTwoPoints(ptr, ptr, 5, out)", doc_->Calls()[0].Text());
  // The host objects behind the two objects: their identities.
  EXPECT_EQ(first_->AsUnknown(), part.pointObjects[0]);
  EXPECT_EQ(second_->AsUnknown(), part.pointObjects[1]);
  // A null object is refused with E_INVALIDARG, here for the second of the two.
  EXPECT_EQ(E_INVALIDARG, faces.early->GetPointsOfTwoObjects(first_, nullptr, 5, a.put(), b.put()));
}

// ---------------------------------------------------------------- objects by kind
// The document's object map: records the host object it was last asked for.
class ObjectMapRecorder : public rig::Recorder<IAutomationObjectMap> {
 public:
  using Base = rig::Recorder<IAutomationObjectMap>;
  // The recorded call text shows object arguments only as "ptr", so the pointer is kept here for
  // tests that must know which object was asked for.
  IUnknown* asked = nullptr;  // not counted
  IUnknown* behind = nullptr;  // the host object behind every automation object: the host's, not counted
  STDMETHODIMP GetAutomationObject(IUnknown* hostObject, REFIID riid, void** ppObject) override {
    asked = hostObject;
    return Base::GetAutomationObject(hostObject, riid, ppObject);
  }
  // Slot 23 hands out the host's own pointer, uncounted.
  STDMETHODIMP GetHostObject(IUnknown* automationObject, IUnknown** ppObject) override {
    // The base is called first so that the call is recorded and a failure set by a test still
    // applies. Only on success is the output replaced with behind, and without an AddRef, so a
    // caller that released it would drop a reference it does not own.
    const HRESULT hr = Base::GetHostObject(automationObject, ppObject);
    if (SUCCEEDED(hr)) *ppObject = behind;
    return hr;
  }
};

// Kinds run from 0 to 2 and choose one of three positions in the host's call. Reading goes from
// the host object to its automation object through the map's slot 22, and writing goes the other
// way through its slot 23.
TEST_F(PartDocumentTest, ObjectsByKindGoThroughTheDocumentsObjectMap) {
  auto* doc = NewDocument();
  auto* map = Make<rig::FakeHostObject<ObjectMapRecorder>>("object map", IID_NULL, nullptr);
  auto* hostObject = Make<rig::FakeUnknown>("host object");
  auto* automation = Make<rig::FakeDispatch>("automation object");
  map->Answer(IID_IAutomationObjectMap, 22).GiveObject(automation);
  static_cast<ObjectMapRecorder&>(*map).behind = hostObject->AsUnknown();
  // The map is handed out for the outer document only, so passing any inner interface would fail
  // the call.
  host::ScopedOrdinal<host::Module::DocumentEngine, 1514> service([&](IUnknown* document, REFIID riid, void** out) {
    if (document != doc->Identity()) return E_INVALIDARG;
    return map->QueryInterface(riid, out);
  });
  docfake::Faces faces = docfake::FacesOf(doc);
  IDispatch* out = nullptr;
  // Kinds just outside the range, 3 and -1, are refused before the host is called, as the empty
  // call list below confirms.
  EXPECT_EQ(E_INVALIDARG, faces.early->GetObjectOfKind(3, &out));
  EXPECT_EQ(E_INVALIDARG, faces.early->SetObjectOfKind(-1, automation));
  EXPECT_TRUE(doc->Calls().empty());
  // No object of the kind: S_FALSE.
  EXPECT_EQ(S_FALSE, faces.early->GetObjectOfKind(1, &out));
  // Kind 1 asks through the second position only; the other two outputs are passed as null.
  EXPECT_EQ("IPartDocumentInternal slot 41 GetObjectOfKind(null, out, null)", doc->Calls()[0].Text());
  doc->Answer(IID_IPartDocumentInternal, 41).GiveObject(hostObject->AsUnknown());
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"GetObjectOfKind", DISPATCH_METHOD, {rig::VarI4(2)});
  ASSERT_EQ(VT_DISPATCH, call.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(automation), call.result.pdispVal);
  // The id in the text is that of IDispatch: the member asks the map directly for the interface it
  // hands out.
  EXPECT_EQ("IAutomationObjectMap slot 22 GetAutomationObject(ptr, {00020400-0000-0000-C000-000000000046}, out)",
            map->Calls()[0].Text());
  EXPECT_EQ(hostObject->AsUnknown(), static_cast<ObjectMapRecorder&>(*map).asked);  // the object of kind 2
  doc->ClearCalls();
  EXPECT_EQ(S_OK, faces.early->SetObjectOfKind(0, automation));
  // Kind 0 fills the first position and leaves the others null.
  EXPECT_EQ("IPartDocumentInternal slot 42 SetObjectOfKind(ptr, null, null)", doc->Calls()[0].Text());
  // The host object the map finds behind the automation object.
  EXPECT_EQ(hostObject->AsUnknown(), static_cast<docfake::PartDocumentRecorder&>(*doc).kindObjects[0]);
  doc->ClearCalls();
  EXPECT_EQ(S_OK, faces.early->SetObjectOfKind(2, nullptr));
  // Setting no object is allowed: null goes to the host in the chosen position too, so all three
  // arguments are null.
  EXPECT_EQ("IPartDocumentInternal slot 42 SetObjectOfKind(null, null, null)", doc->Calls()[0].Text());
}

// ---------------------------------------------------------------- flags of the part-modelling services
TEST_F(PartDocumentTest, BodyVisibilityAndCurvatureCombsAreFlags) {
  auto* doc = NewDocument();
  std::vector<std::string> calls;
  // Two stands for any number other than 0, to show that the flag is normalised to VARIANT_TRUE
  // and not copied.
  LONG visible = 2;
  host::ScopedOrdinal<host::Module::PartModelling, 37157> getVisible([&](IUnknown*, LONG* flag) {
    *flag = visible;
    return S_OK;
  });
  // Records the trailing number as well, which the member passes as 1 whether it shows or hides
  // the body.
  host::ScopedOrdinal<host::Module::PartModelling, 37156> setVisible([&](IUnknown* document, LONG flag, LONG one) {
    calls.push_back("visible " + std::to_string(flag) + " " + std::to_string(one));
    return document == doc->Identity() ? S_OK : E_INVALIDARG;
  });
  host::ScopedOrdinal<host::Module::PartModelling, 37161> getCombs([](IUnknown*, LONG*) { return E_ACCESSDENIED; });
  host::ScopedOrdinal<host::Module::PartModelling, 37160> setCombs([&](IUnknown*, LONG flag) {
    calls.push_back("combs " + std::to_string(flag));
    return S_OK;
  });
  docfake::Faces faces = docfake::FacesOf(doc);
  VARIANT_BOOL value = 0;
  EXPECT_EQ(S_OK, faces.early->get_DesignBodyVisible(&value));
  EXPECT_EQ(VARIANT_TRUE, value);
  visible = 0;
  EXPECT_EQ(VARIANT_FALSE, rig::Invoke(faces.late.Get(), u"DesignBodyVisible", DISPATCH_PROPERTYGET).result.boolVal);
  value = VARIANT_TRUE;
  // Here a failure does write the output: value was VARIANT_TRUE and comes back VARIANT_FALSE, and
  // the failure is reported at 3803.
  EXPECT_EQ(E_ACCESSDENIED, faces.early->get_ShowCurvatureCombs(&value));
  EXPECT_EQ(VARIANT_FALSE, value);
  // Only VARIANT_TRUE is true.
  EXPECT_EQ(S_OK, faces.early->put_DesignBodyVisible(1));
  EXPECT_EQ(S_OK, faces.early->put_DesignBodyVisible(VARIANT_TRUE));
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"ShowCurvatureCombs", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
  // The first entry comes from the setter called with 1. That is not VARIANT_TRUE, which is -1, so
  // the body was set to hidden.
  EXPECT_EQ((std::vector<std::string>{"visible 0 1", "visible 1 1", "combs 1"}), calls);
  EXPECT_EQ(std::vector<std::string>{Reported(3803, "get_ShowCurvatureCombs")}, docfake::ReportLines());
}

// ---------------------------------------------------------------- numbered settings (slots 68, 69)
TEST_F(PartDocumentTest, NumberedSettingsTakeOneWhenLeftOut) {
  int updates = 0;
  HRESULT updateResult = S_OK;
  auto* doc = NewDocument();
  // The service gets the document's persist manager, a different interface pointer from the
  // document's own. COM guarantees equal pointers only for IUnknown, so the check asks for that
  // before it compares.
  host::ScopedOrdinal<host::Module::PartReference, 29> update([&](IUnknown* persistManager) {
    ++updates;
    ComPtr<IUnknown> identity;
    persistManager->QueryInterface(IID_IUnknown, identity.put_void());
    return identity.Get() == doc->Identity() ? updateResult : E_INVALIDARG;
  });
  docfake::Faces faces = docfake::FacesOf(doc);
  EXPECT_EQ(S_OK, faces.early->PartDocumentSlot26(rig::VarMissing()));
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"PartDocumentSlot27", DISPATCH_METHOD, {rig::VarI4(6)}).hr);
  // A value that is no number is refused before the host is asked.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, faces.early->PartDocumentSlot26(rig::VarBstr(u"six")));
  // Three calls have been made, but the text "six" was refused before the host was asked, so only
  // two settings and two updates are on record. The argument left out arrived as 1.
  ASSERT_EQ(2u, doc->Calls().size());
  EXPECT_EQ("IPartDocumentInternal slot 26 Operation26(1)", doc->Calls()[0].Text());
  EXPECT_EQ("IPartDocumentInternal slot 27 Operation27(6)", doc->Calls()[1].Text());
  EXPECT_EQ(2, updates);
  // The update's failure is the member's; a failed setting makes no update.
  updateResult = E_ACCESSDENIED;
  // The setting itself succeeded, so the update ran and its failure became the result. In the next
  // call the setting fails first and the update count stays at 3.
  EXPECT_EQ(E_ACCESSDENIED, faces.early->PartDocumentSlot27(rig::VarI4(3)));
  EXPECT_EQ(3, updates);
  doc->Answer(IID_IPartDocumentInternal, 26).Returns(E_ABORT);
  EXPECT_EQ(E_ABORT, faces.early->PartDocumentSlot26(rig::VarI4(3)));
  EXPECT_EQ(3, updates);
}

// ---------------------------------------------------------------- captured relationships
class CapturedRelationships : public PartDocumentTest {
 protected:
  // Gives the document a relationship manager with three relationships. Their references carry the
  // handles 101, 102 and 103, which the binding service below turns into objects.
  void SetUp() override {
    PartDocumentTest::SetUp();
    doc_ = NewDocument();
    manager_ = Make<docfake::RelationshipManager>("relationship manager", IID_NULL, nullptr);
    context_ = Make<rig::FakeUnknown>("binding context");
    first_ = Make<rig::FakeDispatch>("first related");
    third_ = Make<rig::FakeDispatch>("third related");
    static_cast<docfake::PersistManagerRecorder&>(*doc_).listed = manager_->AsUnknown();
    // Three relationships; the second's reference does not bind.
    manager_->relationships = {{1, 0, 0, 1.5, 0, {101}}, {9, 1, 0, 2.5, 0, {102}}, {3, 7, 0, 3.5, 0, {103}}};
  }
  Document* doc_ = nullptr;
  docfake::RelationshipManager* manager_ = nullptr;
  rig::FakeUnknown* context_ = nullptr;
  rig::FakeDispatch *first_ = nullptr, *third_ = nullptr;
  // Hands out the binding context only for this document and the binding-context interface. The
  // bind override then insists on receiving this same context.
  host::ScopedOrdinal<host::Module::DocumentEngine, 153> context{
      [this](IUnknown* document, REFIID riid, IUnknown** out) {
        if (document != doc_->Identity() || !IsEqualIID(riid, IID_IBindingContext)) return E_INVALIDARG;
        context_->AddRef();
        *out = context_;
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::ObjectBinding, 18> bind{
      [this](IUnknown*, IUnknown* context, const StoredReference* reference, REFIID, void** out, LONG) {
        if (context != context_) return E_INVALIDARG;
        // Handle 102 has no object, yet the service still returns S_OK. A reference that does not
        // bind therefore appears as success with null, which the member must not treat as an
        // error.
        IUnknown* object = reference->handle == 101 ? first_ : reference->handle == 103 ? third_ : nullptr;
        if (object) object->AddRef();
        *out = object;
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::AutomationUtility, 113> fill{
      [](LONG count, IDispatch* const* objects, VARIANT* out) {
        // Builds an array with one entry per object, null entries included, so the positions
        // survive this step. SafeArrayPutElement takes a reference of its own for each object, and
        // the array passes to the caller's VARIANT.
        SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(count));
        for (LONG i = 0; i < count; ++i) SafeArrayPutElement(array, &i, objects[i]);
        out->vt = VT_ARRAY | VT_DISPATCH;
        out->parray = array;
        return S_OK;
      }};
};

// Every array keeps one entry per relationship: the unbound second keeps its
// place with no object, a type outside 0-5 is kept, a state other than 0 and
// 1 reads 2.
TEST_F(CapturedRelationships, InformationKeepsPositionsAligned) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  SafeArrayPtr types, states, values;
  Variant objects;
  EXPECT_EQ(S_OK, faces.early->GetCapturedRelationshipInformation(types.put(), states.put(), values.put(), &objects));
  auto longs = [](SAFEARRAY* array) {
    std::vector<LONG> out(3);
    for (LONG i = 0; i < 3; ++i) SafeArrayGetElement(array, &i, &out[static_cast<std::size_t>(i)]);
    return out;
  };
  EXPECT_EQ((std::vector<LONG>{1, 9, 3}), longs(types.Get()));
  // The states given were 0, 1 and 7; the 7 comes back as 2. The types are not treated this way:
  // the 9 was kept above.
  EXPECT_EQ((std::vector<LONG>{0, 1, 2}), longs(states.Get()));
  double third = 0;
  LONG index = 2;
  SafeArrayGetElement(values.Get(), &index, &third);
  EXPECT_EQ(3.5, third);
  ASSERT_EQ(VT_ARRAY | VT_DISPATCH, objects.vt);
  IDispatch* related[3] = {};
  // SafeArrayGetElement adds a reference to each object it returns, which is why the loop below
  // releases those that are not null.
  for (LONG i = 0; i < 3; ++i) SafeArrayGetElement(objects.parray, &i, &related[i]);
  EXPECT_EQ(static_cast<IDispatch*>(first_), related[0]);
  EXPECT_EQ(nullptr, related[1]);
  EXPECT_EQ(static_cast<IDispatch*>(third_), related[2]);
  for (IDispatch* r : related)
    if (r) r->Release();
  const docfake::PersistManagerRecorder& persist = *doc_;
  // Checks how the document was asked for its relationship manager: the type id and two fields of
  // the query it received.
  EXPECT_TRUE(IsEqualIID(MakeGuid("63A85EFE-93B5-11D3-A190-00C04F72E278"), persist.lastType));
  EXPECT_EQ(1, persist.lastQuery.field1);
  EXPECT_EQ(1, persist.lastQuery.field3);
  // No list block may still be allocated, so the member has to free the list the manager filled
  // before it returns.
  EXPECT_EQ(0L, host::LivePlexBlockCount());
}

// Count and presence both come from the manager's list. Having no manager counts as an empty list,
// while a list that cannot be read is a failure that is reported and sets the output to
// VARIANT_FALSE.
TEST_F(CapturedRelationships, CountAndPresence) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  LONG count = 0;
  EXPECT_EQ(S_OK, faces.early->get_CapturedRelationshipCount(&count));
  EXPECT_EQ(3, count);
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"HasCapturedRelationships", DISPATCH_PROPERTYGET);
  EXPECT_EQ(VARIANT_TRUE, call.result.boolVal);
  // A document without a relationship manager has none: S_OK and 0.
  static_cast<docfake::PersistManagerRecorder&>(*doc_).listed = nullptr;
  count = 9;
  EXPECT_EQ(S_OK, faces.early->get_CapturedRelationshipCount(&count));
  EXPECT_EQ(0, count);
  // A failing list is reported.
  static_cast<docfake::PersistManagerRecorder&>(*doc_).listed = manager_->AsUnknown();
  manager_->Answer(IID_IRelationshipManagerInternal, 6).Returns(E_ACCESSDENIED);
  VARIANT_BOOL has = VARIANT_TRUE;
  EXPECT_EQ(E_ACCESSDENIED, faces.early->get_HasCapturedRelationships(&has));
  EXPECT_EQ(VARIANT_FALSE, has);
  EXPECT_EQ(std::vector<std::string>{Reported(4478, "get_HasCapturedRelationships")}, docfake::ReportLines());
  // Holds after the failing list too, so the error path must free the list's blocks as well.
  EXPECT_EQ(0L, host::LivePlexBlockCount());
}

// ---------------------------------------------------------------- objects at a point, feature libraries
// The reference planes: record what stands in the face's place of the last plane made.
class RefPlanesRecorder : public rig::Recorder<IRefPlanesInternal> {
 public:
  using Base = rig::Recorder<IRefPlanesInternal>;
  IUnknown* face = nullptr;  // not counted
  STDMETHODIMP CreatePlane(IUnknown* f, DOUBLE value, LONG kind, VARIANT v1, VARIANT v2, VARIANT v3, IUnknown** ppPlane,
                           LONG flag) override {
    // Kept before the base records the call, whose text shows the argument only as "ptr". The test
    // needs the raw value, because the member passes a small number here and not an object.
    face = f;
    return Base::CreatePlane(f, value, kind, v1, v2, v3, ppPlane, flag);
  }
};

// The member works in steps: it takes the reference planes from slot 6, makes a plane with the
// client's selector, asks slot 59 for the objects at the point, then copies the enumeration into
// an array.
TEST_F(PartDocumentTest, ObjectsAtAPointFillTheAnnouncedCount) {
  auto* doc = NewDocument();
  auto* planes = Make<rig::FakeHostObject<RefPlanesRecorder>>("reference planes", IID_NULL, nullptr);
  auto* plane = Make<rig::FakeUnknown>("plane");
  auto* a = Make<rig::FakeDispatch>("a");
  auto* b = Make<rig::FakeDispatch>("b");
  ComPtr<docfake::Enumeration> found;
  // Attach takes over the reference the new object starts with, so the count is 1 while only the
  // test holds it. The last check relies on this.
  found.Attach(new docfake::Enumeration({a, b}));
  // The enumeration announces three objects but holds two. The array is sized by the announced
  // count, and the place without an object stays empty.
  found->Announce(3);
  doc->Answer(IID_IPartDocumentInternal, 6).GiveObject(planes->AsUnknown());
  planes->Answer(IID_IRefPlanesInternal, 9).GiveObject(plane);
  static_cast<docfake::PartDocumentRecorder&>(*doc).objectsAtPoint = found.Get();
  docfake::Faces faces = docfake::FacesOf(doc);
  SafeArrayPtr objects;
  EXPECT_EQ(S_OK, faces.early->GetObjectsAtPoint(a, 2, 1.0, 2.0, 3.0, objects.put()));
  LONG upper = -1;
  SafeArrayGetUBound(objects.Get(), 1, &upper);
  EXPECT_EQ(2, upper);  // three entries, the last empty
  IDispatch* last = reinterpret_cast<IDispatch*>(&upper);
  LONG index = 2;
  SafeArrayGetElement(objects.Get(), &index, &last);
  EXPECT_EQ(nullptr, last);
  // The member resets the enumeration once, so the copy does not depend on where an earlier reader
  // left off.
  EXPECT_EQ(1, found->Resets());
  EXPECT_EQ("IRefPlanesInternal slot 9 CreatePlane(ptr, 0, 0, VT_EMPTY, VT_EMPTY, VT_EMPTY, out, 0)",
            planes->Calls()[0].Text());
  // The plane selector stands in the face's place as it is.
  EXPECT_EQ(reinterpret_cast<IUnknown*>(LONG_PTR{2}), static_cast<RefPlanesRecorder&>(*planes).face);
  EXPECT_EQ("IPartDocumentInternal slot 59 GetObjectsAtPoint(ptr, ptr, ptr, out)", doc->Calls()[1].Text());
  // The client's object unchanged, the plane made, the point's coordinates.
  const docfake::PartDocumentRecorder& part = *doc;
  EXPECT_EQ(static_cast<IUnknown*>(a), part.pointObject);
  EXPECT_EQ(plane->AsUnknown(), part.pointPlane);
  EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0}), part.coordinates);
  objects.Reset();
  // No enumeration: E_FAIL.
  static_cast<docfake::PartDocumentRecorder&>(*doc).objectsAtPoint = nullptr;
  EXPECT_EQ(E_FAIL, faces.early->GetObjectsAtPoint(a, 2, 1.0, 2.0, 3.0, objects.put()));
  // After one successful and one failing call only the test's reference is left, so the member
  // released what it was given.
  EXPECT_EQ(1, found->RefCount());
}

// The client's count must be at least 1 and no more than the array holds, and the array must be
// there. Only then is an object list made, filled and passed to slot 60.
TEST_F(PartDocumentTest, FeatureLibraryChecksTheClientsArray) {
  auto* doc = NewDocument();
  auto* list = Make<rig::FakeHostObject<rig::Recorder<IObjectListInternal>>>("object list", IID_NULL, nullptr);
  auto* a = Make<rig::FakeDispatch>("a");
  auto* b = Make<rig::FakeDispatch>("b");
  int lists = 0;
  // Counts how often a list is requested and accepts only a size of 2, so a wrong count would fail
  // the call that is meant to succeed.
  host::ScopedOrdinal<host::Module::DocumentEngine, 321> make(
      [&](LONG count, LONG, LONG, REFIID riid, void** out) {
        ++lists;
        return count == 2 ? list->QueryInterface(riid, out) : E_INVALIDARG;
      });
  docfake::Faces faces = docfake::FacesOf(doc);
  SafeArrayPtr array(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(array.Get(), &i, i ? static_cast<IDispatch*>(b) : a);
  SAFEARRAY* objects = array.Get();
  EXPECT_EQ(E_INVALIDARG, faces.early->CreateFeatureLibrary(7, 3, &objects));  // more than the array holds
  EXPECT_EQ(E_INVALIDARG, faces.early->CreateFeatureLibrary(7, 0, &objects));
  EXPECT_EQ(E_INVALIDARG, faces.early->CreateFeatureLibrary(7, 1, nullptr));
  // None of the three refused calls got as far as making a list.
  EXPECT_EQ(0, lists);
  EXPECT_EQ(S_OK, faces.early->CreateFeatureLibrary(7, 2, &objects));
  // Two calls on the list for the two objects in the array.
  EXPECT_EQ(2u, list->Calls().size());
  EXPECT_EQ("IPartDocumentInternal slot 60 CreateFeatureLibrary(7, ptr)", doc->Calls().back().Text());
  // Compared by identity, because the list may reach the document through a different interface
  // pointer than the one the test holds.
  EXPECT_EQ(list->Identity(), IdentityOfObject(static_cast<docfake::PartDocumentRecorder&>(*doc).libraryList));
  EXPECT_EQ(3u, docfake::ReportLines().size());
  // The three refusals share one report line, so the journal alone does not tell which condition
  // failed.
  for (const std::string& line : docfake::ReportLines()) EXPECT_EQ(Reported(4710, "CreateFeatureLibrary"), line);
}

// ---------------------------------------------------------------- component name, document-engine objects
TEST_F(PartDocumentTest, ComponentNameRoundTrip) {
  auto* doc = NewDocument();
  docfake::Faces faces = docfake::FacesOf(doc);
  // Written late-bound and read back early-bound, so the name has to pass through the document
  // itself.
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"ComponentName", DISPATCH_PROPERTYPUT, {rig::VarBstr(u"Leg")}).hr);
  BStr name;
  EXPECT_EQ(S_OK, faces.early->get_ComponentName(name.put()));
  EXPECT_EQ(u"Leg", name.View());
  doc->Answer(IID_IPartDocumentInternal, 62).Returns(E_ACCESSDENIED);
  EXPECT_EQ(E_ACCESSDENIED, faces.early->get_ComponentName(name.put()));
  EXPECT_EQ(std::vector<std::string>{Reported(4818, "get_ComponentName")}, docfake::ReportLines());
}

TEST_F(PartDocumentTest, DocumentEngineObjectsByClass) {
  auto* doc = NewDocument();
  auto* object = Make<rig::FakeDispatch>("engine object");
  std::vector<std::string> classes;
  // Notes the class asked for before checking the other arguments, so the list is complete even if
  // a call is refused.
  host::ScopedOrdinal<host::Module::DocumentEngine, 626> create(
      [&](REFCLSID clsid, IUnknown* document, REFIID riid, void** out) {
        classes.push_back(rig::Describe(clsid));
        if (document != doc->Identity() || !IsEqualIID(riid, IID_IDispatch)) return E_INVALIDARG;
        return object->QueryInterface(riid, out);
      });
  docfake::Faces faces = docfake::FacesOf(doc);
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, faces.early->get_DocumentEngineObject1(got.put()));
  EXPECT_EQ(static_cast<IDispatch*>(object), got.Get());
  // Lets go of the first result, so nothing from the early-bound call is still held when the
  // second object is requested.
  got = nullptr;
  EXPECT_EQ(S_OK, rig::Invoke(faces.late.Get(), u"DocumentEngineObject2", DISPATCH_PROPERTYGET).hr);
  // The numbering runs against the ids: object 1 is the class ending its first group in C1, and
  // object 2 the one ending it in C0.
  EXPECT_EQ((std::vector<std::string>{"{0547C6C1-D72F-11CE-8173-08003601E504}",
                                      "{0547C6C0-D72F-11CE-8173-08003601E504}"}),
            classes);
}

// ---------------------------------------------------------------- adjustable parts
// A host variable (a measure variable) or adjustable definition that the
// factory gives its face.
class AdjustableDefinitionRecorder : public rig::Recorder<IAdjustablesInternal> {
 public:
  using Base = rig::Recorder<IAdjustablesInternal>;
  // How many entries the definition lists. The part counts as adjustable once there is at least
  // one, so tests only change this number.
  int entries = 0;
  STDMETHODIMP GetAdjustables(AdjustableEntrySequence* sequence) override {
    const HRESULT hr = Base::GetAdjustables(sequence);
    // Default entries are enough, because only their presence matters here. If the base call
    // fails, the loop adds none.
    for (int i = 0; SUCCEEDED(hr) && i < entries; ++i) AppendAdjustableEntry(sequence, AdjustableEntry());
    return hr;
  }
};
using Definition = rig::FakeHostObject<AdjustableDefinitionRecorder>;
// A host variable: records the objects of its last measurement.
class VariableRecorder : public rig::Recorder<IVariableInternal> {
 public:
  using Base = rig::Recorder<IVariableInternal>;
  // Kept as pointers because the recorded text shows objects only as "ptr". With them a test can
  // check which object arrived in which position.
  std::vector<IUnknown*> measured;  // first, second, third; not counted
  STDMETHODIMP SetMeasurement(LONG code, IUnknown* first, IUnknown* second, IUnknown* third) override {
    measured = {first, second, third};
    return Base::SetMeasurement(code, first, second, third);
  }
};
using Variable = rig::FakeHostObject<VariableRecorder>;

// Fixture for the members that make or read objects inside the part. Its overrides supply the
// definition and the new variable, and note the objects persisted and deleted, so a test can
// follow a variable from creation to success or clean-up.
class AdjustableParts : public PartDocumentTest {
 protected:
  void SetUp() override {
    PartDocumentTest::SetUp();
    doc_ = NewDocument();
    definition_ = Make<Definition>("adjustable definition", DIID_AdjustableDefinition, factory_.Get());
    variable_ = Make<Variable>("measure variable", DIID_MeasureVariable, factory_.Get());
    first_ = Make<rig::FakeDispatch>("first object");
    second_ = Make<rig::FakeDispatch>("second object");
  }
  // The part-modelling services called, in order, less the unpacking ones.
  static std::vector<int> Brackets() {
    std::vector<int> brackets;
    // Keeps only 12053 and 12054, the calls that open and close an edit. Other part-modelling
    // services, such as 37178 for the definition, would otherwise clutter the comparison.
    for (int ordinal : rig::OrdinalsCalled(host::Module::PartModelling))
      if (ordinal == 12053 || ordinal == 12054) brackets.push_back(ordinal);
    return brackets;
  }
  Document* doc_ = nullptr;
  Definition* definition_ = nullptr;
  Variable* variable_ = nullptr;
  rig::FakeDispatch *first_ = nullptr, *second_ = nullptr;
  std::vector<LONG> creates_;
  bool hasDefinition_ = true;
  host::ScopedOrdinal<host::Module::PartModelling, 37178> definitionOf_{
      [this](IUnknown* document, REFIID riid, void** out, LONG create) {
        // The create flag is noted for each request, so tests can tell a getter that may make the
        // definition (1) from a query that must not (0).
        creates_.push_back(create);
        if (document != doc_->Identity()) return E_INVALIDARG;
        // Without a definition the service succeeds and leaves the output unwritten, so the member
        // has to start from a null pointer to notice that it got nothing.
        return hasDefinition_ ? definition_->QueryInterface(riid, out) : S_OK;
      }};
  host::ScopedOrdinal<host::Module::GeneralUtility, host::kJCoCreateInstance> create_{
      [this](REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** out, LONG) {
        // Only an in-process object of the measure variable's class without an outer object is
        // accepted; the context value 1 is CLSCTX_INPROC_SERVER.
        if (!IsEqualGUID(clsid, MakeGuid("05E3BFDB-C186-4D71-A715-8A01E616ED12")) || outer || context != 1)
          return E_INVALIDARG;
        return variable_->QueryInterface(riid, out);
      }};
  std::vector<IUnknown*> persisted_;  // not counted
  host::ScopedOrdinal<host::Module::GeneralUtility, host::kHMakePersistent> persist_{
      [this](IUnknown* owner, IUnknown* object, void*, void*, REFGUID id) {
        if (!IsEqualGUID(id, MakeGuid("5F3C3AE2-DC18-11CF-A1A4-080036F1DB02"))) return E_INVALIDARG;
        // The owner comes first, then the object made persistent. Only the last call is kept.
        persisted_ = {owner, object};
        return S_OK;
      }};
  std::vector<IUnknown*> deleted_;  // not counted
  host::ScopedOrdinal<host::Module::DocumentEngine, 215> delete_{[this](IUnknown* object) {
    deleted_.push_back(object);
    return S_OK;
  }};
};

// The definition is made when the part has none, inside the part-modelling
// bracket, and reaches the client as its face.
TEST_F(AdjustableParts, DefinitionIsMadeInTheBracket) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, definition_->QueryInterface(IID_IDispatch, face.put_void()));
  ComPtr<IDispatch> got;
  EXPECT_EQ(S_OK, faces.early->get_AdjustableDefinition(got.put()));
  EXPECT_EQ(face.Get(), got.Get());
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"AdjustableDefinition", DISPATCH_PROPERTYGET);
  EXPECT_EQ(face.Get(), call.result.pdispVal);
  // Both routes ask with the create flag set, and each opens and closes one bracket around the
  // request.
  EXPECT_EQ((std::vector<LONG>{1, 1}), creates_);
  EXPECT_EQ((std::vector<int>{12053, 12054, 12053, 12054}), Brackets());
  EXPECT_TRUE(host::OpenPersistEdits().empty());
  // With no definition to hand out, the getter fails with E_POINTER at 4095. The bracket must be
  // closed on this path as well, which the last check confirms.
  hasDefinition_ = false;
  EXPECT_EQ(E_POINTER, faces.early->get_AdjustableDefinition(got.put()));
  EXPECT_EQ(std::vector<std::string>{Reported(4095, "get_AdjustableDefinition")}, docfake::ReportLines());
  EXPECT_TRUE(host::OpenPersistEdits().empty());
}

// Adjustable: a definition exists (none is made) and lists an entry.
TEST_F(AdjustableParts, AdjustableWhenTheDefinitionListsAnEntry) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  // Starts as VARIANT_TRUE, so the false answer for a definition without entries must have been
  // written by the member.
  VARIANT_BOOL adjustable = VARIANT_TRUE;
  EXPECT_EQ(S_OK, faces.early->get_IsAdjustablePart(&adjustable));
  EXPECT_EQ(VARIANT_FALSE, adjustable);
  static_cast<AdjustableDefinitionRecorder&>(*definition_).entries = 2;
  EXPECT_EQ(VARIANT_TRUE, rig::Invoke(faces.late.Get(), u"IsAdjustablePart", DISPATCH_PROPERTYGET).result.boolVal);
  hasDefinition_ = false;
  EXPECT_EQ(S_OK, faces.early->get_IsAdjustablePart(&adjustable));
  EXPECT_EQ(VARIANT_FALSE, adjustable);
  // Each of the three queries asked without the create flag, and no bracket was opened: asking
  // whether a part is adjustable does not change the part.
  EXPECT_EQ((std::vector<LONG>{0, 0, 0}), creates_);
  EXPECT_TRUE(Brackets().empty());
}

// A measure variable is made, persisted with the first object's host object
// as owner and given its measurement; its face reaches the client.
TEST_F(AdjustableParts, MeasureVariableIsMadeAndMeasured) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, variable_->QueryInterface(IID_IDispatch, face.put_void()));
  ComPtr<IDispatch> got;
  // Kind 3 reaches the variable as code 8, and kind 1 further down as code 2. The second argument,
  // 99 here and 0 below, does not appear in the recorded measurement.
  EXPECT_EQ(S_OK, faces.early->AddMeasureVariable(3, 99, first_, second_, rig::VarMissing(), got.put()));
  EXPECT_EQ(face.Get(), got.Get());
  // Persisting comes before measuring and needs both identities: the first object's as the owner
  // and the variable's as the thing owned.
  EXPECT_EQ((std::vector<IUnknown*>{first_->AsUnknown(), variable_->Identity()}), persisted_);
  EXPECT_EQ("IVariableInternal slot 6 SetMeasurement(8, ptr, ptr, null)", variable_->Calls()[0].Text());
  const VariableRecorder& variable = *variable_;
  EXPECT_EQ((std::vector<IUnknown*>{first_->AsUnknown(), second_->AsUnknown(), nullptr}), variable.measured);
  EXPECT_EQ((std::vector<int>{12053, 12054}), Brackets());
  rig::LateCall call = rig::Invoke(
      faces.late.Get(), u"AddMeasureVariable", DISPATCH_METHOD,
      {rig::VarI4(1), rig::VarI4(0), rig::VarObject(first_), rig::VarObject(second_), rig::VarObject(second_)});
  EXPECT_EQ(face.Get(), call.result.pdispVal);
  EXPECT_EQ("IVariableInternal slot 6 SetMeasurement(2, ptr, ptr, ptr)", variable_->Calls()[1].Text());
  // With a third object given, all three positions are filled; above, the missing argument arrived
  // as null.
  EXPECT_EQ((std::vector<IUnknown*>{first_->AsUnknown(), second_->AsUnknown(), second_->AsUnknown()}),
            variable.measured);
  EXPECT_TRUE(deleted_.empty());
  EXPECT_TRUE(host::ErrorJournal().empty());
}

TEST_F(AdjustableParts, MeasureVariableOfAnUnknownKindIsRefusedInTheBracket) {
  docfake::Faces faces = docfake::FacesOf(doc_);
  ComPtr<IDispatch> got;
  EXPECT_EQ(E_INVALIDARG, faces.early->AddMeasureVariable(5, 0, first_, second_, rig::VarMissing(), got.put()));
  EXPECT_EQ(nullptr, got.Get());
  // One failure, two reports: the inner step notes it first at 4252, and the member itself notes
  // it again at 4163. The kind is checked inside the bracket, which still has to be closed.
  EXPECT_EQ((std::vector<std::string>{"4252 AddMeasureVariable", Reported(4163, "AddMeasureVariable")}),
            docfake::ReportLines());
  EXPECT_EQ((std::vector<int>{12053, 12054}), Brackets());
  EXPECT_TRUE(host::OpenPersistEdits().empty());
  EXPECT_TRUE(rig::OrdinalsCalled(host::Module::GeneralUtility).empty());  // nothing made
}

// A variable that was made persistent but cannot be measured is deleted.
TEST_F(AdjustableParts, AVariableThatCannotBeMeasuredIsDeleted) {
  // Creation and persisting succeed, and only the measurement fails. By then the variable belongs
  // to the document, so the member deletes it through the document engine and does not merely
  // release it.
  variable_->Answer(IID_IVariableInternal, 6).Returns(E_ACCESSDENIED);
  docfake::Faces faces = docfake::FacesOf(doc_);
  ComPtr<IDispatch> got;
  EXPECT_EQ(E_ACCESSDENIED, faces.early->AddMeasureVariable(2, 0, first_, second_, rig::VarMissing(), got.put()));
  EXPECT_EQ(std::vector<IUnknown*>{variable_->Identity()}, deleted_);
  // As with the unknown kind, the step's own line comes first, here 4265, and the member's line
  // follows.
  EXPECT_EQ((std::vector<std::string>{"4265 AddMeasureVariable", Reported(4163, "AddMeasureVariable")}),
            docfake::ReportLines());
  EXPECT_TRUE(host::OpenPersistEdits().empty());
}

// ---------------------------------------------------------------- attached properties and terminals
class PropertyTables : public PartDocumentTest {
 protected:
  void SetUp() override {
    PartDocumentTest::SetUp();
    doc_ = NewDocument();
    tables_ = Make<Tables>("attached-property tables", IID_NULL, nullptr);
    // An empty enumeration that stands for "no terminal tables". The tables object gives it out on
    // slot 13, so a terminals collection can be built with a count of 0.
    none_.Attach(new docfake::Enumeration({}, "no tables"));
    tables_->Answer(IID_IAttachedPropertyTablesInternal, 13).GiveObject(none_.Get());
  }
  void TearDown() override {
    // The fixture's own reference is dropped before the base tears down; as a member it would
    // otherwise last until the fixture is destroyed, which is later.
    none_ = nullptr;
    PartDocumentTest::TearDown();
  }
  using Tables = rig::FakeHostObject<rig::Recorder<IAttachedPropertyTablesInternal>>;
  Document* doc_ = nullptr;
  Tables* tables_ = nullptr;
  ComPtr<docfake::Enumeration> none_;
};

// The terminals of the document: a terminals object over the outer document,
// rebuilt from its terminal tables, handed out as its face; the caller's
// reference keeps it alive.
TEST_F(PropertyTables, TerminalsAreRebuiltAndHandedOut) {
  doc_->Answer(IID_IPartDocumentInternal, 17).GiveObject(tables_->AsUnknown());
  docfake::Faces faces = docfake::FacesOf(doc_);
  // Each is the terminals collection of this document: its parent is the
  // document's face, its list the document's (empty) terminal tables.
  const auto expectTerminalsOfTheDocument = [&](IDispatch* terminals) {
    // Stops this check on a null pointer before it is invoked. The assertion leaves only the
    // lambda, not the whole test.
    ASSERT_NE(nullptr, terminals);
    rig::LateCall parent = rig::Invoke(terminals, u"Parent", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_DISPATCH, parent.result.vt);
    EXPECT_EQ(faces.late.Get(), parent.result.pdispVal);
    rig::LateCall count = rig::Invoke(terminals, u"Count", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_I4, count.result.vt);
    EXPECT_EQ(0, count.result.lVal);
  };
  {
    // The block ends the client's reference before the late-bound call asks for the terminals
    // again.
    ComPtr<IDispatch> terminals;
    EXPECT_EQ(S_OK, faces.early->get_Terminals(terminals.put()));
    expectTerminalsOfTheDocument(terminals.Get());
  }
  EXPECT_EQ("IPartDocumentInternal slot 17 GetTerminalTables(out)", doc_->Calls()[0].Text());
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"Terminals", DISPATCH_PROPERTYGET);
  ASSERT_EQ(VT_DISPATCH, call.result.vt);
  expectTerminalsOfTheDocument(call.result.pdispVal);
  call.result.Clear();
  // Tables the document cannot give: the failure, and no terminals.
  doc_->Answer(IID_IPartDocumentInternal, 17) = rig::SlotAnswer().Returns(E_ACCESSDENIED);
  // A marker that must be replaced: when the tables cannot be had, this getter sets its output to
  // null, unlike the getters that leave it alone.
  IDispatch* terminals = reinterpret_cast<IDispatch*>(&faces);
  EXPECT_EQ(E_ACCESSDENIED, faces.early->get_Terminals(&terminals));
  EXPECT_EQ(nullptr, terminals);
}

TEST_F(PropertyTables, PropertyTableOperationHandsOutTheResultsFace) {
  // The result has no automation interface of its own, so its face can only come from the
  // framework service overridden below.
  auto* result = Make<rig::FakeUnknown>("table operation's result");
  auto* face = Make<rig::FakeDispatch>("result's automation object");
  tables_->Answer(IID_IAttachedPropertyTablesInternal, 10).GiveObject(result);
  host::ScopedOrdinal<host::Module::PartModelling, 12387> tablesOf([&](IUnknown* document, REFIID riid, void** out) {
    return document == doc_->Identity() ? tables_->QueryInterface(riid, out) : E_INVALIDARG;
  });
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 5> automationOf(
      [&](IUnknown* hostObject, IUnknown* document, IUnknown** out) {
        // The service must be given both the result and the outer document; anything else is
        // refused.
        if (hostObject != result->AsUnknown() || document != doc_->Identity()) return E_INVALIDARG;
        face->AddRef();
        *out = face;
        return S_OK;
      });
  docfake::Faces faces = docfake::FacesOf(doc_);
  rig::LateCall call = rig::Invoke(faces.late.Get(), u"ApplyPropertyTableArrays", DISPATCH_METHOD, {rig::VarI4(1)});
  EXPECT_EQ(S_OK, call.hr);
  ASSERT_EQ(VT_DISPATCH, call.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(face), call.result.pdispVal);
  // Only the mode was given late-bound. The arrays left out reach the tables as two nulls and a
  // count of 0.
  EXPECT_EQ("IAttachedPropertyTablesInternal slot 10 Apply(1, null, null, 0, out)", tables_->Calls()[0].Text());
  call.result.Clear();
  // An operation without a result hands out nothing.
  tables_->Answer(IID_IAttachedPropertyTablesInternal, 10) = rig::SlotAnswer();
  IDispatch* out = reinterpret_cast<IDispatch*>(&faces);
  const Variant none;
  // Success without a result is not an error here: the member returns S_OK and overwrites the
  // marker with null.
  EXPECT_EQ(S_OK, faces.early->ApplyPropertyTableArrays(1, none, none, none, none, none, &out));
  EXPECT_EQ(nullptr, out);
  // Another mode is refused before the tables are asked.
  tables_->ClearCalls();
  // Mode 9 is refused with E_INVALIDARG, and the empty call list below shows that the tables
  // object was not touched.
  EXPECT_EQ(E_INVALIDARG, faces.early->ApplyPropertyTableArrays(9, none, none, none, none, none, &out));
  EXPECT_TRUE(tables_->Calls().empty());
}

// The record the host fills reaches the client, and what the client writes
// back reaches the host as the same values.
TEST_F(PropertyTables, PhysicalPropertiesReachTheDocument) {
  PhysicalPropertiesRecord record;
  record.Prepare();
  record.scalar1 = 1.5;
  record.scalar2 = 2.5;
  record.scalar3 = 3.5;
  const double vector1[3] = {11, 12, 13}, vector2[3] = {21, 22, 23}, vector3[3] = {31, 32, 33},
               vector4[3] = {41, 42, 43};
  // Symmetric: m00 m01 m02 / m01 m11 m12 / m02 m12 m22.
  const double symmetric[9] = {50, 51, 52, 51, 54, 55, 52, 55, 58};
  // The sample values all differ except where the symmetric matrix requires a repeat, so an
  // element or a whole array that ends up in the wrong place changes a comparison.
  const double matrix[9] = {61, 62, 63, 64, 65, 66, 67, 68, 69};
  std::copy(vector1, vector1 + 3, record.vector1);
  std::copy(vector2, vector2 + 3, record.vector2);
  std::copy(vector3, vector3 + 3, record.vector3);
  std::copy(vector4, vector4 + 3, record.vector4);
  std::copy(symmetric, symmetric + 9, record.symmetric);
  std::copy(matrix, matrix + 9, record.matrix);
  docfake::PartDocumentRecorder& part = *doc_;
  part.physicalProperties = &record;
  docfake::Faces faces = docfake::FacesOf(doc_);
  double scalars[3] = {9, 9, 9};
  SafeArrayPtr arrays[6];
  EXPECT_EQ(S_OK, faces.early->GetUserPhysicalProperties(&scalars[0], &scalars[1], &scalars[2], arrays[0].put(),
                                                         arrays[1].put(), arrays[2].put(), arrays[3].put(),
                                                         arrays[4].put(), arrays[5].put()));
  EXPECT_EQ("IPartDocumentInternal slot 39 GetUserPhysicalProperties(null, ptr)", doc_->Calls()[0].Text());
  EXPECT_EQ(1.5, scalars[0]);
  EXPECT_EQ(2.5, scalars[1]);
  EXPECT_EQ(3.5, scalars[2]);
  const auto elements = [](SAFEARRAY* array) {
    // The upper bound starts at -1, so an array whose bound cannot be read gives an empty list and
    // fails the comparison without reading elements.
    LONG upper = -1;
    SafeArrayGetUBound(array, 1, &upper);
    std::vector<double> values(static_cast<std::size_t>(upper + 1));
    for (LONG i = 0; i <= upper; ++i) SafeArrayGetElement(array, &i, &values[static_cast<std::size_t>(i)]);
    return values;
  };
  // The symmetric matrix as its six values m00, m11, m22, m01, m02, m12.
  const std::vector<double> read[6] = {{11, 12, 13}, {21, 22, 23}, {50, 54, 58, 51, 52, 55}, {31, 32, 33},
                                       {61, 62, 63, 64, 65, 66, 67, 68, 69}, {41, 42, 43}};
  // The arrays do not follow the order of the record: the symmetric matrix is third and the full
  // matrix fifth, between the vectors. Of the symmetric matrix the three diagonal values 50, 54,
  // 58 come first, then 51, 52, 55.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(read[i], elements(arrays[i].Get())) << i;
  // What was read is written back.
  doc_->ClearCalls();
  // The setter takes the address of each array pointer. These are borrowed copies; the arrays
  // still belong to the SafeArrayPtr objects above.
  SAFEARRAY* held[6];
  for (int i = 0; i < 6; ++i) held[i] = arrays[i].Get();
  EXPECT_EQ(S_OK, faces.early->PutUserPhysicalProperties(1, 2, 3, &held[0], &held[1], &held[2], &held[3], &held[4],
                                                         &held[5]));
  EXPECT_EQ("IPartDocumentInternal slot 38 SetUserPhysicalProperties(0, 0, 1, 2, 3, ptr, ptr, ptr, ptr, ptr, ptr, 0)",
            doc_->Calls()[0].Text());
  // The host gets back what it held, the symmetric matrix whole.
  const std::vector<std::vector<double>> written = {{11, 12, 13}, {21, 22, 23}, {50, 51, 52, 51, 54, 55, 52, 55, 58},
                                                    {31, 32, 33}, {61, 62, 63, 64, 65, 66, 67, 68, 69}, {41, 42, 43}};
  // The six values of the symmetric matrix are expanded to nine again, so 51, 52 and 55 each
  // appear on both sides of the diagonal. The scalars 1, 2 and 3 were checked in the recorded call
  // above.
  EXPECT_EQ(written, part.written);
}

}  // namespace
