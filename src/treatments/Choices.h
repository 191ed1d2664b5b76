// A setting a client gives as one of two numbers that the host numbers in its
// own way (a lip's kind, a web network's extent type and kinds): the client's
// first value stands for the host's first value, the second for the second.
//
// An adder takes the setting as an optional VARIANT and is strict about it;
// an item's writer maps any number and its reader any host value:
//
//   inline constexpr TwoWayChoice kLipKind{1, 84, 2, 85};
//   LONG kind = 0;
//   RETURN_IF_FAILED(kLipKind.FromOptional(given, &kind));  // missing: 84; 1: 84; 2: 85; else E_INVALIDARG
#pragma once

#include "ole/oleauto.h"

struct TwoWayChoice {
  LONG firstClient;
  LONG firstHost;
  LONG secondClient;
  LONG secondHost;

  // An adder's optional argument: missing (VT_EMPTY, VT_ERROR) is the first
  // host value; otherwise the VARIANT-to-long conversion writes a number
  // preset to 0 whatever it answers (a VARIANT it cannot convert is 0), and
  // a number other than the two client values is E_INVALIDARG.
  HRESULT FromOptional(VARIANT given, LONG* pHost) const;
  // An item's writer: the first client value is the first host value, any
  // other number the second.
  constexpr LONG ToHost(LONG client) const { return client == firstClient ? firstHost : secondHost; }
  // An item's reader: the first host value is the first client value, any
  // other number the second.
  constexpr LONG FromHost(LONG host) const { return host == firstHost ? firstClient : secondClient; }
};
