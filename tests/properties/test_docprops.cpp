// What the documents share of attached properties, from inside the library:
// user-defined physical properties through the part document's slots 38 and
// 39, and property tables made from client arrays.
#include <cstring>
#include <memory>

#include "framework/blocks/DocumentProperties.h"
#include "properties_fakes.h"

namespace {

using ::testing::_;
using ::testing::Return;

// Runs the library's physical-property getter and putter, and its property-table calls, against a
// mocked part document. The getter tests have the mock fill a byte-addressed record and compare
// the arrays that come out; the putter tests go the other way and inspect the pointers the host
// receives. A second fixture builds on the first: it replaces the host's table lookup with a fake
// list that notes each operation and its records. Both fixtures check reference counts at
// teardown, so a reference the library keeps fails the test that caused it.
class FakeDocument : public rig::FakeHostObject<rig::Mock<IPartDocumentInternal>> {
 public:
  FakeDocument() : FakeHostObject("part document", IID_NULL, nullptr) {}
};

// Doubles at a byte offset of the 320-byte record.
void Put(PhysicalPropertiesRecord* record, std::size_t offset, std::initializer_list<double> values) {
  // The copy has no bounds check: offset plus eight bytes per value must stay inside the record,
  // or the test overwrites its neighbours.
  std::memcpy(reinterpret_cast<char*>(record) + offset, values.begin(), values.size() * sizeof(double));
}
// Copying the bytes out avoids reading a double through a pointer of another type, and makes no
// demand on alignment.
double At(const PhysicalPropertiesRecord& record, std::size_t offset) {
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&record) + offset, sizeof value);
  return value;
}

// The caller owns the array; the tests hand it to a SafeArrayPtr.
SAFEARRAY* Doubles(std::initializer_list<double> values) { return rig::VectorOf(VT_R8, values); }

std::vector<double> Values(SAFEARRAY* array) {
  std::vector<double> values;
  // These starting bounds describe an empty range, so if the bounds calls fail without writing,
  // the loop does not run and the result is an empty vector.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  // The upper bound is inclusive: three elements from 0 give bounds 0 and 2.
  for (LONG i = lower; i <= upper; ++i) {
    double value = 0;
    SafeArrayGetElement(array, &i, &value);
    values.push_back(value);
  }
  return values;
}
class DocumentPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests assert exact journal sizes and positions, so entries left by an earlier test would
    // break them.
    host::ClearErrorJournal();
    document_ = new FakeDocument;
  }
  void TearDown() override {
    // Only the fixture's own reference may remain; a higher count means a call took the document
    // or one of its interfaces and did not release it.
    EXPECT_EQ(1, document_->RefCount());
    document_->Release();
    EXPECT_EQ(0, services_.liveBuffers) << "a record's text was not freed";
  }
  // The host's record: every field at its offset.
  static void Fill(PhysicalPropertiesRecord* record) {
    Put(record, 32, {1.5});
    Put(record, 40, {1, 2, 3});
    Put(record, 64, {2.5});
    // Each value spells its row and column, so 23 is row 2, column 3, and a misplaced element
    // shows at once. The mirrored pairs are equal, as a symmetric matrix needs.
    Put(record, 72, {11, 12, 13, 12, 22, 23, 13, 23, 33});
    Put(record, 144, {4, 5, 6});
    // Nine doubles from 168 end at 240, and the next field starts at 248; the eight bytes between
    // are left as the library prepared them.
    Put(record, 168, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Put(record, 248, {7, 8, 9});
    Put(record, 272, {3.5});
    Put(record, 280, {10, 11, 12});
  }
  rig::PropertyHostServices services_{nullptr};
  FakeDocument* document_ = nullptr;
};

// The record as the library prepares it, then the three scalars and the six
// arrays in order: the first and second vectors (offsets 40 and 280), the
// symmetric matrix's six values, the third and fourth vectors (144, 248) and
// the 3x3 matrix.
TEST_F(DocumentPropertiesTest, GetReadsEveryFieldAtItsOffset) {
  EXPECT_CALL(*document_, GetUserPhysicalProperties(nullptr, _)).WillOnce([](void*, PhysicalPropertiesRecord* r) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(r);
    // The check takes the four bytes at offset 4, the second LONG of the record, which must be -1
    // before the host sees it.
    LONG second = 0;
    std::memcpy(&second, bytes + 4, 4);
    EXPECT_EQ(-1, second);
    // These are elements 0, 4 and 8 of the 3x3 matrix at 168 (168 + 4 * 8 = 200, 168 + 8 * 8 =
    // 232), so the matrix reaches the host as the identity.
    for (std::size_t offset : {168, 200, 232}) EXPECT_EQ(1.0, At(*r, offset));
    // Counting the non-zero bytes catches any other field the library sets: the values checked
    // above account for exactly ten.
    int nonZero = 0;
    for (std::size_t i = 0; i < sizeof *r; ++i) nonZero += bytes[i] != 0;
    EXPECT_EQ(4 + 3 * 2, nonZero) << "all else zero";  // -1, and 1.0 has two non-zero bytes
    // Filling must come after the checks, since it overwrites the prepared matrix.
    Fill(r);
    return S_OK;
  });
  double s1 = 0, s2 = 0, s3 = 0;
  SafeArrayPtr v1, v2, sym, v3, m, v4;
  ASSERT_EQ(S_OK, JMGetUserDefinedPhysicalProperties(document_->AsUnknown(), &s1, &s2, &s3, v1.put(), v2.put(),
                                                     sym.put(), v3.put(), m.put(), v4.put()));
  EXPECT_EQ(1.5, s1);
  EXPECT_EQ(2.5, s2);
  EXPECT_EQ(3.5, s3);
  EXPECT_EQ((std::vector<double>{1, 2, 3}), Values(v1.Get()));
  EXPECT_EQ((std::vector<double>{10, 11, 12}), Values(v2.Get()));
  // The diagonal comes first, then the upper triangle by rows: 11, 22, 33, then 12, 13, 23.
  // Reading the first six stored values straight through would give 11, 12, 13, 12, 22, 23
  // instead.
  EXPECT_EQ((std::vector<double>{11, 22, 33, 12, 13, 23}), Values(sym.Get()));
  EXPECT_EQ((std::vector<double>{4, 5, 6}), Values(v3.Get()));
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}), Values(m.Get()));
  EXPECT_EQ((std::vector<double>{7, 8, 9}), Values(v4.Get()));
}

// Every output may be null; the failures are reported at their lines.
TEST_F(DocumentPropertiesTest, GetSkipsNullOutputsAndReportsFailures) {
  // Two actions for three calls: the third is refused at the interface request and does not reach
  // this method.
  EXPECT_CALL(*document_, GetUserPhysicalProperties(_, _))
      .WillOnce([](void*, PhysicalPropertiesRecord* r) {
        Fill(r);
        return S_OK;
      })
      .WillOnce(Return(E_ACCESSDENIED));
  double s3 = 0;
  EXPECT_EQ(S_OK, JMGetUserDefinedPhysicalProperties(document_->AsUnknown(), nullptr, nullptr, &s3, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(3.5, s3);
  EXPECT_EQ(E_ACCESSDENIED, JMGetUserDefinedPhysicalProperties(document_->AsUnknown(), nullptr, nullptr, &s3,
                                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  // From here the document denies the internal interface, so this has to follow the calls that
  // need it.
  document_->Refuse(IID_IPartDocumentInternal);
  EXPECT_EQ(E_NOINTERFACE, JMGetUserDefinedPhysicalProperties(document_->AsUnknown(), nullptr, nullptr, &s3,
                                                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_EQ(2u, host::ErrorJournal().size());
  // The journal is in call order: the host method's failure first, then the failed interface
  // request, which has the lower line number because it comes earlier in the getter.
  EXPECT_EQ(3134, host::ErrorJournal()[0].line);
  EXPECT_EQ(3131, host::ErrorJournal()[1].line);
  for (const auto& r : host::ErrorJournal()) {
    EXPECT_EQ(".\\src\\Pautoutl", r.sourcePath);
    EXPECT_EQ("JMGetUserDefinedPhysicalProperties", r.memberName);
  }
}

// The putter expands the six values into the symmetric matrix and hands the
// host the arrays in the getter's order; a null holder passes nothing.
TEST_F(DocumentPropertiesTest, PutExpandsTheSymmetricMatrix) {
  SafeArrayPtr v1(Doubles({1, 2, 3})), sym(Doubles({1, 2, 3, 4, 5, 6})), m(Doubles({9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // The putter takes the address of a SAFEARRAY pointer, so each array needs a variable of its own
  // to point at.
  SAFEARRAY* a1 = v1.Get();
  SAFEARRAY* a3 = sym.Get();
  SAFEARRAY* a5 = m.Get();
  // This gives the second way to leave an array out: a holder that exists but contains null. The
  // call below uses both ways, and the host must receive a null pointer for each.
  SAFEARRAY* none = nullptr;
  EXPECT_CALL(*document_, SetUserPhysicalProperties(0, 0, 10, 20, 30, _, nullptr, _, nullptr, _, nullptr, 0))
      .WillOnce([](LONG_PTR, LONG_PTR, LONG, LONG, LONG, const DOUBLE* v1, const DOUBLE*, const DOUBLE* full,
                   const DOUBLE*, const DOUBLE* matrix, const DOUBLE*, LONG_PTR) {
        EXPECT_EQ((std::vector<double>{1, 2, 3}), std::vector<double>(v1, v1 + 3));
        // The six values are the diagonal 1, 2, 3 and then 4, 5, 6 for the places (1,2), (1,3) and
        // (2,3). Each of the last three is written twice, giving the rows 1 4 5, 4 2 6 and 5 6 3.
        EXPECT_EQ((std::vector<double>{1, 4, 5, 4, 2, 6, 5, 6, 3}), std::vector<double>(full, full + 9));
        EXPECT_EQ(9.0, matrix[0]);
        return S_OK;
      });
  EXPECT_EQ(S_OK, JMPutUserDefinedPhysicalProperties(document_->AsUnknown(), 10, 20, 30, &a1, nullptr, &a3, &none,
                                                     &a5, nullptr));
}

// An array that cannot be read fails the call before the host is called:
// each of the six, one element short, of another element type, or of two
// dimensions.
TEST_F(DocumentPropertiesTest, PutRefusesUnreadableArrays) {
  EXPECT_CALL(*document_, SetUserPhysicalProperties(_, _, _, _, _, _, _, _, _, _, _, _)).Times(0);
  // The element count each argument needs, in the putter's parameter order; the third is the
  // six-value symmetric form, the fifth the full matrix.
  const ULONG sizes[6] = {3, 3, 6, 3, 9, 3};
  SAFEARRAYBOUND square[2] = {{9, 0}, {9, 0}};
  // Nine elements in each dimension is enough for every position, so a refusal can only come from
  // the second dimension, not from the length.
  SafeArrayPtr flat(SafeArrayCreate(VT_R8, 2, square));
  for (int position = 0; position < 6; ++position) {
    SafeArrayPtr shortArray(SafeArrayCreateVector(VT_R8, 0, sizes[position] - 1));
    SafeArrayPtr longs(SafeArrayCreateVector(VT_I4, 0, sizes[position]));
    for (SAFEARRAY* bad : {shortArray.Get(), longs.Get(), flat.Get()}) {
      // The other five holders contain null, which the putter accepts, so the bad array is the
      // only cause for refusal.
      SAFEARRAY* given[6] = {};
      given[position] = bad;
      EXPECT_EQ(E_INVALIDARG,
                JMPutUserDefinedPhysicalProperties(document_->AsUnknown(), 0, 0, 0, &given[0], &given[1], &given[2],
                                                   &given[3], &given[4], &given[5]))
          << "array " << position;
    }
  }
  document_->Refuse(IID_IPartDocumentInternal);
  EXPECT_EQ(E_NOINTERFACE, JMPutUserDefinedPhysicalProperties(document_->AsUnknown(), 0, 0, 0, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr));
  // The eighteen refused arrays above leave no report; only the failed interface request does.
  ASSERT_EQ(1u, host::ErrorJournal().size());
  EXPECT_EQ(3238, host::ErrorJournal()[0].line);
  EXPECT_EQ("JMPutUserDefinedPhysicalProperties", host::ErrorJournal()[0].memberName);
}

// What is read can be written back: the host receives the vectors and
// matrices it gave.
TEST_F(DocumentPropertiesTest, RoundTrip) {
  PhysicalPropertiesRecord given;
  // This copy is kept apart from the library's record, so the values can still be compared after
  // the getter has returned.
  given.Prepare();
  Fill(&given);
  EXPECT_CALL(*document_, GetUserPhysicalProperties(_, _)).WillOnce([](void*, PhysicalPropertiesRecord* r) {
    Fill(r);
    return S_OK;
  });
  double s1, s2, s3;
  SafeArrayPtr a[6];
  ASSERT_EQ(S_OK, JMGetUserDefinedPhysicalProperties(document_->AsUnknown(), &s1, &s2, &s3, a[0].put(), a[1].put(),
                                                     a[2].put(), a[3].put(), a[4].put(), a[5].put()));
  SAFEARRAY* h[6];
  // The pointers are borrowed: the array a still owns them and must outlive the put call.
  for (int i = 0; i < 6; ++i) h[i] = a[i].Get();
  EXPECT_CALL(*document_, SetUserPhysicalProperties(0, 0, 1, 2, 3, _, _, _, _, _, _, 0))
      .WillOnce([&](LONG_PTR, LONG_PTR, LONG, LONG, LONG, const DOUBLE* v1, const DOUBLE* v2, const DOUBLE* sym,
                    const DOUBLE* v3, const DOUBLE* matrix, const DOUBLE* v4, LONG_PTR) {
        // Compares n doubles with the reference record, stepping eight bytes from the offset.
        auto same = [&](const DOUBLE* values, std::size_t offset, std::size_t n) {
          for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(At(given, offset + 8 * i), values[i]) << offset << "+" << i;
        };
        same(v1, 40, 3);
        same(v2, 280, 3);
        // Nine values are compared although only six passed through the client, so this proves
        // that packing and expanding are inverse.
        same(sym, 72, 9);
        same(v3, 144, 3);
        same(matrix, 168, 9);
        same(v4, 248, 3);
        return S_OK;
      });
  EXPECT_EQ(S_OK, JMPutUserDefinedPhysicalProperties(document_->AsUnknown(), 1, 2, 3, &h[0], &h[1], &h[2], &h[3],
                                                     &h[4], &h[5]));
}

// ---- Property tables from client arrays ------------------------------------------------

// What a record held when the host received it.
struct SeenRecord {
  LONG kind;
  // Name and text are copied into strings, so the tests can examine them after the host call has
  // ended.
  std::string name;
  LONG longValue;
  double doubleValue;
  std::string text;
};

// Adds a fake table list and a recorder of host calls to the document fixture. The two objects
// made here belong to the fixture, which releases them before the base teardown runs.
class TableArraysTest : public DocumentPropertiesTest {
 protected:
  void SetUp() override {
    DocumentPropertiesTest::SetUp();
    tables_ = new rig::NiceTableList("tables", nullptr);
    result_ = new rig::FakeUnknown("result");
    // While this object lives, the library's lookup by this ordinal lands in the lambda, which
    // also checks that the right document was passed.
    lookup_ = std::make_unique<host::ScopedOrdinal<host::Module::PartModelling, 12387>>(
        [this](IUnknown* document, REFIID riid, void** out) {
          EXPECT_EQ(document_->AsUnknown(), document);
          return tables_->QueryInterface(riid, out);
        });
    ZQ_FAKE_DEFAULT(*tables_, Apply(_, _, _, 0, _))([this](LONG operation, const char* name, JRecordArray* records,
                                                            LONG, IUnknown** out) {
      operations.push_back(operation);
      // A null pointer cannot become a std::string, and the marker keeps a missing name distinct
      // from an empty one.
      names.push_back(name ? name : "(none)");
      // Only the latest call's records are kept, whereas operations and names grow over the whole
      // test.
      seen.clear();
      for (LONG i = 0; records && i < records->GetSize(); ++i) {
        const AttributeValueRecord* r = (*records)[i];
        // The text pointer is read only when the kind says the record holds text; for other kinds
        // it must not be followed.
        seen.push_back({r->kind, r->name, r->value.longValue, r->value.doubleValue,
                        r->kind == AttributeValueRecord::kText && r->value.text ? r->value.text : ""});
      }
      return rig::GiveTo(out, result_->AsUnknown());
    });
  }
  void TearDown() override {
    // The replacement goes first because its lambda uses the table list released below.
    lookup_.reset();
    EXPECT_EQ(1, tables_->RefCount());
    EXPECT_EQ(1, result_->RefCount());
    tables_->Release();
    result_->Release();
    DocumentPropertiesTest::TearDown();
  }
  HRESULT Apply(LONG mode, VARIANT name, VARIANT count, VARIANT names, VARIANT types, VARIANT values) {
    ComPtr<IUnknown> out;
    const HRESULT hr = ApplyPropertyTableArrays(document_->AsUnknown(), mode, name, count, names, types, values,
                                                out.put());
    if (SUCCEEDED(hr)) {
      // On success the caller must get the very object the host returned; the ComPtr then drops
      // that reference, which the teardown count relies on.
      EXPECT_EQ(result_->AsUnknown(), out.Get());
    }
    return hr;
  }
  // The VARIANT only borrows the array. It must not be cleared, or the array would be destroyed
  // twice.
  static VARIANT ArrayOf(SAFEARRAY* array, VARTYPE vt) {
    VARIANT v{};
    v.vt = VT_ARRAY | vt;
    v.parray = array;
    return v;
  }
  static SAFEARRAY* Names(std::initializer_list<const char16_t*> names) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(names.size()));
    LONG i = 0;
    for (const char16_t* name : names) {
      // SafeArrayPutElement copies the string, so the temporary BStr may die at the end of the
      // statement. A null entry stays a null BSTR, which the mode 3 test needs.
      SafeArrayPutElement(array, &i, name ? BStr(name).Get() : nullptr);
      ++i;
    }
    return array;
  }
  static SAFEARRAY* Longs(std::initializer_list<LONG> values) { return rig::VectorOf(VT_I4, values); }
  static SAFEARRAY* Variants(std::initializer_list<VARIANT> values) { return rig::VectorOf(VT_VARIANT, values); }

  rig::NiceTableList* tables_ = nullptr;
  rig::FakeUnknown* result_ = nullptr;
  std::unique_ptr<host::ScopedOrdinal<host::Module::PartModelling, 12387>> lookup_;
  std::vector<LONG> operations;
  std::vector<std::string> names;
  std::vector<SeenRecord> seen;
};

TEST_F(TableArraysTest, ModesOneAndTwo) {
  const VARIANT missing = rig::VarMissing();
  EXPECT_EQ(S_OK, Apply(1, missing, missing, missing, missing, missing));
  // Mode 2 needs a name where mode 1 does not; the operations list below shows that this call and
  // mode 4 stopped before the host.
  EXPECT_EQ(E_INVALIDARG, Apply(2, missing, missing, missing, missing, missing));
  EXPECT_EQ(S_OK, Apply(2, rig::VarBstr(u"Bolts"), missing, missing, missing, missing));
  EXPECT_EQ(E_INVALIDARG, Apply(4, rig::VarBstr(u"Bolts"), missing, missing, missing, missing));
  EXPECT_EQ((std::vector<LONG>{1, 2}), operations);
  EXPECT_EQ((std::vector<std::string>{"(none)", "Bolts"}), names);
}

// Mode 3: one record per named entry, with its type code and value.
TEST_F(TableArraysTest, ModeThreeMakesARecordPerName) {
  const VARIANT missing = rig::VarMissing();
  // The second name is null, so a count of 2 yields one record and the value 6 is dropped with its
  // name.
  SafeArrayPtr names(Names({u"a", nullptr})), types(Longs({3, 3})), values(Variants({rig::VarI4(5), rig::VarI4(6)}));
  EXPECT_EQ(S_OK, Apply(3, missing, rig::VarI4(2), ArrayOf(names.Get(), VT_BSTR), ArrayOf(types.Get(), VT_I4),
                        ArrayOf(values.Get(), VT_VARIANT)));
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(AttributeValueRecord::kLong, seen[0].kind);
  EXPECT_EQ("a", seen[0].name);
  EXPECT_EQ(5, seen[0].longValue);

  // One entry named by a single text, of type 2 from a single value.
  EXPECT_EQ(S_OK, Apply(3, missing, rig::VarI4(1), rig::VarBstr(u"Finish"), rig::VarI4(2), rig::VarBstr(u"matte")));
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(AttributeValueRecord::kText, seen[0].kind);
  EXPECT_EQ("Finish", seen[0].name);
  EXPECT_EQ("matte", seen[0].text);

  // Without values no record holds one.
  SafeArrayPtr two(Names({u"x", u"y"}));
  EXPECT_EQ(S_OK, Apply(3, missing, rig::VarI4(2), ArrayOf(two.Get(), VT_BSTR), ArrayOf(types.Get(), VT_I4), missing));
  ASSERT_EQ(2u, seen.size());
  // The type code given was 3, yet the kind stays 0: without a value the code is not applied.
  EXPECT_EQ(0, seen[1].kind);
  EXPECT_EQ("y", seen[1].name);
  EXPECT_EQ((std::vector<LONG>{3, 3, 3}), operations);
}

// The count is checked against every array given, and each array's element
// type and dimensions; names over 131 ANSI bytes are refused; nothing reaches
// the host then.
TEST_F(TableArraysTest, ModeThreeRefusals) {
  const VARIANT missing = rig::VarMissing();
  SafeArrayPtr names(Names({u"a", u"b"})), types(Longs({3})), values(Variants({rig::VarI4(5)}));
  SafeArrayPtr doubles(rig::VectorOf(VT_R8, {3.0}));
  SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
  SafeArrayPtr square(SafeArrayCreate(VT_I4, 2, bounds));
  SAFEARRAY* none = nullptr;
  VARIANT nullByRef{};
  // By-reference array whose pointer is null: the outer pointer is valid, so the refusal depends
  // on looking at what it points to.
  nullByRef.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
  nullByRef.pparray = &none;
  struct Case {
    VARIANT count, names, types, values;
  } cases[] = {
      {missing, ArrayOf(names.Get(), VT_BSTR), missing, missing},
      {rig::VarI4(-1), ArrayOf(names.Get(), VT_BSTR), missing, missing},
      {rig::VarI4(3), ArrayOf(names.Get(), VT_BSTR), missing, missing},
      {rig::VarI4(2), ArrayOf(names.Get(), VT_BSTR), ArrayOf(types.Get(), VT_I4), missing},
      {rig::VarI4(2), ArrayOf(names.Get(), VT_BSTR), missing, ArrayOf(values.Get(), VT_VARIANT)},
      {rig::VarI4(2), ArrayOf(types.Get(), VT_I4), missing, missing},
      {rig::VarI4(1), ArrayOf(names.Get(), VT_BSTR), ArrayOf(doubles.Get(), VT_R8), missing},
      {rig::VarI4(1), ArrayOf(names.Get(), VT_BSTR), missing, ArrayOf(types.Get(), VT_I4)},
      {rig::VarI4(1), ArrayOf(names.Get(), VT_BSTR), ArrayOf(square.Get(), VT_I4), missing},
      {rig::VarI4(1), ArrayOf(names.Get(), VT_BSTR), missing, nullByRef},
  };
  for (const Case& c : cases) EXPECT_EQ(E_INVALIDARG, Apply(3, missing, c.count, c.names, c.types, c.values));
  // The two lengths sit on either side of the limit: 131 characters are accepted and arrive whole,
  // 132 are refused.
  const std::u16string fits(131, u'n');
  const std::u16string over(132, u'n');
  EXPECT_EQ(E_INVALIDARG, Apply(3, missing, rig::VarI4(1), rig::VarBstr(over.c_str()), missing, missing));
  // This must precede the accepted call, which adds the first operation.
  EXPECT_TRUE(operations.empty());
  EXPECT_EQ(S_OK, Apply(3, missing, rig::VarI4(1), rig::VarBstr(fits.c_str()), missing, missing));
  EXPECT_EQ(std::string(131, 'n'), seen.at(0).name);
  // A number where a name belongs fails as a type mismatch, unlike the E_INVALIDARG of the shape
  // and count errors.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, Apply(3, missing, rig::VarI4(1), rig::VarI4(9), missing, missing));
}

// The record filler: a code outside 1-3 stores only the name; a failed
// conversion is returned at once.
TEST_F(TableArraysTest, FillAttributeValueRecord) {
  // One record serves all the calls, so later checks also show what a call leaves untouched.
  AttributeValueRecord record;
  EXPECT_EQ(E_INVALIDARG, FillAttributeValueRecord(nullptr, 1, rig::VarI4(1), u"x"));
  EXPECT_EQ(S_OK, FillAttributeValueRecord(&record, 5, rig::VarI4(1), u"Only"));
  EXPECT_EQ(0, record.kind);
  EXPECT_STREQ("Only", record.name);
  EXPECT_EQ(0, record.value.raw);
  // Code 1 converts to a double, here from text. The null name leaves the stored one alone, which
  // the later check for Only depends on.
  EXPECT_EQ(S_OK, FillAttributeValueRecord(&record, 1, rig::VarBstr(u"2.5"), nullptr));
  EXPECT_EQ(AttributeValueRecord::kDouble, record.kind);
  EXPECT_EQ(2.5, record.value.doubleValue);
  EXPECT_EQ(S_OK, FillAttributeValueRecord(&record, 3, rig::VarR8(2.6), nullptr));
  // Conversion to a long rounds: 2.6 becomes 3, where truncation would give 2.
  EXPECT_EQ(3, record.value.longValue);
  EXPECT_EQ(DISP_E_TYPEMISMATCH, FillAttributeValueRecord(&record, 3, rig::VarBstr(u"many"), u"Never"));
  EXPECT_STREQ("Only", record.name) << "the name is not reached";
  // With buffers refused, the text of a code 2 value cannot be stored, and the filler must report
  // that rather than succeed without it.
  services_.refuseBuffers = true;
  EXPECT_EQ(E_OUTOFMEMORY, FillAttributeValueRecord(&record, 2, rig::VarBstr(u"text"), nullptr));
}

}  // namespace
