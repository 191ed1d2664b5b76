// The type library file format, shared by the IDL compiler (which writes it)
// and the runtime loader (which reads and validates it).
//
// Layout (all integers little-endian; entries are read with memcpy, so only the
// string table needs alignment: its offset is even):
//
//   FileHeader                      at offset 0
//   string table                    UTF-16 code units; every string is
//                                   referenced as (offset, length) and must be
//                                   followed by a zero code unit
//   type descriptor table           TypeDescEntry[]
//   type table                      TypeEntry[]
//   function table                  FuncEntry[]
//   parameter table                 ParamEntry[]
//
// The header names each table by (byte offset, element count); the tables may
// appear in any order but must lie inside the file. Rules the loader enforces
// (anything else is rejected as invalid data):
//   - fileSize equals the size of the file; headerSize equals sizeof(FileHeader);
//   - a type descriptor that points at another (VT_PTR, VT_SAFEARRAY) points at
//     an EARLIER entry, so chains cannot form cycles; chains are at most
//     kMaxTypeDescDepth long;
//   - vtable interfaces own consecutive runs of the function table, in type
//     order, which together cover the whole table; the functions of a
//     function own consecutive runs of the parameter table likewise;
//   - a dispatch interface owns no functions: it names the vtable interface it
//     exposes (implType) and the loader presents that interface's members as
//     dispatch members. An interface is exposed by at most one dispatch
//     interface;
//   - names are ASCII identifiers of at most kMaxNameLength characters;
//     identifiers and GUIDs are unique where the automation rules require it.
//
// Format versions: a reader accepts files whose major version it knows; a
// change that an older reader could not ignore bumps the major version.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace zq::tlb {

static_assert(std::endian::native == std::endian::little,
              "the type library format is little-endian and is read in place");

inline constexpr std::uint8_t kMagic[8] = {'Z', 'Q', 'T', 'Y', 'P', 'L', 'I', 'B'};
inline constexpr std::uint16_t kFormatMajor = 1;
inline constexpr std::uint16_t kFormatMinor = 0;

inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // absent string or type reference
inline constexpr std::uint32_t kMaxNameLength = 255;
inline constexpr std::uint32_t kMaxTypeDescDepth = 4;
inline constexpr std::uint32_t kMaxParams = 255;
// Type attributes keep counts in 16 bits and vtable offsets in signed 16 bits.
inline constexpr std::uint32_t kMaxTypes = 0xFFFF;
inline constexpr std::uint32_t kMaxFuncsPerType = 4000;
// Largest file the loader reads.
inline constexpr std::uint64_t kMaxFileSize = 64u * 1024u * 1024u;

// Vtable size of a dispatch interface: IUnknown's three and IDispatch's four.
inline constexpr std::uint16_t kDispatchVtableSize = 7 * 8;

// A GUID in its in-memory field order (Data1, Data2, Data3 little-endian).
struct Guid {
  std::uint8_t bytes[16];
};

// A string of the string table: offset and length in UTF-16 code units; the
// unit at offset + length is zero. offset == kNone means "no string".
struct StrRef {
  std::uint32_t offset;
  std::uint32_t length;
};

struct Section {
  std::uint32_t offset;  // byte offset in the file
  std::uint32_t count;   // number of elements (code units for the string table)
};

struct FileHeader {
  std::uint8_t magic[8];
  std::uint16_t formatMajor;
  std::uint16_t formatMinor;
  std::uint32_t headerSize;
  std::uint32_t fileSize;
  std::uint32_t reserved;
  Guid libid;
  std::uint16_t libMajor;
  std::uint16_t libMinor;
  std::uint32_t lcid;
  std::uint16_t libFlags;
  std::uint16_t syskind;
  StrRef name;
  StrRef doc;
  StrRef helpFile;
  std::uint32_t helpContext;
  Section strings;
  Section typeDescs;
  Section types;
  Section funcs;
  Section params;
};

// A type descriptor: a VARTYPE and, for VT_PTR and VT_SAFEARRAY, the index of
// the descriptor it points at (kNone otherwise).
struct TypeDescEntry {
  std::uint16_t vt;
  std::uint16_t reserved;
  std::uint32_t ref;
};

struct TypeEntry {
  Guid guid;
  StrRef name;
  StrRef doc;
  std::uint32_t helpContext;
  std::uint16_t typekind;  // TKIND_INTERFACE or TKIND_DISPATCH
  std::uint16_t typeFlags;
  std::uint16_t majorVersion;
  std::uint16_t minorVersion;
  std::uint16_t cbSizeVft;
  std::uint16_t reserved;
  std::uint32_t implType;  // dispatch interface: index of the vtable interface
  std::uint32_t firstFunc;
  std::uint32_t funcCount;
};

struct FuncEntry {
  std::int32_t memid;
  StrRef name;
  StrRef doc;
  std::uint32_t helpContext;
  std::uint16_t invkind;
  std::uint16_t funcFlags;
  std::uint16_t oVft;  // byte offset of the vtable slot
  std::int16_t cParamsOpt;
  std::uint32_t returnType;  // type descriptor index
  std::uint32_t firstParam;
  std::uint32_t paramCount;
};

// Default value of a parameter (PARAMFLAG_FHASDEFAULT): its VARTYPE and value.
// Integers are stored sign- or zero-extended in defaultBits, VT_R4, VT_R8 and
// VT_DATE as the bits of a double, VT_BOOL as 0 or -1, VT_BSTR in defaultText.
struct ParamEntry {
  StrRef name;
  std::uint32_t typeDesc;
  std::uint16_t flags;
  std::uint16_t defaultVt;  // VT_EMPTY without a default value
  StrRef defaultText;
  std::uint64_t defaultBits;
};

static_assert(sizeof(Guid) == 16);
static_assert(sizeof(StrRef) == 8);
static_assert(sizeof(FileHeader) == 120);
static_assert(sizeof(TypeDescEntry) == 8);
static_assert(sizeof(TypeEntry) == 60);
static_assert(sizeof(FuncEntry) == 44);
static_assert(sizeof(ParamEntry) == 32);

}  // namespace zq::tlb
