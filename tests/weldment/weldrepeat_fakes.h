// What the tests of the weld chamfers, rounds, mirrors and patterns share: a
// host reference whose automation object is a given object, and the
// client's arrays.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "fakes/proxies.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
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

// An optional argument left out.
inline VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

}  // namespace weldrepeat_rig
