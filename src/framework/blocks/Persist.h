// A document's persist manager and the two ways changes to the document are
// enclosed: the part-modelling bracket (also called the modification or
// change bracket; BeginPersistEdit / EndPersistEdit) and the named operation
// (a change recorded under a label; OpenNamedOperation / CloseNamedOperation).
// Both are scope objects: what one opened it closes, with its own cookie, on
// every path. (The announcement of a change under an internal interface is
// the framework's InterfaceChange, framework/InterfaceChange.h.)
#pragma once

#include "ole/comptr.h"

// The persist manager of the document that owns a host object that is a
// reference proxy: through the proxy's first referenced object. A failed
// query for the proxy is reported (".\src\CdRfPls", line 828); every other
// failure is E_FAIL, unreported. A null object or output is E_INVALIDARG.
HRESULT GetPersistManagerFromGNTObject2(IUnknown* object, IUnknown** ppPersistManager);

// How a member looks up the persist manager of an object.
enum class PersistLookup {
  // Members that use the bracket: the object asked for IPersistManager, then
  // the document engine (whose success ends the lookup, with or without a
  // persist manager), then the object's reference proxy.
  QueryFirst,
  // The sketch, the component sketch and every named operation: the document
  // engine, then, when that gave none, the object's reference proxy.
  EngineThenProxy,
};

// The persist manager of the document that owns the object, or null: finding
// none is no error (the change is made without a bracket).
ComPtr<IUnknown> FindPersistManager(IUnknown* object, PersistLookup lookup);

// The part-modelling bracket around a change (also called the modification
// bracket or the document's change bracket): opened on construction when the
// object's document has a persist manager, closed with the same cookie when
// the scope ends, on every path (after a failed opening, whose cookie is not
// the bracket's, with none). The bracket never changes the member's result.
class PartModellingBracket {
 public:
  enum class Close {
    Always,      // once a persist manager was found
    WhenOpened,  // only when opening succeeded (the sketch and the component sketch)
  };
  explicit PartModellingBracket(IUnknown* object, PersistLookup lookup = PersistLookup::QueryFirst,
                                Close close = Close::Always);
  PartModellingBracket(const PartModellingBracket&) = delete;
  PartModellingBracket& operator=(const PartModellingBracket&) = delete;
  ~PartModellingBracket();

  IUnknown* PersistManager() const { return m_persistManager.Get(); }

 private:
  ComPtr<IUnknown> m_persistManager;
  LONG m_cookie = 0;
  bool m_mustClose = false;
};

// A named operation: a change recorded under a label. Open finds the persist
// manager of the object (EngineThenProxy) and opens the operation; the object
// keeps the persist manager and the cookie, and closes exactly that operation
// when it goes or when Close is called, whatever other operations were opened
// since. It can be moved: the member that opens an operation may hand it to
// whatever finishes the change later, and a member that fails before handing
// it on closes it by letting it go.
class NamedOperation {
 public:
  NamedOperation() = default;
  static NamedOperation Open(IUnknown* object, LPCOLESTR label);
  // The same on a persist manager the member found itself (none: no
  // operation).
  static NamedOperation OpenOn(IUnknown* persistManager, LPCOLESTR label);
  NamedOperation(NamedOperation&& other) noexcept;
  NamedOperation& operator=(NamedOperation&& other) noexcept;
  NamedOperation(const NamedOperation&) = delete;
  NamedOperation& operator=(const NamedOperation&) = delete;
  ~NamedOperation() { Close(); }

  // Whether an operation is open (the opening succeeded with a non-zero
  // cookie; a failed opening opened none, whatever it wrote).
  bool IsOpen() const { return m_cookie != 0; }
  LONG Cookie() const { return m_cookie; }
  // Closes the operation, if one is open; afterwards none is.
  void Close() noexcept;

 private:
  ComPtr<IUnknown> m_persistManager;
  LONG m_cookie = 0;
};

