// Fake host objects and host services for the attached-property classes:
// properties with values, property tables (attached or definitions), table
// lists with their enumerators, a part document, balloons and edges, and the
// host services they call by ordinal, installed for the life of a test.
#pragma once

#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "fakes.h"
#include "fakes/documents.h"
#include "fakes/properties.h"
#include "host/docengine.h"
#include "host/geometry2d.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "host/propertyservices.h"
#include "base/text.h"
#include "idl/properties.h"

// A fake's default behaviour for a call: expected any number of times (so
// that the call is not reported as uninteresting) with the given action; a
// test's own later expectation of the call takes precedence.
#define ZQ_FAKE_DEFAULT(object, call) EXPECT_CALL(object, call).Times(::testing::AnyNumber()).WillRepeatedly

namespace rig {

// A fake host object that also answers IDispatch itself (an object whose
// automation face is not this library's: an application, a document, an
// edge, a balloon).
template <class... Internal>
class DispatchingHost : public FakeHostObject<Internal...>, public DispatchWithoutMembers {
 public:
  explicit DispatchingHost(const char* name) : FakeHostObject<Internal...>(name, IID_NULL, nullptr) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv && IsEqualIID(riid, IID_IDispatch)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return FakeHostObject<Internal...>::QueryInterface(riid, ppv);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return FakeHostObject<Internal...>::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return FakeHostObject<Internal...>::Release(); }
};

// Hands out an object through an output pointer of another interface type
// (the object's own pointer of that type), AddRef'ed.
template <class Out, class Object>
HRESULT GiveTo(Out** out, Object* object) {
  *out = object ? static_cast<Out*>(object) : nullptr;
  if (object) object->AddRef();
  return S_OK;
}

// The IDispatch a host object's face hands out (its standard dispatch object).
inline ComPtr<IDispatch> DispatchOf(IUnknown* object) {
  ComPtr<IDispatch> dispatch;
  EXPECT_EQ(S_OK, object->QueryInterface(IID_IDispatch, dispatch.put_void()));
  return dispatch;
}

// An interface of an object, expected to be there.
template <class Itf>
ComPtr<Itf> QueryAs(IUnknown* object, REFIID iid) {
  ComPtr<Itf> itf;
  EXPECT_EQ(S_OK, object->QueryInterface(iid, itf.put_void()));
  return itf;
}

// A new one-dimensional SAFEARRAY of the values (interface pointers are
// stored with references of the array's own).
template <class T>
SAFEARRAY* VectorOf(VARTYPE vt, std::initializer_list<T> values, LONG lower = 0) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, lower, static_cast<ULONG>(values.size()));
  LONG i = lower;
  for (T value : values) {
    if constexpr (std::is_pointer_v<T>)
      SafeArrayPutElement(array, &i, value);
    else
      SafeArrayPutElement(array, &i, &value);
    ++i;
  }
  return array;
}

// Exactly one report since the journal was last cleared, of hr at the line
// under the qualified name and the source path; then the journal is cleared.
inline void ExpectOneReport(HRESULT hr, const char* path, int line, const char* name) {
  ASSERT_EQ(1u, host::ErrorJournal().size()) << name;
  EXPECT_EQ(hr, host::ErrorJournal()[0].hr);
  EXPECT_EQ(path, host::ErrorJournal()[0].sourcePath);
  EXPECT_EQ(line, host::ErrorJournal()[0].line);
  EXPECT_EQ(name, host::ErrorJournal()[0].memberName);
  host::ClearErrorJournal();
}

// ---- Host services -------------------------------------------------------------

// The host services every property class calls, as the host provides them:
// the application (document engine 47), the text buffers of value records
// (two-dimensional geometry 204, 205, counted) and the name texts (13014,
// 13041: "first:<name>" and "second:<name>" of the object named by NameOf).
// The VARIANT conversions and the object unpacker are the stand-in host's
// own; the unpacker's calls are counted from the ordinal journal, which the
// services clear when they start.
class PropertyHostServices {
 public:
  explicit PropertyHostServices(IUnknown* application)
      : application_([this, application](REFIID riid, IUnknown** out) -> HRESULT {
          ++applicationCalls;
          if (!application) return E_FAIL;
          return application->QueryInterface(riid, reinterpret_cast<void**>(out));
        }),
        allocate_([this](SIZE_T size) -> char* {
          if (refuseBuffers) return nullptr;
          ++liveBuffers;
          return static_cast<char*>(std::calloc(size, 1));
        }),
        free_([this](void* buffer) {
          if (!buffer) return;
          --liveBuffers;
          std::free(buffer);
        }),
        firstText_([](IUnknown* object, GUserText* text, LONG flag) -> HRESULT {
          EXPECT_EQ(1, flag);
          *text = (u"first:" + NameOf(object)).c_str();
          return S_OK;
        }),
        secondText_([](IUnknown* object, GUserText* text) -> HRESULT {
          *text = (u"second:" + NameOf(object)).c_str();
          return S_OK;
        }),
        arraysBefore_(host::LiveObjectArrayCount()) {
    host::ClearOrdinalJournal();
  }

  // The name of a fake behind an IUnknown.
  static std::u16string NameOf(IUnknown* object) {
    for (FakeObject* fake : FakeLedger::Get().Live()) {
      if (fake->AsUnknown() == object) {
        std::string name = fake->Name();
        return std::u16string(name.begin(), name.end());
      }
    }
    return u"?";
  }

  // How many times the host unpacked a client's array of objects since the
  // services started; whether every array it unpacked went back to it.
  static int Unpacks() {
    int n = 0;
    for (const host::OrdinalCall& call : host::OrdinalJournal())
      if (call.module == host::Module::PartModelling && call.ordinal == 13009) ++n;
    return n;
  }
  bool ArraysReturned() const { return host::LiveObjectArrayCount() == arraysBefore_; }

  long liveBuffers = 0;
  bool refuseBuffers = false;
  int applicationCalls = 0;

 private:
  host::ScopedOrdinal<host::Module::DocumentEngine, 47> application_;
  host::ScopedOrdinal<host::Module::Geometry2d, 204> allocate_;
  host::ScopedOrdinal<host::Module::Geometry2d, 205> free_;
  host::ScopedOrdinal<host::Module::PartModelling, 13014> firstText_;
  host::ScopedOrdinal<host::Module::PartModelling, 13041> secondText_;
  long arraysBefore_;
};

// A copy of a text in a record buffer of the host (ordinal 204).
inline char* HostText(const std::string& text) {
  char* buffer = host::AllocateRecordText(static_cast<SIZE_T>(text.size() + 1));
  if (buffer) std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

// ---- Properties and tables ---------------------------------------------------------

// A host property (of a table, or a definition of a table definition) with
// its name, kind and value; setters change the value.
class FakeProperty : public FakeHostObject<Mock<IPropertyInternal>> {
 public:
  FakeProperty(const char* label, const IID& dispatchIID, IDispatchObjectFactory* factory, std::string name,
               LONG kind)
      : FakeHostObject(label, dispatchIID, factory), name(std::move(name)), kind(kind) {
    using ::testing::_;
    ZQ_FAKE_DEFAULT(*this, GetName(_))([this](char* buffer) {
      std::strncpy(buffer, this->name.c_str(), 135);
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetKind(_))([this](LONG* out) {
      *out = this->kind;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetText(_))([this](char** out) {
      *out = nullText ? nullptr : text.data();
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetDouble(_))([this](DOUBLE* out) {
      *out = number;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetLong(_))([this](LONG* out) {
      *out = integer;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, SetText(_))([this](const char* value) {
      text = value;
      nullText = false;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, SetDouble(_))([this](DOUBLE value) {
      number = value;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, SetLong(_))([this](LONG value) {
      integer = value;
      return S_OK;
    });
  }

  // Fills a value record as the host does (a text in a host buffer).
  void Fill(AttributeValueRecord* record) {
    record->kind = kind;
    std::strncpy(record->name, name.c_str(), AttributeValueRecord::kNameSize - 1);
    if (kind == AttributeValueRecord::kDouble) record->value.doubleValue = number;
    if (kind == AttributeValueRecord::kLong) record->value.longValue = integer;
    if (kind == AttributeValueRecord::kText) record->value.text = nullText ? nullptr : HostText(text);
  }

  std::string name;
  LONG kind;
  std::string text;
  bool nullText = false;
  DOUBLE number = 0.0;
  LONG integer = 0;
};
typedef ::testing::NiceMock<FakeProperty> NiceProperty;

// The properties of a host table (IPropertyContainerInternal): the test's
// properties in order, and those the host adds from value records (owned).
class PropertyStore {
 public:
  // Installs the store's behaviour on a container mock; added properties are
  // faces of addedIID made by the factory.
  void Serve(Mock<IPropertyContainerInternal>& container, const IID& addedIID, IDispatchObjectFactory* factory) {
    using ::testing::_;
    ZQ_FAKE_DEFAULT(container, GetCount(_))([this](LONG* out) {
      ++countCalls;
      *out = static_cast<LONG>(properties.size());
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(container, GetProperty(_, _, _))([this](LONG i, AttributeValueRecord* record, IUnknown** out) {
      if (i < 0 || i >= static_cast<LONG>(properties.size())) return E_INVALIDARG;
      FakeProperty* p = properties[static_cast<std::size_t>(i)];
      if (record) p->Fill(record);
      return GiveTo(out, static_cast<IUnknown*>(p->Identity()));
    });
    ZQ_FAKE_DEFAULT(container, AddProperty(_, _))([this, &addedIID, factory](const AttributeValueRecord* r,
                                                                                   IUnknown** out) {
      auto* p = new NiceProperty("added property", addedIID, factory, r->name, r->kind);
      if (r->kind == AttributeValueRecord::kText) {
        p->nullText = r->value.text == nullptr;
        if (r->value.text) p->text = r->value.text;
      }
      if (r->kind == AttributeValueRecord::kDouble) p->number = r->value.doubleValue;
      if (r->kind == AttributeValueRecord::kLong) p->integer = r->value.longValue;
      added.emplace_back();
      added.back().Attach(p->Identity());
      properties.push_back(p);
      return GiveTo(out, static_cast<IUnknown*>(p->Identity()));
    });
  }
  std::vector<FakeProperty*> properties;
  std::vector<ComPtr<IUnknown>> added;
  int countCalls = 0;
};

// A host attached property table: its properties, its two flags, its name
// and its attached objects.
class FakePropertyTable : public FakeHostObject<Mock<IPropertyContainerInternal>, Mock<IAttachedPropertyTableInternal>,
                                                Mock<IPropertyTableFlagsInternal>> {
 public:
  FakePropertyTable(const char* label, IDispatchObjectFactory* factory)
      : FakeHostObject(label, DIID_AttachedPropertyTable, factory) {
    using ::testing::_;
    store.Serve(*this, DIID_AttachedProperty, factory);
    ZQ_FAKE_DEFAULT(*this, GetFlag(_, _))([this](LONG n, LONG* out) {
      *out = (n == 1 || n == 2) ? flags[n - 1] : 0;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetName(_, _))([this](GUserText* out, LONG form) {
      nameForm = form;
      *out = name;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, SetName(_))([this](const GUserText* text) {
      name = *text;
      return S_OK;
    });
    // The attached objects: none as an empty VARIANT, one as a VT_UNKNOWN
    // when oneAsUnknown, else a zero-based SAFEARRAY of IUnknown.
    ZQ_FAKE_DEFAULT(*this, GetObjects(_, _))([this](LONG* count, VARIANT* list) {
      *count = static_cast<LONG>(objects.size());
      if (objects.empty()) return S_OK;
      if (objects.size() == 1 && oneAsUnknown) {
        list->vt = VT_UNKNOWN;
        return GiveTo(&list->punkVal, objects[0].Get());
      }
      SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(objects.size()));
      for (LONG i = 0; i < *count; ++i) SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)].Get());
      list->vt = VT_ARRAY | VT_UNKNOWN;
      list->parray = array;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, SetObjects(_, _))([this](LONG count, VARIANT list) {
      ++setCalls;
      objects.clear();
      if (count == 0) {
        EXPECT_EQ(VT_EMPTY, list.vt);
        return S_OK;
      }
      EXPECT_EQ(VT_ARRAY | VT_UNKNOWN, list.vt);
      LONG lower = 1, upper = -1;
      SafeArrayGetLBound(list.parray, 1, &lower);
      SafeArrayGetUBound(list.parray, 1, &upper);
      EXPECT_EQ(0, lower);
      EXPECT_EQ(count - 1, upper);
      for (LONG i = 0; i < count; ++i) {
        IUnknown* object = nullptr;
        SafeArrayGetElement(list.parray, &i, &object);
        objects.emplace_back();
        objects.back().Attach(object);
      }
      return S_OK;
    });
  }
  PropertyStore store;
  LONG flags[2] = {0, 0};
  GUserText name;
  LONG nameForm = 0;  // the form the last name read asked for
  std::vector<ComPtr<IUnknown>> objects;
  bool oneAsUnknown = false;
  int setCalls = 0;
};
typedef ::testing::NiceMock<FakePropertyTable> NiceTable;

// A host property-table definition: its property definitions and its name.
class FakeTableDefinition
    : public FakeHostObject<Mock<IPropertyContainerInternal>, Mock<IPropertyTableDefinitionInternal>> {
 public:
  FakeTableDefinition(const char* label, IDispatchObjectFactory* factory)
      : FakeHostObject(label, DIID_PropertyTableDefinition, factory) {
    using ::testing::_;
    store.Serve(*this, DIID_PropertyDefinition, factory);
    ZQ_FAKE_DEFAULT(*this, GetName(_, _))([this](GUserText* out, LONG form) {
      nameForm = form;
      *out = name;
      return S_OK;
    });
  }
  PropertyStore store;
  GUserText name;
  LONG nameForm = 0;
};
typedef ::testing::NiceMock<FakeTableDefinition> NiceTableDefinition;

// The standard enumerator of unknowns over a table list.
class FakeTableEnumerator : public FakeHostObject<Mock<IEnumUnknown>> {
 public:
  explicit FakeTableEnumerator(std::vector<IUnknown*> tables)
      : FakeHostObject("table enumerator", IID_NULL, nullptr), tables_(std::move(tables)) {
    using ::testing::_;
    ZQ_FAKE_DEFAULT(*this, Reset())([this] {
      cursor_ = 0;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, Next(_, _, _))([this](ULONG n, IUnknown** out, ULONG* fetched) {
      EXPECT_EQ(1u, n);
      EXPECT_EQ(nullptr, fetched);
      if (cursor_ >= tables_.size()) return S_FALSE;
      return GiveTo(out, tables_[cursor_++]);
    });
  }

 private:
  std::vector<IUnknown*> tables_;
  std::size_t cursor_ = 0;
};

// A host list of tables (an owner's attached property tables, or a
// document's terminal tables).
class FakeTableList : public FakeHostObject<Mock<IAttachedPropertyTablesInternal>> {
 public:
  FakeTableList(const char* label, IDispatchObjectFactory* factory)
      : FakeHostObject(label, DIID_AttachedPropertyTables, factory) {
    using ::testing::_;
    ZQ_FAKE_DEFAULT(*this, GetCount(_))([this](LONG* out) {
      *out = static_cast<LONG>(tables.size());
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetItem(_, _))([this](VARIANT index, IUnknown** out) {
      EXPECT_EQ(VT_I4, index.vt);
      itemsAsked.push_back(index.lVal);
      if (index.lVal < 1 || index.lVal > static_cast<LONG>(tables.size())) return DISP_E_BADINDEX;
      return GiveTo(out, tables[static_cast<std::size_t>(index.lVal - 1)]);
    });
    ZQ_FAKE_DEFAULT(*this, GetTableEnumerator(_, _, _, _))(
        [this](LONG kind, LONG, LONG, IEnumUnknown** out) {
          EXPECT_EQ(1, kind);
          auto* enumerator = new ::testing::NiceMock<FakeTableEnumerator>(tables);
          *out = enumerator;  // the creation reference goes to the caller
          return S_OK;
        });
  }
  std::vector<IUnknown*> tables;
  std::vector<LONG> itemsAsked;
};
typedef ::testing::NiceMock<FakeTableList> NiceTableList;

// A host part document with its terminal tables and physical properties.
class FakePartDocument
    : public DispatchingHost<Mock<IDocumentInternal>, Mock<IPartDocumentInternal>> {
 public:
  explicit FakePartDocument(IUnknown* terminalTables) : DispatchingHost("part document") {
    using ::testing::_;
    ZQ_FAKE_DEFAULT(*this, GetTerminalTables(_))([terminalTables](IUnknown** out) {
      return GiveTo(out, terminalTables);
    });
  }
};
typedef ::testing::NiceMock<FakePartDocument> NiceDocument;

// A balloon: its text and its attribute block.
class FakeBalloon : public DispatchingHost<Mock<IBalloonTextInternal>, Mock<IBalloonAttributesInternal>> {
 public:
  explicit FakeBalloon(const char* name = "balloon") : DispatchingHost(name) {
    using ::testing::_;
    ZQ_FAKE_DEFAULT(*this, SetText(_))([this](BSTR value) {
      text.assign(value, SysStringLen(value));
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, GetAttributes(_))([this](BalloonAttributeBlock* out) {
      *out = block;
      return S_OK;
    });
    ZQ_FAKE_DEFAULT(*this, SetAttributes(_))([this](const BalloonAttributeBlock* in) {
      block = *in;
      return S_OK;
    });
    block.words[1] = 0x3;
  }
  std::u16string text;
  BalloonAttributeBlock block{};
};
typedef ::testing::NiceMock<FakeBalloon> NiceBalloon;

// A host edge reference, whose automation object is `automation`.
class FakeEdgeReference : public FakeHostObject<Mock<IAutomationObjectSource>> {
 public:
  FakeEdgeReference(const char* name, IUnknown* automation) : FakeHostObject(name, IID_NULL, nullptr) {
    using ::testing::_;
    ZQ_FAKE_DEFAULT(*this, GetAutomationObject(_, _))([automation](REFIID riid, void** out) {
      return automation->QueryInterface(riid, out);
    });
  }
};
typedef ::testing::NiceMock<FakeEdgeReference> NiceEdgeReference;

}  // namespace rig
