// A module that loads a type library by bare name on behalf of the tests.
#include "ole/oleauto.h"

extern "C" __attribute__((visibility("default"))) HRESULT ZqProbeLoadTypeLib(LPCOLESTR name, ITypeLib** lib) {
  return LoadTypeLib(name, lib);
}
