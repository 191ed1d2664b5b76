// The variables of adjustable parts end to end: suppress variables and the
// shared GetOrCreateSuppressVariable, adjustable definitions with their list
// of adjustable objects, and measure variables; over fake host objects whose
// automation faces the factory makes, early- and late-bound, with the host's
// brackets and change calls recorded in order.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/blocks/SuppressVariable.h"
#include "fakes/proxies.h"
#include "fakes/variables.h"
#include "framework/Aggregate.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "idl/documents.h"
#include "internal/variables.h"
#include "late_bound.h"
#include "leftover.h"

#include "slot_table.h"
#include "variables_recorders.h"

// Declared at global scope, before the unnamed namespace opens: declared inside it, they would
// name different functions with internal linkage and would not link. StandAlone takes them through
// a function pointer of exactly this signature, so all three must keep the same parameters.
HRESULT ObjectMapCreator_CDSuppressVariable(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);
HRESULT ObjectMapCreator_CDAdjustableDefinition(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);
HRESULT ObjectMapCreator_CDMeasureVariable(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::DoAll;
using testing::NiceMock;
using testing::Return;
using testing::SetArgPointee;

// Reports are compared with these as plain text. The path is the same for every report checked
// here, and a member name is one of the prefixes plus the member, so kSuppressImp + "Delete"
// expects "CDSuppressVariable::ISuppressVariableAutoImp::Delete". GetOrCreateSuppressVariable is a
// free function and is expected without a prefix.
constexpr char kPath[] = ".\\src\\AdjustPart";
constexpr char kSuppressImp[] = "CDSuppressVariable::ISuppressVariableAutoImp::";
constexpr char kDefinitionImp[] = "CDAdjustableDefinition::IAdjustableDefinitionAutoImp::";
constexpr char kMeasureImp[] = "CDMeasureVariable::IMeasureVariableAutoImp::";

// A host variable (suppress or measure variable) with its automation face.
class VariableFake : public rig::FakeHostObject<NiceMock<Mock<IVariableInternal>>, NiceMock<Mock<IVariableValue>>> {
 public:
  // One fake serves both variable classes, because they rest on the same two host interfaces; the
  // dispatch IID decides whether the face is that of a suppress or a measure variable. NiceMock
  // keeps calls for which a test set no action from printing warnings.
  VariableFake(const char* name, const IID& dispatchIID, IDispatchObjectFactory* factory)
      : FakeHostObject(name, dispatchIID, factory) {}
};

// A host adjustable-part definition with its automation face.
class DefinitionFake : public rig::FakeHostObject<NiceMock<Mock<IAdjustablesInternal>>> {
 public:
  // The name and the dispatch IID are fixed, since there is one kind of definition. Creating the
  // fake is not enough to use Face(): tests that need it call EnsureFace() first, while others ask
  // the object for IID_IDispatch directly.
  explicit DefinitionFake(IDispatchObjectFactory* factory)
      : FakeHostObject("adjustable definition", DIID_AdjustableDefinition, factory) {}
};

using FeatureFake = rig::HostFake<Mock<IRelatedObjectsSource>>;
using EnumeratorFake = rig::HostFake<Mock<IEnumUnknown>>;
using ProxyFake = rig::HostFake<Mock<IMultiProxy>, Mock<IAutomationObjectSource>>;

// An object that gives out its IDispatch but refuses to be asked for its
// identity (IID_IUnknown).
class NoIdentity final : public rig::FakeObject, public IDispatch {
 public:
  NoIdentity() : FakeObject("object without identity") {}
  // Only IID_IDispatch is answered, which is enough for the object to be put into a VT_DISPATCH
  // array. A later query for IID_IUnknown then fails with E_NOINTERFACE, and
  // AFailedIdentityQueryChangesNothing needs exactly that failure. The output is nulled before the
  // refusal, as COM expects of a failed query.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  // Both bases are served by the one count kept in FakeObject, so a reference taken through
  // IDispatch and one taken through the fake base keep the same object alive.
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  // Hands out the object itself without a query, because a query for IID_IUnknown would be
  // refused. No reference is added, so a caller that keeps the pointer must add its own.
  IUnknown* AsUnknown() override { return this; }
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

// The result of a late-bound call: the member's own HRESULT.
HRESULT ResultOf(const rig::LateCall& call) { return call.hr == DISP_E_EXCEPTION ? call.scode : call.hr; }

// ---------------------------------------------------------------- the fixture

// The host's document: every object's persist manager is `document`. The
// brackets (12053 / 12054), deletions (215), announced changes (216) and
// completions (217) are recorded in `log`, in order with what the fakes
// record; each answers as the test sets.
class Variables : public rig::ServerTest {
 protected:
  // The overrides below are installed when the fixture is constructed, but they read `document`
  // only when called, so it has to be set here before a test makes its first host call. The
  // ordinal journal is cleared last, so that calls made during set-up do not count for the test.
  void SetUp() override {
    ServerTest::SetUp();
    document = Make<rig::FakeUnknown>("persist manager");
    host::ClearOrdinalJournal();
  }
  // Runs for every test of this fixture and of those derived from it, so a member that leaves its
  // bracket open on some failure path is caught even when the test itself does not look at the
  // log. The count goes up in 12053 and down in 12054.
  void TearDown() override {
    EXPECT_EQ(0, openBrackets) << "a part-modelling bracket was left open";
    ServerTest::TearDown();
  }

  // Counts journal entries since the last clearing. The module is compared as well as the ordinal,
  // because an ordinal identifies a function only within its own module.
  int Calls(Module module, int ordinal) const {
    int n = 0;
    for (const host::OrdinalCall& call : host::OrdinalJournal())
      if (call.module == module && call.ordinal == ordinal) ++n;
    return n;
  }
  // Expects exactly one report since the last clearing, so a failure that is reported twice on its
  // way out does not pass. The size is asserted first because the lines after it read element 0; a
  // failed ASSERT leaves only this helper, and the calling test goes on.
  void ExpectReport(int line, const std::string& member, HRESULT hr) const {
    ASSERT_EQ(1u, Reports().size()) << member;
    EXPECT_EQ(kPath, Reports()[0].sourcePath);
    EXPECT_EQ(line, Reports()[0].line);
    EXPECT_EQ(member, Reports()[0].memberName);
    EXPECT_EQ(hr, Reports()[0].hr);
  }
  // Clears the log and both journals, so that the next call is judged alone. It leaves `deleted`,
  // `announced` and the three answers as they are: a test that compares those lists across several
  // cases clears them itself, and one that changes an answer must set it again for the next case.
  void Restart() {
    log.clear();
    host::ClearErrorJournal();
    host::ClearOrdinalJournal();
  }

  // EnsureFace() is called here so that the result can go straight to rig::EarlyBound through
  // Face(). The dispatch IID defaults to the suppress variable; tests of measure variables must
  // pass theirs.
  VariableFake* MakeVariable(const char* name, const IID& dispatchIID = DIID_SuppressVariable) {
    auto* variable = Make<VariableFake>(name, dispatchIID, factory_.Get());
    EXPECT_EQ(S_OK, variable->EnsureFace());
    return variable;
  }
  // A variable that answers whether it is its feature's suppress variable.
  VariableFake* MakeRelatedVariable(const char* name, bool isSuppressVariable) {
    auto* variable = MakeVariable(name);
    // The answer lies in the output byte, not in the HRESULT: both kinds of variable return S_OK
    // and differ in 1 or 0. Only a first argument of 1 is matched, so a call with another value
    // would not get this answer.
    ON_CALL(*variable, IsSuppressVariable(1, _))
        .WillByDefault(DoAll(SetArgPointee<1>(BYTE{isSuppressVariable ? BYTE{1} : BYTE{0}}), Return(S_OK)));
    return variable;
  }
  // A feature whose related objects are `*related`, enumerated anew each time.
  FeatureFake* MakeFeature(std::vector<rig::FakeObject*>* related) {
    // The list is held by pointer and read at each call, so objects added after the feature was
    // made are found by later enumerations; the create-then-find test depends on this. The vector
    // must outlive every call made through the feature.
    auto* feature = Make<FeatureFake>("feature");
    ON_CALL(*feature, GetRelatedObjects(_, _))
        .WillByDefault([this, related](IEnumUnknown** out, LONG flag) {
          EXPECT_EQ(0, flag);
          // Each request gets its own enumerator with its own position. The position sits in a
          // shared_ptr because the action is a copyable, non-mutable lambda, and every copy must
          // move the same index. With two related objects, Next gives element 0, element 1 and
          // then S_FALSE with a null object.
          auto* enumerator = Make<EnumeratorFake>("related objects");
          auto next = std::make_shared<std::size_t>(0);
          ON_CALL(*enumerator, Next(_, _, _))
              .WillByDefault([related, next](ULONG count, IUnknown** object, ULONG* fetched) -> HRESULT {
                // The caller must ask for one object at a time. Under the COM enumerator contract
                // a null `fetched` is allowed only when the count is 1, so these two expectations
                // belong together.
                EXPECT_EQ(1u, count);
                EXPECT_EQ(nullptr, fetched);
                *object = nullptr;
                if (*next >= related->size()) return S_FALSE;
                *object = (*related)[(*next)++]->AsUnknown();
                (*object)->AddRef();
                return S_OK;
              });
          // The caller owns the enumerator it receives and releases it, so it needs a reference of
          // its own, just as each object given out by Next does.
          enumerator->AddRef();
          *out = enumerator;
          return S_OK;
        });
    return feature;
  }

  rig::FakeUnknown* document = nullptr;
  std::vector<std::string> log;
  int openBrackets = 0;
  // These answers are read at the moment an override is called, so a test can change them between
  // two calls. The overrides log their step before they answer, so a step that fails still appears
  // in the log.
  HRESULT deletion = S_OK;
  HRESULT announcement = S_OK;
  HRESULT completion = S_OK;
  // Bare pointers without references, kept only to be compared with an object's identity. They
  // must not be called through.
  std::vector<IUnknown*> deleted;    // what 215 was given
  std::vector<IUnknown*> announced;  // what 216 was given

 private:
  // The overrides are declared after the data their lambdas use. Members are destroyed in reverse
  // order, so the overrides go first and cannot be left referring to a destroyed log or counter.
  host::ScopedOrdinal<Module::DocumentEngine, 1004> persistManagers_{[this](IUnknown*, IUnknown** out) {
    document->AddRef();
    *out = document;
    return S_OK;
  }};
  // The cookie written here is the one 12054 must hand back, so a closing call with a cookie that
  // did not come from an opening fails the test. Both calls must also name the persist manager
  // that ordinal 1004 gave for the object.
  host::ScopedOrdinal<Module::PartModelling, 12053> opening_{[this](IUnknown* persistManager, LONG* cookie) {
    EXPECT_EQ(static_cast<IUnknown*>(document), persistManager);
    *cookie = 41;
    ++openBrackets;
    log.push_back("open");
    return S_OK;
  }};
  host::ScopedOrdinal<Module::PartModelling, 12054> closing_{[this](IUnknown* persistManager, LONG* cookie) {
    EXPECT_EQ(static_cast<IUnknown*>(document), persistManager);
    EXPECT_EQ(41, *cookie);
    --openBrackets;
    log.push_back("close");
    return S_OK;
  }};
  // The object is recorded and the step logged whatever `deletion` says. Tests can therefore tell
  // a deletion that was tried and refused from one that was never tried.
  host::ScopedOrdinal<Module::DocumentEngine, 215> deletions_{[this](IUnknown* object) {
    deleted.push_back(object);
    log.push_back("delete");
    return deletion;
  }};
  // The announced interface must be IID_IVariableValue, which fits the only change these tests
  // announce: the new value stored by put_Suppress. Deletions and changes to the list of
  // adjustables go to the completion without an announcement.
  host::ScopedOrdinal<Module::DocumentEngine, 216> announcements_{[this](IUnknown* object, const IID* iid) {
    announced.push_back(object);
    EXPECT_TRUE(iid && IsEqualIID(IID_IVariableValue, *iid));
    log.push_back("announce");
    return announcement;
  }};
  host::ScopedOrdinal<Module::DocumentEngine, 217> completions_{[this]() {
    log.push_back("complete");
    return completion;
  }};
};

using Log = std::vector<std::string>;

// ---------------------------------------------------------------- published interfaces and slot tables

// The three classes' published interfaces in PART.tlb: every member's vtable
// slot, name, kind, dispatch identifier and parameter types, in order (the
// slot tables below take the members from there).
std::string TypeName(const TYPEDESC& type) {
  // Spells a type from the outside in by recursion. VT_DISPATCH already reads "IDispatch*", so a
  // pointer to it becomes "IDispatch**". A pointer to a SAFEARRAY of VT_DISPATCH becomes
  // "SAFEARRAY(IDispatch*)*", which is how the tables below write it.
  switch (type.vt) {
    case VT_PTR: return TypeName(*type.lptdesc) + "*";
    case VT_SAFEARRAY: return "SAFEARRAY(" + TypeName(*type.lptdesc) + ")";
    case VT_I4: return "long";
    case VT_R8: return "double";
    case VT_BOOL: return "VARIANT_BOOL";
    case VT_BSTR: return "BSTR";
    case VT_VARIANT: return "VARIANT";
    case VT_DISPATCH: return "IDispatch*";
    case VT_HRESULT: return "HRESULT";
    // A type without a spelling of its own comes out as its number, for example "vt2" for VT_I2.
    // An unexpected type in the library then shows up as a readable mismatch.
    default: return "vt" + std::to_string(type.vt);
  }
}

// Slots count from the start of the vtable; the rows begin at 3 because 0 to 2 belong to IUnknown.
// The kind is needed to tell apart the two rows of a property that can be read and written, since
// they share both name and dispatch identifier.
struct PublishedMember {
  int slot;
  const char* name;
  INVOKEKIND kind;
  DISPID id;
  const char* params;
};
// The rows must stand in the order in which the library lists the functions, because the test
// pairs row i with function description i. The position of a row therefore matters as much as its
// contents.
struct PublishedInterface {
  const IID* vtableIID;
  const IID* dispatchIID;
  std::vector<PublishedMember> rows;
};

// Uses no fixture, since it only reads PART.tlb from the directory of the test program and calls
// no host object.
TEST(VariablesTypeLibrary, PublishedMembers) {
  constexpr INVOKEKIND get = INVOKE_PROPERTYGET, put = INVOKE_PROPERTYPUT, call = INVOKE_FUNC;
  // Slot and dispatch identifier are equal in every row but one: the put of Suppress sits in slot
  // 6 and shares identifier 5 with the get. Measure variables have one member more before Delete,
  // so their Delete is 9 where the other two classes have 8.
  const PublishedInterface tables[] = {
      {&IID_ISuppressVariableAuto,
       &DIID_SuppressVariable,
       {{3, "Application", get, 3, "IDispatch**"},
        {4, "Parent", get, 4, "IDispatch**"},
        {5, "Suppress", get, 5, "VARIANT_BOOL*"},
        {6, "Suppress", put, 5, "VARIANT_BOOL"},
        {7, "GetFeature", call, 7, "IDispatch**"},
        {8, "Delete", call, 8, ""},
        {9, "AttributeSets", get, 9, "IDispatch**"},
        {10, "IsAttributeSetPresent", call, 10, "BSTR,VARIANT_BOOL*"}}},
      {&IID_IAdjustableDefinitionAuto,
       &DIID_AdjustableDefinition,
       {{3, "Application", get, 3, "IDispatch**"},
        {4, "Parent", get, 4, "IDispatch**"},
        {5, "GetAdjustables", call, 5, "long*,SAFEARRAY(IDispatch*)*,SAFEARRAY(BSTR)*"},
        {6, "SetAdjustables", call, 6, "long,SAFEARRAY(IDispatch*)*,SAFEARRAY(BSTR)*"},
        {7, "RemoveAllAdjustables", call, 7, ""},
        {8, "Delete", call, 8, ""},
        {9, "AttributeSets", get, 9, "IDispatch**"},
        {10, "IsAttributeSetPresent", call, 10, "BSTR,VARIANT_BOOL*"}}},
      {&IID_IMeasureVariableAuto,
       &DIID_MeasureVariable,
       {{3, "Application", get, 3, "IDispatch**"},
        {4, "Parent", get, 4, "IDispatch**"},
        {5, "MeasureType", get, 5, "long*"},
        {6, "ValueType", get, 6, "long*"},
        {7, "Value", get, 7, "double*"},
        {8, "GetGeometries", call, 8, "IDispatch**,IDispatch**,VARIANT*"},
        {9, "Delete", call, 9, ""},
        {10, "AttributeSets", get, 10, "IDispatch**"},
        {11, "IsAttributeSetPresent", call, 11, "BSTR,VARIANT_BOOL*"}}},
  };
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  for (const PublishedInterface& table : tables) {
    ComPtr<ITypeInfo> dispatch, info;
    // The vtable interface is reached from the dispatch interface, through the type it names as
    // its implemented type 0, rather than looked up by its own IID. The comparison of the guid
    // below therefore also checks that the library ties the right two interfaces together.
    ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(*table.dispatchIID, dispatch.put()));
    HREFTYPE ref = 0;
    ASSERT_EQ(S_OK, dispatch->GetRefTypeOfImplType(0, &ref));
    ASSERT_EQ(S_OK, dispatch->GetRefTypeInfo(ref, info.put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    EXPECT_TRUE(IsEqualGUID(*table.vtableIID, attr->guid));
    // Checked before the loop, because the loop runs over the expected rows only: a member added
    // to the library would otherwise go unnoticed, and a missing one would be asked for by an
    // index that does not exist.
    ASSERT_EQ(table.rows.size(), attr->cFuncs);
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < table.rows.size(); ++i) {
      const PublishedMember& row = table.rows[i];
      SCOPED_TRACE(row.name);
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(S_OK, info->GetFuncDesc(i, &fd));
      // oVft is an offset in bytes, not a slot number. With 8-byte pointers slot 5 is expected at
      // 40, with 4-byte pointers at 20.
      EXPECT_EQ(row.slot * static_cast<int>(sizeof(void*)), fd->oVft);
      EXPECT_EQ(row.kind, fd->invkind);
      EXPECT_EQ(row.id, fd->memid);
      EXPECT_EQ("HRESULT", TypeName(fd->elemdescFunc.tdesc));
      // The types are joined by commas with no space, exactly as the rows spell them. A member
      // without parameters gives the empty string, as in the rows for Delete.
      std::string params;
      for (SHORT p = 0; p < fd->cParams; ++p) {
        if (p) params += ',';
        params += TypeName(fd->lprgelemdescParam[p].tdesc);
      }
      EXPECT_EQ(row.params, params);
      BStr name;
      UINT count = 0;
      // GetNames returns the member's name first and its parameters' names after it. Room for one
      // name therefore fetches the member's name alone.
      ASSERT_EQ(S_OK, info->GetNames(fd->memid, name.put(), 1, &count));
      EXPECT_EQ(std::u16string(row.name, row.name + std::char_traits<char>::length(row.name)),
                std::u16string(name.Get(), SysStringLen(name.Get())));
      info->ReleaseFuncDesc(fd);
    }
  }
}

// The internal slots each member reaches, early- and late-bound with made-up
// arguments. The members that reach only host services (the application, the
// parent, the deletion, the attribute sets) and SetAdjustables (its made-up
// count exceeds the made-up array, so it stops before the host) are tested
// below.
// The members of every variable class that reach host services only, with
// their tests; SetAdjustables with its own where the class has it.
std::vector<rig::Elsewhere> VariableServiceMembers(const char* setAdjustables = nullptr) {
  // Each entry pairs a member that the slot table leaves out with the full name of the test that
  // covers it. The names are plain text, so renaming one of those tests means changing it here
  // too.
  const char* shared = "Variables.ApplicationParentAndAttributeSetsOfEachClass";
  std::vector<rig::Elsewhere> covered = {{"get_Application", shared},
                                         {"get_Parent", shared},
                                         {"Delete", "Variables.DeleteReturnsTheFirstFailureOfEachClass"},
                                         {"get_AttributeSets", shared},
                                         {"IsAttributeSetPresent", shared}};
  // Only the definition passes a test name here. The two variable classes have no SetAdjustables,
  // and their lists stay at the five shared members.
  if (setAdjustables) covered.push_back({"SetAdjustables", setAdjustables});
  return covered;
}

TEST_F(Variables, SuppressVariableSlotTable) {
  using Value = IVariableValue;
  using Variable = IVariableInternal;
  // Recorders take the place of the mocks, because this test asks which slot of which host
  // interface a member reaches and with what arguments, not what comes back. put_Suppress is
  // expected at slot 3 of IVariableValue with 1, get_Suppress at slot 4 and GetFeature at slot 7
  // of IVariableInternal.
  auto* variable = Make<rig::FakeHostObject<rig::Recorder<Variable>, rig::Recorder<Value>>>(
      "suppress variable", DIID_SuppressVariable, factory_.Get());
  rig::ExpectSlotTable(variable, {DIID_SuppressVariable,
                                  IID_ISuppressVariableAuto,
                                  {{"get_Suppress", {rig::Slot<Value>(4, {"out"})}},
                                   {"put_Suppress", {rig::Slot<Value>(3, {"1"})}},
                                   {"GetFeature", {rig::Slot<Variable>(7, {"out"})}}},
                                  VariableServiceMembers()});
}

TEST_F(Variables, AdjustableDefinitionSlotTable) {
  using I = IAdjustablesInternal;
  auto* definition =
      Make<rig::FakeHostObject<rig::Recorder<I>>>("adjustable definition", DIID_AdjustableDefinition, factory_.Get());
  // GetAdjustables is expected to pass a sequence that is still empty, since the host appends its
  // entries to what it is given. SetAdjustables gets no row and is covered by the test named here,
  // because it needs a count and an array that agree.
  rig::ExpectSlotTable(definition, {DIID_AdjustableDefinition,
                                    IID_IAdjustableDefinitionAuto,
                                    {{"GetAdjustables", {rig::Slot<I>(7, {"entries(0)"})}},
                                     {"RemoveAllAdjustables", {rig::Slot<I>(8, {})}}},
                                    VariableServiceMembers(
                                        "AdjustableDefinition.SetAdjustablesReplacesTheListInsideTheBracket")});
}

TEST_F(Variables, MeasureVariableSlotTable) {
  using Value = IVariableValue;
  using Variable = IVariableInternal;
  auto* variable = Make<rig::FakeHostObject<rig::Recorder<Variable>, rig::Recorder<Value>>>(
      "measure variable", DIID_MeasureVariable, factory_.Get());
  // Three members share slot 8 of IVariableInternal. The two type properties want only the flags
  // and pass null for the three geometries; GetGeometries asks for all four outputs. A change to
  // how that slot is called must keep both forms.
  rig::ExpectSlotTable(variable, {DIID_MeasureVariable,
                                  IID_IMeasureVariableAuto,
                                  {{"get_MeasureType", {rig::Slot<Variable>(8, {"out", "null", "null", "null"})}},
                                   {"get_ValueType", {rig::Slot<Variable>(8, {"out", "null", "null", "null"})}},
                                   {"get_Value", {rig::Slot<Value>(4, {rig::kClientArgs})}},
                                   {"GetGeometries", {rig::Slot<Variable>(8, {"out", "out", "out", "out"})}}},
                                  VariableServiceMembers()});
}

// ---------------------------------------------------------------- arguments before the host

// A member without an outer object fails before any host call, reported at
// its line.
template <class Itf>
ComPtr<Itf> StandAlone(HRESULT (*creator)(IUnknown*, ITypeInfo*, AggregatableBase**), REFIID iid) {
  AggregatableBase* object = nullptr;
  EXPECT_EQ(S_OK, creator(nullptr, nullptr, &object));
  // There is no outer object whose QueryInterface could lead to the member interface, so the inner
  // unknown is asked instead. The interface that comes back carries its own reference and keeps
  // the object alive after `inner` is gone.
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  ComPtr<Itf> itf;
  EXPECT_EQ(S_OK, inner->QueryInterface(iid, itf.put_void()));
  return itf;
}

TEST_F(Variables, WithoutAnOuterObjectMembersFailBeforeTheHost) {
  auto suppress = StandAlone<ISuppressVariableAuto>(ObjectMapCreator_CDSuppressVariable, IID_ISuppressVariableAuto);
  auto definition =
      StandAlone<IAdjustableDefinitionAuto>(ObjectMapCreator_CDAdjustableDefinition, IID_IAdjustableDefinitionAuto);
  auto measure = StandAlone<IMeasureVariableAuto>(ObjectMapCreator_CDMeasureVariable, IID_IMeasureVariableAuto);
  IDispatch* object = nullptr;
  VARIANT_BOOL flag = 0;
  LONG count = 0;
  double value = 0;
  // An empty array together with a count of 0 is valid input: with an outer object the same call
  // succeeds and clears the list. The failure expected of SetAdjustables here can thus come only
  // from the missing outer object.
  SafeArrayPtr objects(SafeArrayCreateVector(VT_DISPATCH, 0, 0));
  SAFEARRAY* holder = objects.Get();
  VARIANT third;
  struct Case {
    std::string member;
    std::function<HRESULT()> call;
    HRESULT expected;
    int line;
  };
  const std::string s = kSuppressImp, d = kDefinitionImp, m = kMeasureImp;
  // The three get_Parent members answer E_FAIL, while the other members in the table answer
  // E_INVALIDARG for the same missing outer object. The arguments are valid in each row, so a
  // failure cannot come from a null output.
  const Case cases[] = {
      {s + "get_Parent", [&] { return suppress->get_Parent(&object); }, E_FAIL, 496},
      {s + "get_Suppress", [&] { return suppress->get_Suppress(&flag); }, E_INVALIDARG, 516},
      {s + "put_Suppress", [&] { return suppress->put_Suppress(VARIANT_TRUE); }, E_INVALIDARG, 543},
      {s + "GetFeature", [&] { return suppress->GetFeature(&object); }, E_INVALIDARG, 571},
      {s + "Delete", [&] { return suppress->Delete(); }, E_INVALIDARG, 598},
      {d + "get_Parent", [&] { return definition->get_Parent(&object); }, E_FAIL, 53},
      {d + "GetAdjustables", [&] { return definition->GetAdjustables(&count, &holder, nullptr); }, E_INVALIDARG, 81},
      {d + "SetAdjustables", [&] { return definition->SetAdjustables(0, &holder, nullptr); }, E_INVALIDARG, 143},
      {d + "RemoveAllAdjustables", [&] { return definition->RemoveAllAdjustables(); }, E_INVALIDARG, 207},
      {d + "Delete", [&] { return definition->Delete(); }, E_INVALIDARG, 232},
      {m + "get_Parent", [&] { return measure->get_Parent(&object); }, E_FAIL, 275},
      {m + "get_MeasureType", [&] { return measure->get_MeasureType(&count); }, E_INVALIDARG, 295},
      {m + "get_ValueType", [&] { return measure->get_ValueType(&count); }, E_INVALIDARG, 341},
      {m + "get_Value", [&] { return measure->get_Value(&value); }, E_INVALIDARG, 370},
      {m + "GetGeometries", [&] { return measure->GetGeometries(&object, nullptr, &third); }, E_INVALIDARG, 399},
      {m + "Delete", [&] { return measure->Delete(); }, E_INVALIDARG, 452},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Restart();
    EXPECT_EQ(c.expected, c.call());
    ExpectReport(c.line, c.member, c.expected);
    // An empty ordinal journal means that no host function was called at all, neither the one that
    // finds the persist manager nor the one that opens the bracket.
    EXPECT_TRUE(host::OrdinalJournal().empty());
  }
  // Every case that takes an object output was given this same variable, so one check after the
  // loop shows that none of the failures left a pointer behind.
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(VT_EMPTY, third.vt);
}

// A null output is E_INVALIDARG before the outer object is asked for anything
// and before any host call; the members that report a null output report it.
TEST_F(Variables, NullOutputsFailBeforeTheHost) {
  auto* variable = MakeVariable("suppress variable");
  auto* measured = MakeVariable("measure variable", DIID_MeasureVariable);
  auto* list = Make<DefinitionFake>(factory_.Get());
  // The faces are made before the loop. Making one inside a case could itself ask the outer object
  // for interfaces and disturb the count that the case compares.
  ASSERT_EQ(S_OK, list->EnsureFace());
  auto suppress = rig::EarlyBound<ISuppressVariableAuto>(variable->Face(), IID_ISuppressVariableAuto);
  auto measure = rig::EarlyBound<IMeasureVariableAuto>(measured->Face(), IID_IMeasureVariableAuto);
  auto definition = rig::EarlyBound<IAdjustableDefinitionAuto>(list->Face(), IID_IAdjustableDefinitionAuto);
  std::vector<rig::FakeObject*> related;
  auto* feature = MakeFeature(&related);
  LONG count = 0;
  SafeArrayPtr objects(SafeArrayCreateVector(VT_DISPATCH, 0, 0));
  SAFEARRAY* holder = objects.Get();
  // How many interfaces the outer object was asked for so far.
  auto queries = [](auto* fake) { return std::function<int()>([fake] { return fake->QueryCount(); }); };
  struct Case {
    std::string member;
    // A std::function hides the type of the fake, so variables, the definition and the feature fit
    // in one table although each has a different class.
    std::function<int()> queries;
    std::function<HRESULT()> call;
    int line;  // 0: not reported
  };
  const std::string s = kSuppressImp, d = kDefinitionImp, m = kMeasureImp;
  // GetAdjustables appears twice, with a null count and with a null holder for the objects. The
  // null holder for the names is not what fails: the same call without names succeeds in
  // GetAdjustablesSkipsEntriesWithoutAnObject. The last row has a good output and a null feature,
  // so the feature's query count stays the same for lack of anything to ask.
  const Case cases[] = {
      {s + "get_Application", queries(variable), [&] { return suppress->get_Application(nullptr); }, 0},
      {s + "get_Parent", queries(variable), [&] { return suppress->get_Parent(nullptr); }, 0},
      {s + "get_Suppress", queries(variable), [&] { return suppress->get_Suppress(nullptr); }, 516},
      {s + "GetFeature", queries(variable), [&] { return suppress->GetFeature(nullptr); }, 571},
      {s + "get_AttributeSets", queries(variable), [&] { return suppress->get_AttributeSets(nullptr); }, 0},
      {s + "IsAttributeSetPresent", queries(variable),
       [&] { return suppress->IsAttributeSetPresent(nullptr, nullptr); }, 0},
      {d + "GetAdjustables", queries(list), [&] { return definition->GetAdjustables(nullptr, &holder, nullptr); },
       81},
      {d + "GetAdjustables", queries(list), [&] { return definition->GetAdjustables(&count, nullptr, nullptr); }, 81},
      {d + "SetAdjustables", queries(list), [&] { return definition->SetAdjustables(0, nullptr, nullptr); }, 143},
      {m + "get_MeasureType", queries(measured), [&] { return measure->get_MeasureType(nullptr); }, 295},
      {m + "get_ValueType", queries(measured), [&] { return measure->get_ValueType(nullptr); }, 341},
      {m + "get_Value", queries(measured), [&] { return measure->get_Value(nullptr); }, 370},
      {"GetOrCreateSuppressVariable", queries(feature),
       [&] { return GetOrCreateSuppressVariable(feature->Identity(), nullptr); }, 620},
      {"GetOrCreateSuppressVariable", queries(feature),
       [&] {
         IDispatch* out = nullptr;
         return GetOrCreateSuppressVariable(nullptr, &out);
       },
       620},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    Restart();
    // Taken just before the call, since the same fakes serve several cases and their counts keep
    // growing. Only the difference across one call matters.
    const int before = c.queries();
    EXPECT_EQ(E_INVALIDARG, c.call());
    if (c.line) {
      ExpectReport(c.line, c.member, E_INVALIDARG);
    } else {
      EXPECT_TRUE(Reports().empty());
    }
    EXPECT_TRUE(host::OrdinalJournal().empty());
    EXPECT_EQ(before, c.queries());
    // The argument check must come before the bracket is opened: an "open" here would mean that
    // the host document was touched for a call that could not succeed.
    EXPECT_TRUE(log.empty());
  }
}

// ---------------------------------------------------------------- CDSuppressVariable

TEST_F(Variables, PutSuppressSetsTheValueInsideTheBracketEarlyAndLateBound) {
  auto* variable = MakeVariable("suppress variable");
  // to_string(1.0) gives "1.000000", and its first three characters make the entry "set 1.0".
  // Logging the value with the step lets a single comparison check both the order and what was
  // stored.
  ON_CALL(*variable, SetValue(_)).WillByDefault([this](double value) {
    log.push_back("set " + std::to_string(value).substr(0, 3));
    return S_OK;
  });
  auto early = rig::EarlyBound<ISuppressVariableAuto>(variable->Face(), IID_ISuppressVariableAuto);
  ComPtr<IDispatch> late;
  ASSERT_EQ(S_OK, variable->QueryInterface(IID_IDispatch, late.put_void()));
  struct Case {
    const char* name;
    std::function<HRESULT()> put;
    const char* stored;
  };
  // What is stored is normalized: VARIANT_TRUE is -1 and the second case passes 5, yet both must
  // arrive as 1.0. Passing the client's number straight on would store -1.0 or 5.0.
  const Case cases[] = {
      {"early TRUE", [&] { return early->put_Suppress(VARIANT_TRUE); }, "set 1.0"},
      {"early, any non-zero value", [&] { return early->put_Suppress(VARIANT_BOOL{5}); }, "set 1.0"},
      {"early FALSE", [&] { return early->put_Suppress(VARIANT_FALSE); }, "set 0.0"},
      {"late TRUE", [&] { return ResultOf(rig::Invoke(late.Get(), u"Suppress", DISPATCH_PROPERTYPUT, {rig::VarBool(true)})); },
       "set 1.0"},
      {"late FALSE",
       [&] { return ResultOf(rig::Invoke(late.Get(), u"Suppress", DISPATCH_PROPERTYPUT, {rig::VarBool(false)})); },
       "set 0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    announced.clear();
    EXPECT_EQ(S_OK, c.put());
    // The change is announced before the value is stored and completed after it, with all three
    // steps between open and close. Early- and late-bound calls must leave the same trace.
    EXPECT_EQ((Log{"open", "announce", c.stored, "complete", "close"}), log);
    // The host must be told of the object's identity, its IUnknown, and not of some other
    // interface pointer of the same variable.
    EXPECT_EQ((std::vector<IUnknown*>{variable->Identity()}), announced);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(Variables, PutSuppressFailures) {
  struct Case {
    const char* name;
    bool refuseValue;
    HRESULT announce, set, complete;
    HRESULT expected;
    Log log;
    int line;
  };
  // The point of failure decides how much has happened. A missing value interface is noticed
  // before the bracket, so the log is empty. A refused announcement skips both the value and the
  // completion. In every case that opened the bracket it is closed again. Where the last column is
  // 0, the HRESULT is returned without a report.
  const Case cases[] = {
      {"no value interface", true, S_OK, S_OK, S_OK, E_NOINTERFACE, {}, 546},
      {"the announcement fails", false, E_ACCESSDENIED, S_OK, S_OK, E_ACCESSDENIED, {"open", "announce", "close"}, 0},
      // The announced change is completed all the same.
      {"the value is refused", false, S_OK, E_ABORT, S_OK, E_ABORT, {"open", "announce", "set", "complete", "close"},
       550},
      {"the completion fails", false, S_OK, S_OK, E_FAIL, E_FAIL, {"open", "announce", "set", "complete", "close"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new variable, because Refuse() changes the fake: the refusal made for the
    // first case would otherwise reach the later ones, which need the value interface.
    auto* variable = MakeVariable("suppress variable");
    if (c.refuseValue) variable->Refuse(IID_IVariableValue);
    ON_CALL(*variable, SetValue(_)).WillByDefault([this, &c](double) {
      log.push_back("set");
      return c.set;
    });
    announcement = c.announce;
    completion = c.complete;
    auto early = rig::EarlyBound<ISuppressVariableAuto>(variable->Face(), IID_ISuppressVariableAuto);
    Restart();
    EXPECT_EQ(c.expected, early->put_Suppress(VARIANT_TRUE));
    EXPECT_EQ(c.log, log);
    if (c.line)
      ExpectReport(c.line, std::string(kSuppressImp) + "put_Suppress", c.expected);
    else
      EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(Variables, GetSuppressIsFalseOnlyForExactlyZero) {
  auto* variable = MakeVariable("suppress variable");
  auto early = rig::EarlyBound<ISuppressVariableAuto>(variable->Face(), IID_ISuppressVariableAuto);
  ComPtr<IDispatch> late;
  ASSERT_EQ(S_OK, variable->QueryInterface(IID_IDispatch, late.put_void()));
  // The test is a comparison with zero, not a conversion to an integer. 0.5 would become 0 if
  // truncated but must read as TRUE, negative numbers are TRUE as well, and -0.0 compares equal to
  // 0.0 and is therefore FALSE.
  const std::pair<double, VARIANT_BOOL> cases[] = {
      {0.0, VARIANT_FALSE}, {-0.0, VARIANT_FALSE}, {1.0, VARIANT_TRUE}, {0.5, VARIANT_TRUE}, {-2.0, VARIANT_TRUE}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    ON_CALL(*variable, GetValue(_)).WillByDefault(DoAll(SetArgPointee<0>(value), Return(S_OK)));
    // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so an output that the member forgot to write
    // cannot pass for an answer.
    VARIANT_BOOL suppressed = 7;
    EXPECT_EQ(S_OK, early->get_Suppress(&suppressed));
    EXPECT_EQ(expected, suppressed);
    rig::LateCall call = rig::Invoke(late.Get(), u"Suppress", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, call.hr);
    EXPECT_EQ(VT_BOOL, call.result.vt);
    EXPECT_EQ(expected, call.result.boolVal);
  }
  EXPECT_TRUE(log.empty());  // reading changes nothing: no bracket
  ON_CALL(*variable, GetValue(_)).WillByDefault(Return(E_ABORT));
  VARIANT_BOOL suppressed = 7;
  EXPECT_EQ(E_ABORT, early->get_Suppress(&suppressed));
  // When the host cannot read the value, the client's variable keeps what it held; the HRESULT
  // alone tells of the failure.
  EXPECT_EQ(7, suppressed);
  ExpectReport(522, std::string(kSuppressImp) + "get_Suppress", E_ABORT);
}

TEST_F(Variables, GetFeature) {
  auto* variable = MakeVariable("suppress variable");
  auto* feature = Make<rig::FakeDispatch>("feature");
  auto* faceless = Make<rig::FakeUnknown>("feature without a face");
  auto early = rig::EarlyBound<ISuppressVariableAuto>(variable->Face(), IID_ISuppressVariableAuto);
  struct Case {
    const char* name;
    rig::FakeObject* feature;
    HRESULT slot;
    HRESULT expected;
    int line;
  };
  // A variable without a feature is no error: S_OK with a null output and no report. A feature
  // that exists but has no IDispatch is one, and it is reported at a different line from a failure
  // of the host call, so the two can be told apart.
  const Case cases[] = {
      {"its feature", feature, S_OK, S_OK, 0},
      {"no feature: a null output", nullptr, S_OK, S_OK, 0},
      {"the host fails", nullptr, E_ABORT, E_ABORT, 576},
      {"a feature without a face", faceless, S_OK, E_NOINTERFACE, 581},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The row is captured by reference, which holds because each pass installs a new action and
    // the late-bound part after the loop replaces the last one. The reference added here belongs
    // to the caller.
    ON_CALL(*variable, GetFeature(_)).WillByDefault([&c](IUnknown** out) {
      *out = c.feature ? c.feature->AsUnknown() : nullptr;
      if (*out) (*out)->AddRef();
      return c.slot;
    });
    // Starts from a junk address, so the comparison below proves that the member writes null on
    // failure and for a missing feature. Leaving the output alone would not pass.
    IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(c.expected, early->GetFeature(&out));
    EXPECT_EQ(c.feature == feature ? static_cast<IDispatch*>(feature) : nullptr, out);
    if (out) out->Release();
    if (c.line)
      ExpectReport(c.line, std::string(kSuppressImp) + "GetFeature", c.expected);
    else
      EXPECT_TRUE(Reports().empty());
  }
  // Late-bound: the feature comes back as a VT_DISPATCH.
  ComPtr<IDispatch> late;
  ASSERT_EQ(S_OK, variable->QueryInterface(IID_IDispatch, late.put_void()));
  ON_CALL(*variable, GetFeature(_)).WillByDefault(rig::GiveObject(feature));
  rig::LateCall call = rig::Invoke(late.Get(), u"GetFeature", DISPATCH_METHOD);
  ASSERT_EQ(S_OK, call.hr);
  EXPECT_EQ(VT_DISPATCH, call.result.vt);
  EXPECT_EQ(static_cast<IDispatch*>(feature), call.result.pdispVal);
}

// ---------------------------------------------------------------- members the three classes share

TEST_F(Variables, DeleteReturnsTheFirstFailureOfEachClass) {
  auto* suppress = MakeVariable("suppress variable");
  auto* measure = MakeVariable("measure variable", DIID_MeasureVariable);
  auto* definition = Make<DefinitionFake>(factory_.Get());
  struct Case {
    HRESULT deletion, completion, expected;
  };
  // The last row decides which failure wins: the deletion fails with E_ABORT and the completion
  // with E_FAIL, and E_ABORT must come back. A failed completion counts only when the deletion
  // itself succeeded.
  const Case cases[] = {
      {S_OK, S_OK, S_OK}, {E_ACCESSDENIED, S_OK, E_ACCESSDENIED}, {S_OK, E_FAIL, E_FAIL}, {E_ABORT, E_FAIL, E_ABORT}};
  // The call goes by name through IDispatch, so one loop can serve three classes with unrelated
  // interfaces, in which Delete does not even have the same slot.
  for (rig::FakeObject* object : std::initializer_list<rig::FakeObject*>{suppress, measure, definition}) {
    ComPtr<IDispatch> late;
    ASSERT_EQ(S_OK, object->AsUnknown()->QueryInterface(IID_IDispatch, late.put_void()));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(object->Name()) + " " + std::to_string(c.deletion) + " " + std::to_string(c.completion));
      Restart();
      deleted.clear();
      deletion = c.deletion;
      completion = c.completion;
      EXPECT_EQ(c.expected, ResultOf(rig::Invoke(late.Get(), u"Delete", DISPATCH_METHOD)));
      // The same log is expected in all four cases: the completion runs even after a refused
      // deletion. put_Suppress differs, since there a refused announcement leaves nothing to
      // complete.
      EXPECT_EQ((Log{"open", "delete", "complete", "close"}), log);
      EXPECT_EQ((std::vector<IUnknown*>{object->AsUnknown()}), deleted);
      EXPECT_TRUE(Reports().empty());
    }
  }
}

TEST_F(Variables, ApplicationParentAndAttributeSetsOfEachClass) {
  auto* suppress = MakeVariable("suppress variable");
  auto* measure = MakeVariable("measure variable", DIID_MeasureVariable);
  auto* definition = Make<DefinitionFake>(factory_.Get());
  auto* application = Make<rig::FakeDispatch>("application");
  auto* parent = Make<rig::FakeDispatch>("document");
  auto* sets = Make<rig::FakeDispatch>("attribute sets");
  // Holds the object that the last service was asked about. It is set back to null before each
  // call, so that a service which is not reached cannot pass on the value left by the previous
  // one. The application is fetched without naming an object and is therefore not checked this
  // way.
  IUnknown* asked = nullptr;
  host::ScopedOrdinal<Module::DocumentEngine, 47> applications([&](REFIID riid, IUnknown** out) {
    EXPECT_TRUE(IsEqualIID(IID_IDispatch, riid));
    application->AddRef();
    *out = application;
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 12045> parents([&](IUnknown* object, REFIID riid, void** out) {
    asked = object;
    EXPECT_TRUE(IsEqualIID(IID_IDispatch, riid));
    parent->AddRef();
    *out = static_cast<IDispatch*>(parent);
    return S_OK;
  });
  host::ScopedOrdinal<Module::DocumentEngine, 488> attributeSets([&](IUnknown* object, IDispatch** out, LONG flag) {
    asked = object;
    EXPECT_EQ(nullptr, *out);
    EXPECT_EQ(1, flag);
    sets->AddRef();
    *out = sets;
    return S_OK;
  });
  // The host answers with the attribute set itself, not with a flag. The member has to turn a
  // found object into VARIANT_TRUE, and it owns the reference it was given.
  host::ScopedOrdinal<Module::DocumentEngine, 442> present(
      [&](IUnknown* object, LPCOLESTR name, IUnknown** out, LONG) {
        asked = object;
        EXPECT_EQ(std::u16string(u"Frame"), std::u16string(name));
        sets->AddRef();
        *out = static_cast<IDispatch*>(sets);
        return S_OK;
      });
  for (rig::FakeObject* object : std::initializer_list<rig::FakeObject*>{suppress, measure, definition}) {
    SCOPED_TRACE(object->Name());
    ComPtr<IDispatch> late;
    ASSERT_EQ(S_OK, object->AsUnknown()->QueryInterface(IID_IDispatch, late.put_void()));
    rig::LateCall call = rig::Invoke(late.Get(), u"Application", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, call.hr);
    EXPECT_EQ(static_cast<IDispatch*>(application), call.result.pdispVal);
    asked = nullptr;
    call = rig::Invoke(late.Get(), u"Parent", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, call.hr);
    EXPECT_EQ(static_cast<IDispatch*>(parent), call.result.pdispVal);
    EXPECT_EQ(object->AsUnknown(), asked);
    asked = nullptr;
    call = rig::Invoke(late.Get(), u"AttributeSets", DISPATCH_PROPERTYGET);
    ASSERT_EQ(S_OK, call.hr);
    EXPECT_EQ(static_cast<IDispatch*>(sets), call.result.pdispVal);
    EXPECT_EQ(object->AsUnknown(), asked);
    asked = nullptr;
    call = rig::Invoke(late.Get(), u"IsAttributeSetPresent", DISPATCH_METHOD, {rig::VarBstr(u"Frame")});
    ASSERT_EQ(S_OK, call.hr);
    EXPECT_EQ(VARIANT_TRUE, call.result.boolVal);
    EXPECT_EQ(object->AsUnknown(), asked);
  }
  // None of these members changes the document, so none may open a bracket, for any of the three
  // classes.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------- GetOrCreateSuppressVariable

constexpr CLSID kSuppressVariableClass = MakeGuid("05E3BFDB-C186-4D71-A715-8A01E616ED12");
// Compared with the identifier passed to kHMakePersistent, as kSuppressVariableClass is with the
// class being created. A change to either identifier in the code under test makes the creation
// test fail.
constexpr GUID kPersistence = MakeGuid("5F3C3AE2-DC18-11CF-A1A4-080036F1DB02");

TEST_F(Variables, GetOrCreateSuppressVariableCreatesThenFindsTheSameVariable) {
  std::vector<rig::FakeObject*> related;
  auto* feature = MakeFeature(&related);
  auto* created = MakeVariable("new suppress variable");
  // Attaching is what makes the variable findable: from here on it is among the feature's related
  // objects and answers that it is the suppress variable. The second call can then succeed only by
  // enumerating, which ties the two halves of the test together.
  ON_CALL(*created, AttachToFeature(_)).WillByDefault([&](IUnknown* owner) {
    EXPECT_EQ(feature->Identity(), owner);
    log.push_back("attach");
    related.push_back(created);  // from now on the feature's related objects include it
    ON_CALL(*created, IsSuppressVariable(1, _)).WillByDefault(DoAll(SetArgPointee<1>(BYTE{1}), Return(S_OK)));
    return S_OK;
  });
  // This override stays in force for the second call too. A needless second creation would
  // therefore add "create" to the log, where only the bracket is expected.
  host::ScopedOrdinal<Module::GeneralUtility, host::kJCoCreateInstance> creation(
      [&](REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** out, LONG flag) {
        EXPECT_TRUE(IsEqualGUID(kSuppressVariableClass, clsid));
        EXPECT_EQ(nullptr, outer);
        EXPECT_EQ(1u, context);
        EXPECT_TRUE(IsEqualIID(IID_IVariableInternal, riid));
        EXPECT_EQ(1, flag);
        log.push_back("create");
        // The reference is for the caller. The cast that follows matters because the output is a
        // void pointer: it must hold the address of the requested interface, and another base of
        // the fake would have a different vtable.
        created->AddRef();
        *out = static_cast<IVariableInternal*>(created);
        return S_OK;
      });
  host::ScopedOrdinal<Module::GeneralUtility, host::kHMakePersistent> persistence(
      [&](IUnknown* owner, IUnknown* object, void* reserved1, void* reserved2, REFGUID id) {
        EXPECT_EQ(feature->Identity(), owner);
        // The variable may arrive here as any of its interfaces, so its identity is compared
        // rather than the raw pointer. COM promises a stable address only for IUnknown.
        EXPECT_EQ(created->Identity(), IdentityOfObject(object));
        EXPECT_EQ(nullptr, reserved1);
        EXPECT_EQ(nullptr, reserved2);
        EXPECT_TRUE(IsEqualGUID(kPersistence, id));
        log.push_back("persist");
        return S_OK;
      });
  ComPtr<IDispatch> first;
  ASSERT_EQ(S_OK, GetOrCreateSuppressVariable(feature->Identity(), first.put()));
  // The order is part of the contract: the variable is made persistent under its owner before it
  // is attached to the feature, and all of it lies inside one bracket.
  EXPECT_EQ((Log{"open", "create", "persist", "attach", "close"}), log);
  ComPtr<IDispatch> face;
  ASSERT_EQ(S_OK, created->QueryInterface(IID_IDispatch, face.put_void()));
  EXPECT_EQ(face.Get(), first.Get());

  // Later calls walk past objects that are not variables and variables that
  // are not the suppress variable, and find the same one without creating.
  auto* plain = Make<rig::FakeUnknown>("related object");
  auto* other = MakeRelatedVariable("another variable", false);
  // Both are put in front, so the search must pass them before it reaches the right one, which is
  // now third. The first offers no variable interface and the second answers 0; neither may end
  // the search or count as a failure.
  related.insert(related.begin(), {plain, other});
  Restart();
  ComPtr<IDispatch> second;
  ASSERT_EQ(S_OK, GetOrCreateSuppressVariable(feature->Identity(), second.put()));
  EXPECT_EQ(first.Get(), second.Get());
  // The bracket is opened before the search, so it appears even when nothing has to be created.
  // What must be missing are the steps in between.
  EXPECT_EQ((Log{"open", "close"}), log);
  EXPECT_TRUE(Reports().empty());

  // End to end, the variable found is the one the client changes.
  EXPECT_CALL(*created, SetValue(1.0)).WillOnce(Return(S_OK));
  // Guards against returning the wrong variable: the value must reach the created one exactly once
  // and the other variable not at all.
  EXPECT_CALL(*other, SetValue(_)).Times(0);
  EXPECT_EQ(S_OK, rig::Invoke(second.Get(), u"Suppress", DISPATCH_PROPERTYPUT, {rig::VarBool(true)}).hr);
}

TEST_F(Variables, GetOrCreateSuppressVariableFailuresAfterTheCreation) {
  struct Case {
    const char* name;
    HRESULT create;
    bool giveNull;
    HRESULT persist, attach;
    bool refuseDispatch;
    HRESULT expected;
    int line;
    bool deletes;
  };
  // The host is asked to delete the new variable only once its persistence has succeeded: the last
  // two rows delete it, the first three just close the bracket. The second row is a creation that
  // claims success but gives a null pointer, and that must become E_POINTER.
  const Case cases[] = {
      {"the creation fails", REGDB_E_CLASSNOTREG, false, S_OK, S_OK, false, REGDB_E_CLASSNOTREG, 644, false},
      {"the creation gives nothing", S_OK, true, S_OK, S_OK, false, E_POINTER, 644, false},
      {"the persistence fails", S_OK, false, E_ABORT, S_OK, false, E_ABORT, 647, false},
      {"the attachment fails", S_OK, false, S_OK, E_ACCESSDENIED, false, E_ACCESSDENIED, 650, true},
      {"the variable has no face", S_OK, false, S_OK, S_OK, true, E_NOINTERFACE, 654, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<rig::FakeObject*> related;
    auto* feature = MakeFeature(&related);
    // Made directly and not through MakeVariable, whose EnsureFace() would build the face in
    // advance. The last row refuses IDispatch and needs the attempt to get a face to fail only
    // after the attachment.
    auto* variable = Make<VariableFake>("new suppress variable", DIID_SuppressVariable, factory_.Get());
    if (c.refuseDispatch) variable->Refuse(IID_IDispatch);
    ON_CALL(*variable, AttachToFeature(_)).WillByDefault(Return(c.attach));
    host::ScopedOrdinal<Module::GeneralUtility, host::kJCoCreateInstance> creation(
        [&](REFCLSID, IUnknown*, DWORD, REFIID, void** out, LONG) {
          *out = nullptr;
          if (!c.giveNull && SUCCEEDED(c.create)) {
            variable->AddRef();
            *out = static_cast<IVariableInternal*>(variable);
          }
          return c.create;
        });
    host::ScopedOrdinal<Module::GeneralUtility, host::kHMakePersistent> persistence(
        [&](IUnknown*, IUnknown*, void*, void*, REFGUID) { return c.persist; });
    Restart();
    deleted.clear();
    IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(c.expected, GetOrCreateSuppressVariable(feature->Identity(), &out));
    // Every failure must overwrite the junk address with null, including the ones that happen
    // after a variable was created.
    EXPECT_EQ(nullptr, out);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(c.line, Reports()[0].line);
    EXPECT_EQ("GetOrCreateSuppressVariable", Reports()[0].memberName);
    EXPECT_EQ(kPath, Reports()[0].sourcePath);
    if (c.deletes) {
      // The clean-up runs inside the bracket that is still open, as a deletion followed by its
      // completion. The overrides for creation and persistence do not log in this test, so these
      // four entries are all there is.
      EXPECT_EQ((Log{"open", "delete", "complete", "close"}), log);
      EXPECT_EQ((std::vector<IUnknown*>{variable->Identity()}), deleted);
    } else {
      EXPECT_EQ((Log{"open", "close"}), log);
    }
  }
}

TEST_F(Variables, GetOrCreateSuppressVariableEnumerationFailuresAreUnreported) {
  std::vector<rig::FakeObject*> related;
  // Three ways of failing to look: the feature does not offer its related objects, the request
  // fails, or it succeeds with a null enumerator. The last one must be turned into E_POINTER,
  // because its HRESULT alone reads as success.
  auto* refusing = MakeFeature(&related);
  refusing->Refuse(IID_IRelatedObjectsSource);
  auto* failing = MakeFeature(&related);
  ON_CALL(*failing, GetRelatedObjects(_, _)).WillByDefault(Return(E_ABORT));
  auto* empty = MakeFeature(&related);
  ON_CALL(*empty, GetRelatedObjects(_, _)).WillByDefault(DoAll(SetArgPointee<0>(nullptr), Return(S_OK)));
  const std::pair<FeatureFake*, HRESULT> cases[] = {
      {refusing, E_NOINTERFACE}, {failing, E_ABORT}, {empty, E_POINTER}};
  for (const auto& [feature, expected] : cases) {
    Restart();
    IDispatch* out = reinterpret_cast<IDispatch*>(0x1);
    EXPECT_EQ(expected, GetOrCreateSuppressVariable(feature->Identity(), &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ((Log{"open", "close"}), log);
    // A search that failed must not be taken for a search that found nothing. Creating a variable
    // here could give the feature a second suppress variable.
    EXPECT_EQ(0, Calls(Module::GeneralUtility, host::kJCoCreateInstance));
  }
}

// ---------------------------------------------------------------- CDAdjustableDefinition

// The host's list of a definition, kept by the fake: slot 7 appends it to the
// caller's sequence, slot 5 replaces it (or fails as set), slot 8 empties it.
struct HostList {
  struct Item {
    // The list holds a reference to each object, as the host would, so an entry stays valid after
    // the client's array is gone. The fixture must empty the list before the fakes are torn down.
    ComPtr<IUnknown> object;
    std::u16string name;
    // Two values that belong to the host and that the client never sees. They take part in the
    // comparison so that a list restored after a failure is found wrong if these values were lost
    // on the way.
    LONGLONG hostValue = 0;
    LONG hostWord = 0;
    bool operator==(const Item& other) const {
      return object.Get() == other.object.Get() && name == other.name && hostValue == other.hostValue &&
             hostWord == other.hostWord;
    }
  };
  std::vector<Item> items;
  // While one of these is a failure, the matching call answers it and leaves the items untouched,
  // so the fake fails without a partial change. They stay in force until the test sets them back.
  HRESULT setResult = S_OK;
  HRESULT clearResult = S_OK;
  std::vector<std::string>* log = nullptr;

  void Attach(DefinitionFake* definition) {
    // The actions capture this HostList, which must therefore stay where it is and outlive the
    // calls on the definition. `log` must be set before the first of those calls, since each
    // action writes to it.
    ON_CALL(*definition, GetAdjustables(_)).WillByDefault([this](AdjustableEntrySequence* sequence) {
      log->push_back("read");
      for (const Item& item : items) {
        AdjustableEntry entry;
        entry.object = item.object.Get();
        // An entry may have no object; it is then passed on with a null pointer and no reference
        // to take. GetAdjustablesSkipsEntriesWithoutAnObject relies on such an entry reaching the
        // code under test.
        if (entry.object) entry.object->AddRef();
        entry.name = item.name.c_str();
        entry.hostValue = item.hostValue;
        entry.hostWord = item.hostWord;
        EXPECT_EQ(S_OK, AppendAdjustableEntry(sequence, entry));
      }
      return S_OK;
    });
    ON_CALL(*definition, SetAdjustables(_)).WillByDefault([this](const AdjustableEntrySequence* sequence) {
      log->push_back("set");
      if (FAILED(setResult)) return setResult;
      items.clear();
      // The sequence is a half-open range from first to last, so an empty one has both equal and
      // simply leaves the list empty. Text and object are copied out, because the sequence belongs
      // to the caller.
      for (const AdjustableEntry* entry = sequence->first; entry != sequence->last; ++entry)
        items.push_back({ComPtr<IUnknown>(entry->object), std::u16string(entry->name.GetText()), entry->hostValue,
                         entry->hostWord});
      return S_OK;
    });
    ON_CALL(*definition, RemoveAllAdjustables()).WillByDefault([this]() {
      log->push_back("clear");
      if (FAILED(clearResult)) return clearResult;
      items.clear();
      return S_OK;
    });
  }
};

SafeArrayPtr DispatchArray(std::initializer_list<IDispatch*> objects) {
  // Storing an element of a VT_DISPATCH array adds a reference, so the array holds its own and
  // releases them when it is destroyed. Null elements are accepted, and one test uses that.
  SafeArrayPtr array(SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size())));
  LONG i = 0;
  for (IDispatch* object : objects) {
    EXPECT_EQ(S_OK, SafeArrayPutElement(array.Get(), &i, object));
    ++i;
  }
  return array;
}

SafeArrayPtr TextArray(std::initializer_list<const char16_t*> texts) {
  SafeArrayPtr array(SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size())));
  LONG i = 0;
  for (const char16_t* text : texts) {
    // SafeArrayPutElement copies a BSTR, so the temporary string can be freed at the end of each
    // turn while the array keeps its own copy.
    BStr s(text);
    EXPECT_EQ(S_OK, SafeArrayPutElement(array.Get(), &i, s.Get()));
    ++i;
  }
  return array;
}

std::vector<IDispatch*> ObjectsIn(SAFEARRAY* array) {
  std::vector<IDispatch*> out;
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(S_OK, SafeArrayGetVartype(array, &vt));
  EXPECT_EQ(VT_DISPATCH, vt);
  // The data stays locked for the rest of the function. The pointers returned carry no references,
  // so they are good for comparison only while the array is alive.
  SafeArrayAccess<IDispatch*> data(array);
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) out.push_back(data[i]);
  return out;
}

std::vector<std::u16string> TextsIn(SAFEARRAY* array) {
  std::vector<std::u16string> out;
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(S_OK, SafeArrayGetVartype(array, &vt));
  EXPECT_EQ(VT_BSTR, vt);
  SafeArrayAccess<BSTR> data(array);
  // The length comes from SysStringLen and not from a search for a terminator, so embedded zeros
  // are kept and a null BSTR counts as an empty string.
  for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) out.emplace_back(data[i], SysStringLen(data[i]));
  return out;
}

class AdjustableDefinition : public Variables {
 protected:
  void SetUp() override {
    Variables::SetUp();
    definition = Make<DefinitionFake>(factory_.Get());
    ASSERT_EQ(S_OK, definition->EnsureFace());
    // Set before Attach(), so that no action can run without a log. The steps of the fake list and
    // those of the host's brackets then go into one record, and their relative order can be
    // compared.
    list.log = &log;
    list.Attach(definition);
    early = rig::EarlyBound<IAdjustableDefinitionAuto>(definition->Face(), IID_IAdjustableDefinitionAuto);
    ASSERT_EQ(S_OK, definition->QueryInterface(IID_IDispatch, late.put_void()));
    a = Make<rig::FakeDispatch>("adjustable a");
    b = Make<rig::FakeDispatch>("adjustable b");
  }
  void TearDown() override {
    // Everything that still holds references is let go before the base class tears down the rig:
    // the objects in the list and both interface pointers to the definition.
    list.items.clear();
    early = nullptr;
    late = nullptr;
    // Checked after each test of this fixture: arrays that SetAdjustables had unpacked must have
    // been freed again, also on the paths that fail.
    EXPECT_EQ(0, host::LiveObjectArrayCount()) << "an unpacked array was not freed";
    Variables::TearDown();
  }
  std::vector<HostList::Item> Items(std::initializer_list<std::pair<rig::FakeDispatch*, const char16_t*>> items) {
    std::vector<HostList::Item> out;
    // The two host values are left at 0. Comparing the fake's list with such items therefore also
    // checks that entries made from a client's arrays reach the host with zeros there.
    for (const auto& [object, name] : items) out.push_back({ComPtr<IUnknown>(object->AsUnknown()), name});
    return out;
  }

  DefinitionFake* definition = nullptr;
  HostList list;
  ComPtr<IAdjustableDefinitionAuto> early;
  ComPtr<IDispatch> late;
  rig::FakeDispatch* a = nullptr;
  rig::FakeDispatch* b = nullptr;
};

TEST_F(AdjustableDefinition, GetAdjustablesSkipsEntriesWithoutAnObject) {
  list.items = Items({{a, u"Length"}});
  // The entry without an object stands in the middle, so skipping it must drop its name as well.
  // If only the object were dropped, "Orphan" would move next to the second object.
  list.items.push_back({nullptr, u"Orphan", 9, 9});
  list.items.push_back({ComPtr<IUnknown>(b->AsUnknown()), u"Width", 5, 6});
  // Early-bound, with and without the names.
  LONG count = -1;
  SafeArrayPtr objects, names;
  ASSERT_EQ(S_OK, early->GetAdjustables(&count, objects.put(), names.put()));
  EXPECT_EQ(2, count);
  EXPECT_EQ((std::vector<IDispatch*>{a, b}), ObjectsIn(objects.Get()));
  EXPECT_EQ((std::vector<std::u16string>{u"Length", u"Width"}), TextsIn(names.Get()));
  count = -1;
  ASSERT_EQ(S_OK, early->GetAdjustables(&count, objects.put(), nullptr));
  EXPECT_EQ(2, count);
  EXPECT_EQ((std::vector<IDispatch*>{a, b}), ObjectsIn(objects.Get()));
  // Late-bound, by reference.
  LONG lateCount = -1;
  SAFEARRAY* lateObjects = nullptr;
  SAFEARRAY* lateNames = nullptr;
  VARIANT countArg, objectsArg, namesArg;
  // A late-bound client passes outputs as VT_BYREF variants that point at its own variables. The
  // type bits must match the published parameter exactly: an array of dispatch pointers for the
  // objects and an array of BSTR for the names.
  countArg.vt = VT_BYREF | VT_I4;
  countArg.plVal = &lateCount;
  objectsArg.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  objectsArg.pparray = &lateObjects;
  namesArg.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  namesArg.pparray = &lateNames;
  ASSERT_EQ(S_OK, rig::Invoke(late.Get(), u"GetAdjustables", DISPATCH_METHOD, {countArg, objectsArg, namesArg}).hr);
  // The client owns the arrays it receives. They are handed to owners right away, so they are
  // freed even if a comparison below fails.
  SafeArrayPtr ownedObjects(lateObjects), ownedNames(lateNames);
  EXPECT_EQ(2, lateCount);
  EXPECT_EQ((std::vector<IDispatch*>{a, b}), ObjectsIn(lateObjects));
  EXPECT_EQ((std::vector<std::u16string>{u"Length", u"Width"}), TextsIn(lateNames));
  EXPECT_EQ((Log{"read", "read", "read"}), log);  // no bracket around reading
  EXPECT_TRUE(Reports().empty());
}

TEST_F(AdjustableDefinition, GetAdjustablesFailures) {
  auto* faceless = Make<rig::FakeUnknown>("adjustable without a face");
  list.items = Items({{a, u"Length"}});
  // An object without IDispatch is treated differently from a missing object: the entry is not
  // skipped, it fails the whole call. It stands after a good entry, so the failure comes when work
  // has already been done.
  list.items.push_back({ComPtr<IUnknown>(faceless->AsUnknown()), u"Hidden"});
  LONG count = -1;
  SafeArrayPtr objects, names;
  EXPECT_EQ(E_NOINTERFACE, early->GetAdjustables(&count, objects.put(), names.put()));
  ExpectReport(95, std::string(kDefinitionImp) + "GetAdjustables", E_NOINTERFACE);
  // The count still has its starting value and the objects' holder is still empty. Outputs are
  // written only when everything has succeeded, so a client never sees half a result.
  EXPECT_EQ(-1, count);
  EXPECT_EQ(nullptr, objects.Get());
  // The names' array cannot be made: the objects' array made for the call goes too.
  list.items = Items({{a, u"Length"}});
  host::ScopedOrdinal<Module::AutomationUtility, host::kPutBstrsInSafeArray> noNames(
      [](LONG, const BSTR*, SAFEARRAY**) { return E_OUTOFMEMORY; });
  Restart();
  EXPECT_EQ(E_OUTOFMEMORY, early->GetAdjustables(&count, objects.put(), names.put()));
  ExpectReport(110, std::string(kDefinitionImp) + "GetAdjustables", E_OUTOFMEMORY);
  EXPECT_EQ(-1, count);
  EXPECT_EQ(nullptr, objects.Get());
  // The host cannot read its list.
  ON_CALL(*definition, GetAdjustables(_)).WillByDefault(Return(E_ABORT));
  Restart();
  EXPECT_EQ(E_ABORT, early->GetAdjustables(&count, objects.put(), nullptr));
  ExpectReport(87, std::string(kDefinitionImp) + "GetAdjustables", E_ABORT);
}

// The array maker fails having left an array in its output, for the objects
// or for the names: neither output receives it (the objects' array made for
// the call goes again), the count stays unwritten and the array left alone,
// early- and late-bound.
TEST_F(AdjustableDefinition, GetAdjustablesLeavesAFailedArrayMakersLeftoverAlone) {
  list.items = Items({{a, u"Length"}});
  // Two failing array makers times two ways of calling make four passes. In the passes where the
  // names fail, the objects' array has already been built and must be destroyed by the member, not
  // handed out.
  for (bool failNames : {false, true}) {
    for (bool late : {false, true}) {
      SCOPED_TRACE(std::string(failNames ? "names" : "objects") + (late ? " late-bound" : " early-bound"));
      rig::LeftoverArray leftover;
      host::ScopedOrdinal<Module::AutomationUtility, host::kPutDispatchesInSafeArray> objectsMaker(
          [&](LONG count, IDispatch* const* values, SAFEARRAY** holder) {
            // When the objects' maker is not the one to fail, it has to do its real work, because
            // the names' maker is reached only after a usable array of objects exists.
            if (!failNames) return leftover.FailLeaving(holder);
            *holder = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(count));
            for (LONG i = 0; i < count; ++i) SafeArrayPutElement(*holder, &i, values[i]);
            return S_OK;
          });
      host::ScopedOrdinal<Module::AutomationUtility, host::kPutBstrsInSafeArray> namesMaker(
          [&](LONG, const BSTR*, SAFEARRAY** holder) { return leftover.FailLeaving(holder); });
      Restart();
      LONG count = -1;
      SAFEARRAY* objects = nullptr;
      SAFEARRAY* names = nullptr;
      HRESULT hr = E_UNEXPECTED;
      if (late) {
        // The loop variable `late` hides the fixture's member of the same name, which is why the
        // interface is reached through `this`.
        hr = rig::MemberAnswer(rig::Invoke(
            this->late.Get(), u"GetAdjustables", DISPATCH_METHOD,
            {rig::VarRef(&count), rig::VarArrayRef(&objects, VT_DISPATCH), rig::VarArrayRef(&names, VT_BSTR)}));
      } else {
        hr = early->GetAdjustables(&count, &objects, &names);
      }
      EXPECT_EQ(E_FAIL, hr);
      EXPECT_EQ(-1, count);
      EXPECT_EQ(nullptr, objects);
      EXPECT_EQ(nullptr, names);
      // An output of a failed call does not belong to the caller. Code that destroyed or read
      // whatever the pointer held would show up in this count.
      EXPECT_EQ(0, leftover.Uses());
      // Does nothing when the test passes, since both pointers are then null. If a check above
      // failed, it frees what was wrongly handed out but spares the leftover array, which has its
      // own owner.
      for (SAFEARRAY* out : {objects, names})
        if (out && out != leftover.Get()) SafeArrayDestroy(out);
      host::ClearErrorJournal();
    }
  }
}

TEST_F(AdjustableDefinition, SetAdjustablesReplacesTheListInsideTheBracket) {
  auto* old = Make<rig::FakeDispatch>("old adjustable");
  // The list starts with a different object, so the comparisons below can tell replacing from
  // appending.
  list.items = Items({{old, u"Old"}});
  // Early-bound, with names.
  SafeArrayPtr objects = DispatchArray({a, b});
  SafeArrayPtr names = TextArray({u"Length", u"Width"});
  SAFEARRAY* objectsHolder = objects.Get();
  SAFEARRAY* namesHolder = names.Get();
  ASSERT_EQ(S_OK, early->SetAdjustables(2, &objectsHolder, &namesHolder));
  // The old list is read before it is cleared, because it is needed to restore the list if the
  // host refuses the new one. The completion comes only after the new list has been taken.
  EXPECT_EQ((Log{"open", "read", "clear", "set", "complete", "close"}), log);
  EXPECT_EQ(Items({{a, u"Length"}, {b, u"Width"}}), list.items);
  // Late-bound, only the first object and no names.
  Restart();
  VARIANT objectsArg, namesArg;
  objectsArg.vt = VT_BYREF | VT_ARRAY | VT_DISPATCH;
  objectsArg.pparray = &objectsHolder;
  SafeArrayPtr noNames = TextArray({u"", u""});
  SAFEARRAY* noNamesHolder = noNames.Get();
  namesArg.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  namesArg.pparray = &noNamesHolder;
  // The count is 1 while both arrays hold two elements: the count decides how many entries are
  // used, and longer arrays are accepted. Empty strings stand for the missing names of a
  // late-bound client.
  ASSERT_EQ(S_OK, ResultOf(rig::Invoke(late.Get(), u"SetAdjustables", DISPATCH_METHOD,
                                       {rig::VarI4(1), objectsArg, namesArg})));
  EXPECT_EQ(Items({{a, u""}}), list.items);
  // Without a names holder (early-bound), and a count of 0 with an empty array clears the list.
  ASSERT_EQ(S_OK, early->SetAdjustables(1, &objectsHolder, nullptr));
  EXPECT_EQ(Items({{a, u""}}), list.items);
  SafeArrayPtr empty = DispatchArray({});
  SAFEARRAY* emptyHolder = empty.Get();
  Restart();
  ASSERT_EQ(S_OK, early->SetAdjustables(0, &emptyHolder, nullptr));
  EXPECT_TRUE(list.items.empty());
  // An empty list takes the same path as a full one. The host still gets the call with an empty
  // sequence, and the change is completed as usual.
  EXPECT_EQ((Log{"open", "read", "clear", "set", "complete", "close"}), log);
  // Counts since the last Restart(), so it speaks only of the call with a count of 0: with no
  // elements, nothing is unpacked.
  EXPECT_EQ(0, Calls(Module::PartModelling, 13009));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(AdjustableDefinition, AFailedIdentityQueryChangesNothing) {
  auto* anonymous = Make<NoIdentity>();
  list.items = Items({{a, u"Kept"}});
  // The faulty object is second, so the first has already been accepted when the failure comes.
  // That must still leave the host's list as it was.
  SafeArrayPtr objects = DispatchArray({b, anonymous});
  SAFEARRAY* holder = objects.Get();
  EXPECT_EQ(E_NOINTERFACE, early->SetAdjustables(2, &holder, nullptr));
  ExpectReport(170, std::string(kDefinitionImp) + "SetAdjustables", E_NOINTERFACE);
  // The bracket is opened and closed with nothing in between. All objects are checked before the
  // old list is even read, so there is nothing to restore.
  EXPECT_EQ((Log{"open", "close"}), log);
  EXPECT_EQ(Items({{a, u"Kept"}}), list.items);
  // A null element of the client's array is refused the same way.
  SafeArrayPtr withNull = DispatchArray({b, nullptr});
  holder = withNull.Get();
  Restart();
  EXPECT_EQ(E_INVALIDARG, early->SetAdjustables(2, &holder, nullptr));
  ExpectReport(170, std::string(kDefinitionImp) + "SetAdjustables", E_INVALIDARG);
  EXPECT_EQ(Items({{a, u"Kept"}}), list.items);
}

TEST_F(AdjustableDefinition, WhenTheHostCannotTakeTheListTheOldOneStays) {
  list.items = Items({{a, u"Kept"}});
  // Given values other than 0, because a list rebuilt from objects and names alone would have
  // zeros here. Only a restore from the entries as they were read passes the comparison with
  // `before`.
  list.items[0].hostValue = 77;
  list.items[0].hostWord = 78;
  const std::vector<HostList::Item> before = list.items;
  SafeArrayPtr objects = DispatchArray({b});
  SAFEARRAY* holder = objects.Get();
  struct Case {
    const char* name;
    HRESULT clear, set;
    Log log;
  };
  // If the host refuses the new list, the trace is clear and set for the new one, then clear and
  // set again for the old one. If the clearing already fails, the new list is never tried and only
  // the restoring pair follows. Neither trace has a "complete", since the change did not take
  // place.
  const Case cases[] = {
      {"the set fails", S_OK, E_ABORT, {"open", "read", "clear", "set", "clear", "set", "close"}},
      {"the clearing fails", E_ABORT, S_OK, {"open", "read", "clear", "clear", "set", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    list.clearResult = c.clear;
    list.setResult = c.set;
    // The restoring calls succeed: the failing step fails once.
    int calls = 0;
    // Replaces the actions from HostList::Attach, which would fail on every call. With the
    // counter, only the first call of a pass fails, and the restoring call after it can succeed.
    // The counter starts at 0 in each pass.
    ON_CALL(*definition, RemoveAllAdjustables()).WillByDefault([&]() {
      log.push_back("clear");
      if (calls++ == 0 && FAILED(list.clearResult)) return list.clearResult;
      list.items.clear();
      return S_OK;
    });
    int sets = 0;
    ON_CALL(*definition, SetAdjustables(_)).WillByDefault([&](const AdjustableEntrySequence* sequence) {
      log.push_back("set");
      if (sets++ == 0 && FAILED(list.setResult)) return list.setResult;
      list.items.clear();
      for (const AdjustableEntry* entry = sequence->first; entry != sequence->last; ++entry)
        list.items.push_back({ComPtr<IUnknown>(entry->object), std::u16string(entry->name.GetText()),
                              entry->hostValue, entry->hostWord});
      return S_OK;
    });
    // The client gets the failure that stopped the change, even though the restoring calls
    // afterwards succeeded.
    EXPECT_EQ(E_ABORT, early->SetAdjustables(1, &holder, nullptr));
    ExpectReport(183, std::string(kDefinitionImp) + "SetAdjustables", E_ABORT);
    EXPECT_EQ(c.log, log);
    EXPECT_EQ(before, list.items);
  }
}

TEST_F(AdjustableDefinition, ClientArraysAreCheckedBeforeTheHost) {
  list.items = Items({{a, u"Kept"}});
  SafeArrayPtr two = DispatchArray({a, b});
  SafeArrayPtr oneName = TextArray({u"Length"});
  SafeArrayPtr longs(SafeArrayCreateVector(VT_I4, 0, 2));
  SafeArrayPtr twoDims;
  {
    // Two elements in the first dimension and one in the second. The case asks for a count of 1,
    // which would fit, so the array can be refused only for its number of dimensions.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {1, 0}};
    twoDims.Attach(SafeArrayCreate(VT_DISPATCH, 2, bounds));
  }
  SAFEARRAY* nullArray = nullptr;
  struct Case {
    const char* name;
    LONG count;
    SAFEARRAY* objects;
    SAFEARRAY* names;
    bool withNames;
  };
  // The last two rows use a count of 0, which does not excuse a missing array. They also separate
  // two kinds of absence for the names: a null holder is allowed, but a holder that contains a
  // null array is refused.
  const Case cases[] = {
      {"a count beyond the objects", 3, two.Get(), nullptr, false},
      {"a negative count", -1, two.Get(), nullptr, false},
      {"fewer names than the count", 2, two.Get(), oneName.Get(), true},
      {"numbers for objects", 2, longs.Get(), nullptr, false},
      {"objects for names", 2, two.Get(), two.Get(), true},
      {"two dimensions", 1, twoDims.Get(), nullptr, false},
      {"no objects' array", 0, nullArray, nullptr, false},
      {"no names' array", 0, two.Get(), nullArray, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Copies of the row's pointers, because the member takes the address of a holder and the rows
    // are const.
    SAFEARRAY* objects = c.objects;
    SAFEARRAY* names = c.names;
    EXPECT_EQ(E_INVALIDARG, early->SetAdjustables(c.count, &objects, c.withNames ? &names : nullptr));
    ExpectReport(143, std::string(kDefinitionImp) + "SetAdjustables", E_INVALIDARG);
    EXPECT_TRUE(host::OrdinalJournal().empty());
    // The arrays are checked before the bracket opens. AFailedIdentityQueryChangesNothing shows
    // the later stage, where the bracket is already open when an element turns out to be unusable.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Items({{a, u"Kept"}}), list.items);
  }
}

TEST_F(AdjustableDefinition, AnUnpackingThatGivesNothingIsNoSuccess) {
  list.items = Items({{a, u"Kept"}});
  SafeArrayPtr objects = DispatchArray({a, b});
  SafeArrayPtr names = TextArray({u"x", u"y"});
  SAFEARRAY* objectsHolder = objects.Get();
  SAFEARRAY* namesHolder = names.Get();
  // The host unpacks the objects but gives nothing for the names: the objects
  // it gave are freed.
  host::ScopedOrdinal<Module::PartModelling, 13009> unpack(
      [&](LONG count, SAFEARRAY* array, VARTYPE type, void*** out) -> HRESULT {
        *out = nullptr;
        // Success without an array, for the names only. The member has to notice the null pointer
        // itself, because the HRESULT gives no hint.
        if (type == VT_BSTR) return S_OK;
        EXPECT_EQ(objects.Get(), array);
        *out = new void*[static_cast<std::size_t>(count)];
        // SafeArrayGetElement adds a reference to each interface it copies out. The unpacked
        // objects therefore own references, and freeing them means releasing each one as well as
        // the memory.
        for (LONG i = 0; i < count; ++i) {
          IDispatch* object = nullptr;
          SafeArrayGetElement(array, &i, &object);
          (*out)[i] = object;
        }
        return S_OK;
      });
  int freed = 0;
  // Undoes exactly what the override above built: one release per object, then delete[] for the
  // array made with new[]. Type and count must be those of the unpacking call, or the wrong number
  // of objects would be released.
  host::ScopedOrdinal<Module::PartModelling, 13018> free([&](VARTYPE type, LONG count, void*** elements) -> HRESULT {
    EXPECT_EQ(VT_DISPATCH, type);
    EXPECT_EQ(2, count);
    for (LONG i = 0; i < count; ++i) static_cast<IUnknown*>((*elements)[i])->Release();
    delete[] *elements;
    *elements = nullptr;
    ++freed;
    return S_OK;
  });
  EXPECT_EQ(E_POINTER, early->SetAdjustables(2, &objectsHolder, &namesHolder));
  // Once and not twice: the objects are freed, while for the names there was nothing to free.
  EXPECT_EQ(1, freed);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ((Log{"open", "close"}), log);
  EXPECT_EQ(Items({{a, u"Kept"}}), list.items);
}

TEST_F(AdjustableDefinition, RemoveAllAdjustables) {
  list.items = Items({{a, u"Length"}});
  ASSERT_EQ(S_OK, ResultOf(rig::Invoke(late.Get(), u"RemoveAllAdjustables", DISPATCH_METHOD)));
  // Nothing is read first, unlike in SetAdjustables: with a single step there is no new list that
  // could fail and call for the old one.
  EXPECT_EQ((Log{"open", "clear", "complete", "close"}), log);
  EXPECT_TRUE(list.items.empty());
  list.clearResult = E_ABORT;
  Restart();
  EXPECT_EQ(E_ABORT, early->RemoveAllAdjustables());
  // A failed clearing is not completed, whereas Delete runs the completion even after its first
  // step has failed.
  EXPECT_EQ((Log{"open", "clear", "close"}), log);
  ExpectReport(213, std::string(kDefinitionImp) + "RemoveAllAdjustables", E_ABORT);
}

// ---------------------------------------------------------------- CDMeasureVariable

TEST_F(Variables, MeasureVariableFlagDecoding) {
  auto* variable = MakeVariable("measure variable", DIID_MeasureVariable);
  auto early = rig::EarlyBound<IMeasureVariableAuto>(variable->Face(), IID_IMeasureVariableAuto);
  ComPtr<IDispatch> late;
  ASSERT_EQ(S_OK, variable->QueryInterface(IID_IDispatch, late.put_void()));
  struct Case {
    LONG flags;
    LONG measureType;  // 0: E_FAIL reported at 323
    LONG valueType;    // 0: E_FAIL reported at 353
  };
  // The lowest set bit among 0x02, 0x04, 0x08 and 0x10 gives measure types 1 to 4, so 0x06 is 1
  // and 0x0C is 2. Bit 0x20 gives value type 1 independently, so 0x22 answers both. Other bits are
  // ignored: 0x102 reads like 0x02, while 0x01, 0x40 and 0x200 alone leave both types unknown.
  const Case cases[] = {
      {0x02, 1, 0}, {0x06, 1, 0}, {0x04, 2, 0}, {0x0C, 2, 0},  {0x08, 3, 0},  {0x10, 4, 0},
      {0x20, 0, 1}, {0x22, 1, 1}, {0x00, 0, 0}, {0x01, 0, 0}, {0x40, 0, 0},  {0x102, 1, 0},
      {0x200, 0, 0}, {0x3E, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Four reads per case: two properties, each asked once early-bound and once late-bound. The
    // null arguments are part of the expectation, since a geometry that was fetched here would
    // have to be released.
    EXPECT_CALL(*variable, GetMeasurement(_, nullptr, nullptr, nullptr))
        .Times(4)
        .WillRepeatedly(DoAll(SetArgPointee<0>(c.flags), Return(S_OK)));
    const std::pair<const char16_t*, LONG> members[] = {{u"MeasureType", c.measureType}, {u"ValueType", c.valueType}};
    for (const auto& [name, expected] : members) {
      Restart();
      LONG type = -1;
      const HRESULT hr = name == std::u16string(u"MeasureType") ? early->get_MeasureType(&type)
                                                                : early->get_ValueType(&type);
      const std::string member = std::u16string(name) == u"MeasureType" ? "get_MeasureType" : "get_ValueType";
      if (expected) {
        EXPECT_EQ(S_OK, hr);
        EXPECT_EQ(expected, type);
        EXPECT_TRUE(Reports().empty());
      } else {
        EXPECT_EQ(E_FAIL, hr);
        // An undecodable flag word leaves the client's variable alone; -1 is not a result that any
        // case expects.
        EXPECT_EQ(-1, type);
        ExpectReport(member == "get_MeasureType" ? 323 : 353, kMeasureImp + member, E_FAIL);
      }
      rig::LateCall call = rig::Invoke(late.Get(), name, DISPATCH_PROPERTYGET);
      EXPECT_EQ(expected ? S_OK : E_FAIL, ResultOf(call));
      if (expected) {
        EXPECT_EQ(expected, call.result.lVal);
      }
    }
    // Settles this case's count of four at once, so that a wrong number of reads is reported under
    // the case that caused it, and gives the next case a clean start.
    testing::Mock::VerifyAndClearExpectations(variable);
  }
}

TEST_F(Variables, MeasureVariableValueAndReadFailures) {
  auto* variable = MakeVariable("measure variable", DIID_MeasureVariable);
  auto early = rig::EarlyBound<IMeasureVariableAuto>(variable->Face(), IID_IMeasureVariableAuto);
  ON_CALL(*variable, GetValue(_)).WillByDefault(DoAll(SetArgPointee<0>(12.5), Return(S_OK)));
  double value = 0;
  ASSERT_EQ(S_OK, early->get_Value(&value));
  EXPECT_EQ(12.5, value);
  ON_CALL(*variable, GetValue(_)).WillByDefault(Return(E_ABORT));
  ON_CALL(*variable, GetMeasurement(_, _, _, _)).WillByDefault(Return(E_ABORT));
  LONG type = 0;
  const std::string m = kMeasureImp;
  // GetGeometries gets three null outputs here and still reports the host's failure. Null outputs
  // are allowed for this member, and the host is read even when the client wants nothing back.
  const std::tuple<std::string, std::function<HRESULT()>, int> failing[] = {
      {m + "get_Value", [&] { return early->get_Value(&value); }, 376},
      {m + "get_MeasureType", [&] { return early->get_MeasureType(&type); }, 301},
      {m + "get_ValueType", [&] { return early->get_ValueType(&type); }, 346},
      {m + "GetGeometries", [&] { return early->GetGeometries(nullptr, nullptr, nullptr); }, 404},
  };
  for (const auto& [member, call, line] : failing) {
    Restart();
    EXPECT_EQ(E_ABORT, call());
    ExpectReport(line, member, E_ABORT);
  }
  // The interfaces are refused only now, after calls that already used them. The expected
  // E_NOINTERFACE thus also shows that each call asks the outer object afresh. These failures are
  // reported at other lines than failed reads.
  variable->Refuse(IID_IVariableInternal);
  variable->Refuse(IID_IVariableValue);
  const std::tuple<std::string, std::function<HRESULT()>, int> refused[] = {
      {m + "get_Value", [&] { return early->get_Value(&value); }, 373},
      {m + "get_MeasureType", [&] { return early->get_MeasureType(&type); }, 298},
      {m + "get_ValueType", [&] { return early->get_ValueType(&type); }, 344},
      {m + "GetGeometries", [&] { return early->GetGeometries(nullptr, nullptr, nullptr); }, 402},
  };
  for (const auto& [member, call, line] : refused) {
    Restart();
    EXPECT_EQ(E_NOINTERFACE, call());
    ExpectReport(line, member, E_NOINTERFACE);
  }
}

TEST_F(Variables, GetGeometries) {
  auto* variable = MakeVariable("measure variable", DIID_MeasureVariable);
  auto early = rig::EarlyBound<IMeasureVariableAuto>(variable->Face(), IID_IMeasureVariableAuto);
  auto* edge = Make<rig::FakeDispatch>("edge");
  auto* face = Make<rig::FakeDispatch>("face");
  auto* point = Make<rig::FakeDispatch>("point");
  // A geometry that is a reference proxy reaches the client as the automation
  // object of what it references.
  auto* proxy = Make<ProxyFake>("proxy of a face");
  auto* referenced = Make<rig::FakeDispatch>("referenced face");
  ON_CALL(*proxy, GetAutomationObject(_, _)).WillByDefault([&](REFIID riid, void** out) {
    EXPECT_TRUE(IsEqualIID(IID_IDispatch, riid));
    referenced->AddRef();
    *out = static_cast<IDispatch*>(referenced);
    return S_OK;
  });
  auto give = [&](rig::FakeObject* first, rig::FakeObject* second, rig::FakeObject* third) {
    ON_CALL(*variable, GetMeasurement(_, _, _, _))
        .WillByDefault([=](LONG* flags, IUnknown** a, IUnknown** b, IUnknown** c) {
          *flags = 0x22;
          rig::FakeObject* objects[] = {first, second, third};
          // All three outputs are written without a check for null. The member must therefore pass
          // three pointers of its own to the host, even when the client left some out, and release
          // what the client did not ask for.
          IUnknown** outs[] = {a, b, c};
          for (int i = 0; i < 3; ++i) {
            *outs[i] = objects[i] ? objects[i]->AsUnknown() : nullptr;
            if (*outs[i]) (*outs[i])->AddRef();
          }
          return S_OK;
        });
  };
  // Only the VARIANT output given: only it is filled.
  give(edge, face, point);
  VARIANT third;
  // Starts as a number, so that the checks prove the member set the type. VT_I4 owns nothing, so
  // overwriting it loses no reference.
  third.vt = VT_I4;
  ASSERT_EQ(S_OK, early->GetGeometries(nullptr, nullptr, &third));
  EXPECT_EQ(VT_DISPATCH, third.vt);
  EXPECT_EQ(static_cast<IDispatch*>(point), third.pdispVal);
  VariantClear(&third);
  // All three; the second through its proxy; a missing third leaves the VARIANT empty.
  give(edge, proxy, nullptr);
  IDispatch* first = nullptr;
  IDispatch* second = nullptr;
  third.vt = VT_I4;
  ASSERT_EQ(S_OK, early->GetGeometries(&first, &second, &third));
  EXPECT_EQ(static_cast<IDispatch*>(edge), first);
  EXPECT_EQ(static_cast<IDispatch*>(referenced), second);
  // An absent third geometry is a success with an empty VARIANT, not a VT_DISPATCH that holds a
  // null pointer.
  EXPECT_EQ(VT_EMPTY, third.vt);
  first->Release();
  second->Release();
  // A geometry without a face: reported at its line, its output null.
  auto* faceless = Make<rig::FakeUnknown>("geometry without a face");
  const std::tuple<int, int> lines[] = {{0, 413}, {1, 423}, {2, 435}};
  for (const auto& [position, line] : lines) {
    SCOPED_TRACE(line);
    rig::FakeObject* none = faceless;
    // Each pass puts the object without a face in one position and good ones in the other two, so
    // the reported line tells which of the three conversions failed.
    give(position == 0 ? none : edge, position == 1 ? none : face, position == 2 ? none : point);
    Restart();
    first = reinterpret_cast<IDispatch*>(0x1);
    second = reinterpret_cast<IDispatch*>(0x1);
    third.vt = VT_I4;
    EXPECT_EQ(E_NOINTERFACE, early->GetGeometries(&first, &second, &third));
    ExpectReport(line, std::string(kMeasureImp) + "GetGeometries", E_NOINTERFACE);
    if (position == 0) {
      EXPECT_EQ(nullptr, first);
    } else if (position == 1) {
      EXPECT_EQ(nullptr, second);
    } else {
      EXPECT_EQ(VT_EMPTY, third.vt);
    }
    // The outputs ahead of the failing position may hold real references that the client still has
    // to release. The test for null is enough only because the member replaces the junk address in
    // both outputs, with an object or with null.
    if (first) first->Release();
    if (second) second->Release();
    VariantClear(&third);
  }
  // Late-bound, by reference.
  give(edge, face, point);
  ComPtr<IDispatch> late;
  ASSERT_EQ(S_OK, variable->QueryInterface(IID_IDispatch, late.put_void()));
  IDispatch* lateFirst = nullptr;
  IDispatch* lateSecond = nullptr;
  Variant lateThird;
  VARIANT a1, a2, a3;
  // The two interface outputs are references to dispatch pointers, but the third is a reference to
  // a whole VARIANT, as the published parameter is VARIANT*. The member can then set its type as
  // well as its value.
  a1.vt = VT_BYREF | VT_DISPATCH;
  a1.ppdispVal = &lateFirst;
  a2.vt = VT_BYREF | VT_DISPATCH;
  a2.ppdispVal = &lateSecond;
  a3.vt = VT_BYREF | VT_VARIANT;
  a3.pvarVal = &lateThird;
  ASSERT_EQ(S_OK, rig::Invoke(late.Get(), u"GetGeometries", DISPATCH_METHOD, {a1, a2, a3}).hr);
  EXPECT_EQ(static_cast<IDispatch*>(edge), lateFirst);
  EXPECT_EQ(static_cast<IDispatch*>(face), lateSecond);
  EXPECT_EQ(VT_DISPATCH, lateThird.vt);
  EXPECT_EQ(static_cast<IDispatch*>(point), lateThird.pdispVal);
  lateFirst->Release();
  lateSecond->Release();
}

}  // namespace
