// The records a pattern definition exchanges with the library: the inserted
// occurrences and the occurrence-suppression entries, and the growable arrays
// its parameters travel in (storage handed across is the host's JArray
// storage, freed by whichever side holds it last).
#pragma once

#include <cstddef>

#include "base/jarray.h"
#include "ole/unknwn.h"

// One inserted occurrence of a pattern: the reference proxy of its object and
// a value the host gives meaning to. The second word is not set by the library.
struct PatternInsertedOccurrence {
  IUnknown* reference;
  double value;
};
static_assert(offsetof(PatternInsertedOccurrence, value) == 8, "the value follows the reference");

// One entry of an occurrence-suppression list: whether the occurrence is
// suppressed (nonzero), its number, and host data the library does not read.
struct OccurrenceSuppressionEntry {
  LONG suppressed;
  LONG occurrence;
  unsigned char hostData[64];
};
static_assert(sizeof(OccurrenceSuppressionEntry) == 72, "an occurrence-suppression entry is 72 bytes");

typedef JArray<IUnknown*> JUnknownList;
typedef JArray<LONG> JLongList;
typedef JArray<PatternInsertedOccurrence> JInsertedOccurrenceList;
typedef JArray<OccurrenceSuppressionEntry> JOccurrenceSuppressionList;
