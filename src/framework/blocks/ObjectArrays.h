// The two conversions of object arrays that recur wherever a member hands a
// list of host objects to a client or a client's list to the host.
#pragma once

#include "framework/ObjectConversion.h"
#include "ole/oleauto.h"

// How a host list of no objects reaches the client.
enum class EmptyHostList {
  AnswerAtOnce,    // count 0 and an empty array, the host's array not read
  ThroughHelpers,  // the unpack and the repack run with no elements
};

// Hands a host list of count objects (a SAFEARRAY of their IUnknown, which
// this takes: it is destroyed on every path) to a client: every object asked
// for IDispatch (the first failure ends it; a null element is E_POINTER),
// the IDispatch pointers in a new zero-based VT_DISPATCH array that replaces
// (and destroys) the array *ppArray held, and the count in *pCount; both are
// written on success only. A negative count is E_UNEXPECTED.
HRESULT HandOutHostObjects(LONG count, SAFEARRAY* hostArray, EmptyHostList empty, LONG* pCount, SAFEARRAY** ppArray);

// A client's count and array of objects (checked with CheckClientArray) as a
// new one-dimensional VT_UNKNOWN array with lower bound 1 holding the same
// objects, for the host; the caller destroys it.
HRESULT CopyClientObjects(LONG count, SAFEARRAY* clientArray, SAFEARRAY** ppArray);

// How a host list of references reaches a client: each element as the
// automation object of what it references (GetDispatchFromProxy), or, with
// ProxiesOrObjects, an element that is no reference as its own IDispatch.
enum class ReferenceHandOut { Proxies, ProxiesOrObjects };

// Hands a host list of references (the list keeps its elements) to a
// client as above: the first element that cannot be converted ends it with
// that failure (a null element is E_POINTER); the IDispatch pointers go in a
// new array that replaces (and destroys) the array *ppArray held, the count
// in *pCount; both are written on success only.
HRESULT HandOutReferences(OwnedList& references, ReferenceHandOut form, LONG* pCount, SAFEARRAY** ppArray);
