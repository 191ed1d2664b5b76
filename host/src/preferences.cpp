// The preference helpers stand-in: the user's remember flags of the 23
// relationship kinds, all on until a test says otherwise; the documents'
// preference classes, by name through the ordinal table.
#include "host/preferences.h"

#include "standin.h"

namespace host {
namespace {

LONG g_remember[SkPrefsMervdraw::kRelationshipCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

bool ValidKind(int kind) { return kind >= 0 && kind < SkPrefsMervdraw::kRelationshipCount; }

HRESULT GetRemember(int kind, LONG* remember) {
  if (!ValidKind(kind) || !remember) return E_INVALIDARG;
  *remember = g_remember[kind];
  return S_OK;
}
HRESULT SetRemember(int kind, LONG remember) {
  if (!ValidKind(kind)) return E_INVALIDARG;
  g_remember[kind] = remember;
  return S_OK;
}

}  // namespace

ZQ_STANDIN(Preferences, kGetRememberRelationship, GetRemember);
ZQ_STANDIN(Preferences, kSetRememberRelationship, SetRemember);

LONG RememberRelationshipFlag(int kind) { return ValidKind(kind) ? g_remember[kind] : 0; }
void SetRememberRelationshipFlag(int kind, LONG remember) {
  if (ValidKind(kind)) g_remember[kind] = remember;
}

}  // namespace host

SkPrefsMervdraw::SkPrefsMervdraw() = default;
SkPrefsMervdraw::~SkPrefsMervdraw() = default;

HRESULT SkPrefsMervdraw::GetRememberRelationship(MvDrRelationships kind, LONG* remember) {
  return host::CallOrdinal<host::Module::Preferences, host::kGetRememberRelationship>(static_cast<int>(kind), remember);
}
HRESULT SkPrefsMervdraw::SetRememberRelationship(MvDrRelationships kind, LONG remember) {
  return host::CallOrdinal<host::Module::Preferences, host::kSetRememberRelationship>(static_cast<int>(kind), remember);
}

namespace {
template <int N, class... A>
HRESULT Preference(A&&... args) {
  return host::CallOrdinal<host::Module::Preferences, N>(std::forward<A>(args)...);
}
}  // namespace

HRESULT JSecPrefsGeneral::GetUndoSteps(LONG* steps) { return Preference<host::kGetUndoSteps>(steps); }
HRESULT JSecPrefsGeneral::GetUndoProfileSteps(LONG* steps) {
  return Preference<host::kGetUndoProfileSteps>(steps);
}
HRESULT JSecPrefsGeneral::SetUndoSteps(LONG steps) { return Preference<host::kSetUndoSteps>(steps); }
HRESULT JSecPrefsGeneral::SetUndoProfileSteps(LONG steps) {
  return Preference<host::kSetUndoProfileSteps>(steps);
}
HRESULT JSecPrefsPartProperties::GetMaterialType(OLECHAR* buffer, LONG size, IUnknown* document) {
  return Preference<host::kGetMaterialType>(buffer, size, document);
}
HRESULT JSecPrefsPartProperties::SetMaterialType(const OLECHAR* material, IUnknown* document) {
  return Preference<host::kSetMaterialType>(material, document);
}
HRESULT JSecPrefsPartProperties::GetBendEquationProgId(OLECHAR* buffer, LONG size, IUnknown* document) {
  return Preference<host::kGetBendEquationProgId>(buffer, size, document);
}
HRESULT JSecPrefsPartProperties::SetBendEquationProgId(const OLECHAR* progId, IUnknown* document) {
  return Preference<host::kSetBendEquationProgId>(progId, document);
}
HRESULT JSecPrefsPartProperties::GetBeadMaterialName(OLECHAR* buffer, LONG size, IUnknown* document) {
  return Preference<host::kGetBeadMaterialName>(buffer, size, document);
}
HRESULT JSecPrefsPartProperties::SetBeadMaterialName(const OLECHAR* name, IUnknown* document) {
  return Preference<host::kSetBeadMaterialName>(name, document);
}
HRESULT JPrefHelper::InitStorageAssociation(LONG associationType, IUnknown* object) {
  return Preference<host::kInitStorageAssociation>(associationType, object);
}
HRESULT JPrefHelper::GetPrefInteger(const OLECHAR* section, const OLECHAR* key, LONG* value) {
  return Preference<host::kGetPrefInteger>(section, key, value);
}
HRESULT JPrefHelper::SetPrefInteger(const OLECHAR* section, const OLECHAR* key, LONG value) {
  return Preference<host::kSetPrefInteger>(section, key, value);
}
HRESULT JPrefHelper::GetPrefDouble(const OLECHAR* section, const OLECHAR* key, double* value) {
  return Preference<host::kGetPrefDouble>(section, key, value);
}
HRESULT JPrefHelper::SetPrefDouble(const OLECHAR* section, const OLECHAR* key, double value) {
  return Preference<host::kSetPrefDouble>(section, key, value);
}

