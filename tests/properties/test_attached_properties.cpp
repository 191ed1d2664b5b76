// Attached properties and property definitions end to end: a host table's
// properties through the stand-alone list its face hands out, one property
// or definition per value kind, and a table definition's definitions.
#include <memory>

#include "hostfake.h"
#include "late_bound.h"
#include "leftover.h"
#include "properties_fakes.h"
#include "service_cases.h"
#include "suite_row.h"

namespace {

using ::testing::_;
using rig::DispatchOf;
using rig::ExpectOneReport;
using ::testing::Return;
using rig::LateCall;

constexpr LONG kLong = AttributeValueRecord::kLong;
constexpr LONG kDouble = AttributeValueRecord::kDouble;
constexpr LONG kText = AttributeValueRecord::kText;

// The host property's value of its kind, written as text.
void ExpectStored(const rig::FakeProperty& property, const std::string& stored) {
  switch (property.kind) {
    case kDouble: EXPECT_EQ(std::stod(stored), property.number); break;
    case kLong: EXPECT_EQ(std::stol(stored), property.integer); break;
    case kText: EXPECT_EQ(stored, property.text); break;
    default: break;
  }
}

std::u16string TextOf(BSTR s) { return s ? std::u16string(s, SysStringLen(s)) : std::u16string(); }

class PropertiesTest : public rig::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    application_ = Make<rig::FakeDispatch>("application");
    services_ = std::make_unique<rig::PropertyHostServices>(application_);
    table_ = Make<rig::NiceTable>("table", factory_.Get());
    mass_ = AddTo(table_->store, "mass", "Mass", kDouble);
    mass_->number = 2.5;
    finish_ = AddTo(table_->store, "finish", "Finish", kText);
    finish_->text = "matte";
    count_ = AddTo(table_->store, "count", "Count", kLong);
    count_->integer = 7;
  }
  void TearDown() override {
    EXPECT_EQ(0, services_->liveBuffers) << "a value record's text was not freed";
    services_.reset();
    ServerTest::TearDown();
  }

  rig::NiceProperty* AddTo(rig::PropertyStore& store, const char* label, const char* name, LONG kind,
                           const IID& face = DIID_AttachedProperty) {
    auto* property = Make<rig::NiceProperty>(label, face, factory_.Get(), name, kind);
    store.properties.push_back(property);
    return property;
  }

  ComPtr<IAttachedPropertyTableAuto> TableFace() {
    DispatchOf(table_->AsUnknown());
    return rig::EarlyBound<IAttachedPropertyTableAuto>(table_->Face(), IID_IAttachedPropertyTableAuto);
  }
  // The table's properties: the IDispatch of a new stand-alone list.
  ComPtr<IDispatch> Properties() {
    ComPtr<IDispatch> properties;
    EXPECT_EQ(S_OK, TableFace()->get_AttachedProperties(properties.put()));
    return properties;
  }

  rig::FakeDispatch* application_ = nullptr;
  std::unique_ptr<rig::PropertyHostServices> services_;
  rig::NiceTable* table_ = nullptr;
  rig::NiceProperty* mass_ = nullptr;
  rig::NiceProperty* finish_ = nullptr;
  rig::NiceProperty* count_ = nullptr;
};

// The table's face hands out a stand-alone list over the table whose own
// face is made once, through the host and the factory; releasing the client's
// last reference frees both and releases the table once.
TEST_F(PropertiesTest, StandAloneListOverAHostTableEndToEnd) {
  auto table = TableFace();
  EXPECT_EQ(2, table_->RefCount());  // the test and the early-bound face
  ComPtr<IDispatch> properties;
  ASSERT_EQ(S_OK, table->get_AttachedProperties(properties.put()));
  EXPECT_EQ(3, table_->RefCount());  // the list holds the table
  for (const IID* iid : {&IID_IDispatch, &DIID_AttachedProperties}) {
    ComPtr<IDispatch> again;
    EXPECT_EQ(S_OK, properties->QueryInterface(*iid, again.put_void()));
    EXPECT_EQ(properties.Get(), again.Get()) << "one face, one standard dispatch object";
  }
  ComPtr<IUnknown> identity, identityAgain;
  ASSERT_EQ(S_OK, properties->QueryInterface(IID_IUnknown, identity.put_void()));
  ASSERT_EQ(S_OK, properties->QueryInterface(IID_IUnknown, identityAgain.put_void()));
  EXPECT_EQ(identity.Get(), identityAgain.Get());
  void* nothing = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, properties->QueryInterface(IID_IClassFactory, &nothing));
  EXPECT_EQ(nullptr, nothing);
  auto early = rig::QueryAs<IAttachedPropertiesAuto>(properties.Get(), IID_IAttachedPropertiesAuto);

  // Count reads the host table's count (container slot 7) every time.
  const int counted = table_->store.countCalls;
  LONG count = 0;
  EXPECT_EQ(S_OK, early->get_Count(&count));
  EXPECT_EQ(3, count);
  LateCall late = rig::Invoke(properties.Get(), u"Count", DISPATCH_PROPERTYGET);
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(3, late.result.lVal);
  EXPECT_EQ(counted + 2, table_->store.countCalls);

  // The parent is the host table's face, the application the host's.
  ComPtr<IDispatch> parent;
  EXPECT_EQ(S_OK, early->get_Parent(parent.put()));
  EXPECT_EQ(DispatchOf(table_->AsUnknown()).Get(), parent.Get());
  late = rig::Invoke(properties.Get(), u"Application", DISPATCH_PROPERTYGET);
  EXPECT_EQ(static_cast<IDispatch*>(application_), late.result.pdispVal);
  late.result.Clear();
  EXPECT_TRUE(Reports().empty());

  parent = nullptr;
  early = nullptr;
  identity = nullptr;
  identityAgain = nullptr;
  EXPECT_EQ(3, table_->RefCount());
  properties = nullptr;
  EXPECT_EQ(2, table_->RefCount()) << "the last client reference freed the list";
}

// Item(1) is element 0; an index outside 1 .. Count is refused, early- and
// late-bound; a string index converts.
TEST_F(PropertiesTest, ItemCountsFromOne) {
  auto properties = Properties();
  auto early = rig::QueryAs<IAttachedPropertiesAuto>(properties.Get(), IID_IAttachedPropertiesAuto);
  ComPtr<IDispatch> item;
  EXPECT_EQ(S_OK, early->Item(rig::VarI4(1), item.put()));
  EXPECT_EQ(DispatchOf(mass_->AsUnknown()).Get(), item.Get());
  LateCall late = rig::Invoke(properties.Get(), u"Item", DISPATCH_METHOD, {rig::VarBstr(u"2")});
  EXPECT_EQ(S_OK, late.hr);
  EXPECT_EQ(DispatchOf(finish_->AsUnknown()).Get(), late.result.pdispVal);
  late.result.Clear();
  for (LONG index : {0, 4, -1}) {
    IDispatch* out = nullptr;
    EXPECT_EQ(E_INVALIDARG, early->Item(rig::VarI4(index), &out)) << index;
    EXPECT_EQ(nullptr, out);
    late = rig::Invoke(properties.Get(), u"Item", DISPATCH_METHOD, {rig::VarI4(index)});
    EXPECT_EQ(DISP_E_EXCEPTION, late.hr);
    EXPECT_EQ(E_INVALIDARG, late.scode);
  }
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(E_INVALIDARG, early->Item(rig::VarI4(1), nullptr));
  ExpectOneReport(E_INVALIDARG, ".\\src\\AthProps", 0, "CDAttachedProperties::IAttachedPropertiesAutoImp::Item");
  EXPECT_EQ(DISP_E_TYPEMISMATCH, early->Item(rig::VarBstr(u"first"), item.put()));
}

// The live enumerator: Next, Skip, Reset and Clone over the list's current
// elements; Count rebuilds the elements and an enumerator made before goes on
// at its cursor over the rebuilt ones.
TEST_F(PropertiesTest, EnumeratorFollowsTheList) {
  auto properties = Properties();
  auto early = rig::QueryAs<IAttachedPropertiesAuto>(properties.Get(), IID_IAttachedPropertiesAuto);
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, early->get__NewEnum(unknown.put()));
  auto enumerator = rig::QueryAs<IEnumVARIANT>(unknown.Get(), IID_IEnumVARIANT);

  VARIANT v[3];
  ULONG fetched = 99;
  EXPECT_EQ(S_OK, enumerator->Next(0, v, nullptr));
  EXPECT_EQ(E_INVALIDARG, enumerator->Next(2, v, nullptr));
  EXPECT_EQ(E_INVALIDARG, enumerator->Next(1, nullptr, &fetched));
  EXPECT_EQ(S_OK, enumerator->Next(2, v, &fetched));
  EXPECT_EQ(2u, fetched);
  EXPECT_EQ(VT_DISPATCH, v[0].vt);
  EXPECT_EQ(DispatchOf(mass_->AsUnknown()).Get(), v[0].pdispVal);
  EXPECT_EQ(DispatchOf(finish_->AsUnknown()).Get(), v[1].pdispVal);
  VariantClear(&v[0]);
  VariantClear(&v[1]);

  ComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(S_OK, enumerator->Clone(clone.put()));
  EXPECT_EQ(S_FALSE, enumerator->Next(3, v, &fetched));  // one left
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(DispatchOf(count_->AsUnknown()).Get(), v[0].pdispVal);
  VariantClear(&v[0]);
  EXPECT_EQ(S_FALSE, enumerator->Next(1, v, &fetched));
  EXPECT_EQ(0u, fetched);
  EXPECT_EQ(S_OK, clone->Next(1, v, nullptr));  // the clone kept its position
  EXPECT_EQ(DispatchOf(count_->AsUnknown()).Get(), v[0].pdispVal);
  VariantClear(&v[0]);
  EXPECT_EQ(S_OK, clone->Reset());
  EXPECT_EQ(S_FALSE, clone->Skip(5));
  EXPECT_EQ(S_OK, clone->Reset());
  EXPECT_EQ(S_OK, clone->Skip(1));

  // The host table loses two properties: Count rebuilds, and both
  // enumerators read the rebuilt elements.
  table_->store.properties.resize(1);
  LONG count = 0;
  EXPECT_EQ(S_OK, early->get_Count(&count));
  EXPECT_EQ(1, count);
  EXPECT_EQ(S_FALSE, clone->Next(1, v, &fetched));
  EXPECT_EQ(0u, fetched);
  EXPECT_EQ(S_OK, enumerator->Reset());
  EXPECT_EQ(S_OK, enumerator->Next(1, v, nullptr));
  EXPECT_EQ(DispatchOf(mass_->AsUnknown()).Get(), v[0].pdispVal);
  VariantClear(&v[0]);

  // The enumerator keeps the list alive after the client let go of it.
  early = nullptr;
  properties = nullptr;
  EXPECT_EQ(2, table_->RefCount());
  clone = nullptr;
  enumerator = nullptr;
  unknown = nullptr;
  EXPECT_EQ(1, table_->RefCount());
  EXPECT_TRUE(Reports().empty());
}

// An element without an automation face stops Next with the failure,
// reported under the list's callback; Item returns it unreported.
TEST_F(PropertiesTest, ElementWithoutAFace) {
  auto* faceless = Make<rig::NiceProperty>("faceless", DIID_AttachedProperty, nullptr, "Plain", kLong);
  table_->store.properties = {mass_, faceless};
  auto properties = Properties();
  auto early = rig::QueryAs<IAttachedPropertiesAuto>(properties.Get(), IID_IAttachedPropertiesAuto);
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, early->get__NewEnum(unknown.put()));
  auto enumerator = rig::QueryAs<IEnumVARIANT>(unknown.Get(), IID_IEnumVARIANT);
  VARIANT v[2];
  v[1].vt = VT_I2;
  ULONG fetched = 0;
  EXPECT_EQ(E_NOINTERFACE, enumerator->Next(2, v, &fetched));
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(VT_I2, v[1].vt) << "the failing element's VARIANT is not touched";
  VariantClear(&v[0]);
  ExpectOneReport(E_NOINTERFACE, ".\\src\\Catprops", 0, "AttachedPropertiesNextEnumVARIANT");
  EXPECT_EQ(E_NOINTERFACE, enumerator->Next(1, v, nullptr)) << "the cursor did not move";
  host::ClearErrorJournal();
  ComPtr<IDispatch> item;
  EXPECT_EQ(E_NOINTERFACE, early->Item(rig::VarI4(2), item.put()));
  EXPECT_TRUE(Reports().empty());
}

// An element that answers IDispatch without giving one ends Next with
// E_POINTER (reported), and Item with E_POINTER.
class NullDispatchProperty : public rig::FakeProperty {
 public:
  using FakeProperty::FakeProperty;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv && IsEqualIID(riid, IID_IDispatch)) {
      *ppv = nullptr;
      return S_OK;
    }
    return FakeProperty::QueryInterface(riid, ppv);
  }
};

TEST_F(PropertiesTest, ElementGivingANullDispatch) {
  auto* odd = Make<NullDispatchProperty>("odd", DIID_AttachedProperty, nullptr, "Odd", kLong);
  table_->store.properties = {odd};
  auto properties = Properties();
  auto early = rig::QueryAs<IAttachedPropertiesAuto>(properties.Get(), IID_IAttachedPropertiesAuto);
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, early->get__NewEnum(unknown.put()));
  VARIANT v;
  EXPECT_EQ(E_POINTER, rig::QueryAs<IEnumVARIANT>(unknown.Get(), IID_IEnumVARIANT)->Next(1, &v, nullptr));
  ExpectOneReport(E_POINTER, ".\\src\\Catprops", 0, "AttachedPropertiesNextEnumVARIANT");
  ComPtr<IDispatch> item;
  EXPECT_EQ(E_POINTER, early->Item(rig::VarI4(1), item.put()));
}

// The list's own interface: the element append and the rebuild.
TEST_F(PropertiesTest, ListInterfaceAppendsAndRebuilds) {
  table_->store.properties.clear();
  auto properties = Properties();
  auto list = rig::QueryAs<IAttachedPropertiesImp>(properties.Get(), IID_IAttachedPropertiesImp);
  LONG count = 9;
  EXPECT_EQ(S_OK, list->get_Count(&count));
  EXPECT_EQ(0, count);
  EXPECT_EQ(E_INVALIDARG, list->SetData(nullptr));
  ExpectOneReport(E_INVALIDARG, ".\\src\\Catprops", 0, "CAttachedProperties::IAttachedPropertiesImp::SetData");
  mass_->AddRef();  // the list takes over this reference
  EXPECT_EQ(0, list->SetData(mass_->AsUnknown()));
  finish_->AddRef();
  EXPECT_EQ(1, list->SetData(finish_->AsUnknown()));
  ComPtr<IUnknown> element;
  EXPECT_EQ(S_OK, list->Item(1, element.put()));
  EXPECT_EQ(finish_->AsUnknown(), element.Get());
  EXPECT_EQ(E_INVALIDARG, list->Item(2, element.put()));
  EXPECT_EQ(E_INVALIDARG, list->Item(-1, element.put()));
  EXPECT_EQ(E_INVALIDARG, list->get_Count(nullptr));
  ExpectOneReport(E_INVALIDARG, ".\\src\\Catprops", 0, "CAttachedProperties::IAttachedPropertiesImp::get_Count");
  EXPECT_EQ(E_INVALIDARG, list->_NewEnum(nullptr));
  ExpectOneReport(E_INVALIDARG, ".\\src\\Catprops", 0, "CAttachedProperties::IAttachedPropertiesImp::_NewEnum");
  // A rebuild empties what was appended (the table has no properties).
  EXPECT_EQ(S_OK, list->UpdateAttachedPropertiesArray());
  EXPECT_EQ(E_INVALIDARG, list->Item(0, element.put()));
  ComPtr<IUnknown> table;
  EXPECT_EQ(S_OK, list->GetInternalObject(table.put()));
  EXPECT_EQ(table_->AsUnknown(), table.Get());
}

// Each call of get_AttachedProperties reads the table as it is now; a table
// whose properties cannot be read gives no list.
TEST_F(PropertiesTest, EveryListReadsTheTableNow) {
  auto first = Properties();
  table_->store.properties.pop_back();
  auto second = Properties();
  EXPECT_NE(first.Get(), second.Get());
  LONG count = 0;
  EXPECT_EQ(S_OK, rig::QueryAs<IAttachedPropertiesAuto>(second.Get(), IID_IAttachedPropertiesAuto)->get_Count(&count));
  EXPECT_EQ(2, count);
  EXPECT_CALL(*table_, GetCount(_)).WillOnce(Return(E_OUTOFMEMORY));
  ComPtr<IDispatch> failed;
  EXPECT_EQ(E_OUTOFMEMORY, TableFace()->get_AttachedProperties(failed.put()));
  EXPECT_EQ(nullptr, failed.Get());
  table_->Refuse(IID_IPropertyContainerInternal);
  EXPECT_EQ(E_NOINTERFACE, TableFace()->get_AttachedProperties(failed.put()));
  EXPECT_EQ(E_INVALIDARG, TableFace()->get_AttachedProperties(nullptr));
}

// ---- Values ----------------------------------------------------------------------

// A property face and the fake behind it, for both faces that carry values.
struct FaceKind {
  const IID* dispatchIID;
  const IID* vtableIID;
  const char* label;
};
const FaceKind kFaces[] = {{&DIID_AttachedProperty, &IID_IAttachedPropertyAuto, "attached property"},
                           {&DIID_PropertyDefinition, &IID_IPropertyDefinitionAuto, "property definition"}};

// Both interfaces open with the same members up to Type; the value members
// sit at their own slots, so each is reached through its own interface (early
// binding goes through the face's inner unknown, as the host's objects answer
// only their own interfaces).
HRESULT GetValue(IUnknown* face, const FaceKind& kind, VARIANT* out) {
  if (kind.dispatchIID == &DIID_AttachedProperty)
    return rig::QueryAs<IAttachedPropertyAuto>(face, *kind.vtableIID)->get_Value(out);
  return rig::QueryAs<IPropertyDefinitionAuto>(face, *kind.vtableIID)->get_Value(out);
}
HRESULT PutValue(IUnknown* face, const FaceKind& kind, VARIANT value) {
  if (kind.dispatchIID == &DIID_AttachedProperty)
    return rig::QueryAs<IAttachedPropertyAuto>(face, *kind.vtableIID)->put_Value(value);
  return rig::QueryAs<IPropertyDefinitionAuto>(face, *kind.vtableIID)->put_Value(value);
}
HRESULT GetType(IUnknown* face, const FaceKind& kind, LONG* out) {
  if (kind.dispatchIID == &DIID_AttachedProperty)
    return rig::QueryAs<IAttachedPropertyAuto>(face, *kind.vtableIID)->get_Type(out);
  return rig::QueryAs<IPropertyDefinitionAuto>(face, *kind.vtableIID)->get_Type(out);
}

// Reading a value and its type code per host kind.
TEST_F(PropertiesTest, ValuesReadPerKind) {
  struct Row {
    LONG kind;
    bool nullText;
    HRESULT hr;
    VARTYPE vt;
    LONG type;
  } rows[] = {{kDouble, false, S_OK, VT_R8, 1},
              {kText, false, S_OK, VT_BSTR, 2},
              {kText, true, S_OK, VT_BSTR, 2},
              {kLong, false, S_OK, VT_I4, 3},
              {8, false, E_INVALIDARG, VT_EMPTY, 0}};
  for (const FaceKind& face : kFaces) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(face.label) + " of kind " + std::to_string(row.kind));
      auto* property = Make<rig::NiceProperty>(face.label, *face.dispatchIID, factory_.Get(), "P", row.kind);
      property->number = 2.5;
      property->integer = -7;
      property->text = "matte";
      property->nullText = row.nullText;
      auto dispatch = DispatchOf(property->AsUnknown());
      Variant value;
      EXPECT_EQ(row.hr, GetValue(property->Face(), face, &value));
      EXPECT_EQ(row.vt, value.vt);
      LONG type = 0;
      EXPECT_EQ(row.hr, GetType(property->Face(), face, &type));
      EXPECT_EQ(row.type, type);
      LateCall late = rig::Invoke(dispatch.Get(), u"Value", DISPATCH_PROPERTYGET);
      EXPECT_EQ(SUCCEEDED(row.hr) ? S_OK : DISP_E_EXCEPTION, late.hr);
      EXPECT_EQ(row.vt, late.result.vt);
      if (row.vt == VT_R8) {
        EXPECT_EQ(2.5, value.dblVal);
      }
      if (row.vt == VT_I4) {
        EXPECT_EQ(-7, late.result.lVal);
      }
      if (row.vt == VT_BSTR) {
        EXPECT_EQ(row.nullText ? u"" : u"matte", TextOf(value.bstrVal));
        EXPECT_EQ(row.nullText, value.bstrVal == nullptr);
      }
      EXPECT_EQ(E_INVALIDARG, GetValue(property->Face(), face, nullptr));
    }
  }
}

// Setting a value per host kind from each VARIANT form: the number or text
// the host receives, or the refusal with nothing stored.
TEST_F(PropertiesTest, ValuesWrittenPerKind) {
  auto* unknown = Make<rig::FakeUnknown>("object");
  BSTR satin = SysAllocString(u"satin");
  VARIANT byRef{};
  byRef.vt = VT_BSTR | VT_BYREF;
  byRef.pbstrVal = &satin;
  VARIANT nullText{};
  nullText.vt = VT_BSTR;
  VARIANT object{};
  object.vt = VT_UNKNOWN;
  object.punkVal = unknown;
  struct Row {
    LONG kind;
    VARIANT value;
    HRESULT hr;
    const char* stored;  // the host's value afterwards
    bool lateBound;
  } rows[] = {
      {kDouble, rig::VarR8(3.5), S_OK, "3.5", true},
      {kDouble, rig::VarI4(4), S_OK, "4", true},
      {kDouble, rig::VarBstr(u"x"), DISP_E_TYPEMISMATCH, "2.5", true},
      {kText, rig::VarBstr(u"gloss"), S_OK, "gloss", true},
      {kText, byRef, S_OK, "satin", false},
      {kText, rig::VarI4(42), S_OK, "42", true},
      {kText, rig::VarR8(1.5), S_OK, "1.5", true},
      {kText, nullText, S_OK, "", false},
      {kText, object, DISP_E_TYPEMISMATCH, "matte", false},
      {kLong, rig::VarI4(9), S_OK, "9", true},
      {kLong, rig::VarBstr(u"12"), S_OK, "12", true},
      {kLong, rig::VarR8(2.6), S_OK, "3", true},
      {8, rig::VarI4(1), E_INVALIDARG, "", true},
  };
  for (const FaceKind& face : kFaces) {
    for (const Row& row : rows) {
      for (bool late : {false, true}) {
        if (late && !row.lateBound) continue;
        SCOPED_TRACE(std::string(face.label) + " of kind " + std::to_string(row.kind) + (late ? " late" : " early"));
        auto* property = Make<rig::NiceProperty>(face.label, *face.dispatchIID, factory_.Get(), "P", row.kind);
        property->number = 2.5;
        property->integer = -7;
        property->text = "matte";
        auto dispatch = DispatchOf(property->AsUnknown());
        if (late) {
          LateCall call = rig::Invoke(dispatch.Get(), u"Value", DISPATCH_PROPERTYPUT, {row.value});
          EXPECT_EQ(SUCCEEDED(row.hr) ? S_OK : DISP_E_EXCEPTION, call.hr);
          if (FAILED(row.hr)) {
            EXPECT_EQ(row.hr, call.scode);
          }
        } else {
          EXPECT_EQ(row.hr, PutValue(property->Face(), face, row.value));
        }
        ExpectStored(*property, row.stored);
      }
    }
  }
  SysFreeString(satin);
  EXPECT_TRUE(Reports().empty());
}

// Name, parent, the call without arguments, and the application.
TEST_F(PropertiesTest, PropertyMembers) {
  DispatchOf(mass_->AsUnknown());
  auto early = rig::EarlyBound<IAttachedPropertyAuto>(mass_->Face(), IID_IAttachedPropertyAuto);
  BStr name;
  EXPECT_EQ(S_OK, early->get_Name(name.put()));
  EXPECT_EQ(u"Mass", name.View());
  EXPECT_CALL(*mass_, GetName(_)).WillOnce(Return(E_FAIL));
  BSTR untouched = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(E_FAIL, early->get_Name(&untouched));
  EXPECT_EQ(reinterpret_cast<BSTR>(0x1), untouched);
  EXPECT_CALL(*mass_, Delete()).WillOnce(Return(S_OK));
  EXPECT_EQ(S_OK, early->Delete());
  EXPECT_CALL(*mass_, GetParent(_)).WillOnce([this](IUnknown** out) { return rig::GiveTo(out, table_->AsUnknown()); });
  ComPtr<IDispatch> parent;
  EXPECT_EQ(S_OK, early->get_Parent(parent.put()));
  EXPECT_EQ(DispatchOf(table_->AsUnknown()).Get(), parent.Get());
  ComPtr<IDispatch> application;
  EXPECT_EQ(S_OK, early->get_Application(application.put()));
  EXPECT_EQ(static_cast<IDispatch*>(application_), application.Get());
  // An application without a face: the failed query is reported.
  auto* plain = Make<rig::FakeUnknown>("plain application");
  rig::PropertyHostServices plainHost(plain);
  EXPECT_EQ(E_NOINTERFACE, early->get_Application(application.put()));
  ExpectOneReport(E_NOINTERFACE, ".\\src\\AtthProp", 0, "CDAttachedProperty::IAttachedPropertyAutoImp::get_Application");
  EXPECT_EQ(E_INVALIDARG, early->get_Application(nullptr));
}

// ---- Definitions ------------------------------------------------------------------

class DefinitionsTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    definition_ = Make<rig::NiceTableDefinition>("table definition", factory_.Get());
    width_ = AddTo(definition_->store, "width", "Width", kDouble, DIID_PropertyDefinition);
  }
  ComPtr<IDispatch> Definitions() {
    DispatchOf(definition_->AsUnknown());
    auto face = rig::EarlyBound<IPropertyTableDefinitionAuto>(definition_->Face(), IID_IPropertyTableDefinitionAuto);
    ComPtr<IDispatch> definitions;
    EXPECT_EQ(S_OK, face->get_PropertyDefinitions(definitions.put()));
    return definitions;
  }
  rig::NiceTableDefinition* definition_ = nullptr;
  rig::NiceProperty* width_ = nullptr;
};

// Adding definitions by type code and value: the record the host receives,
// appended without a rebuild so that Count and Item see it.
TEST_F(DefinitionsTest, AddByTypeCode) {
  auto definitions = Definitions();
  auto early = rig::QueryAs<IPropertyDefinitionsAuto>(definitions.Get(), IID_IPropertyDefinitionsAuto);
  LONG count = 0;
  EXPECT_EQ(S_OK, early->get_Count(&count));
  EXPECT_EQ(1, count);
  struct Row {
    const char16_t* name;
    LONG type;
    VARIANT value;
    LONG kind;
    const char* stored;
    bool nullText;
  } rows[] = {
      {u"Depth", 1, rig::VarBstr(u"2.5"), kDouble, "2.5", false},
      {u"Depth0", 1, rig::VarMissing(), kDouble, "0", false},
      {u"Label", 2, rig::VarBstr(u"steel"), kText, "steel", false},
      {u"NoText", 2, rig::VarI4(5), kText, "", true},
      {u"Missing", 2, rig::VarMissing(), kText, "", true},
      {u"Holes", 3, rig::VarR8(4.0), kLong, "4", false},
      {u"Holes0", 3, rig::VarMissing(), kLong, "0", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::u16string(row.name).size());
    ComPtr<IDispatch> added;
    ASSERT_EQ(S_OK, early->Add(BStr(row.name).Get(), row.type, row.value, added.put()));
    rig::FakeProperty* host = definition_->store.properties.back();
    EXPECT_EQ(DispatchOf(host->AsUnknown()).Get(), added.Get());
    EXPECT_EQ(row.kind, host->kind);
    EXPECT_EQ(std::string(row.name, row.name + std::u16string(row.name).size()), host->name);
    ExpectStored(*host, row.stored);
    EXPECT_EQ(row.nullText, host->nullText);
    ++count;
    LONG now = 0;
    EXPECT_EQ(S_OK, early->get_Count(&now));
    EXPECT_EQ(count, now);
    ComPtr<IDispatch> last;
    EXPECT_EQ(S_OK, early->Item(rig::VarI4(now), last.put()));
    EXPECT_EQ(added.Get(), last.Get());
  }
  // A name of 128 ANSI bytes fits; type code 4 and a longer name create nothing.
  const std::u16string longest(128, u'n');
  const std::u16string tooLong(129, u'n');
  ComPtr<IDispatch> none;
  EXPECT_EQ(S_OK, early->Add(BStr(longest).Get(), 3, rig::VarI4(1), none.put()));
  EXPECT_EQ(std::string(128, 'n'), definition_->store.properties.back()->name);
  none = nullptr;
  EXPECT_CALL(*definition_, AddProperty(_, _)).Times(0);
  EXPECT_EQ(E_INVALIDARG, early->Add(BStr(u"Bad").Get(), 4, rig::VarI4(1), none.put()));
  EXPECT_EQ(E_INVALIDARG, early->Add(BStr(tooLong).Get(), 3, rig::VarI4(1), none.put()));
  EXPECT_EQ(E_INVALIDARG, early->Add(BStr(u"\u00e9" + std::u16string(127, u'n')).Get(), 3, rig::VarI4(1), none.put()))
      << "the limit counts ANSI bytes";
  EXPECT_EQ(nullptr, none.Get());
  EXPECT_EQ(E_INVALIDARG, early->Add(BStr(u"X").Get(), 3, rig::VarI4(1), nullptr));
}

// The list's Add gives the new definition's index as its success code; the
// face gives S_OK.
TEST_F(DefinitionsTest, ListAddGivesTheIndex) {
  definition_->store.properties.clear();
  auto definitions = Definitions();
  auto list = rig::QueryAs<IPropertyDefinitionsImp>(definitions.Get(), IID_IPropertyDefinitionsImp);
  ComPtr<IUnknown> added;
  EXPECT_EQ(S_OK, list->Add(BStr(u"A").Get(), 3, rig::VarI4(1), added.put()));
  EXPECT_EQ(static_cast<HRESULT>(1), list->Add(BStr(u"B").Get(), 3, rig::VarI4(2), added.put()));
  EXPECT_EQ(E_INVALIDARG, list->SetData(nullptr));
  EXPECT_EQ(2, list->SetData(width_->AsUnknown()));  // with a reference of its own
  EXPECT_EQ(2, width_->RefCount());
  EXPECT_EQ(S_OK, list->UpdatePropertyDefinitionsArray());
  EXPECT_EQ(1, width_->RefCount());
  ComPtr<IDispatch> face;
  EXPECT_EQ(S_OK, rig::QueryAs<IPropertyDefinitionsAuto>(definitions.Get(), IID_IPropertyDefinitionsAuto)
                      ->Add(BStr(u"C").Get(), 1, rig::VarR8(1.0), face.put()));
  EXPECT_TRUE(Reports().empty());
}

// A definition's name and type are read-only.
TEST_F(DefinitionsTest, DefinitionNameAndTypeAreReadOnly) {
  auto definitions = Definitions();
  ComPtr<IDispatch> item;
  ASSERT_EQ(S_OK, rig::QueryAs<IPropertyDefinitionsAuto>(definitions.Get(), IID_IPropertyDefinitionsAuto)
                      ->Item(rig::VarI4(1), item.put()));
  EXPECT_EQ(DispatchOf(width_->AsUnknown()).Get(), item.Get());
  auto early = rig::EarlyBound<IPropertyDefinitionAuto>(width_->Face(), IID_IPropertyDefinitionAuto);
  EXPECT_EQ(E_NOTIMPL, early->put_Name(BStr(u"New").Get()));
  EXPECT_EQ(E_NOTIMPL, early->put_Type(3));
  LateCall late = rig::Invoke(item.Get(), u"Type", DISPATCH_PROPERTYPUT, {rig::VarI4(3)});
  EXPECT_EQ(E_NOTIMPL, late.scode);
  BStr name;
  EXPECT_EQ(S_OK, early->get_Name(name.put()));
  EXPECT_EQ(u"Width", name.View());
}

// ---- The list faces over a host list ------------------------------------------------

// The faces of both stand-alone lists are made over any host object that
// answers the list's interface: here a mock of it.
struct AttachedPropertiesList {
  using Own = IAttachedPropertiesImp;
  ZQ_AUTOMATION_TYPES(AttachedProperties);
};
struct PropertyDefinitionsList {
  using Own = IPropertyDefinitionsImp;
  ZQ_AUTOMATION_TYPES(PropertyDefinitions);
};

template <class List>
class ListFaceOverAHostList
    : public rig::FaceTest<rig::FacedHost<typename List::Own>, typename List::Automation> {
 protected:
  void SetUp() override {
    rig::ServerTest::SetUp();
    list_ = this->Open("host list", List::kDispatch, List::kVtable);
    ASSERT_TRUE(this->early_);
  }
  rig::FacedHost<typename List::Own>* list_ = nullptr;
};
using HostListKinds = ::testing::Types<AttachedPropertiesList, PropertyDefinitionsList>;
TYPED_TEST_SUITE(ListFaceOverAHostList, HostListKinds);

// The list's _NewEnum fails having left an object in the output: a failed
// call hands out nothing, so the client's output is null (early-bound) and
// the dispatcher has nothing to release (late-bound); the failure is the
// member's answer. A null output still reaches the list, which answers for it.
TYPED_TEST(ListFaceOverAHostList, AFailedEnumeratorIsNotTheClients) {
  rig::Leftover leftover("enumerator a failed _NewEnum left");
  EXPECT_CALL(*this->list_, _NewEnum(_)).Times(2).WillRepeatedly([&](IUnknown** out) {
    EXPECT_NE(nullptr, out);
    return leftover.FailLeaving(out, rig::kRefused);
  });
  IUnknown* enumerator = nullptr;
  EXPECT_EQ(rig::kRefused, this->early_->get__NewEnum(&enumerator));
  const bool handedOut = enumerator != nullptr;
  EXPECT_FALSE(handedOut) << "handed to the client";
  EXPECT_EQ(0, leftover.Uses());
  const LateCall late = rig::InvokeId(this->dispatch_.Get(), DISPID_NEWENUM, DISPATCH_PROPERTYGET);
  EXPECT_EQ(rig::kRefused, rig::MemberAnswer(late));
  EXPECT_EQ(VT_EMPTY, late.result.vt);
  EXPECT_EQ(0, leftover.Uses()) << "released late-bound";

  EXPECT_CALL(*this->list_, _NewEnum(nullptr)).WillOnce(Return(E_INVALIDARG));
  EXPECT_EQ(E_INVALIDARG, this->early_->get__NewEnum(nullptr));
}

}  // namespace
