// The documents' numbered global parameters. Each document has its own table
// of numbers: where a value lives, its VARIANT type, the codes it is stored
// as and where failures are reported. Reading and writing the client's
// VARIANT is the same in every document, and so are the stores:
//
//   static constexpr GlobalParameter kGlobalParameters[] = {
//       {.number = 1, .store = ParameterStore::kDocumentValue, .type = VT_R8, .index = 1},
//       {.number = 9, .store = ParameterStore::kVariable, .type = VT_I2, .index = 6, .codes = {57, 58}},
//       ...};
//
// DocumentMembers' GetGlobalParameter and SetGlobalParameter read the
// class's kGlobalParameters. A number the table lacks is ignored (S_OK).
#pragma once

#include <cstddef>

#include "framework/Frame.h"
#include "ole/comptr.h"

// Where a global parameter's value lives.
enum class ParameterStore : unsigned char {
  kDocumentValue,     // the host part document's value `index`: 1 slots 28 / 29, 2 slots 30 / 31
  kPartText,          // a text of the part properties over the document: `index` a PartText
  kPreference,        // the user's preference `key` (section ""); a negative value is refused
  kVariable,          // the parameter variable of the index `index` (part-modelling services 12164)
  kDocumentVariable,  // the document's parameter variable for the argument `index` (15293)
};

// The texts of the part properties.
enum PartText : int { kMaterialType, kBendEquationProgId, kBeadMaterialName };

// The report lines of one parameter: 0 does not report, kUnstatedLine
// reports with no line stated.
struct ParameterLines {
  int read = 0;      // a failed read of a text or a preference
  int allocate = 0;  // a failed copy of a text
  int store = 0;     // a failed change of the client's VARIANT when reading
  int convert = 0;   // a failed change of the client's value when writing
  int write = 0;     // a failed write of a preference; the steps around a flagged write
};
inline constexpr ParameterLines kUnstatedLines{kUnstatedLine, kUnstatedLine, kUnstatedLine, kUnstatedLine,
                                               kUnstatedLine};

// One numbered parameter. A variable of type VT_I2 is a code: the client's
// 1, 2, 3 stand for codes[0..2] (a zero code: the value is not written),
// and a stored code that is none of them reads 0; a VT_I4 VARIANT keeps its
// type when read. A variable of type VT_BOOL stores codes[0] for true and
// codes[1] for false and reads true for codes[0] only. Stored codes are
// doubles, truncated toward zero before they are compared.
struct GlobalParameter {
  LONG number = 0;
  ParameterStore store = ParameterStore::kDocumentValue;
  VARTYPE type = VT_R8;  // VT_R8, VT_BSTR, VT_I4, VT_I2 or VT_BOOL
  int index = 0;
  const OLECHAR* key = nullptr;
  LONG codes[3] = {};
  // The variable's object has its flag 8 set around the write (8, 8 before;
  // 8, 0 after, made even when the write fails).
  bool flaggedWrite = false;
  ParameterLines lines = kUnstatedLines;
};

// A document's table, from its array.
struct GlobalParameterTable {
  template <std::size_t N>
  constexpr GlobalParameterTable(const GlobalParameter (&parameters)[N]) : entries(parameters), count(N) {}
  const GlobalParameter* Find(LONG number) const;

  const GlobalParameter* entries;
  std::size_t count;
};

class DocumentContext;

namespace docs {
// Reads a parameter into the client's VARIANT (StoreGlobalParameter's rule).
// The host document must answer its part-document interface whatever the
// number.
HRESULT GetGlobalParameter(const DocumentContext& doc, GlobalParameterTable table, LONG number, VARIANT* value);
// Writes the client's value (ReadGlobalParameter's rule) to a parameter.
HRESULT SetGlobalParameter(const DocumentContext& doc, GlobalParameterTable table, LONG number, VARIANT value);
}  // namespace docs

// Stores a parameter's value into the client's VARIANT. value holds the
// parameter's type (VT_R8, VT_I4, VT_I2, VT_BOOL or VT_BSTR) and passes to
// the client (what it holds is the client's afterwards, on every path). A
// VARIANT of exactly that type takes it in place, one of its VT_BYREF form
// through its reference; any other is first changed to the type in place
// (VariantChangeType), a failure reported at the site and returned. A text
// the VARIANT held is freed. A VT_BYREF form without a reference is
// E_INVALIDARG.
HRESULT StoreGlobalParameter(VARIANT* client, VARIANT* value, const ReportSite& site);

// The client's value as a plain VARIANT of the type into *out: a copy of
// exactly that type or of what its VT_BYREF form references, else the value
// changed to the type (VariantChangeType), a failure reported at the site and
// returned.
HRESULT ReadGlobalParameter(const VARIANT& client, VARTYPE type, Variant* out, const ReportSite& site);
