// The aggregation base from inside the library: objects made by a creator
// directly, without type information or without an outer object.
#include <gtest/gtest.h>

#include <string>

#include "framework/Aggregate.h"
#include "host/aututil.h"
#include "host/ordinal_override.h"
#include "hostfake.h"
#include "idl/documents.h"
#include "internal/collections.h"
#include "rig.h"

HRESULT ObjectMapCreator_CDFeatures(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);

namespace {

TEST(AggregateInternal, CreatorRefusesANullOutputAndStartsAtZero) {
  EXPECT_EQ(E_INVALIDARG, ObjectMapCreator_CDFeatures(nullptr, nullptr, nullptr));
  rig::FakeUnknown outer("host list");
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(&outer, nullptr, &object));
  ASSERT_NE(nullptr, object);
  IUnknown* inner = object->InnerIUnknown();
  EXPECT_EQ(1u, inner->AddRef());  // the creator handed it out with a count of 0
  EXPECT_EQ(0u, inner->Release());
  EXPECT_EQ(1, outer.RefCount());
}

TEST(AggregateInternal, WithoutTypeInformationThereIsNoIDispatch) {
  rig::FakeUnknown outer("host list");
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(&outer, nullptr, &object));
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  EXPECT_FALSE(object->HasStandardDispatch());
  ComPtr<IFeaturesAuto> automation;
  EXPECT_EQ(S_OK, inner->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  EXPECT_EQ(2, outer.RefCount());
  automation = nullptr;
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, inner->QueryInterface(IID_IDispatch, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_NOINTERFACE, inner->QueryInterface(DIID_Features, &out));
}

TEST(AggregateInternal, WithoutAnOuterObjectMembersFailAtTheControllingUnknown) {
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(nullptr, nullptr, &object));
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  IUnknown* controlling = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(E_FAIL, object->GetControllingUnknown(&controlling));
  EXPECT_EQ(nullptr, controlling);
  EXPECT_EQ(E_INVALIDARG, object->GetControllingUnknown(nullptr));
  ComPtr<IFeaturesAuto> automation;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  LONG count = 0;
  EXPECT_EQ(E_FAIL, automation->get_Count(&count));
  IDispatch* item = nullptr;
  EXPECT_EQ(E_FAIL, automation->Item(rig::VarI4(1), &item));
  // Its own IUnknown is its controlling unknown: the automation interface's
  // counts land on the aggregate itself.
  EXPECT_EQ(3u, automation->AddRef());
  EXPECT_EQ(2u, automation->Release());
}

// An object standing alone (no outer object) with type information: its
// IDispatch delegates to the object's own IUnknown, so a client holding only
// the IDispatch keeps the object alive.
TEST(AggregateInternal, AStandAloneObjectLivesAsLongAsItsIDispatch) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLib(u"PART.tlb", library.put()));
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(DIID_Features, info.put()));
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(nullptr, info.Get(), &object));
  IUnknown* inner = object->InnerIUnknown();
  inner->AddRef();
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, inner->QueryInterface(DIID_Features, dispatch.put_void()));
  EXPECT_EQ(1u, inner->Release());  // the IDispatch's reference
  // Still alive: a late-bound call reaches the member, which has no outer object.
  rig::LateCall count = rig::Invoke(dispatch.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(DISP_E_EXCEPTION, count.hr);
  EXPECT_EQ(E_FAIL, count.scode);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(S_OK, dispatch->QueryInterface(IID_IUnknown, identity.put_void()));
  EXPECT_EQ(inner, identity.Get());
  identity = nullptr;
  dispatch = nullptr;  // the last reference: the object goes
}

TEST(AggregateInternal, FieldsLieInTheirOrder) {
  rig::FakeUnknown outer("host list");
  AggregatableBase* object = nullptr;
  ASSERT_EQ(S_OK, ObjectMapCreator_CDFeatures(&outer, nullptr, &object));
  ComPtr<IUnknown> inner(object->InnerIUnknown());
  ComPtr<IFeaturesAuto> automation;
  ASSERT_EQ(S_OK, inner->QueryInterface(IID_IFeaturesAuto, automation.put_void()));
  const char* base = reinterpret_cast<const char*>(object);
  const char* innerAt = reinterpret_cast<const char*>(object->InnerIUnknown());
  const char* forwarderAt = reinterpret_cast<const char*>(object->OuterForwardingIUnknown());
  const char* automationAt = reinterpret_cast<const char*>(automation.Get());
  // own table, outer object | inner IUnknown, count | outer-forwarding IUnknown | dispatch | automation interface
  EXPECT_EQ(base + 2 * sizeof(void*), innerAt);
  EXPECT_EQ(innerAt + 2 * sizeof(void*), forwarderAt);
  EXPECT_EQ(forwarderAt + 2 * sizeof(void*), automationAt);
  EXPECT_EQ(&outer, object->OuterUnknown());
  // The forwarder hands everything to the outer object.
  ComPtr<IUnknown> identity;
  EXPECT_EQ(S_OK, object->OuterForwardingIUnknown()->QueryInterface(IID_IUnknown, identity.put_void()));
  EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.Get());
}

}  // namespace

// The argument adapters of the one-line forms: what each checks before any
// host call, what it resolves to, and where its failures are reported.
namespace adapters {

// An object whose every query fails.
class Stubborn final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
};

const SourceFile kFile{".\\src\\Adapters", "Adapters::Test"};

TEST(Adapters, ObjectsAreCheckedBeforeAnyCallAndResolvedToTheirIdentity) {
  rig::FakeUnknown object("object");
  {
    Identity present(&object);
    Identity missing(nullptr);
    OptionalIdentity optional(nullptr);
    EXPECT_EQ(E_INVALIDARG, adapt::CheckAll(present, missing));
    EXPECT_EQ(S_OK, adapt::CheckAll(present, optional, 5));
    EXPECT_EQ(1, object.RefCount());  // checking queries nothing
    EXPECT_EQ(S_OK, adapt::ResolveAll(present, optional));
    EXPECT_EQ(static_cast<IUnknown*>(&object), adapt::Pass(present));
    EXPECT_EQ(nullptr, adapt::Pass(optional));
    EXPECT_EQ(2, object.RefCount());  // the resolved identity is held until the call is over
  }
  EXPECT_EQ(1, object.RefCount());
}

TEST(Adapters, AFailedQueryIsReportedAtTheAdaptersSiteAndEndsTheResolution) {
  host::ClearErrorJournal();
  Stubborn stubborn;
  rig::FakeUnknown later("later");
  Identity first(&stubborn, ReportSite{&kFile, "Member", 42});
  Identity second(&later);
  EXPECT_EQ(E_NOINTERFACE, adapt::ResolveAll(first, second));
  EXPECT_EQ(nullptr, adapt::Pass(second));  // not resolved after the failure
  ASSERT_EQ(1u, host::ErrorJournal().size());
  EXPECT_EQ(42, host::ErrorJournal()[0].line);
  EXPECT_EQ(".\\src\\Adapters", host::ErrorJournal()[0].sourcePath);
  EXPECT_EQ(1, later.RefCount());
  host::ClearErrorJournal();
}

TEST(Adapters, OutputsAreRefusedWhenNullAndClearedOnlyWhenAsked) {
  LONG count = 7;
  IDispatch* object = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(E_INVALIDARG, adapt::CheckAll(Output<LONG>(nullptr)));
  EXPECT_EQ(E_INVALIDARG, adapt::CheckAll(Cleared<IDispatch*>(nullptr)));
  Output<LONG> kept(&count);
  Cleared<IDispatch*> cleared(&object);
  EXPECT_EQ(S_OK, adapt::CheckAll(kept, cleared));
  EXPECT_EQ(7, count);
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(&count, adapt::Pass(kept));
  EXPECT_EQ(&object, adapt::Pass(cleared));
}

// A client's count and array: refused before anything reads it (a null
// holder or array, a count below the least or beyond the array, another
// element type), reported at the rule's site; then unpacked into a list the
// adapter holds until it goes, a null object refused.
TEST(Adapters, ClientArraysAreCheckedThenUnpackedIntoAnOwnedList) {
  host::ClearErrorJournal();
  rig::FakeDispatch first("first"), second("second");
  SafeArrayPtr array(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
  LONG at = 0;
  SafeArrayPutElement(array.Get(), &at, static_cast<IDispatch*>(&first));
  at = 1;
  SafeArrayPutElement(array.Get(), &at, static_cast<IDispatch*>(&second));
  SAFEARRAY* holder = array.Get();
  SAFEARRAY* none = nullptr;
  SafeArrayPtr longs(SafeArrayCreateVector(VT_I4, 0, 2));
  SAFEARRAY* longsHolder = longs.Get();
  const ArrayRule atLeastOne{.least = 1, .site = ReportSite{&kFile, "Add", 7}};
  const struct {
    const char* name;
    LONG count;
    SAFEARRAY** holder;
    HRESULT expected;
  } cases[] = {{"no holder", 1, nullptr, E_INVALIDARG},       {"no array", 1, &none, E_INVALIDARG},
               {"none", 0, &holder, E_INVALIDARG},           {"negative", -1, &holder, E_INVALIDARG},
               {"beyond", 3, &holder, E_INVALIDARG},         {"numbers", 1, &longsHolder, E_INVALIDARG},
               {"one", 1, &holder, S_OK},                    {"both", 2, &holder, S_OK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, adapt::CheckAll(ClientObjectList(c.count, c.holder, atLeastOne)));
    EXPECT_EQ(FAILED(c.expected) ? 1u : 0u, host::ErrorJournal().size());
    host::ClearErrorJournal();
  }
  EXPECT_EQ(S_OK, adapt::CheckAll(ClientObjectList(0, &holder)));  // no least: none is a count
  {
    ClientObjectList list(2, &holder);
    ASSERT_EQ(S_OK, adapt::ResolveAll(list));
    IUnknown** objects = adapt::Pass(list);
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IDispatch*>(&first)), objects[0]);
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IDispatch*>(&second)), objects[1]);
    EXPECT_EQ(3, first.RefCount());  // the array's, the list's and the test's own
  }
  EXPECT_EQ(2, first.RefCount());
  SafeArrayPtr withNull(SafeArrayCreateVector(VT_DISPATCH, 0, 2));
  at = 0;
  SafeArrayPutElement(withNull.Get(), &at, static_cast<IDispatch*>(&first));
  SAFEARRAY* nullHolder = withNull.Get();
  ClientObjectList list(2, &nullHolder);
  EXPECT_EQ(E_INVALIDARG, adapt::ResolveAll(list));
}

// An optional VARIANT left out is the default without a host call; a given
// one goes through the conversion, whose failure is reported at the site.
TEST(Adapters, OptionalNumbersTakeTheirDefaultOrTheConversion) {
  host::ClearErrorJournal();
  int conversions = 0;
  host::ScopedOrdinal<host::Module::AutomationUtility, 104> toLong([&](VARIANT value, LONG* out) {
    ++conversions;
    if (value.vt != VT_I4) return DISP_E_TYPEMISMATCH;
    *out = value.lVal * 2;
    return S_OK;
  });
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  OptionalLong left(missing, 134);
  ASSERT_EQ(S_OK, adapt::ResolveAll(left));
  EXPECT_EQ(134, adapt::Pass(left));
  EXPECT_EQ(0, conversions);
  VARIANT given;
  VariantInit(&given);
  given.vt = VT_I4;
  given.lVal = 5;
  OptionalLong converted(given, 134);
  ASSERT_EQ(S_OK, adapt::ResolveAll(converted));
  EXPECT_EQ(10, adapt::Pass(converted));
  given.vt = VT_R8;
  OptionalLong refused(given, 134, ReportSite{&kFile, "Add", 9});
  EXPECT_EQ(DISP_E_TYPEMISMATCH, adapt::ResolveAll(refused));
  ASSERT_EQ(1u, host::ErrorJournal().size());
  EXPECT_EQ(9, host::ErrorJournal()[0].line);
  host::ClearErrorJournal();
}

// The Add form's parameters: each argument's in order (an adapter's own, a
// multi-parameter adapter's all of them), the new object's output last or
// where its marker stands.
struct TwoValues : adapt::Adapter {
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() const { return S_OK; }
  std::tuple<LONG, DOUBLE> PassAll() const { return {7, 2.5}; }
};
TEST(Adapters, AddParametersFollowTheArguments) {
  IUnknown* created = nullptr;
  LONG count = 3;
  const LONG one = 1;
  const double half = 4.5;
  TwoValues two;
  Output<LONG> out(&count);
  const auto last = aggregate_detail::AddParameters(&created, one, two, out);
  static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(last)>> == 5);
  EXPECT_EQ(1, std::get<0>(last));
  EXPECT_EQ(7, std::get<1>(last));
  EXPECT_EQ(2.5, std::get<2>(last));
  EXPECT_EQ(&count, std::get<3>(last));
  EXPECT_EQ(&created, std::get<4>(last));
  const auto marked = aggregate_detail::AddParameters(&created, count, kNewObject, half);
  static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(marked)>> == 3);
  EXPECT_EQ(3, std::get<0>(marked));
  EXPECT_EQ(&created, std::get<1>(marked));
  EXPECT_EQ(4.5, std::get<2>(marked));
}

// A text the host fills with one character the client never sees: a null
// output is refused before any call; the call's success hands out the text
// less its last character (none of an empty text), its failure leaves the
// output alone and the text the call left unfreed (it is not the caller's).
TEST(Adapters, TextLessLastDropsTheHostsLastCharacterOnSuccessOnly) {
  EXPECT_EQ(E_INVALIDARG, adapt::CheckAll(TextLessLast(nullptr)));
  const struct {
    const char16_t* host;
    HRESULT answer;
    const char16_t* client;  // null: the output untouched
  } cases[] = {{u"Part1|", S_OK, u"Part1"}, {u"x", S_FALSE, u""}, {u"", S_OK, u""}, {u"Part1|", E_FAIL, nullptr}};
  for (const auto& c : cases) {
    BSTR out = nullptr;
    TextLessLast text(&out);
    ASSERT_EQ(S_OK, adapt::CheckAll(text));
    BSTR written = SysAllocString(c.host);
    *adapt::Pass(text) = written;
    EXPECT_EQ(FAILED(c.answer) ? c.answer : S_OK, adapt::FinishAll(c.answer, text));
    if (!c.client) {
      EXPECT_EQ(nullptr, out);
      SysFreeString(written);  // a failed call's text stays its own: the adapter neither freed nor kept it
      continue;
    }
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(std::u16string(c.client), std::u16string(out, SysStringLen(out)));
    SysFreeString(out);
  }
}

// An output the host fills in a local: a null output is refused before any
// call; the call's success writes the value, its failure leaves the output
// as the client gave it.
TEST(Adapters, OutputOnSuccessWritesTheValueOnlyWhenTheCallSucceeds) {
  EXPECT_EQ(E_INVALIDARG, adapt::CheckAll(OutputOnSuccess<LONG_PTR>(nullptr)));
  for (const HRESULT answer : {S_OK, S_FALSE, E_ABORT}) {
    LONG_PTR out = 5;
    OutputOnSuccess value(&out);
    ASSERT_EQ(S_OK, adapt::CheckAll(value));
    *adapt::Pass(value) = 99;
    EXPECT_EQ(answer, adapt::FinishAll(answer, value));
    EXPECT_EQ(FAILED(answer) ? 5 : 99, out);
  }
}

// The forms hand the internal interface they queried to an adapter that asks
// for it (ResolveWith), the outer object to one that asks for that, nothing
// to the others; the first failure ends the resolution.
struct WantsInternal : adapt::Adapter {
  HRESULT Check() const { return S_OK; }
  HRESULT ResolveWith(ICollectionInternal* collection) {
    seen = collection;
    return answer;
  }
  int Pass() const { return 0; }
  ICollectionInternal* seen = nullptr;
  HRESULT answer = S_OK;
};
TEST(Adapters, AnAdapterMayAskForTheInternalInterface) {
  auto* internal = reinterpret_cast<ICollectionInternal*>(0x10);
  auto* outer = reinterpret_cast<IUnknown*>(0x20);
  WantsInternal first, second;
  OuterObject outerObject;
  LONG plain = 5;
  EXPECT_EQ(S_OK, adapt::ResolveAllOn(outer, internal, first, outerObject, plain));
  EXPECT_EQ(internal, first.seen);
  EXPECT_EQ(outer, adapt::Pass(outerObject));
  first.answer = E_FAIL;
  EXPECT_EQ(E_FAIL, adapt::ResolveAllOn(outer, internal, first, second));
  EXPECT_EQ(nullptr, second.seen);
}

// The options builders change one field of a copy.
TEST(Adapters, WithFieldChangesOneFieldOfACopy) {
  constexpr NewObject base{ReportSite{nullptr, "Add", 5}};
  constexpr NewObject changed = base.AllFail().Cleared();
  static_assert(changed.failure == NewObjectFailure::AllFail && changed.hostFailureIsFail && changed.clearFirst);
  static_assert(base.failure == NewObjectFailure::Own && !base.hostFailureIsFail && !base.clearFirst);
  static_assert(changed.site.line == 5 && changed.reports == AddReports::NewObject);
  constexpr ObjectConversion conversion = ObjectConversion{true, ReportSite{}}.OrNothing();
  static_assert(conversion.nothingIsNull && !conversion.clearFirst && conversion.direct);
  SUCCEED();
}

TEST(Adapters, DeliveredTurnsSuccessWithoutAnObjectIntoEPointer) {
  int something = 0;
  EXPECT_EQ(E_POINTER, Delivered(S_OK, nullptr));
  EXPECT_EQ(S_OK, Delivered(S_OK, &something));
  EXPECT_EQ(E_FAIL, Delivered(E_FAIL, nullptr));
  EXPECT_EQ(S_FALSE, Delivered(S_FALSE, &something));
}

}  // namespace adapters
