// The object-map table (idl/objectmap.txt): every class of the object map in
// walking order, one row a line,
//
//   # position  class        dispatch interface  dispatch IID                          vtable IID
//   121         CDThin       Thin                746ECB02-DC51-11D2-BDA5-08003641AB02  746ECB00-DC51-11D2-BDA5-08003641AB02
//
// ('#' starts a comment). The row of a class that is built may go on with two
// fields more: the internal interface its blocks and forms query (`-` for
// none) and the source path its reports name (`-` for none), written as the
// report prints it (.\src\CDTHIN):
//
//   121         CDThin       Thin  746ECB02-...  746ECB00-...  IThinInternal  .\src\CDTHIN
// Compiled with the library it is checked against the
// IDL and becomes two headers beside the library's:
//   <main>_objectmap.h  ZQ_OBJECT_MAP_ROWS(ROW): ROW(position, Class, Dispinterface, "{dispatch IID}", "{vtable IID}")
//                       for every row, in walking order;
//   <main>_identity.h   AutomationIdentity<I> (framework/Identity.h) for every interface a
//                       dispinterface exposes: its identifiers, its class and the class's
//                       implementation name "<Class>::<I>Imp", and where the row
//                       states them, `using Internal` (the interface declared ahead)
//                       and kSourcePath, which the class then need not state.
#pragma once

#include <string>
#include <vector>

#include "idl_model.h"

namespace zq::idl {

struct ObjectMapRow {
  int line = 0;
  int position = 0;
  std::string className;
  std::string dispinterface;
  GUID dispatchIID{};
  GUID vtableIID{};
  std::string internal;    // the internal interface, or empty
  std::string sourcePath;  // the reports' source path, or empty
};

// Reads the table text (rows in the order written); reports malformed rows.
bool ParseObjectMap(const std::string& path, std::string_view text, std::vector<ObjectMapRow>* rows,
                    Diagnostics* diag);

// The table's own rules (positions 0..n-1 each once, identifiers unique) and
// its agreement with the library: every dispinterface has the row of its
// identifier, which names it, whose vtable identifier is the uuid of the
// interface it exposes, and that interface is named by the naming rule
// (class CDX, dispinterface X, interface IXAuto) where the row's names follow
// it; a row of a class not built names no type of the library.
bool CheckObjectMap(const Program& program, const std::string& path, const std::vector<ObjectMapRow>& rows,
                    Diagnostics* diag);

std::string EmitObjectMapRows(const std::string& tableName, const std::vector<ObjectMapRow>& rows);
std::string EmitIdentity(const Program& program, const std::string& tableName, const std::vector<ObjectMapRow>& rows);

// All of the above for Compile: reads the table with `read` and appends the
// two headers to `headers`.
bool CompileObjectMap(const Program& program, const std::string& path, const ReadFileFn& read,
                      std::vector<Outputs::Header>* headers, Diagnostics* diag);

}  // namespace zq::idl
