// The preference helpers stand-in: the user's remember flags of the 23
// relationship kinds, all on until a test says otherwise.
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
