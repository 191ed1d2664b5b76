// The part-modelling services' section lists of one host feature, steered
// for the section-list members of the swept and lofted items: 12096 hands
// out the records of the lists a test filled, by kind (holding a reference to
// each object until 12097 frees them); the list setter it hands out records
// each new list with the kind it replaces; the change announcements (216,
// 217) and the recompute (12483) are counted.
#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fakes/proxies.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"
#include "internal/sketches.h"
#include "section_setter.h"

namespace section_rig {

// An object that is a section (answers IProfileElement) and has no face.
using SectionObject = rig::HostFake<rig::Mock<IProfileElement>>;

// The object that replaces a section list; the services steer its answer.
using ListSetter = rig::SectionListSetter;

class SectionServices {
 public:
  // The services of `feature` (an identity); the setter is made by the test.
  SectionServices(IUnknown* feature, ListSetter* setter) : feature_(feature), setter_(setter) {
    setter_->take = [this](LONG_PTR context, const SectionListDescriptor* descriptor) {
      std::vector<IUnknown*> objects;
      for (LONG i = 0; i < descriptor->sections.list.count; ++i)
        objects.push_back(descriptor->sections.list.records[i].object);
      replaced[static_cast<LONG>(context)].push_back(objects);
      return setAnswer;
    };
  }

  // The lists by kind (a kind without an entry has no list).
  std::map<LONG, std::vector<rig::FakeObject*>> lists;
  // The kinds asked for, in order.
  std::vector<LONG> kinds;
  // The new lists the setter took, by kind: each the section identities.
  std::map<LONG, std::vector<std::vector<IUnknown*>>> replaced;
  HRESULT setAnswer = S_OK;
  int handedOut = 0;
  int freed = 0;
  int announced = 0;
  int completed = 0;
  int recomputed = 0;

 private:
  HRESULT List(IUnknown* feature, LONG kind, SectionRecord** records, LONG_PTR* context, LONG* count,
               ISectionListSetter** setter, LONG* options) {
    EXPECT_EQ(feature_, feature);
    kinds.push_back(kind);
    *records = nullptr;
    *count = 0;
    auto found = lists.find(kind);
    if (found == lists.end()) return S_FALSE;
    const std::vector<rig::FakeObject*>& list = found->second;
    *count = static_cast<LONG>(list.size());
    *records = new SectionRecord[list.size() + 1]();
    for (std::size_t i = 0; i < list.size(); ++i) {
      (*records)[i].object = list[i]->AsUnknown();
      (*records)[i].object->AddRef();
      (*records)[i].iid = IID_IProfileElement;
    }
    ++handedOut;
    if (context) *context = kind;  // the setter learns the kind from it
    if (options) *options = -1;    // the list form
    if (setter) {
      *setter = setter_;
      setter_->AddRef();
    }
    return S_OK;
  }
  HRESULT Free(SectionRecord** records, LONG* count) {
    for (LONG i = 0; i < *count; ++i) (*records)[i].object->Release();
    delete[] *records;
    *records = nullptr;
    *count = 0;
    ++freed;
    return S_OK;
  }

  IUnknown* feature_;
  ListSetter* setter_;
  host::ScopedOrdinal<host::Module::PartModelling, 12096> list_{
      [this](IUnknown* f, LONG k, SectionRecord** r, LONG_PTR* c, LONG* n, ISectionListSetter** s, LONG* o) {
        return List(f, k, r, c, n, s, o);
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 12097> free_{
      [this](SectionRecord** r, LONG* n) { return Free(r, n); }};
  host::ScopedOrdinal<host::Module::DocumentEngine, 216> announce_{[this](IUnknown*, const IID*) {
    ++announced;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::DocumentEngine, 217> complete_{[this] {
    ++completed;
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 12483> recompute_{[this](IUnknown*, LONG) {
    ++recomputed;
    return S_OK;
  }};
};

// A client's array of objects (VT_DISPATCH, lower bound `lower`).
inline SAFEARRAY* ClientObjects(const std::vector<rig::FakeObject*>& objects, LONG lower = 0,
                                VARTYPE vt = VT_DISPATCH) {
  SAFEARRAYBOUND bound{static_cast<ULONG>(objects.size()), lower};
  SAFEARRAY* array = SafeArrayCreate(vt, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) {
    LONG index = lower + i;
    SafeArrayPutElement(array, &index, objects[static_cast<std::size_t>(i)]->AsUnknown());
  }
  return array;
}

// The objects of an array of interface pointers, by identity, in order.
inline std::vector<IUnknown*> IdentitiesIn(SAFEARRAY* array) {
  std::vector<IUnknown*> identities;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    IUnknown* element = nullptr;
    SafeArrayGetElement(array, &i, &element);
    ComPtr<IUnknown> identity;
    if (element) element->QueryInterface(IID_IUnknown, identity.put_void());
    identities.push_back(identity.Get());
    if (element) element->Release();
  }
  return identities;
}

}  // namespace section_rig
