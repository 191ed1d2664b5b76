// The host's preference helpers, classes imported by name: SkPrefsMervdraw,
// the sketch preferences of remembered relationships. Their members go
// through the ordinal table (host/service.h), so tests observe and steer
// them; the stand-in keeps the user's 23 remember flags in the process.
#pragma once

#include "host/hostapi.h"
#include "host/service.h"

// The sketch preferences: whether drawing remembers each kind of relationship.
class HOST_API SkPrefsMervdraw {
 public:
  // The 23 relationship kinds, 0 to 22.
  enum MvDrRelationships : int { kFirstRelationship = 0, kLastRelationship = 22, kRelationshipCount = 23 };

  SkPrefsMervdraw();
  virtual ~SkPrefsMervdraw();
  SkPrefsMervdraw(const SkPrefsMervdraw&) = delete;
  SkPrefsMervdraw& operator=(const SkPrefsMervdraw&) = delete;

  // Reads the remember flag of a kind (1 on, 0 off) into *remember. The
  // status is an HRESULT: a kind outside 0..22 or a null output fails, and
  // *remember is then left as it was.
  HRESULT GetRememberRelationship(MvDrRelationships kind, LONG* remember);
  // Sets the remember flag of a kind (1 on, 0 off).
  HRESULT SetRememberRelationship(MvDrRelationships kind, LONG remember);
};

namespace host {

enum PreferencesExport : int {
  kGetRememberRelationship = NamedExport(1),
  kSetRememberRelationship,
};
ZQ_HOST_ORDINAL(Preferences, kGetRememberRelationship, HRESULT, (int kind, LONG* remember), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetRememberRelationship, HRESULT, (int kind, LONG remember), E_NOTIMPL);

// The stand-in's remember flags of the 23 kinds, as the user set them.
HOST_API LONG RememberRelationshipFlag(int kind);
HOST_API void SetRememberRelationshipFlag(int kind, LONG remember);

}  // namespace host
