// Contour flanges and their collection, end to end: the rows of the common
// feature and collection members, the slot tables against PART.tlb, and Add:
// its two options in the host's codes, the constants, and the edges (one
// object, or an array of objects chained into one reference).
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "collection_suite.h"
#include "common_slots.h"
#include "fakes/proxies.h"
#include "fakes/sheetmetal.h"
#include "fakes/sheetmetal_rec.h"
#include "feature_suite.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "host/partmoniker.h"
#include "host/taglist.h"
#include "host_journal.h"
#include "hostfake.h"
#include "idl/sheetmetal.h"
#include "sheetmetal_test.h"

namespace {

// Every lookup of the item reports; the collection's application, parent and Item.
ZQ_SUITE_ROW(ContourFlangeRow, rig::FeatureRow, ContourFlange, ".\\src\\Cdcflang", {}, rig::kEveryFeatureLine);
ZQ_SUITE_ROW(ContourFlangesRow, rig::CollectionRow, ContourFlanges, ".\\src\\Cdcflngs",
             rig::kApplicationParentItemLines);

}  // namespace

namespace rig {
ZQ_FEATURE_SUITE(ContourFlange, ContourFlangeRow);
ZQ_COLLECTION_SUITE(ContourFlanges, ContourFlangesRow);
}  // namespace rig

namespace {

using host::Module;
using rig::Mock;
using testing::_;
using testing::Return;

constexpr const char* kContourFlangesPath = ".\\src\\Cdcflngs";
constexpr const char* kContourFlangesImp = "CDContourFlanges::IContourFlangesAutoImp";

class ContourFlangeSlotTables : public rig::ServerTest {};

TEST_F(ContourFlangeSlotTables, ContourFlange) {
  using P = IProfileFeatureInternal;
  auto* flange = Make<rig::FeatureRecorder<IContourFlangeInternal, P>>("host contour flange", DIID_ContourFlange,
                                                                       factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonFeatureRows<IContourFlangeInternal>();
  for (rig::SlotRow& row : rig::ProfileRows()) rows.push_back(row);
  rows.push_back({"ProfileEntryFive", {rig::Slot<P>(5, {rig::kClientArgs})}});
  rows.push_back({"ProfileEntrySix", {rig::Slot<P>(6, {rig::kClientArgs})}});
  std::vector<rig::Elsewhere> elsewhere = rig::FeatureRowsElsewhere("ContourFlange");
  elsewhere.push_back({"SetProfiles", "SheetMetalProfiles.ProfilesSetter"});  // needs a count its array holds
  rig::ExpectSlotTable(flange, {DIID_ContourFlange, IID_IContourFlangeAuto, rows, elsewhere});
}

// Add reaches slot 8 with the object's identity, arguments 2-4, two empty
// options, 5, option 6 (VT_I4 306, no code of its table: unchanged), 7, 8,
// option 9 (VT_I4 309, unchanged), 10-21, VT_I4 175, VT_R8 0.0, no edges
// (argument 22 a number) and 44.
TEST_F(ContourFlangeSlotTables, ContourFlanges) {
  using L = IContourFlangesInternal;
  using rig::ClientArg;
  auto* list = Make<rig::FakeHostObject<rig::Recorder<L>>>("host contour flanges", DIID_ContourFlanges,
                                                           factory_.Get());
  std::vector<rig::SlotRow> rows = rig::CommonCollectionRows<L>();
  rows.push_back({"Add",
                  {rig::Slot<L>(8, {ClientArg(1),  ClientArg(2),  ClientArg(3),  ClientArg(4),  "VT_EMPTY",
                                    "VT_EMPTY",    ClientArg(5),  ClientArg(6),  ClientArg(7),  ClientArg(8),
                                    ClientArg(9),  ClientArg(10), ClientArg(11), ClientArg(12), ClientArg(13),
                                    ClientArg(14), ClientArg(15), ClientArg(16), ClientArg(17), ClientArg(18),
                                    ClientArg(19), ClientArg(20), ClientArg(21), "VT_I4:175",   "VT_R8:0",
                                    "null",        "44",          "out"})}});
  rig::ExpectSlotTable(list, {DIID_ContourFlanges, IID_IContourFlangesAuto, rows});
}

// ---------------------------------------------------------------- Add

using ContourFlangesHost = rig::FakeHostObject<testing::StrictMock<Mock<IContourFlangesInternal>>>;
using ContourAddArgs =
    std::tuple<IUnknown*, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
               VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT, VARIANT,
               VARIANT, VARIANT, VARIANT, IUnknown*, LONG, IUnknown**>;

// One creating call as the host saw it.
struct ContourCreation {
  IUnknown* object = nullptr;
  std::vector<std::string> variants;  // parameters 2-25
  IUnknown* edges = nullptr;
  LONG constant27 = 0;
};

// A multi-proxy the host keeps behind a client's edge object: its entities,
// and (the first one) its owner and context.
using EdgeProxy = rig::HostFake<Mock<IMultiProxy>>;
// The owner of the referenced bodies: its binding makes the new reference.
using EdgeOwner = rig::HostFake<Mock<IReferenceBinding>, Mock<ITagListHolder>>;

class ContourFlangesAdd : public rig::FaceTest<ContourFlangesHost, IContourFlangesAuto> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    flanges = Open("host contour flanges", DIID_ContourFlanges, IID_IContourFlangesAuto);
    created = Make<rig::FakeDispatch>("new contour flange");
    base = Make<rig::FakeDispatch>("base");
    for (int n = 1; n <= 22; ++n) args.push_back(rig::VarI4(700 + n));
    EXPECT_CALL(*flanges, AddArgs(_)).Times(testing::AnyNumber()).WillRepeatedly([this](const ContourAddArgs& a) {
      ContourCreation c;
      c.object = std::get<0>(a);
      std::apply([&](const auto&... p) { ((Record(p, &c)), ...); }, a);
      c.edges = std::get<25>(a);
      c.constant27 = std::get<26>(a);
      creations.push_back(c);
      created->AddRef();
      *std::get<27>(a) = created->AsUnknown();
      return S_OK;
    });
  }
  void TearDown() override {
    for (VARIANT& v : args) VariantClear(&v);
    FaceTest::TearDown();
  }
  template <class P>
  static void Record(const P& p, ContourCreation* c) {
    if constexpr (std::is_same_v<P, VARIANT>) c->variants.push_back(sheetmetal_test::Seen(p));
  }
  // Add with args[1..21] as arguments 2-22, early- and late-bound.
  HRESULT AddEarly(IDispatch** out, IDispatch* object) {
    const std::vector<VARIANT>& a = args;
    return early_->Add(object, a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                       a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], out);
  }
  HRESULT AddEarly(IDispatch** out) { return AddEarly(out, base); }
  HRESULT AddLate() {
    std::vector<VARIANT> late{rig::VarObject(base)};
    for (std::size_t n = 2; n <= 22; ++n) late.push_back(args[n - 1]);
    rig::LateCall call = rig::InvokeId(dispatch_.Get(), 8, DISPATCH_METHOD, late);
    call.result.Clear();
    return sheetmetal_test::LateHr(call);
  }
  // Both ways, each creating one contour flange; the calls the host saw.
  std::vector<ContourCreation> AddBothWays(const char* what) {
    creations.clear();
    IDispatch* out = nullptr;
    EXPECT_EQ(S_OK, AddEarly(&out)) << what;
    EXPECT_EQ(static_cast<IDispatch*>(created), out) << what;
    if (out) out->Release();
    EXPECT_EQ(S_OK, AddLate()) << what;
    EXPECT_EQ(2u, creations.size()) << what;
    return std::move(creations);
  }

  ContourFlangesHost* flanges = nullptr;
  rig::FakeDispatch* created = nullptr;
  rig::FakeDispatch* base = nullptr;
  std::vector<VARIANT> args;  // args[n - 1]: argument n (args[0] unused: the object)
  std::vector<ContourCreation> creations;
};

// The twenty-eight parameters: the object's identity, arguments 2-4, two
// empty options, 5, option 6 in the host's code, 7, 8, option 9 in the host's
// code, 10-21, VT_I4 175, VT_R8 0.0, the edges (a number: none) and 44.
TEST_F(ContourFlangesAdd, ReshapesTheArguments) {
  std::vector<std::string> expected{"I4 702", "I4 703", "I4 704", "empty", "empty", "I4 705", "I4 706",
                                    "I4 707", "I4 708", "I4 709"};
  for (int n = 10; n <= 21; ++n) expected.push_back("I4 " + std::to_string(700 + n));
  expected.push_back("I4 175");
  expected.push_back("R8 0.000000");
  args[5] = rig::VarI4(7);
  args[8] = rig::VarI4(1);
  expected[6] = "I4 51";
  expected[9] = "I4 54";
  for (const ContourCreation& c : AddBothWays("all given")) {
    EXPECT_EQ(base->AsUnknown(), c.object);
    EXPECT_EQ(expected, c.variants);
    EXPECT_EQ(nullptr, c.edges);
    EXPECT_EQ(44, c.constant27);
  }
  EXPECT_TRUE(Reports().empty());
}

// Options 6 and 9 reach the host as a plain VT_I4 in the host's code (numbers
// the table does not list unchanged), whatever form of number the client
// gives: a text, a reference, a short, VT_EMPTY (0).
TEST_F(ContourFlangesAdd, OptionsInTheHostsCodes) {
  LONG nine = 9;
  VARIANT nineByReference;
  VariantInit(&nineByReference);
  nineByReference.vt = VT_BYREF | VT_I4;
  nineByReference.plVal = &nine;
  const struct {
    std::size_t argument;  // 6 or 9
    VARIANT option;
    const char* seen;
  } cases[] = {{6, rig::VarI4(7), "I4 51"},   {6, rig::VarI4(8), "I4 52"},   {6, rig::VarI4(9), "I4 53"},
               {6, rig::VarI4(6), "I4 6"},    {6, rig::VarI4(10), "I4 10"},  {6, rig::VarI2(8), "I4 52"},
               {6, nineByReference, "I4 53"}, {6, VARIANT{}, "I4 0"},        {9, rig::VarI4(1), "I4 54"},
               {9, rig::VarI4(2), "I4 55"},   {9, rig::VarI4(3), "I4 142"},  {9, rig::VarI4(10), "I4 56"},
               {9, rig::VarI4(4), "I4 4"},    {9, rig::VarI4(9), "I4 9"},    {9, rig::VarI4(0), "I4 0"},
               {9, rig::VarI4(11), "I4 11"},  {9, nineByReference, "I4 9"}};
  for (const auto& c : cases) {
    const std::size_t position = c.argument == 6 ? 6 : 9;  // among parameters 2-25
    args[c.argument - 1] = c.option;
    for (const ContourCreation& creation : AddBothWays(c.seen)) EXPECT_EQ(c.seen, creation.variants[position]);
    args[c.argument - 1] = rig::VarI4(5);
  }
  args[5] = sheetmetal_test::Text(u"8");
  for (const ContourCreation& creation : AddBothWays("a text")) EXPECT_EQ("I4 52", creation.variants[6]);
  EXPECT_TRUE(Reports().empty());
}

// An option that does not convert to a number (left out, an array) is the
// conversion's failure, a reference without its value E_INVALIDARG: each
// reported under Add, no host call. A null object is E_FAIL and a null result
// E_INVALIDARG before anything else, unreported.
TEST_F(ContourFlangesAdd, OptionsThatAreNoNumberReachNoHost) {
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 1);
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_I4;
  array.parray = numbers;
  VARIANT noValue;
  VariantInit(&noValue);
  noValue.vt = VT_BYREF | VT_I4;
  noValue.plVal = nullptr;
  const struct {
    std::size_t argument;
    VARIANT option;
    HRESULT hr;
  } cases[] = {{6, rig::VarMissing(), DISP_E_TYPEMISMATCH},
               {9, rig::VarMissing(), DISP_E_TYPEMISMATCH},
               {6, array, DISP_E_TYPEMISMATCH},
               {9, noValue, E_INVALIDARG}};
  for (const auto& c : cases) {
    args[c.argument - 1] = c.option;
    host::ClearErrorJournal();
    IDispatch* out = nullptr;
    EXPECT_EQ(c.hr, AddEarly(&out)) << c.argument;
    EXPECT_EQ(nullptr, out);
    rig::ExpectMemberReport(c.hr, rig::kReportsWithoutLine, kContourFlangesPath, kContourFlangesImp, "Add");
    args[c.argument - 1] = rig::VarI4(5);
  }
  // Late-bound, option 6 an array.
  host::ClearErrorJournal();
  args[5] = array;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, AddLate());
  rig::ExpectMemberReport(DISP_E_TYPEMISMATCH, rig::kReportsWithoutLine, kContourFlangesPath, kContourFlangesImp,
                          "Add");
  args[5] = rig::VarI4(5);
  host::ClearErrorJournal();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, AddEarly(&out, nullptr));
  EXPECT_EQ(E_INVALIDARG, AddEarly(nullptr));
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(creations.empty());
  SafeArrayDestroy(numbers);
}

// Argument 22 as one object: the host gets that object's IUnknown; a null
// object, nothing, a number or a text: no edges, the host still called.
TEST_F(ContourFlangesAdd, EdgesAsOneObject) {
  auto* edge = Make<rig::FakeDispatch>("edge");
  VARIANT one = rig::VarObject(edge);
  args[21] = one;
  for (const ContourCreation& c : AddBothWays("one edge")) EXPECT_EQ(edge->AsUnknown(), c.edges);
  one.pdispVal = nullptr;
  const VARIANT none[] = {one, VARIANT{}, rig::VarMissing(), rig::VarI4(3), rig::VarBstr(u"edge")};
  for (const VARIANT& v : none) {
    args[21] = v;
    for (const ContourCreation& c : AddBothWays("no edges")) EXPECT_EQ(nullptr, c.edges);
  }
  args[21] = rig::VarI4(722);
  EXPECT_TRUE(Reports().empty());
}

// An array of edge objects: the host objects behind them that are
// multi-proxies give their first entity each, in array order, chained into
// one reference that the first one's owner makes in its context; an object
// that is no multi-proxy and a null element are skipped.
TEST_F(ContourFlangesAdd, EdgesChainedIntoOneReference) {
  auto* first = Make<rig::FakeDispatch>("first edge");
  auto* plain = Make<rig::FakeDispatch>("plain object");
  auto* second = Make<rig::FakeDispatch>("second edge");
  auto* firstProxy = Make<EdgeProxy>("first proxy");
  auto* secondProxy = Make<EdgeProxy>("second proxy");
  auto* owner = Make<EdgeOwner>("owner");
  auto* context = Make<rig::FakeUnknown>("context");
  auto* chained = Make<rig::FakeUnknown>("chained reference");
  host::ScopedOrdinal<Module::FrameworkAutomation, 6> hostObjects([&](IDispatch* object, IUnknown** out) {
    rig::FakeObject* host = object == first ? static_cast<rig::FakeObject*>(firstProxy)
                            : object == second ? static_cast<rig::FakeObject*>(secondProxy)
                                               : nullptr;
    if (!host) return E_FAIL;
    host->AsUnknown()->AddRef();
    *out = host->AsUnknown();
    return S_OK;
  });
  const auto entities = [](std::vector<KernelTag> tags) {
    return [tags](TAG_LIST* list, LONG_PTR, LONG_PTR) {
      for (KernelTag t : tags) list->Append(t);
      return S_OK;
    };
  };
  ON_CALL(*firstProxy, GetEntities(_, 0, 0)).WillByDefault(entities({41, 42}));
  ON_CALL(*secondProxy, GetEntities(_, 0, 0)).WillByDefault(entities({57}));
  EXPECT_CALL(*firstProxy, GetContext(_, 0)).Times(2).WillRepeatedly(rig::GiveObjectAt<0>(owner));
  EXPECT_CALL(*firstProxy, GetOwner(_)).Times(2).WillRepeatedly(rig::GiveObjectAt<0>(context));
  EXPECT_CALL(*secondProxy, GetContext(_, _)).Times(0);
  ON_CALL(*owner, GetTagList(4, _)).WillByDefault([](LONG, TAG_LIST* list) {
    list->Append(900);
    return S_OK;
  });
  EXPECT_CALL(*owner, MakeProxy(2, _, _, 0, 0, nullptr, nullptr, 0, 0, 0, 0))
      .Times(2)
      .WillRepeatedly([&](LONG, ResolvedMoniker resolved, IUnknown** out, auto...) {
        EXPECT_EQ((std::vector<KernelTag>{41, 57}), host::ResolvedEntities(resolved));
        chained->AddRef();
        *out = chained;
        return S_OK;
      });
  SAFEARRAY* edges = SafeArrayCreateVector(VT_DISPATCH, 0, 4);
  IDispatch* elements[] = {first, plain, nullptr, second};
  for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(edges, &i, elements[i]);
  args[21].vt = VT_ARRAY | VT_DISPATCH;
  args[21].parray = edges;  // the fixture destroys it
  for (const ContourCreation& c : AddBothWays("chained")) EXPECT_EQ(chained->AsUnknown(), c.edges);
  EXPECT_TRUE(Reports().empty());

  // The binding's failure: E_FAIL, nothing made, reported where it failed.
  EXPECT_CALL(*owner, MakeProxy(_, _, _, _, _, _, _, _, _, _, _)).WillOnce(Return(E_ABORT));
  EXPECT_CALL(*firstProxy, GetContext(_, 0)).WillOnce(rig::GiveObjectAt<0>(owner));
  EXPECT_CALL(*firstProxy, GetOwner(_)).WillOnce(rig::GiveObjectAt<0>(context));
  creations.clear();
  IDispatch* out = nullptr;
  EXPECT_EQ(E_FAIL, AddEarly(&out));
  EXPECT_TRUE(creations.empty());
  ASSERT_EQ(2u, Reports().size());
  EXPECT_EQ("JMCreateChainedEdgeProxyFromArray", Reports()[1].memberName);
  EXPECT_EQ(kContourFlangesPath, Reports()[1].sourcePath);
}

// An array that holds no objects (numbers, VARIANTs) or has two dimensions is
// E_INVALIDARG before any host call; one whose elements are all null, or one
// without a multi-proxy, gives no edges and the host is still called.
TEST_F(ContourFlangesAdd, EdgeArraysOfOtherElements) {
  SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* arrays[] = {SafeArrayCreateVector(VT_I4, 0, 2), SafeArrayCreateVector(VT_VARIANT, 0, 2),
                         SafeArrayCreate(VT_DISPATCH, 2, square)};
  const VARTYPE declared[] = {VT_I4, VT_VARIANT, VT_DISPATCH};
  for (std::size_t i = 0; i < 3; ++i) {
    args[21].vt = static_cast<VARTYPE>(VT_ARRAY | declared[i]);
    args[21].parray = arrays[i];
    IDispatch* out = nullptr;
    EXPECT_EQ(E_INVALIDARG, AddEarly(&out)) << i;
    EXPECT_EQ(E_INVALIDARG, AddLate()) << i;
    args[21].vt = VT_EMPTY;
    SafeArrayDestroy(arrays[i]);
  }
  EXPECT_TRUE(creations.empty());
  // A VT_DISPATCH array that claims to hold numbers.
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 2);
  args[21].vt = VT_ARRAY | VT_DISPATCH;
  args[21].parray = numbers;
  IDispatch* out = nullptr;
  EXPECT_EQ(E_INVALIDARG, AddEarly(&out));
  args[21].vt = VT_EMPTY;
  SafeArrayDestroy(numbers);
  EXPECT_TRUE(creations.empty());

  auto* plain = Make<rig::FakeDispatch>("plain object");
  SAFEARRAY* nulls = SafeArrayCreateVector(VT_UNKNOWN, 1, 3);
  args[21].vt = VT_ARRAY | VT_UNKNOWN;
  args[21].parray = nulls;
  for (const ContourCreation& c : AddBothWays("all null")) EXPECT_EQ(nullptr, c.edges);
  LONG index = 2;
  SafeArrayPutElement(nulls, &index, plain->AsUnknown());
  for (const ContourCreation& c : AddBothWays("no multi-proxy")) EXPECT_EQ(nullptr, c.edges);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
