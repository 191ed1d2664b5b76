// The host's preference helpers, classes imported by name, and the numbered
// service that applies a preference. The classes' members go through the
// ordinal table (host/service.h), so tests observe and steer them.
//
// - SkPrefsMervdraw: the sketch preferences of remembered relationships; the
//   stand-in keeps the user's 23 remember flags in the process.
// - JSecPrefsGeneral: the undo steps of documents and of profiles.
// - JSecPrefsPartProperties: the part properties kept over a document (its
//   material type, the bend-equation ProgId, the bead material name); the
//   getters fill a caller buffer of wide characters (buffer, its size,
//   document), the setters take the text and the document.
// - JPrefHelper: named integer and double preferences of a section, once the
//   storage association is made (InitStorageAssociation(2, null): the
//   user's).
#pragma once

#include "base/hostapi.h"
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

class HOST_API JSecPrefsGeneral {
 public:
  HRESULT GetUndoSteps(LONG* steps);
  HRESULT GetUndoProfileSteps(LONG* steps);
  HRESULT SetUndoSteps(LONG steps);
  HRESULT SetUndoProfileSteps(LONG steps);
};

class HOST_API JSecPrefsPartProperties {
 public:
  explicit JSecPrefsPartProperties(IUnknown* document) : m_document(document) {}
  HRESULT GetMaterialType(OLECHAR* buffer, LONG size, IUnknown* document);
  HRESULT SetMaterialType(const OLECHAR* material, IUnknown* document);
  // The sheet-metal document's bend-equation ProgId and the weldment
  // document's bead material name, read and written as the material type.
  HRESULT GetBendEquationProgId(OLECHAR* buffer, LONG size, IUnknown* document);
  HRESULT SetBendEquationProgId(const OLECHAR* progId, IUnknown* document);
  HRESULT GetBeadMaterialName(OLECHAR* buffer, LONG size, IUnknown* document);
  HRESULT SetBeadMaterialName(const OLECHAR* name, IUnknown* document);
  IUnknown* Document() const { return m_document; }

 private:
  IUnknown* m_document;  // not counted
};

class HOST_API JPrefHelper {
 public:
  HRESULT InitStorageAssociation(LONG associationType, IUnknown* object);
  HRESULT GetPrefInteger(const OLECHAR* section, const OLECHAR* key, LONG* value);
  HRESULT SetPrefInteger(const OLECHAR* section, const OLECHAR* key, LONG value);
  HRESULT GetPrefDouble(const OLECHAR* section, const OLECHAR* key, double* value);
  HRESULT SetPrefDouble(const OLECHAR* section, const OLECHAR* key, double value);
};

namespace host {

// 1016: applies a stored preference (0, group, item, value): group 2 item 0
// the undo steps, item 1 the profile undo steps.
ZQ_HOST_SERVICE(ApplyPreference, Preferences, 1016, HRESULT, (LONG reserved, LONG group, LONG item, LONG value),
                (reserved, group, item, value), E_NOTIMPL)

// The members of the classes above, by name (a class's own object is not
// passed: the classes hold no state beyond the document given to
// JSecPrefsPartProperties).
enum PreferencesExport : int {
  kGetRememberRelationship = NamedExport(1),
  kSetRememberRelationship,
  kGetUndoSteps,
  kGetUndoProfileSteps,
  kSetUndoSteps,
  kSetUndoProfileSteps,
  kGetMaterialType,
  kSetMaterialType,
  kInitStorageAssociation,
  kGetPrefInteger,
  kSetPrefInteger,
  kGetPrefDouble,
  kSetPrefDouble,
  kGetBendEquationProgId,
  kSetBendEquationProgId,
  kGetBeadMaterialName,
  kSetBeadMaterialName,
};
ZQ_HOST_ORDINAL(Preferences, kGetRememberRelationship, HRESULT, (int kind, LONG* remember), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetRememberRelationship, HRESULT, (int kind, LONG remember), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kGetUndoSteps, HRESULT, (LONG*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kGetUndoProfileSteps, HRESULT, (LONG*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetUndoSteps, HRESULT, (LONG), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetUndoProfileSteps, HRESULT, (LONG), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kGetMaterialType, HRESULT, (OLECHAR*, LONG, IUnknown*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetMaterialType, HRESULT, (const OLECHAR*, IUnknown*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kInitStorageAssociation, HRESULT, (LONG, IUnknown*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kGetPrefInteger, HRESULT, (const OLECHAR*, const OLECHAR*, LONG*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetPrefInteger, HRESULT, (const OLECHAR*, const OLECHAR*, LONG), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kGetPrefDouble, HRESULT, (const OLECHAR*, const OLECHAR*, double*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetPrefDouble, HRESULT, (const OLECHAR*, const OLECHAR*, double), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kGetBendEquationProgId, HRESULT, (OLECHAR*, LONG, IUnknown*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetBendEquationProgId, HRESULT, (const OLECHAR*, IUnknown*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kGetBeadMaterialName, HRESULT, (OLECHAR*, LONG, IUnknown*), E_NOTIMPL);
ZQ_HOST_ORDINAL(Preferences, kSetBeadMaterialName, HRESULT, (const OLECHAR*, IUnknown*), E_NOTIMPL);

// The stand-in's remember flags of the 23 kinds, as the user set them.
HOST_API LONG RememberRelationshipFlag(int kind);
HOST_API void SetRememberRelationshipFlag(int kind, LONG remember);

}  // namespace host
