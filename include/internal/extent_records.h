// The records by which extents and the references that bound them travel to
// the host: read and written by address, so every offset and size is part of
// the interface. Records without pointers keep their exact layout; the
// reference record's object pointer is pointer-sized on this platform (its
// record keeps 24 bytes: the pointer fills the word that held the pointer
// and its padding).
#pragma once

#include <cstddef>

#include "ole/unknwn.h"

// The host's unset value: the default of every kind, type and side field.
inline constexpr LONG kExtentUnset = 44;
// Extent kinds: an offset on a side (the record's offset part is used), and a
// key point (its key-point part is used).
inline constexpr LONG kExtentOffsetKind = 173;
inline constexpr LONG kExtentKeyPointKind = 174;

// The offset part of an extent record.
struct ExtentOffsetRecord {
  double offset = 0.0;
  LONG side = kExtentUnset;
};

// The key-point part of an extent record. The flags hold two bits that stand
// for the client's key-point type (framework/blocks/ExtentMembers.h maps them).
struct ExtentKeyPointRecord {
  LONG flags = 0;
  double firstDouble = 0.0;
  double secondDouble = 0.0;
  LONG firstLong = kExtentUnset;
  LONG secondLong = kExtentUnset;
};

// One side's extent.
struct ExtentRecord {
  LONG kind = kExtentUnset;
  ExtentOffsetRecord offsetPart;
  ExtentKeyPointRecord keyPointPart;
};

// The face or plane that bounds one side's extent, with a value and a kind.
// A record the host fills holds one reference to its object, which the
// caller releases; a record the library fills holds one of its own.
struct ExtentReferenceRecord {
  IUnknown* object = nullptr;
  double value = 0.0;
  LONG kind = kExtentUnset;
};

static_assert(sizeof(ExtentOffsetRecord) == 16);
static_assert(offsetof(ExtentOffsetRecord, offset) == 0);
static_assert(offsetof(ExtentOffsetRecord, side) == 8);

static_assert(sizeof(ExtentKeyPointRecord) == 32);
static_assert(offsetof(ExtentKeyPointRecord, flags) == 0);
static_assert(offsetof(ExtentKeyPointRecord, firstDouble) == 8);
static_assert(offsetof(ExtentKeyPointRecord, secondDouble) == 16);
static_assert(offsetof(ExtentKeyPointRecord, firstLong) == 24);
static_assert(offsetof(ExtentKeyPointRecord, secondLong) == 28);

static_assert(sizeof(ExtentRecord) == 56);
static_assert(offsetof(ExtentRecord, kind) == 0);
static_assert(offsetof(ExtentRecord, offsetPart) == 8);
static_assert(offsetof(ExtentRecord, keyPointPart) == 24);

static_assert(sizeof(ExtentReferenceRecord) == 24);
static_assert(offsetof(ExtentReferenceRecord, object) == 0);
static_assert(offsetof(ExtentReferenceRecord, value) == 8);
static_assert(offsetof(ExtentReferenceRecord, kind) == 16);
