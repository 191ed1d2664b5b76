// What the tests of the weld chamfers, rounds, mirrors and patterns share: a
// host reference whose automation object is a given object, and the
// client's arrays.
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <vector>

#include "fakes/proxies.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "internal/sectionrecords.h"
#include "hostfake.h"
#include "weldment_suite.h"

namespace weldrepeat_rig {

// A reference proxy of the host: its automation object is `object`; resets
// and transmigrations succeed.
class ObjectReference
    : public rig::HostFake<rig::Mock<IMultiProxy>, rig::Mock<IAutomationObjectSource>, rig::Mock<IProxyMigration>> {
 public:
  ObjectReference(const char* name, rig::FakeObject* object) : HostFake(name) {
    using testing::_;
    ON_CALL(*this, GetAutomationObject(_, _)).WillByDefault([object](REFIID riid, void** out) {
      return object->AsUnknown()->QueryInterface(riid, out);
    });
  }
};

// A new object for a host call's output, with one reference for the caller.
inline HRESULT Give(rig::FakeObject* object, IUnknown** out) {
  *out = object->AsUnknown();
  (*out)->AddRef();
  return S_OK;
}

// A VARIANT holding the array (VT_ARRAY | VT_DISPATCH), or its reference
// (of an array of that type).
inline VARIANT ArrayVariant(SAFEARRAY* array) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_DISPATCH;
  v.parray = array;
  return v;
}
inline VARIANT ArrayReference(SAFEARRAY** holder, VARTYPE type = VT_DISPATCH) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(VT_BYREF | VT_ARRAY | type);
  v.pparray = holder;
  return v;
}
// A VT_R8 array of the values.
inline SAFEARRAY* DoubleArray(const std::vector<double>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
    SafeArrayPutElement(array, &i, const_cast<double*>(&values[static_cast<std::size_t>(i)]));
  return array;
}

// The counts the part-modelling services are asked to unpack (13009) while
// it lives, in order; the stand-in does the unpacking.
class UnpackCounts {
 public:
  UnpackCounts()
      : standIn_(host::OrdinalEntryOf(host::Module::PartModelling, 13009)),
        ordinal_([this](LONG count, SAFEARRAY* array, VARTYPE type, void*** elements) {
          counts_.push_back(count);
          types_.push_back(type);
          using Thunk = HRESULT (*)(void*, LONG, SAFEARRAY*, VARTYPE, void***);
          return reinterpret_cast<Thunk>(standIn_.thunk)(standIn_.context, count, array, type, elements);
        }) {}
  const std::vector<LONG>& Counts() const { return counts_; }
  const std::vector<VARTYPE>& Types() const { return types_; }

 private:
  host::OrdinalEntry standIn_;
  std::vector<LONG> counts_;
  std::vector<VARTYPE> types_;
  host::ScopedOrdinal<host::Module::PartModelling, 13009> ordinal_;
};

// The part-modelling services' record lists (12096, given back with 12097)
// of one host object while it lives: lists[kind] its objects (each record
// holding a reference until given back); a kind without an entry fails with
// `refusal`. Given back lists are counted.
class RecordLists {
 public:
  explicit RecordLists(IUnknown* owner)
      : list_([this, owner](IUnknown* object, LONG kind, SectionRecord** records, LONG_PTR* context, LONG* count,
                            ISectionListSetter** setter, LONG* options) -> HRESULT {
          EXPECT_EQ(owner, object);
          EXPECT_EQ(nullptr, context);
          EXPECT_EQ(nullptr, setter);
          EXPECT_EQ(nullptr, options);
          const auto it = lists.find(kind);
          if (it == lists.end()) return refusal;
          *count = static_cast<LONG>(it->second.size());
          *records = new SectionRecord[it->second.size() + 1]();
          for (std::size_t i = 0; i < it->second.size(); ++i) {
            (*records)[i].object = it->second[i]->AsUnknown();
            (*records)[i].object->AddRef();
          }
          return S_OK;
        }),
        free_([this](SectionRecord** records, LONG* count) {
          for (LONG i = 0; i < *count; ++i) (*records)[i].object->Release();
          delete[] *records;
          *records = nullptr;
          ++givenBack;
          return S_OK;
        }) {}
  std::map<LONG, std::vector<rig::FakeObject*>> lists;
  HRESULT refusal = E_FAIL;
  int givenBack = 0;

 private:
  host::ScopedOrdinal<host::Module::PartModelling, 12096> list_;
  host::ScopedOrdinal<host::Module::PartModelling, 12097> free_;
};

// The numbered attributes of one host object while it lives (37203, object
// output): attributes[id] the object it holds (null: none); an id without an
// entry fails with E_FAIL. Every read is journaled by id.
class ObjectAttributes {
 public:
  explicit ObjectAttributes(IUnknown* owner)
      : read_([this, owner](IUnknown* object, LONG id, IUnknown** value, void* scalar) -> HRESULT {
          EXPECT_EQ(owner, object);
          EXPECT_EQ(nullptr, scalar);
          reads.push_back(id);
          const auto it = attributes.find(id);
          if (it == attributes.end()) return E_FAIL;
          *value = it->second ? it->second->AsUnknown() : nullptr;
          if (*value) (*value)->AddRef();
          return S_OK;
        }) {}
  std::map<LONG, rig::FakeObject*> attributes;
  std::vector<LONG> reads;

 private:
  host::ScopedOrdinal<host::Module::PartModelling, 37203> read_;
};

// The occurrence items of features while it lives (37028): items[feature]
// (a new task-allocated array, each item referenced); a feature without an
// entry has none.
class OccurrenceItems {
 public:
  OccurrenceItems()
      : list_([this](IUnknown* feature, LONG* count, IUnknown*** out) {
          *count = 0;
          *out = nullptr;
          const auto it = items.find(feature);
          if (it == items.end() || it->second.empty()) return S_OK;
          *count = static_cast<LONG>(it->second.size());
          *out = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * it->second.size()));
          for (std::size_t i = 0; i < it->second.size(); ++i) ((*out)[i] = it->second[i]->AsUnknown())->AddRef();
          return S_OK;
        }) {}
  std::map<IUnknown*, std::vector<rig::FakeObject*>> items;

 private:
  host::ScopedOrdinal<host::Module::PartModelling, 37028> list_;
};

// An optional argument left out.
inline VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

}  // namespace weldrepeat_rig
