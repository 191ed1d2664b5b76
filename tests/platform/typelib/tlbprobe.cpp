// A module that loads a type library by bare name on behalf of the tests.
#include "ole/oleauto.h"

extern "C" __attribute__((visibility("default"))) HRESULT ZqProbeLoadTypeLib(LPCOLESTR name, ITypeLib** lib) {
  const HRESULT hr = LoadTypeLib(name, lib);
  // Keeps the call out of tail position: a tail call would hand LoadTypeLib
  // the return address of our caller, in another module.
  asm volatile("" ::: "memory");
  return hr;
}
