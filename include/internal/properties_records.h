// Records that the host's attached-property tables, terminals and part
// documents exchange with the library by address, and the lists in which the
// host takes objects and records. Layouts are the host's: sizes and offsets
// are pinned below.
#pragma once

#include <cstddef>

#include "base/jarray.h"
#include "ole/wtypes.h"

// One property with its value, as the host hands it over or takes it (144
// bytes). kind: 1 a long, 2 a double, 4 a text; the text is zero-terminated
// ANSI in a buffer of the two-dimensional geometry module (its ordinals 204
// and 205 allocate and free it, and nothing else does).
struct AttributeValueRecord {
  enum Kind : LONG { kLong = 1, kDouble = 2, kText = 4 };
  static constexpr std::size_t kNameSize = 132;  // the terminator included

  // Kind 0, an empty name, a zero value.
  AttributeValueRecord() noexcept : kind(0), name{}, value{} {}

  LONG kind;
  char name[kNameSize];
  union Value {
    LONG longValue;
    DOUBLE doubleValue;
    char* text;  // fills the 8-byte value field exactly on this platform
    LONGLONG raw;
  } value;
};
static_assert(sizeof(AttributeValueRecord) == 144, "the host's value record is 144 bytes");
static_assert(offsetof(AttributeValueRecord, name) == 4);
static_assert(offsetof(AttributeValueRecord, value) == 136);

// The physical properties of a part document (320 bytes), filled by the
// part document's slot 39 and taken apart for its slot 38. Vectors and
// scalars are numbered as the document's getter hands them to clients.
struct PhysicalPropertiesRecord {
  LONG header0;        // 0
  LONG header1;        // -1 before the host fills the record
  DOUBLE value8;
  LONG value16;
  LONG value20;
  BYTE unread24[8];
  DOUBLE scalar1;      // 32
  DOUBLE vector1[3];   // 40
  DOUBLE scalar2;      // 64
  DOUBLE symmetric[9]; // 72: a symmetric 3x3 matrix, row by row
  DOUBLE vector3[3];   // 144
  DOUBLE matrix[9];    // 168: a 3x3 matrix, row by row, identity before the host fills it
  DOUBLE scalar4;      // 240
  DOUBLE vector4[3];   // 248
  DOUBLE scalar3;      // 272
  DOUBLE vector2[3];   // 280
  BYTE unread304[8];
  LONG count312;       // 312
  BYTE unread316[4];

  // All zero but the second header word (-1) and the identity matrix.
  void Prepare() noexcept {
    *this = PhysicalPropertiesRecord{};
    header1 = -1;
    matrix[0] = matrix[4] = matrix[8] = 1.0;
  }
};
static_assert(sizeof(PhysicalPropertiesRecord) == 320, "the host's physical-properties record is 320 bytes");
static_assert(offsetof(PhysicalPropertiesRecord, value8) == 8);
static_assert(offsetof(PhysicalPropertiesRecord, value16) == 16);
static_assert(offsetof(PhysicalPropertiesRecord, scalar1) == 32);
static_assert(offsetof(PhysicalPropertiesRecord, vector1) == 40);
static_assert(offsetof(PhysicalPropertiesRecord, scalar2) == 64);
static_assert(offsetof(PhysicalPropertiesRecord, symmetric) == 72);
static_assert(offsetof(PhysicalPropertiesRecord, vector3) == 144);
static_assert(offsetof(PhysicalPropertiesRecord, matrix) == 168);
static_assert(offsetof(PhysicalPropertiesRecord, scalar4) == 240);
static_assert(offsetof(PhysicalPropertiesRecord, vector4) == 248);
static_assert(offsetof(PhysicalPropertiesRecord, scalar3) == 272);
static_assert(offsetof(PhysicalPropertiesRecord, vector2) == 280);
static_assert(offsetof(PhysicalPropertiesRecord, count312) == 312);

// The 48-byte attribute block of a balloon; its second word holds flags.
struct BalloonAttributeBlock {
  static constexpr LONG kTerminalFlag = 0x100000;
  LONG words[12];
};
static_assert(sizeof(BalloonAttributeBlock) == 48);

// The lists of objects and of value records that the property services take.
typedef JArray<IUnknown*> JUnknownArray;
typedef JArray<AttributeValueRecord*> JRecordArray;
