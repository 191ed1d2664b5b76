// Records that the host's attached-property tables, terminals and part
// documents exchange with the library by address, and the growable pointer
// array in which the host takes lists of objects and records. Layouts are the
// host's: sizes and offsets are pinned below.
#pragma once

#include <cstddef>
#include <new>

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

// The host's growable array of pointers (four fields in order: elements,
// count, capacity, growth step), as the host's list services take it. It
// never AddRefs or Releases its elements. Growing past the capacity adds the
// growth step or, when that is 0, one eighth of the count clamped to 4..1024,
// and never less than asked; new places are zeroed; a count of 0 frees the
// storage. (The host's own JArray template; this is its layout for the
// element types the property services take.)
template <class T>
struct JPointerArray {
  T** data = nullptr;
  LONG count = 0;
  LONG capacity = 0;
  LONG growBy = 0;

  JPointerArray() = default;
  JPointerArray(const JPointerArray&) = delete;
  JPointerArray& operator=(const JPointerArray&) = delete;
  ~JPointerArray() { delete[] data; }

  // false when the storage cannot be had (nothing changes then).
  bool SetSize(LONG newCount) noexcept {
    if (newCount <= 0) {
      delete[] data;
      data = nullptr;
      count = capacity = 0;
      return true;
    }
    if (newCount > capacity) {
      LONG step = growBy;
      if (step == 0) step = count / 8 < 4 ? 4 : (count / 8 > 1024 ? 1024 : count / 8);
      const LONG wanted = capacity == 0 ? newCount : (capacity + step < newCount ? newCount : capacity + step);
      T** grown = new (std::nothrow) T*[static_cast<std::size_t>(wanted)]();
      if (!grown) return false;
      for (LONG i = 0; i < count; ++i) grown[i] = data[i];
      delete[] data;
      data = grown;
      capacity = wanted;
    }
    for (LONG i = count; i < newCount; ++i) data[i] = nullptr;
    count = newCount;
    return true;
  }
  // Appends without AddRef; the index, or -1 when the storage cannot be had.
  LONG Add(T* element) noexcept {
    if (!SetSize(count + 1)) return -1;
    data[count - 1] = element;
    return count - 1;
  }
};
typedef JPointerArray<IUnknown> JUnknownArray;
typedef JPointerArray<AttributeValueRecord> JRecordArray;
