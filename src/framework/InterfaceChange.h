// The announcement of a change of an object's data under an internal
// interface: the document engine's BeginInterfaceChange and
// EndInterfaceChange (also called announcing and completing a change), as a
// scope object.
#pragma once

#include "framework/NonCopyable.h"
#include "ole/comptr.h"

// The announcement of a change of objects' data under internal interfaces
// (the document engine's BeginInterfaceChange), completed once by
// EndInterfaceChange. Announce opens it when the host accepts; Complete ends
// the change explicitly (the member uses its result); an announcement still
// open when the scope ends is completed then, so that a change that failed
// after its announcement never leaves the announcement open:
//
//   InterfaceChange change;
//   RETURN_IF_FAILED(change.Announce(outer, IID_IVariableValue));
//   RETURN_IF_FAILED(variable->SetValue(1.0));   // completed on the way out
//   return change.Complete();
class InterfaceChange : NonCopyable {
 public:
  ~InterfaceChange();

  // Announces the change of the object under the interface: the host's
  // answer; a success opens the announcement.
  HRESULT Announce(IUnknown* object, const IID& iid);
  // Completes the change (EndInterfaceChange, also when nothing was
  // announced: the member's own completion) and returns the host's answer;
  // afterwards nothing is open.
  HRESULT Complete();

 private:
  bool m_open = false;
};
