// The common feature members' tests, compiled once for every feature class
// (feature_suite.h): each runs over the class's descriptor.
#include "feature_suite.h"

#include <ostream>

#include "host/aututil.h"
#include "client_values.h"
#include "leftover.h"

namespace rig {

// Opens the class under test through its descriptor, so the test bodies below need no knowledge of
// which class they run on. The base set-up has to come first, and the ordinal journal is emptied
// before the open, so that it holds nothing from an earlier test.
void CommonFeatureMembers::SetUp() {
  ServerTest::SetUp();
  host::ClearOrdinalJournal();
  OpenedHost opened = Class().open("host feature", factory_.Get(), own_, parts_);
  // The fixture takes over the host object at once, before the checks below can fail, so that it
  // is looked after on those paths too.
  Adopt(opened.object);
  feature_ = opened.object;
  outer_ = opened.identity;
  EXPECT_EQ(S_OK, opened.dispatchHr);
  // The second result code means something only for a class with a face of its own, so it is
  // checked just for those; the IDispatch result is checked in either case.
  if (opened.hasFace) {
    EXPECT_EQ(S_OK, opened.vtableHr);
  }
  dispatch_ = std::move(opened.dispatch);
  // Pairs the class's thunk table with the interface pointer. The pointer is moved, not copied, so
  // early_ takes the reference over and opened keeps none.
  early_ = FeatureEarly(Class().early, std::move(opened.early));
  // Fatal on purpose: after a fatal failure in SetUp googletest skips the test body, so the tests
  // can dereference early_ without a check of their own. TearDown still runs.
  ASSERT_TRUE(early_);
}

// Gives up the client's references, early-bound and late-bound, before the base tear-down. The
// fixture checks the fakes' counts, and a reference still held here would look like one the server
// had leaked.
void CommonFeatureMembers::TearDown() {
  early_.Reset();
  dispatch_ = nullptr;
  ServerTest::TearDown();
}

// Fills in the source path and the implementation name from the class's row, so a test states only
// the result code, the line and the member.
void CommonFeatureMembers::ExpectReport(HRESULT hr, int line, const char* member) {
  ExpectMemberReport(hr, line, Row().path, Row().implementation, member);
}

// A member that fails through IDispatch::Invoke answers DISP_E_EXCEPTION, and its own HRESULT
// travels in the exception's scode. Both are checked: a member returning E_ABORT must give hr
// DISP_E_EXCEPTION and scode E_ABORT.
void CommonFeatureMembers::ExpectLateFailure(const LateCall& call, HRESULT hr) {
  EXPECT_EQ(DISP_E_EXCEPTION, call.hr);
  EXPECT_EQ(hr, call.scode);
}

// Hands out the descriptor's address, not a copy, so the argument must outlive the tests that use
// it. A temporary would bind to the reference and leave a dangling pointer.
const FeatureClass* FeatureSuiteClass(const FeatureClass& c) { return &c; }

// googletest finds this overload by argument-dependent lookup when it prints the test parameter. A
// failure then names the implementation instead of showing a bare pointer value.
void PrintTo(const FeatureClass* c, std::ostream* os) { *os << c->row.implementation; }

// Forwards one early-bound call and puts the interface pointer in front of the member's own
// arguments. The thunk's parameters and the passed arguments are deduced as two separate packs, so
// an argument of a merely convertible type still compiles and is converted at the call.
template <class... Params, class... Args>
HRESULT FeatureEarly::Call(HRESULT (*thunk)(IUnknown*, Params...), const char* member, Args... args) {
  // A null thunk means that the class's interface lacks the member. The test is marked as failed,
  // but goes on with E_NOTIMPL instead of calling through a null pointer.
  if (!thunk) {
    ADD_FAILURE() << "the class's interface has no " << member;
    return E_NOTIMPL;
  }
  return thunk(itf_.Get(), args...);
}

// This wrapper and those below only choose the thunk and its name; the name serves the failure
// message in Call. A name that doesn't match its thunk compiles and misleads, so change the two
// together.
HRESULT FeatureEarly::get_Application(IDispatch** out) {
  return Call(thunks_->get_Application, "get_Application", out);
}
HRESULT FeatureEarly::get_Parent(IDispatch** out) { return Call(thunks_->get_Parent, "get_Parent", out); }
// The value stays a LONG_PTR from the test to the thunk. A narrower type anywhere on the way would
// cut off the upper half on a 64-bit build, which the value tests look for.
HRESULT FeatureEarly::FeatureEntryThree(LONG_PTR value) {
  return Call(thunks_->FeatureEntryThree, "FeatureEntryThree", value);
}
HRESULT FeatureEarly::FeatureEntryFour(LONG_PTR value) {
  return Call(thunks_->FeatureEntryFour, "FeatureEntryFour", value);
}
HRESULT FeatureEarly::get_Name(BSTR* out) { return Call(thunks_->get_Name, "get_Name", out); }
HRESULT FeatureEarly::put_Name(BSTR name) { return Call(thunks_->put_Name, "put_Name", name); }
HRESULT FeatureEarly::get_Edges(LONG type, IDispatch** out) { return Call(thunks_->get_Edges, "get_Edges", type, out); }
HRESULT FeatureEarly::get_Faces(LONG type, IDispatch** out) { return Call(thunks_->get_Faces, "get_Faces", type, out); }
// The point comes first, then the direction. All six have the same type, so the compiler wouldn't
// notice two that changed places; the ray test would.
HRESULT FeatureEarly::get_FacesByRay(double x, double y, double z, double dirX, double dirY, double dirZ, IDispatch** out) {
  return Call(thunks_->get_FacesByRay, "get_FacesByRay", x, y, z, dirX, dirY, dirZ, out);
}
HRESULT FeatureEarly::FeatureEntryEleven(LONG_PTR v1, LONG_PTR v2, LONG_PTR v3, LONG_PTR v4, LONG_PTR v5, LONG_PTR v6) {
  return Call(thunks_->FeatureEntryEleven, "FeatureEntryEleven", v1, v2, v3, v4, v5, v6);
}
HRESULT FeatureEarly::get_FeatureEntryTwelve(VARIANT_BOOL* out) {
  return Call(thunks_->get_FeatureEntryTwelve, "get_FeatureEntryTwelve", out);
}
HRESULT FeatureEarly::FeatureEntryThirteen(LONG_PTR value) {
  return Call(thunks_->FeatureEntryThirteen, "FeatureEntryThirteen", value);
}
HRESULT FeatureEarly::FeatureEntryFourteen() { return Call(thunks_->FeatureEntryFourteen, "FeatureEntryFourteen"); }
HRESULT FeatureEarly::Reorder(IDispatch* target, LONG value) {
  return Call(thunks_->Reorder, "Reorder", target, value);
}
HRESULT FeatureEarly::get_FeatureEntryTwenty(LONG_PTR* out) {
  return Call(thunks_->get_FeatureEntryTwenty, "get_FeatureEntryTwenty", out);
}
HRESULT FeatureEarly::FeatureEntryTwentyOne(LONG_PTR v1, LONG_PTR v2) {
  return Call(thunks_->FeatureEntryTwentyOne, "FeatureEntryTwentyOne", v1, v2);
}
HRESULT FeatureEarly::get_AttributeSets(IDispatch** out) {
  return Call(thunks_->get_AttributeSets, "get_AttributeSets", out);
}
HRESULT FeatureEarly::IsAttributeSetPresent(BSTR name, VARIANT_BOOL* out) {
  return Call(thunks_->IsAttributeSetPresent, "IsAttributeSetPresent", name, out);
}
HRESULT FeatureEarly::ProcessWithTarget(IDispatch* target) {
  return Call(thunks_->ProcessWithTarget, "ProcessWithTarget", target);
}
HRESULT FeatureEarly::GetStyle(IDispatch** out) { return Call(thunks_->GetStyle, "GetStyle", out); }
HRESULT FeatureEarly::FeatureEntryTwentyFour() {
  return Call(thunks_->FeatureEntryTwentyFour, "FeatureEntryTwentyFour");
}
HRESULT FeatureEarly::get_SuppressVariable(IDispatch** out) {
  return Call(thunks_->get_SuppressVariable, "get_SuppressVariable", out);
}
// The array is both input and output: on success the member replaces what the caller holds there,
// and on failure it leaves it alone. The pointer must therefore be null or a valid array before
// the call.
HRESULT FeatureEarly::GetFeatureEntryTwentyFive(LONG* count, SAFEARRAY** array) {
  return Call(thunks_->GetFeatureEntryTwentyFive, "GetFeatureEntryTwentyFive", count, array);
}
HRESULT FeatureEarly::get_NameText(BSTR* out) { return Call(thunks_->get_NameText, "get_NameText", out); }
HRESULT FeatureEarly::get_LabelText(BSTR* out) { return Call(thunks_->get_LabelText, "get_LabelText", out); }

// Whether the class's interface has a member (its thunk is set).
#define ZQ_FEATURE_HAS(member) (this->Class().early.member != nullptr)

// The application comes through the own interface on success only; the
// parent straight into the output (or, in the newer classes, from the parent
// lookup when slot 4 fails); failed IDispatch queries report as the row says.
TEST_P(CommonFeatureMembers, ApplicationAndParent) {
  using testing::_;
  using testing::Return;
  const FeatureLines& lines = this->Row().lines;
  auto* application = this->Make<FakeDispatch>("application");
  auto* model = this->Make<FakeDispatch>("model");
  // Gives out IUnknown but no IDispatch. The host call itself succeeds and the query after it
  // fails, which separates a conversion failure from a failure of the host.
  auto* plain = this->Make<FakeUnknown>("object without a face");
  auto& own = this->OwnMock();
  // The four answers are used up in the order of the calls below: early-bound, late-bound, failing
  // host, object without a face. A call added in between shifts all the later answers.
  EXPECT_CALL(own, GetApplication(_))
      .WillOnce(GiveObject(application))
      .WillOnce(GiveObject(application))
      .WillOnce(Return(E_FAIL))
      .WillOnce(GiveObject(plain));
  IDispatch* out = nullptr;
  EXPECT_EQ(S_OK, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(application), out);
  // The getter gave the caller a reference of its own; without this release the count would be off
  // at tear-down.
  out->Release();
  LateCall late = Invoke(this->dispatch_.Get(), u"Application", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(application), late.result.pdispVal);
  late.result.Clear();
  // Only its address matters: an output that still points here was not written. No reference is
  // added for it, so it must not be released through out.
  FakeDispatch sentinel;
  out = &sentinel;
  EXPECT_EQ(E_FAIL, this->early_->get_Application(&out));  // the host's failure, unreported
  EXPECT_TRUE(this->Reports().empty());
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Application(&out));
  EXPECT_EQ(static_cast<IDispatch*>(&sentinel), out);  // written on success only
  this->ExpectReport(E_NOINTERFACE, lines.application, "get_Application");
  // Empties the journal, so that the report check for the parent sees that getter's report and not
  // this one as well.
  host::ClearErrorJournal();

  EXPECT_CALL(own, GetParent(_)).WillOnce(GiveObject(model)).WillOnce(GiveObject(model)).WillOnce(GiveObject(plain));
  EXPECT_EQ(S_OK, this->early_->get_Parent(&out));
  EXPECT_EQ(static_cast<IDispatch*>(model), out);
  out->Release();
  late = Invoke(this->dispatch_.Get(), u"Parent", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(model), late.result.pdispVal);
  late.result.Clear();
  // At this point out still holds the model's address from the first call, so the null checked
  // next can only have been written by the getter.
  EXPECT_EQ(E_NOINTERFACE, this->early_->get_Parent(&out));
  EXPECT_EQ(nullptr, out);  // straight into the output
  this->ExpectReport(E_NOINTERFACE, lines.parent, "get_Parent");
  host::ClearErrorJournal();

  // A failed slot 4: the host's failure, or the parent lookup's answer.
  int lookups = 0;
  // Takes the place of the part-modelling entry 12045 while lookup is in scope. The first call
  // answers with the model, the second with E_ABORT; the counter also shows whether the lookup was
  // asked at all.
  host::ScopedOrdinal<host::Module::PartModelling, 12045> lookup([&](IUnknown* object, REFIID riid, void** parent) {
    ++lookups;
    EXPECT_EQ(this->Outer(), object);
    EXPECT_TRUE(IsEqualIID(IID_IUnknown, riid));
    if (lookups == 2) return E_ABORT;
    // The reference that goes with the output; the caller's Release after the first fallback call
    // gives it back.
    model->AddRef();
    *parent = model->AsUnknown();
    return S_OK;
  });
  // gmock tries the newest expectation first, so this one takes over from the parent expectation
  // above, whose three answers are used up.
  EXPECT_CALL(own, GetParent(_)).WillRepeatedly(Return(E_FAIL));
  // With the fallback, two failing GetParent calls lead to two lookups: the model, then E_ABORT in
  // place of the host's E_FAIL. Without it, E_FAIL goes straight to the client and the lookup
  // count stays 0.
  if (this->Row().variants.parentFallback) {
    EXPECT_EQ(S_OK, this->early_->get_Parent(&out));
    EXPECT_EQ(static_cast<IDispatch*>(model), out);
    out->Release();
    EXPECT_EQ(E_ABORT, this->early_->get_Parent(&out));  // the lookup's result counts
    EXPECT_EQ(2, lookups);
  } else {
    EXPECT_EQ(E_FAIL, this->early_->get_Parent(&out));
    EXPECT_EQ(0, lookups);
  }
  EXPECT_TRUE(this->Reports().empty());

  // Null outputs are refused before any host call (none is left expected).
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Application(nullptr));
  EXPECT_EQ(E_INVALIDARG, this->early_->get_Parent(nullptr));
}

// The name getter drops the last character of the feature's name text (or
// reads the whole text from the part-modelling services); the setter renames
// the feature (slot 7) and then its page in the docked pane, whose failure is
// the member's although the feature carries the new name.
TEST_P(CommonFeatureMembers, NameGetterAndSetter) {
  using testing::_;
  using testing::Return;
  // Which members a class has is known only at run time, from its thunk table. GTEST_SKIP returns
  // from the test, so a class without the member shows as skipped and not as passed.
  if (!ZQ_FEATURE_HAS(get_Name)) {
    GTEST_SKIP() << "no name members";
  } else {
    const FeatureVariants& variants = this->Row().variants;
    auto& feature = this->FeatureMock();
    // The setter's host calls in the order they happen. The fakes below write into it, so one
    // comparison checks which calls were made and in what sequence.
    std::vector<std::string> order;
    // The reader used when the name comes from the part-modelling services. It asks for form 0,
    // while the display texts use form 1 of the same entry.
    host::ScopedOrdinal<host::Module::PartModelling, 13014> reader([&](IUnknown* object, GUserText* text, LONG form) {
      EXPECT_EQ(this->Outer(), object);
      EXPECT_EQ(0, form);
      *text = u"Thin1#";
      return S_OK;
    });
    host::ScopedOrdinal<host::Module::PartModelling, 13025> writer([&](IUnknown* object, const GUserText* text) {
      EXPECT_EQ(this->Outer(), object);
      order.push_back("name writer " + text->GetAnsi());
      return S_OK;
    });
    // The docked pane's rename looks the document up first; a persist manager
    // that refuses IUnknown fails it.
    auto* refusing = this->Make<RefusingObject>("persist manager without identity");
    // Captured by reference below, so flipping it later makes the same pane fake fail without
    // installing another one.
    bool paneFails = false;
    // While paneFails is false the output isn't written and the answer is S_OK: a document without
    // a persist manager. The rename must count as a success then, with "pane" still logged.
    host::ScopedOrdinal<host::Module::DocumentEngine, 1004> pane([&](IUnknown* object, IUnknown** manager) {
      EXPECT_EQ(this->Outer(), object);
      order.push_back("pane");
      if (paneFails) {
        // The manager is handed over with a reference, which the code under test has to release
        // even though its query for IUnknown is refused.
        refusing->AddRef();
        *manager = refusing;
      }
      return S_OK;
    });
    if (!variants.partServicesName) {
      // Exactly two reads, one early-bound and one late-bound. The call with a null output at the
      // end would be a third, so it has to be refused before the host is asked.
      EXPECT_CALL(feature, GetName(_)).Times(2).WillRepeatedly(GiveBstr(u"Thin1#"));
      // Some classes rename through their own interface, others through the feature interface.
      // Both fakes log the same text, so the expected order below needs no third form.
      if (this->Row().variants.renameThroughOwn) {
        EXPECT_CALL(this->OwnMock(), SetName(_)).WillRepeatedly([&](BSTR name) {
          order.push_back("slot 7 " + GUserText(name).GetAnsi());  // the own interface's rename in its place
          return S_OK;
        });
      } else {
        EXPECT_CALL(feature, SetName(_)).WillRepeatedly([&](BSTR name) {
          order.push_back("slot 7 " + GUserText(name).GetAnsi());
          return S_OK;
        });
      }
    }
    // The host text is "Thin1#" in both cases. The feature's getter cuts the last character and
    // gives "Thin1"; the part-modelling services' text arrives whole, with its six characters.
    const std::u16string expected = variants.partServicesName ? u"Thin1#" : u"Thin1";
    BSTR name = nullptr;
    ASSERT_EQ(S_OK, this->early_->get_Name(&name));
    // Takes the length from the BSTR itself instead of stopping at the first null, so a wrong
    // count or a stray trailing null makes the comparison fail.
    EXPECT_EQ(expected, std::u16string(name, SysStringLen(name)));
    SysFreeString(name);
    LateCall late = Invoke(this->dispatch_.Get(), u"Name", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_BSTR, late.result.vt);
    EXPECT_EQ(expected, std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));

    BStr newName(u"Rim");
    EXPECT_EQ(S_OK, this->early_->put_Name(newName.Get()));
    late = Invoke(this->dispatch_.Get(), u"Name", DISPATCH_PROPERTYPUT, {VarBstr(u"Rim")});
    EXPECT_EQ(S_OK, late.hr);
    // The host calls that one rename makes. The name was set twice, early-bound and late-bound, so
    // the log must hold this list two times over, for example "slot 7 Rim", "pane", "slot 7 Rim",
    // "pane".
    std::vector<std::string> once;
    if (variants.partServicesName) {
      once = {"name writer Rim"};
    } else if (variants.renameWithoutPane) {
      once = {"slot 7 Rim"};
    } else {
      once = {"slot 7 Rim", "pane"};
    }
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(twice, order);
    EXPECT_TRUE(this->Reports().empty());
    // The failure paths below concern only the classes that rename the feature and then update the
    // pane.
    if (!variants.partServicesName && !variants.renameWithoutPane) {
      paneFails = true;
      EXPECT_EQ(E_NOINTERFACE, this->early_->put_Name(newName.Get()));
      ASSERT_EQ(1u, this->Reports().size());
      // The report carries the name of the pane's helper, not put_Name, because the failure arises
      // there. The number of reports is asserted first, so the index is valid.
      EXPECT_EQ("UpdateVorbarFeatureName", this->Reports()[0].memberName);
      if (this->Row().variants.renameThroughOwn) {
        // The newer expectation hides the logging one above for the next call. The refused rename
        // logs nothing itself, so anything found in order afterwards would come from the pane.
        EXPECT_CALL(this->OwnMock(), SetName(_)).WillOnce(Return(E_ACCESSDENIED));
      } else {
        EXPECT_CALL(feature, SetName(_)).WillOnce(Return(E_ACCESSDENIED));
      }
      order.clear();
      EXPECT_EQ(E_ACCESSDENIED, this->early_->put_Name(newName.Get()));
      EXPECT_TRUE(order.empty());  // no pane update after a failed rename
    }
    EXPECT_EQ(E_INVALIDARG, this->early_->get_Name(nullptr));
  }
}

// Edges, faces and faces by ray come straight into the output; the selector
// and the six doubles reach the host unchanged and in order.
TEST_P(CommonFeatureMembers, EdgesFacesAndFacesByRay) {
  using testing::_;
  using testing::Return;
  if (!ZQ_FEATURE_HAS(get_Edges)) {
    GTEST_SKIP() << "no edges and faces";
  } else {
    const FeatureLines& lines = this->Row().lines;
    auto& feature = this->FeatureMock();
    auto* edges = this->Make<FakeDispatch>("edges");
    auto* faces = this->Make<FakeDispatch>("faces");
    auto* plain = this->Make<FakeUnknown>("list without a face");
    // The selector picks the outcome: 3 gives the edges, once early-bound and once late-bound, and
    // 4 gives the object without a face. Faces use 5 and 6 in the same way, so a selector altered
    // on the way matches no expectation.
    EXPECT_CALL(feature, GetEdges(3, _)).Times(2).WillRepeatedly(GiveObject(edges));
    EXPECT_CALL(feature, GetEdges(4, _)).WillOnce(GiveObject(plain));
    EXPECT_CALL(feature, GetFaces(5, _)).Times(2).WillRepeatedly(GiveObject(faces));
    EXPECT_CALL(feature, GetFaces(6, _)).WillOnce(GiveObject(plain));
    EXPECT_CALL(feature, GetFacesByRay(0.5, -1.0, 2.25, 0.0, 0.0, 1.0, _)).Times(2).WillRepeatedly(GiveObject(faces));
    // Six different values, so any two that changed places would break the match. They are whole
    // numbers, and the ones above are binary fractions, so the exact comparison of doubles holds.
    EXPECT_CALL(feature, GetFacesByRay(9.0, 8.0, 7.0, 6.0, 5.0, 4.0, _)).WillOnce(GiveObject(plain));
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, this->early_->get_Edges(3, &out));
    EXPECT_EQ(static_cast<IDispatch*>(edges), out);
    out->Release();
    LateCall late = Invoke(this->dispatch_.Get(), u"Edges", DISPATCH_PROPERTYGET, {VarI4(3)});
    EXPECT_EQ(static_cast<IDispatch*>(edges), late.result.pdispVal);
    late.result.Clear();
    EXPECT_EQ(S_OK, this->early_->get_Faces(5, &out));
    EXPECT_EQ(static_cast<IDispatch*>(faces), out);
    out->Release();
    // The selector goes in as a 16-bit integer here, and the late-bound path has to widen it to
    // the LONG 5 that the mock expects.
    late = Invoke(this->dispatch_.Get(), u"Faces", DISPATCH_PROPERTYGET, {VarI2(5)});
    EXPECT_EQ(static_cast<IDispatch*>(faces), late.result.pdispVal);
    late.result.Clear();
    EXPECT_EQ(S_OK, this->early_->get_FacesByRay(0.5, -1.0, 2.25, 0.0, 0.0, 1.0, &out));
    EXPECT_EQ(static_cast<IDispatch*>(faces), out);
    out->Release();
    // The direction is passed as integers, so the late-bound path must convert 0, 0, 1 to the
    // doubles 0.0, 0.0, 1.0 before the host sees them.
    late = Invoke(this->dispatch_.Get(), u"FacesByRay", DISPATCH_PROPERTYGET,
                  {VarR8(0.5), VarR8(-1.0), VarR8(2.25), VarI4(0), VarI4(0), VarI4(1)});
    EXPECT_EQ(static_cast<IDispatch*>(faces), late.result.pdispVal);
    late.result.Clear();
    EXPECT_TRUE(this->Reports().empty());

    // A list without a face: straight into the output, so the output is null.
    struct Case {
      const char* member;
      int line;
      std::function<HRESULT(IDispatch**)> call;
    };
    // The three getters share one failure pattern, so a table drives them. The lambdas pass the
    // arguments for which the mocks above hand out the object without a face.
    const Case cases[] = {
        {"get_Edges", lines.edges, [&](IDispatch** o) { return this->early_->get_Edges(4, o); }},
        {"get_Faces", lines.faces, [&](IDispatch** o) { return this->early_->get_Faces(6, o); }},
        {"get_FacesByRay", lines.facesByRay,
         [&](IDispatch** o) { return this->early_->get_FacesByRay(9.0, 8.0, 7.0, 6.0, 5.0, 4.0, o); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.member);
      // Each member is checked for its own single report, so the previous one's has to go first.
      host::ClearErrorJournal();
      // A non-null marker, lent without a reference. The getter has to overwrite it with null; if
      // it released it first, the count of edges would be wrong at tear-down.
      out = edges;
      EXPECT_EQ(E_NOINTERFACE, c.call(&out));
      EXPECT_EQ(nullptr, out);
      if (this->Row().variants.constructionEdges && std::string(c.member) == "get_Edges") {
        // The construction form reports under the shared function's own name.
        const auto& reports = host::ErrorJournal();
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ(E_NOINTERFACE, reports[0].hr);
        EXPECT_EQ(".\\src\\Pautoutl", reports[0].sourcePath);
        EXPECT_EQ(963, reports[0].line);
        EXPECT_EQ("GetEdgesOfConstructionFeature", reports[0].memberName);
      } else {
        this->ExpectReport(E_NOINTERFACE, c.line, c.member);
      }
      EXPECT_EQ(E_INVALIDARG, c.call(nullptr));
    }
    if (this->Row().variants.constructionEdges) {
      EXPECT_EQ(E_INVALIDARG, this->early_->get_Edges(2, &out));  // refused before the host is asked
    }
  }
}

// The members that hand their values to one slot pass them at the pointer's
// width and return the host's result unchanged, reporting nothing.
TEST_P(CommonFeatureMembers, ValueMembersReturnTheHostsResult) {
  using testing::Return;
  auto& feature = this->FeatureMock();
  const HRESULT failure = HRESULT_of(0x807B0003u);
  // Being constexpr, it can be used in the lambdas below without a capture. The offsets differ by
  // member, such as w + 7, w + 13 and w + 21, so a value that went to the wrong slot wouldn't
  // match.
  constexpr LONG_PTR w = kWideValue;
  // The members the class has, each with the host call it makes.
  std::vector<std::pair<const char*, std::function<HRESULT()>>> calls;
  if (ZQ_FEATURE_HAS(FeatureEntryThree)) {
    // Two answers, S_FALSE and then the failure, used up by the two passes of the loop at the end.
    // The other members are set up in the same way, and the order has to stay the same in all of
    // them.
    EXPECT_CALL(feature, ApplyFirstValue(w + 7)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryThree", [this] { return this->early_->FeatureEntryThree(w + 7); });
  }
  if (ZQ_FEATURE_HAS(FeatureEntryFour)) {
    // A negative value, so a lost sign extension on the way to the host would show as a large
    // positive number and fail the match.
    EXPECT_CALL(feature, ApplySecondValue(-7)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryFour", [this] { return this->early_->FeatureEntryFour(-7); });
  }
  if (ZQ_FEATURE_HAS(FeatureEntryEleven)) {
    // The wide values stand first and last with small distinct ones between, so both a cut-off
    // value and a changed order are caught.
    EXPECT_CALL(feature, ApplySixValues(w + 1, 2, 3, 4, 5, w + 6)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryEleven",
                       [this] { return this->early_->FeatureEntryEleven(w + 1, 2, 3, 4, 5, w + 6); });
  }
  if (ZQ_FEATURE_HAS(FeatureEntryThirteen)) {
    EXPECT_CALL(feature, ApplyOneValue(w + 13)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryThirteen", [this] { return this->early_->FeatureEntryThirteen(w + 13); });
  }
  if (ZQ_FEATURE_HAS(FeatureEntryFourteen)) {
    EXPECT_CALL(feature, RunFirstAction()).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryFourteen", [this] { return this->early_->FeatureEntryFourteen(); });
  }
  if (ZQ_FEATURE_HAS(FeatureEntryTwentyOne)) {
    // One narrow and one wide value: exchanged arguments wouldn't match.
    EXPECT_CALL(feature, ApplyTwoValues(20, w + 21)).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryTwentyOne", [this] { return this->early_->FeatureEntryTwentyOne(20, w + 21); });
  }
  if (ZQ_FEATURE_HAS(FeatureEntryTwentyFour)) {
    EXPECT_CALL(feature, RunSecondAction()).WillOnce(Return(S_FALSE)).WillOnce(Return(failure));
    calls.emplace_back("FeatureEntryTwentyFour", [this] { return this->early_->FeatureEntryTwentyFour(); });
  }
  if (calls.empty()) GTEST_SKIP() << "no value members";
  // The loop over the results must be the outer one: in the first pass each listed member gets
  // S_FALSE, in the second the failure. S_FALSE shows that a success code other than S_OK isn't
  // flattened to S_OK.
  for (const HRESULT expected : {S_FALSE, failure}) {
    for (const auto& [member, call] : calls) {
      SCOPED_TRACE(member);
      EXPECT_EQ(expected, call());
    }
  }
  EXPECT_TRUE(this->Reports().empty());
}

// The host's 1 is VARIANT_TRUE, anything else VARIANT_FALSE.
TEST_P(CommonFeatureMembers, BooleanGetter) {
  using testing::_;
  using testing::DoAll;
  using testing::Return;
  using testing::SetArgPointee;
  if (!ZQ_FEATURE_HAS(get_FeatureEntryTwelve)) {
    GTEST_SKIP() << "no Boolean getter";
  } else {
    auto& feature = this->FeatureMock();
    struct Case {
      SHORT host;
      VARIANT_BOOL client;
    };
    // The -1 is the important row: it has the same bits as VARIANT_TRUE, yet the client gets
    // VARIANT_FALSE. The getter must compare with 1; copying the host's value or testing for
    // non-zero would both fail here.
    const Case cases[] = {{1, VARIANT_TRUE}, {0, VARIANT_FALSE}, {2, VARIANT_FALSE}, {-1, VARIANT_FALSE}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.host);
      // Each round adds a newer expectation that hides the used-up one before it. The two calls
      // are the early-bound and the late-bound read.
      EXPECT_CALL(feature, GetFlag(_)).Times(2).WillRepeatedly(DoAll(SetArgPointee<0>(c.host), Return(S_OK)));
      // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the check can't pass unless the getter
      // writes the output.
      VARIANT_BOOL value = 7;
      EXPECT_EQ(S_OK, this->early_->get_FeatureEntryTwelve(&value));
      EXPECT_EQ(c.client, value);
      LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryTwelve", DISPATCH_PROPERTYGET);
      EXPECT_EQ(VT_BOOL, late.result.vt);
      EXPECT_EQ(c.client, late.result.boolVal);
    }
    // One answer for one call. The null output two lines on has none left, so it must be refused
    // before the host is asked.
    EXPECT_CALL(feature, GetFlag(_)).WillOnce(Return(E_ABORT));
    VARIANT_BOOL value = 7;
    EXPECT_EQ(E_ABORT, this->early_->get_FeatureEntryTwelve(&value));
    EXPECT_EQ(E_INVALIDARG, this->early_->get_FeatureEntryTwelve(nullptr));
  }
}

// The one-output getter: the host's value at the pointer's width (VT_I8
// late-bound); where the class reads it through a local, a failing host leaves
// the output as it was.
TEST_P(CommonFeatureMembers, OneOutputGetter) {
  using testing::_;
  using testing::DoAll;
  using testing::Return;
  using testing::SetArgPointee;
  if (!ZQ_FEATURE_HAS(get_FeatureEntryTwenty)) {
    GTEST_SKIP() << "no one-output getter";
  } else {
    auto& feature = this->FeatureMock();
    constexpr LONG_PTR w = kWideValue;
    // Answers for the early-bound read, the late-bound read and a failure. The last writes 99
    // although it fails, which makes visible whether the class passes the client's pointer
    // straight to the host.
    EXPECT_CALL(feature, GetOneValue(_))
        .WillOnce(DoAll(SetArgPointee<0>(w + 20), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(w + 21), Return(S_OK)))
        .WillOnce(DoAll(SetArgPointee<0>(99), Return(E_ABORT)));
    LONG_PTR value = 0;
    EXPECT_EQ(S_OK, this->early_->get_FeatureEntryTwenty(&value));
    EXPECT_EQ(w + 20, value);
    LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryTwenty", DISPATCH_PROPERTYGET);
    EXPECT_EQ(VT_I8, late.result.vt);
    EXPECT_EQ(w + 21, late.result.llVal);
    // Start value for the failing call: a class that reads through a local leaves the 5, one that
    // gives the host the client's pointer ends up with 99.
    value = 5;
    EXPECT_EQ(E_ABORT, this->early_->get_FeatureEntryTwenty(&value));
    EXPECT_EQ(this->Row().variants.valueOnSuccess ? 5 : 99, value);
    EXPECT_EQ(E_INVALIDARG, this->early_->get_FeatureEntryTwenty(nullptr));
  }
}

// Reorder hands the host the target's identity; a target without one is
// refused (reported as the row says) before the host is called.
TEST_P(CommonFeatureMembers, Reorder) {
  using testing::_;
  using testing::Return;
  if (!ZQ_FEATURE_HAS(Reorder)) {
    GTEST_SKIP() << "no Reorder";
  } else {
    auto& feature = this->FeatureMock();
    auto* target = this->Make<FakeDispatch>("target feature");
    // Usable as an IDispatch argument, but it refuses IUnknown. The call gets past the null check
    // and fails at the query for the identity.
    auto* refusing = this->Make<RefusingDispatch>("target without identity");
    // Two calls and no more: the refused target and the null target further down must not reach
    // the host. The match is on the target's IUnknown, not on the IDispatch the client passed.
    EXPECT_CALL(feature, Reorder(target->AsUnknown(), 2)).WillOnce(Return(S_OK)).WillOnce(Return(E_ABORT));
    EXPECT_EQ(S_OK, this->early_->Reorder(target, 2));
    // The variant borrows the target: no reference is added for it here, so it must not be
    // cleared.
    VARIANT object;
    object.vt = VT_DISPATCH;
    object.pdispVal = target;
    LateCall late = Invoke(this->dispatch_.Get(), u"Reorder", DISPATCH_METHOD, {object, VarI4(2)});
    this->ExpectLateFailure(late, E_ABORT);  // the host's failure, unreported
    EXPECT_TRUE(this->Reports().empty());
    EXPECT_EQ(E_NOINTERFACE, this->early_->Reorder(refusing, 2));
    this->ExpectReport(E_NOINTERFACE, this->Row().lines.reorder, "Reorder");
    EXPECT_EQ(E_INVALIDARG, this->early_->Reorder(nullptr, 2));
  }
}

// The attribute sets: the output cleared, then the document engine's; the
// test of one set through TmplDynIsAttributeSetPresent, on the outer object.
TEST_P(CommonFeatureMembers, AttributeSets) {
  if (!ZQ_FEATURE_HAS(get_AttributeSets)) {
    GTEST_SKIP() << "no attribute sets";
  } else {
    auto* sets = this->Make<FakeDispatch>("attribute sets");
    // Gets the client's own output pointer, which held the sentinel's address before the
    // early-bound call. Finding null in it proves that the member cleared it before calling the
    // engine.
    host::ScopedOrdinal<host::Module::DocumentEngine, 488> engine([&](IUnknown* object, IDispatch** out, LONG flag) {
      EXPECT_EQ(this->Outer(), object);
      EXPECT_EQ(nullptr, *out);  // cleared first
      EXPECT_EQ(1, flag);
      sets->AddRef();
      *out = sets;
      return S_OK;
    });
    auto* set = this->Make<FakeUnknown>("attribute set");
    // Knows one set, "Pipes", and answers not-found for any other name. Both calls below depend on
    // this: "Pipes" gives VARIANT_TRUE, "Wires" gives VARIANT_FALSE.
    host::ScopedOrdinal<host::Module::DocumentEngine, 442> lookup(
        [&](IUnknown* object, LPCOLESTR name, IUnknown** out, LONG) {
          EXPECT_EQ(this->Outer(), object);
          if (std::u16string_view(name) != u"Pipes") return host::DOCENGINE_E_NOTFOUND;
          // The member needs only the fact that the set exists, but it receives a counted
          // reference and has to release it; the count check at tear-down covers this.
          set->AddRef();
          *out = set;
          return S_OK;
        });
    // A non-null start value; with a null one the engine fake couldn't tell whether the output had
    // been cleared.
    FakeDispatch sentinel;
    IDispatch* out = &sentinel;
    EXPECT_EQ(S_OK, this->early_->get_AttributeSets(&out));
    EXPECT_EQ(static_cast<IDispatch*>(sets), out);
    out->Release();
    LateCall late = Invoke(this->dispatch_.Get(), u"AttributeSets", DISPATCH_PROPERTYGET);
    EXPECT_EQ(static_cast<IDispatch*>(sets), late.result.pdispVal);
    late.result.Clear();
    VARIANT_BOOL present = 0;
    BStr pipes(u"Pipes");
    EXPECT_EQ(S_OK, this->early_->IsAttributeSetPresent(pipes.Get(), &present));
    EXPECT_EQ(VARIANT_TRUE, present);
    // A set that isn't there is an answer and not an error: the engine's not-found code becomes a
    // Boolean false, and the final check shows that it isn't reported either.
    late = Invoke(this->dispatch_.Get(), u"IsAttributeSetPresent", DISPATCH_METHOD, {VarBstr(u"Wires")});
    EXPECT_EQ(VT_BOOL, late.result.vt);
    EXPECT_EQ(VARIANT_FALSE, late.result.boolVal);
    EXPECT_EQ(E_INVALIDARG, this->early_->get_AttributeSets(nullptr));
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The association: a null object goes to the host as none; any other as the
// host object the document's automation-object map gives for it (the map's
// own pointer, not counted).
TEST_P(CommonFeatureMembers, Association) {
  using testing::_;
  using testing::Return;
  if (!ZQ_FEATURE_HAS(ProcessWithTarget)) {
    GTEST_SKIP() << "no association";
  } else {
    auto* map = this->Make<HostFake<Mock<IAutomationObjectMap>>>("automation-object map");
    auto* target = this->Make<FakeDispatch>("target");
    auto* hostTarget = this->Make<FakeUnknown>("host object of the target");
    // The map is found through the document engine, on the outer object, and is handed over with a
    // reference that the member must release after the translation.
    host::ScopedOrdinal<host::Module::DocumentEngine, 1518> service([&](IUnknown* object, REFIID riid, void** out) {
      EXPECT_EQ(this->Outer(), object);
      EXPECT_TRUE(IsEqualIID(IID_IAutomationObjectMap, riid));
      *out = static_cast<IAutomationObjectMap*>(map);
      map->AddRef();
      return S_OK;
    });
    std::vector<IUnknown*> targets;
    // The service takes a list of features; the member passes a list of one, the outer object
    // itself.
    host::ScopedOrdinal<host::Module::PartModelling, 12491> process([&](LONG count, IUnknown** features, IUnknown* t) {
      EXPECT_EQ(1, count);
      EXPECT_EQ(this->Outer(), features[0]);
      // Kept for comparing addresses only; no reference is taken.
      targets.push_back(t);
      return S_OK;
    });
    // Hands out the host object without an AddRef, so the member must not release it. Exactly two
    // calls are allowed, because the null target has to bypass the map.
    EXPECT_CALL(*map, GetHostObject(target->AsUnknown(), _)).Times(2).WillRepeatedly([&](IUnknown*, IUnknown** out) {
      *out = hostTarget;
      return S_OK;
    });
    EXPECT_EQ(S_OK, this->early_->ProcessWithTarget(nullptr));
    EXPECT_EQ(S_OK, this->early_->ProcessWithTarget(target));
    VARIANT object;
    object.vt = VT_DISPATCH;
    object.pdispVal = target;
    EXPECT_EQ(S_OK, Invoke(this->dispatch_.Get(), u"ProcessWithTarget", DISPATCH_METHOD, {object}).hr);
    // The three associations in call order: the null target as null, then the early-bound and the
    // late-bound target, both translated to the host object and not passed as the client's own
    // pointer.
    EXPECT_EQ((std::vector<IUnknown*>{nullptr, hostTarget->AsUnknown(), hostTarget->AsUnknown()}), targets);
    // A map that cannot translate the object: its failure, and no association.
    EXPECT_CALL(*map, GetHostObject(_, _)).WillOnce(Return(E_ABORT));
    EXPECT_EQ(E_ABORT, this->early_->ProcessWithTarget(target));
    // Still three: the failed translation stopped the member before it reached the association
    // service.
    EXPECT_EQ(3u, targets.size());
    EXPECT_TRUE(this->Reports().empty());
  }
}

// GetStyle reads the style of the object that carries it: the carrier the
// part utilities find for the feature's style source, or the feature itself.
TEST_P(CommonFeatureMembers, Style) {
  using testing::_;
  using testing::Return;
  if (!ZQ_FEATURE_HAS(GetStyle)) {
    GTEST_SKIP() << "no GetStyle";
  } else {
    auto* style = this->Make<FakeDispatch>("style");
    auto* carrier = this->Make<HostFake<Mock<IStyledElement>>>("style carrier");
    auto* other = this->Make<FakeDispatch>("carrier's style");
    IUnknown* sourceAsked = nullptr;
    bool carrierGiven = true;
    // Records which object it is asked about. With carrierGiven off it answers S_OK and writes no
    // carrier, which GetStyle has to turn into E_FAIL.
    host::ScopedOrdinal<host::Module::PartUtility, 1024> carrierOf([&](IUnknown* source, IUnknown** out) {
      sourceAsked = source;
      if (!carrierGiven) return S_OK;
      *out = carrier->Identity();
      carrier->AddRef();
      return S_OK;
    });
    // A default answer and not an expectation, so the number of reads on the carrier isn't
    // checked; the style it returns is.
    ON_CALL(*carrier, GetStyle(_)).WillByDefault(GiveObject(other));
    auto& styled = this->StyledMock();
    // Three answers for the feature's own style: early-bound, late-bound, then success without a
    // style. They serve the calls made after the style source is refused; a read of the own style
    // before that would use one up and break the count.
    EXPECT_CALL(styled, GetStyle(_)).WillOnce(GiveObject(style)).WillOnce(GiveObject(style)).WillOnce(Return(S_OK));

    // A null output, reported under the class's name before anything is asked.
    EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr));
    this->ExpectReport(E_INVALIDARG, this->Row().lines.style, "GetStyle");
    // The null output was refused before the part utilities were asked for a carrier.
    EXPECT_EQ(nullptr, sourceAsked);
    host::ClearErrorJournal();

    // With a style source: the carrier's style.
    IDispatch* out = nullptr;
    ASSERT_EQ(S_OK, this->early_->GetStyle(&out));
    EXPECT_EQ(static_cast<IDispatch*>(other), out);
    out->Release();
    EXPECT_NE(nullptr, sourceAsked);
    carrierGiven = false;
    EXPECT_EQ(E_FAIL, this->early_->GetStyle(&out));  // a source without a carrier

    // Without one: the feature's own style; no style at all nulls the output.
    this->Refuse(IID_IFeatureStyleSource);
    ASSERT_EQ(S_OK, this->early_->GetStyle(&out));
    EXPECT_EQ(static_cast<IDispatch*>(style), out);
    out->Release();
    LateCall late = Invoke(this->dispatch_.Get(), u"GetStyle", DISPATCH_METHOD);
    EXPECT_EQ(static_cast<IDispatch*>(style), late.result.pdispVal);
    late.result.Clear();
    // Set just before the call for which the host succeeds but gives no style. The output must
    // then become null and not keep this address.
    FakeDispatch sentinel;
    out = &sentinel;
    EXPECT_EQ(S_OK, this->early_->GetStyle(&out));
    EXPECT_EQ(nullptr, out);
    EXPECT_TRUE(this->Reports().empty());

    // Without a style source too; and a feature that is no style carrier.
    EXPECT_EQ(E_INVALIDARG, this->early_->GetStyle(nullptr));
    this->ExpectReport(E_INVALIDARG, this->Row().lines.style, "GetStyle");
    host::ClearErrorJournal();
    // With both the style source and the styled interface refused, GetStyle has nothing left to
    // read from. That gives E_FAIL and, unlike the null output, no report.
    this->Refuse(IID_IStyledElement);
    EXPECT_EQ(E_FAIL, this->early_->GetStyle(&out));
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The suppress variable comes from GetOrCreateSuppressVariable on the outer
// object; its failure and a null output are reported under the class's name.
TEST_P(CommonFeatureMembers, SuppressVariable) {
  if (!ZQ_FEATURE_HAS(get_SuppressVariable)) {
    GTEST_SKIP() << "no suppress variable";
  } else {
    // Both failures, the null output and the failed lookup, are reported at this one line.
    const int line = this->Row().lines.suppressVariable;
    // The feature's document has no persist manager (nothing else reports).
    host::ScopedOrdinal<host::Module::DocumentEngine, 1004> engine([](IUnknown*, IUnknown** manager) {
      *manager = nullptr;
      return S_OK;
    });
    EXPECT_EQ(E_INVALIDARG, this->early_->get_SuppressVariable(nullptr));
    this->ExpectReport(E_INVALIDARG, line, "get_SuppressVariable");
    host::ClearErrorJournal();
    // A feature without related objects: the variable cannot be looked for.
    IDispatch* out = nullptr;
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_SuppressVariable(&out));
    EXPECT_EQ(nullptr, out);
    this->ExpectReport(E_NOINTERFACE, line, "get_SuppressVariable");
    host::ClearErrorJournal();
    // The same failure once more through IDispatch. It would add a second report, which isn't
    // checked here.
    LateCall late = Invoke(this->dispatch_.Get(), u"SuppressVariable", DISPATCH_PROPERTYGET);
    this->ExpectLateFailure(late, E_NOINTERFACE);
  }
}

// The related objects reach the client as their IDispatch in a new array;
// none give an empty array; one without a face fails the whole list, and
// everything taken is released (the fixture checks the counts).
TEST_P(CommonFeatureMembers, RelatedObjects) {
  using testing::_;
  using testing::DoAll;
  using testing::Return;
  using testing::SetArgPointee;
  if (!ZQ_FEATURE_HAS(GetFeatureEntryTwentyFive)) {
    GTEST_SKIP() << "no related-object list";
  } else {
    auto& feature = this->FeatureMock();
    // Held as the common base type because the array helper takes that; the element check below
    // has to cast back.
    std::vector<FakeObject*> objects;
    for (const char* name : {"variable", "sketch", "plane"}) objects.push_back(this->Make<FakeDispatch>(name));
    auto* plain = this->Make<FakeUnknown>("object without a face");
    // The list is captured by value, since the returned action runs long after the argument is
    // gone. A new array is built on each call, so no two calls share one.
    auto give = [](std::vector<FakeObject*> list) {
      return [list](LONG* count, SAFEARRAY** array) {
        *count = static_cast<LONG>(list.size());
        *array = UnknownArray(list);
        return S_OK;
      };
    };
    // Five answers in call order: three objects, none, a faceless one in the middle, a failure,
    // and three objects again for the late-bound call. The last call, with a null count, has no
    // answer left and must be refused before the host is asked.
    EXPECT_CALL(feature, GetRelatedObjects(_, _))
        .WillOnce(give(objects))
        .WillOnce(give({}))
        .WillOnce(give({objects[0], plain, objects[2]}))
        .WillOnce(Return(E_ABORT))
        .WillOnce(give(objects));
    LONG count = -1;
    SAFEARRAY* array = nullptr;
    ASSERT_EQ(S_OK, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    EXPECT_EQ(3, count);
    ASSERT_NE(nullptr, array);
    VARTYPE vt = VT_EMPTY;
    // The element type matters to clients: the new array has to be declared as IDispatch elements,
    // not as the IUnknown of the host's list.
    SafeArrayGetVartype(array, &vt);
    EXPECT_EQ(VT_DISPATCH, vt);
    for (LONG i = 0; i < 3; ++i) {
      IDispatch* element = nullptr;
      // SafeArrayGetElement adds a reference to an interface it copies out, hence the Release at
      // the end of each round.
      SafeArrayGetElement(array, &i, &element);
      // A cast in two steps: down from the common base to the fake's real type, then to its
      // IDispatch, so that the compiler adjusts the address. A cast through void* would compare
      // the wrong pointer.
      EXPECT_EQ(static_cast<IDispatch*>(static_cast<FakeDispatch*>(objects[static_cast<std::size_t>(i)])), element);
      element->Release();
    }
    // None: count 0 and an empty array (the array the caller held is replaced).
    ASSERT_EQ(S_OK, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    EXPECT_EQ(0, count);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(0u, array->rgsabound[0].cElements);
    // The array belongs to the client, also when it has no elements.
    SafeArrayDestroy(array);
    count = -1;
    array = nullptr;
    // The faceless object stands second, so the first one's IDispatch has already been taken when
    // the list fails and must be given back.
    EXPECT_EQ(E_NOINTERFACE, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    // Neither output is touched on failure: the count keeps its -1 and the array its null.
    EXPECT_EQ(-1, count);
    EXPECT_EQ(nullptr, array);
    EXPECT_EQ(E_ABORT, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    // Late-bound: both outputs by reference.
    LONG lateCount = 0;
    SAFEARRAY* lateArray = nullptr;
    // Both variants only point at the local variables. The member writes through them, and the
    // variants themselves own nothing.
    VARIANT countRef, arrayRef;
    countRef.vt = VT_BYREF | VT_I4;
    countRef.plVal = &lateCount;
    arrayRef.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
    arrayRef.pparray = &lateArray;
    EXPECT_EQ(S_OK,
              Invoke(this->dispatch_.Get(), u"GetFeatureEntryTwentyFive", DISPATCH_METHOD, {countRef, arrayRef}).hr);
    EXPECT_EQ(3, lateCount);
    ASSERT_NE(nullptr, lateArray);
    // Also releases the three elements, which keeps the objects' counts even.
    SafeArrayDestroy(lateArray);
    EXPECT_EQ(E_INVALIDARG, this->early_->GetFeatureEntryTwentyFive(nullptr, &array));
    EXPECT_TRUE(this->Reports().empty());
  }
}

// A related-object list that fails keeps the client's own array as it came,
// the count unwritten: the host's list refused, an object in it without a
// face, the packing of the new array refused (the array the packing left is
// neither destroyed nor handed out). Early- and late-bound.
TEST_P(CommonFeatureMembers, AFailedRelatedObjectListKeepsTheClientsArray) {
  using testing::_;
  if (!ZQ_FEATURE_HAS(GetFeatureEntryTwentyFive)) {
    GTEST_SKIP() << "no related-object list";
  } else {
    // Differs from E_NOINTERFACE, so the case of the object without a face can't be mistaken for
    // the two cases where the host refuses.
    constexpr HRESULT kRefused = E_ACCESSDENIED;
    auto* own = this->Make<FakeDispatch>("the client's object");
    auto* related = this->Make<FakeDispatch>("related object");
    auto* faceless = this->Make<FakeUnknown>("object without a face");
    // One member with its early-bound and its late-bound form. That makes two host calls for each
    // check below, hence the Times(2) on the expectations.
    const std::vector<OwnArrayCase> member = {
        {"GetFeatureEntryTwentyFive",
         [this](LONG* count, SAFEARRAY** held) { return this->early_->GetFeatureEntryTwentyFive(count, held); },
         [this](LONG* count, SAFEARRAY** held) {
           return InvokeWithOwnArray(this->dispatch_.Get(), u"GetFeatureEntryTwentyFive", count, held);
         }}};
    const auto list = [](std::vector<FakeObject*> objects) {
      return [objects](LONG* count, SAFEARRAY** array) {
        *count = static_cast<LONG>(objects.size());
        *array = UnknownArray(objects);
        return S_OK;
      };
    };
    auto& feature = this->FeatureMock();
    {
      SCOPED_TRACE("the listing refused");
      EXPECT_CALL(feature, GetRelatedObjects(_, _)).Times(2).WillRepeatedly(testing::Return(kRefused));
      ExpectOwnArrayKept(member, own, kRefused);
    }
    {
      SCOPED_TRACE("an object without a face");
      // The good object comes first, so a reference has already been taken when the second one
      // fails.
      EXPECT_CALL(feature, GetRelatedObjects(_, _)).Times(2).WillRepeatedly(list({related, faceless}));
      ExpectOwnArrayKept(member, own, E_NOINTERFACE);
    }
    // Declared outside the block, so that its use count can still be read after the replaced
    // packing entry is back in place.
    LeftoverArray packed("the array a refused packing left");
    {
      SCOPED_TRACE("the packing refused");
      EXPECT_CALL(feature, GetRelatedObjects(_, _)).Times(2).WillRepeatedly(list({related}));
      // The packing entry writes an array into its output and then fails. The member must take the
      // HRESULT as the sign that the output is worthless, not test the pointer for null.
      host::ScopedOrdinal<host::Module::AutomationUtility, host::kPutDispatchesInSafeArray> pack(
          [&](LONG, IDispatch* const*, SAFEARRAY** out) { return packed.FailLeaving(out, kRefused); });
      ExpectOwnArrayKept(member, own, kRefused);
    }
    // No use at all: the left array was neither destroyed nor looked into nor passed on to the
    // client.
    EXPECT_EQ(0, packed.Uses());
    EXPECT_TRUE(this->Reports().empty());
  }
}

// The display texts are read from the model's named object when the feature
// answers as a model with one, else from the feature; all their characters.
TEST_P(CommonFeatureMembers, DisplayTexts) {
  using testing::_;
  if (!ZQ_FEATURE_HAS(get_NameText)) {
    GTEST_SKIP() << "no display texts";
  } else {
    auto* named = this->Make<FakeUnknown>("named object");
    // The object the latest text was read from. Both readers write it, so it is checked straight
    // after the call it belongs to.
    IUnknown* readFrom = nullptr;
    // The same entry as in the name test, but with form 1, the display form.
    host::ScopedOrdinal<host::Module::PartModelling, 13014> first([&](IUnknown* object, GUserText* text, LONG form) {
      readFrom = object;
      EXPECT_EQ(1, form);
      *text = u"Thin 1 (Body 2)";
      return S_OK;
    });
    host::ScopedOrdinal<host::Module::PartModelling, 13041> second([&](IUnknown* object, GUserText* text) {
      readFrom = object;
      *text = u"3 mm";
      return S_OK;
    });
    EXPECT_CALL(this->ModelMock(), GetNamedOwner(_)).WillRepeatedly(GiveObject(named));
    BSTR text = nullptr;
    ASSERT_EQ(S_OK, this->early_->get_NameText(&text));
    // The closing bracket must still be there: unlike the name getter, this one doesn't cut the
    // last character.
    EXPECT_EQ(u"Thin 1 (Body 2)", std::u16string(text, SysStringLen(text)));
    SysFreeString(text);
    EXPECT_EQ(named->AsUnknown(), readFrom);
    LateCall late = Invoke(this->dispatch_.Get(), u"LabelText", DISPATCH_PROPERTYGET);
    ASSERT_EQ(VT_BSTR, late.result.vt);
    EXPECT_EQ(u"3 mm", std::u16string(late.result.bstrVal, SysStringLen(late.result.bstrVal)));
    EXPECT_EQ(named->AsUnknown(), readFrom);
    // From here on the feature doesn't answer as a model, so the named object can't be asked for
    // and the text must be read from the outer object.
    this->Refuse(IID_IModelInternal);
    ASSERT_EQ(S_OK, this->early_->get_LabelText(&text));
    SysFreeString(text);
    EXPECT_EQ(this->Outer(), readFrom);
    EXPECT_EQ(E_INVALIDARG, this->early_->get_NameText(nullptr));
    EXPECT_EQ(E_INVALIDARG, this->early_->get_LabelText(nullptr));
  }
}

// A host feature that does not give out IFeatureInternal: every member on it
// returns the refusal unreported, with no host call.
TEST_P(CommonFeatureMembers, RefusedFeatureInterface) {
  // Set before the first call, so that each member below meets the refusal when it asks for the
  // interface. E_NOINTERFACE is therefore the expected result throughout.
  this->Refuse(IID_IFeatureInternal, E_NOINTERFACE);
  // The outputs are valid, so that the members get past their null checks; otherwise E_INVALIDARG
  // would hide the refusal.
  IDispatch* out = nullptr;
  BSTR name = nullptr;
  VARIANT_BOOL flag = 0;
  LONG count = 0;
  LONG_PTR value = 0;
  SAFEARRAY* array = nullptr;
  auto* target = this->Make<FakeDispatch>("target");
  if (ZQ_FEATURE_HAS(FeatureEntryThree)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->FeatureEntryThree(1));
  }
  if (ZQ_FEATURE_HAS(FeatureEntryEleven)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->FeatureEntryEleven(1, 2, 3, 4, 5, 6));
  }
  if (ZQ_FEATURE_HAS(get_Edges)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_Edges(1, &out));
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_FacesByRay(0, 0, 0, 0, 0, 1, &out));
  }
  if (ZQ_FEATURE_HAS(get_FeatureEntryTwelve)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_FeatureEntryTwelve(&flag));
  }
  if (ZQ_FEATURE_HAS(get_FeatureEntryTwenty)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->get_FeatureEntryTwenty(&value));
  }
  if (ZQ_FEATURE_HAS(FeatureEntryTwentyOne)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->FeatureEntryTwentyOne(1, 2));
  }
  // The target does give out its identity. Reorder also answers E_NOINTERFACE for a target without
  // one, but reports it, so the empty journal at the end tells the two apart.
  if (ZQ_FEATURE_HAS(Reorder)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->Reorder(target, 1));
  }
  if (ZQ_FEATURE_HAS(GetFeatureEntryTwentyFive)) {
    EXPECT_EQ(E_NOINTERFACE, this->early_->GetFeatureEntryTwentyFive(&count, &array));
  }
  if (ZQ_FEATURE_HAS(get_Name)) {
    // A name from the part-modelling services doesn't go through the feature interface, so the
    // refusal can't show there. Likewise the setter is left out where the rename uses the class's
    // own interface.
    if (!this->Row().variants.partServicesName) {
      EXPECT_EQ(E_NOINTERFACE, this->early_->get_Name(&name));
      if (!this->Row().variants.renameThroughOwn) {
        BStr text(u"x");
        EXPECT_EQ(E_NOINTERFACE, this->early_->put_Name(text.Get()));
      }
    }
  }
  // The refusal is checked late-bound on one member without arguments, whichever of the two the
  // class has.
  if (ZQ_FEATURE_HAS(FeatureEntryFourteen)) {
    LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryFourteen", DISPATCH_METHOD);
    this->ExpectLateFailure(late, E_NOINTERFACE);
  } else if (ZQ_FEATURE_HAS(FeatureEntryTwentyFour)) {
    LateCall late = Invoke(this->dispatch_.Get(), u"FeatureEntryTwentyFour", DISPATCH_METHOD);
    this->ExpectLateFailure(late, E_NOINTERFACE);
  }
  EXPECT_TRUE(this->Reports().empty());
}

// Members run in the library's module state, restore the caller's on every
// path, and turn an exception from below into an HRESULT.
TEST_P(CommonFeatureMembers, FrameAndExceptionBoundary) {
  using testing::_;
  auto& feature = this->FeatureMock();
  // A module state that is not the library's. The checks compare addresses, so its contents play
  // no part.
  AFX_MODULE_STATE other = {"host", FALSE};
  // The host's side of one member the class has: it checks the module state
  // (the caller's for a member without the frame), then throws
  // std::bad_alloc, then anything else.
  const bool frameless = this->Row().variants.frameless;
  // A member with the frame switches to the library's state for the host call; one without it
  // leaves the caller's in place.
  const AFX_MODULE_STATE* expectedState = frameless ? &other : AfxGetAppModuleState();
  int hostCalls = 0;
  // Counts its calls to choose the behaviour: the first checks the state and succeeds, the second
  // throws std::bad_alloc, the third throws an int. The three calls further down rely on this
  // order.
  auto hostSide = [&hostCalls, expectedState]() -> HRESULT {
    ++hostCalls;
    if (hostCalls == 2) throw std::bad_alloc();
    if (hostCalls == 3) throw 42;
    EXPECT_EQ(expectedState, AfxGetModuleState());
    return S_OK;
  };
  // The first of three members that the class has. A class with neither value member is driven
  // through the related-object list.
  std::function<HRESULT()> call;
  if (ZQ_FEATURE_HAS(FeatureEntryThirteen)) {
    EXPECT_CALL(feature, ApplyOneValue(1)).Times(3).WillRepeatedly([&](LONG_PTR) { return hostSide(); });
    call = [this] { return this->early_->FeatureEntryThirteen(1); };
  } else if (ZQ_FEATURE_HAS(FeatureEntryTwentyOne)) {
    EXPECT_CALL(feature, ApplyTwoValues(1, 2)).Times(3).WillRepeatedly([&](LONG_PTR, LONG_PTR) {
      return hostSide();
    });
    call = [this] { return this->early_->FeatureEntryTwentyOne(1, 2); };
  } else {
    EXPECT_CALL(feature, GetRelatedObjects(_, _)).Times(3).WillRepeatedly([&](LONG*, SAFEARRAY**) {
      return hostSide();
    });
    call = [this] {
      LONG count = 0;
      SAFEARRAY* array = nullptr;
      const HRESULT hr = this->early_->GetFeatureEntryTwentyFive(&count, &array);
      // The host side returns success without writing a list, and the member may still hand out an
      // array for that; the client has to destroy it.
      if (array) SafeArrayDestroy(array);
      return hr;
    };
  }
  // Plays the caller with a module state of its own. The previous state is kept, to be put back at
  // the end.
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  // Read before the call, because the count runs on across tests. A member with the frame must
  // raise it, a frameless one must leave it as it was.
  const long calls = host::PrecisionCallCount();
  EXPECT_EQ(S_OK, call());
  EXPECT_EQ(&other, AfxGetModuleState());
  if (frameless) {
    EXPECT_EQ(host::PrecisionCallCount(), calls);
  } else {
    EXPECT_GT(host::PrecisionCallCount(), calls);
  }
  // The second call: std::bad_alloc comes back as E_OUTOFMEMORY, and the caller's module state is
  // in place again although the call ended in a throw.
  EXPECT_EQ(E_OUTOFMEMORY, call());
  EXPECT_EQ(&other, AfxGetModuleState());
  // The third call: a thrown int is no known exception type, so it gives E_UNEXPECTED.
  EXPECT_EQ(E_UNEXPECTED, call());
  EXPECT_EQ(&other, AfxGetModuleState());
  // Where one of the value members was driven above, the list getter hasn't been tried yet, so its
  // handling of an exception is checked separately. Otherwise it has already been through all
  // three calls.
  if (ZQ_FEATURE_HAS(GetFeatureEntryTwentyFive) &&
      (ZQ_FEATURE_HAS(FeatureEntryThirteen) || ZQ_FEATURE_HAS(FeatureEntryTwentyOne))) {
    EXPECT_CALL(feature, GetRelatedObjects(_, _)).WillOnce([](LONG*, SAFEARRAY**) -> HRESULT {
      throw std::bad_alloc();
    });
    LONG count = 0;
    SAFEARRAY* array = nullptr;
    EXPECT_EQ(E_OUTOFMEMORY, this->early_->GetFeatureEntryTwentyFive(&count, &array));
    EXPECT_EQ(&other, AfxGetModuleState());
  }
  // Puts the module state back for the tests that follow in the same process. The checks above are
  // all non-fatal, so a failed one can't return early and skip this.
  AfxSetModuleState(before);
}

#undef ZQ_FEATURE_HAS

}  // namespace rig
