// The object-map table: reading, checks against the library, and its two
// headers (idl_objectmap.h).
#include "idl_objectmap.h"

#include <cctype>
#include <map>

namespace zq::idl {

void Diagnostics::Error(const std::string& path, int line, std::string_view message) {
  text_ += path + ":" + std::to_string(line) + ": error: ";
  text_ += message;
  text_ += '\n';
  ++count_;
}

namespace {

bool ParseGuidText(std::string_view text, GUID* out) {
  if (text.size() != 36) return false;
  for (int i = 0; i < 36; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  auto hex = [&](int at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + i])));
      v = v * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    }
    return v;
  };
  out->Data1 = hex(0, 8);
  out->Data2 = static_cast<USHORT>(hex(9, 4));
  out->Data3 = static_cast<USHORT>(hex(14, 4));
  out->Data4[0] = static_cast<BYTE>(hex(19, 2));
  out->Data4[1] = static_cast<BYTE>(hex(21, 2));
  for (int i = 0; i < 6; ++i) out->Data4[2 + i] = static_cast<BYTE>(hex(24 + 2 * i, 2));
  return true;
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string Where(const Program& program, Location loc) {
  return program.files[loc.file].path + ":" + std::to_string(loc.line);
}

std::string RowName(const ObjectMapRow& row) {
  return "row " + std::to_string(row.position) + " (" + row.className + ")";
}

}  // namespace

bool ParseObjectMap(const std::string& path, std::string_view text, std::vector<ObjectMapRow>* rows,
                    Diagnostics* diag) {
  bool ok = true;
  int line = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    ++line;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(at, end - at);
    at = end + 1;
    content = content.substr(0, content.find('#'));
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < content.size()) {
      while (i < content.size() && std::isspace(static_cast<unsigned char>(content[i]))) ++i;
      const std::size_t b = i;
      while (i < content.size() && !std::isspace(static_cast<unsigned char>(content[i]))) ++i;
      if (i > b) fields.emplace_back(content.substr(b, i - b));
    }
    if (fields.empty()) continue;
    auto fail = [&](const std::string& message) {
      diag->Error(path, line, message);
      ok = false;
    };
    if (fields.size() != 5 && fields.size() != 7) {
      fail("expected 5 fields (position, class, dispatch interface, dispatch IID, vtable IID), found " +
           std::to_string(fields.size()) + " (or 7: the internal interface and the source path after them)");
      continue;
    }
    ObjectMapRow row;
    row.line = line;
    const std::string& position = fields[0];
    bool digits = !position.empty() && position.size() <= 6;
    for (char c : position) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) {
      fail("malformed position '" + position + "' (expected a number from 0)");
      continue;
    }
    row.position = std::stoi(position);
    row.className = fields[1];
    row.dispinterface = fields[2];
    if (!IsIdentifier(row.className) || IsReservedCppName(row.className)) {
      fail("class name '" + row.className + "' is not a C++ identifier");
      continue;
    }
    if (!IsIdentifier(row.dispinterface) || IsReservedCppName(row.dispinterface)) {
      fail("dispatch interface name '" + row.dispinterface + "' is not a C++ identifier");
      continue;
    }
    if (!ParseGuidText(fields[3], &row.dispatchIID)) {
      fail("malformed dispatch IID '" + fields[3] + "' (expected 8-4-4-4-12 hex digits)");
      continue;
    }
    if (!ParseGuidText(fields[4], &row.vtableIID)) {
      fail("malformed vtable IID '" + fields[4] + "' (expected 8-4-4-4-12 hex digits)");
      continue;
    }
    if (fields.size() == 7) {
      if (fields[5] != "-") row.internal = fields[5];
      if (fields[6] != "-") row.sourcePath = fields[6];
      if (!row.internal.empty() && (!IsIdentifier(row.internal) || IsReservedCppName(row.internal))) {
        fail("internal interface name '" + row.internal + "' is not a C++ identifier");
        continue;
      }
      for (char c : row.sourcePath) {
        if (c == '"' || static_cast<unsigned char>(c) < 0x20) {
          fail("source path '" + row.sourcePath + "' holds a quote or a control character");
          break;
        }
      }
      if (!ok) continue;
    }
    rows->push_back(std::move(row));
  }
  return ok;
}

bool CheckObjectMap(const Program& program, const std::string& path, const std::vector<ObjectMapRow>& rows,
                    Diagnostics* diag) {
  bool ok = true;
  auto fail = [&](int line, const std::string& message) {
    diag->Error(path, line, message);
    ok = false;
  };
  if (rows.empty()) {
    fail(1, "the object map has no rows");
    return false;
  }

  // The table's own rules.
  std::map<int, int> positions;                 // position -> line
  std::map<std::string, int> classes, names;    // class, lower-case dispatch interface -> line
  std::map<std::string, int> identifiers;       // either IID -> line
  for (const ObjectMapRow& row : rows) {
    if (auto [it, fresh] = positions.emplace(row.position, row.line); !fresh)
      fail(row.line, "position " + std::to_string(row.position) + " is also at line " + std::to_string(it->second));
    if (auto [it, fresh] = classes.emplace(row.className, row.line); !fresh)
      fail(row.line, "class " + row.className + " is also at line " + std::to_string(it->second));
    if (auto [it, fresh] = names.emplace(Lower(row.dispinterface), row.line); !fresh)
      fail(row.line, "dispatch interface " + row.dispinterface + " is also at line " + std::to_string(it->second));
    for (const GUID* iid : {&row.dispatchIID, &row.vtableIID}) {
      if (auto [it, fresh] = identifiers.emplace(GuidText(*iid), row.line); !fresh)
        fail(row.line, "identifier " + GuidText(*iid) + " is also at line " + std::to_string(it->second));
    }
  }
  const int last = positions.rbegin()->first;
  for (int p = 0; p < last; ++p) {
    if (positions.count(p)) continue;
    auto next = positions.upper_bound(p);  // one report per gap, at the row after it
    const std::string gap = next->first == p + 1 ? "position " + std::to_string(p) + " is"
                                                 : "positions " + std::to_string(p) + " to " +
                                                       std::to_string(next->first - 1) + " are";
    fail(next->second, gap + " missing (the table runs from 0 to " + std::to_string(last) + ")");
    p = next->first;
  }

  // Agreement with the library.
  std::map<std::string, const ObjectMapRow*> byDispatch;
  for (const ObjectMapRow& row : rows) byDispatch.emplace(GuidText(row.dispatchIID), &row);
  std::map<std::string, const TypeDecl*> typesByUuid, typesByName;
  for (const TypeDecl& t : program.types) {
    if (t.internal) continue;
    typesByUuid.emplace(GuidText(t.uuid), &t);
    typesByName.emplace(Lower(t.name), &t);
  }
  std::map<const ObjectMapRow*, bool> built;
  for (const TypeDecl& d : program.types) {
    if (d.kind != TypeDecl::kDispinterface || d.interfaceIndex < 0) continue;
    const TypeDecl& itf = program.types[d.interfaceIndex];
    auto it = byDispatch.find(GuidText(d.uuid));
    if (it == byDispatch.end()) {
      diag->Error(program, d.loc,
                  "dispinterface " + d.name + " (" + GuidText(d.uuid) + ") has no row in " + FileName(path));
      ok = false;
      continue;
    }
    const ObjectMapRow& row = *it->second;
    built[&row] = true;
    if (row.dispinterface != d.name) {
      fail(row.line, RowName(row) + " names dispatch interface " + row.dispinterface + ", but its dispatch IID is " +
                         d.name + "'s (" + Where(program, d.loc) + ")");
      continue;
    }
    if (GuidText(row.vtableIID) != GuidText(itf.uuid)) {
      fail(row.line, RowName(row) + ": vtable IID " + GuidText(row.vtableIID) + " is not the uuid of " + itf.name +
                         ", the interface dispinterface " + d.name + " exposes (" + Where(program, itf.loc) + ": " +
                         GuidText(itf.uuid) + ")");
      continue;
    }
    const bool rowFollowsRule = row.className == "CD" + row.dispinterface;
    if (rowFollowsRule && itf.name != "I" + d.name + "Auto") {
      fail(row.line, RowName(row) + ": interface " + itf.name + " (" + Where(program, itf.loc) +
                         ") breaks the naming rule: class " + row.className + ", dispatch interface " + d.name +
                         ", interface I" + d.name + "Auto");
    }
  }
  // A class not built may not take the identity of a type of the library.
  for (const ObjectMapRow& row : rows) {
    if (built.count(&row)) continue;
    const TypeDecl* clash = nullptr;
    std::string what;
    if (auto it = typesByUuid.find(GuidText(row.dispatchIID)); it != typesByUuid.end()) {
      clash = it->second;
      what = "its dispatch IID is the uuid of";
    } else if (auto it2 = typesByUuid.find(GuidText(row.vtableIID)); it2 != typesByUuid.end()) {
      clash = it2->second;
      what = "its vtable IID is the uuid of";
    } else if (auto it3 = typesByName.find(Lower(row.dispinterface)); it3 != typesByName.end()) {
      clash = it3->second;
      what = "its dispatch interface is named like";
    }
    if (clash) {
      fail(row.line, RowName(row) + " is not built, but " + what + " " +
                         (clash->kind == TypeDecl::kInterface ? "interface " : "dispinterface ") + clash->name + " (" +
                         Where(program, clash->loc) + ")");
    }
  }
  return ok;
}

std::string EmitObjectMapRows(const std::string& tableName, const std::vector<ObjectMapRow>& rows) {
  std::vector<const ObjectMapRow*> ordered(rows.size());
  for (const ObjectMapRow& row : rows) ordered[static_cast<std::size_t>(row.position)] = &row;
  std::string h;
  h += "// Generated by idlc from " + tableName + ". Do not edit.\n";
  h += "// The object map in walking order: ZQ_OBJECT_MAP_ROWS(ROW) expands to\n";
  h += "// ROW(position, Class, Dispinterface, \"{dispatch IID}\", \"{vtable IID}\") for every row.\n";
  h += "#pragma once\n\n";
  h += "#define ZQ_OBJECT_MAP_ROWS(ROW)";
  for (const ObjectMapRow* row : ordered) {
    h += " \\\n  ROW(" + std::to_string(row->position) + ", " + row->className + ", " + row->dispinterface + ", \"{" +
         GuidText(row->dispatchIID) + "}\", \"{" + GuidText(row->vtableIID) + "}\")";
  }
  h += "\n";
  return h;
}

std::string EmitIdentity(const Program& program, const std::string& tableName,
                         const std::vector<ObjectMapRow>& rows) {
  const std::string mainName = FileName(program.files[0].path);
  std::map<std::string, const ObjectMapRow*> byDispatch;
  for (const ObjectMapRow& row : rows) byDispatch.emplace(GuidText(row.dispatchIID), &row);
  std::string h;
  h += "// Generated by idlc from " + mainName + " and " + tableName + ". Do not edit.\n";
  h += "// The identity of every interface a dispinterface exposes: its identifiers,\n";
  h += "// the class of the object map that implements it and that class's\n";
  h += "// implementation name in reports.\n";
  h += "#pragma once\n\n";
  h += "#include \"framework/Identity.h\"\n";
  h += "#include \"idl/" + program.files[0].stem + ".h\"\n";
  std::string ahead;  // the internal interfaces the rows name, declared ahead
  for (const ObjectMapRow& row : rows)
    if (!row.internal.empty() && ahead.find("struct " + row.internal + ";") == std::string::npos)
      ahead += "struct " + row.internal + ";\n";
  if (!ahead.empty()) h += "\n" + ahead;
  for (const TypeDecl& itf : program.types) {
    if (itf.kind != TypeDecl::kInterface || itf.dispinterfaceIndex < 0) continue;
    const TypeDecl& d = program.types[itf.dispinterfaceIndex];
    const ObjectMapRow& row = *byDispatch.at(GuidText(d.uuid));
    h += "\ntemplate <>\nstruct AutomationIdentity<" + itf.name + "> {\n";
    h += "  static constexpr const IID& kDispIID = DIID_" + d.name + ";\n";
    h += "  static constexpr const IID& kVtblIID = IID_" + itf.name + ";\n";
    h += "  static constexpr const char* kClassName = \"" + row.className + "\";\n";
    h += "  static constexpr const char* kImplementation = \"" + row.className + "::" + itf.name + "Imp\";\n";
    if (!row.internal.empty()) h += "  using Internal = " + row.internal + ";\n";
    if (!row.sourcePath.empty()) {
      std::string literal;
      for (char c : row.sourcePath) literal += c == '\\' ? std::string("\\\\") : std::string(1, c);
      h += "  static constexpr const char* kSourcePath = \"" + literal + "\";\n";
    }
    h += "};\n";
  }
  return h;
}

bool CompileObjectMap(const Program& program, const std::string& path, const ReadFileFn& read,
                      std::vector<Outputs::Header>* headers, Diagnostics* diag) {
  if (program.Internal()) {
    diag->Error("an object-map table belongs to a library; '" + program.files[0].path + "' declares none");
    return false;
  }
  std::string text;
  if (!read(path, &text)) {
    diag->Error("cannot read object-map table '" + path + "'");
    return false;
  }
  std::vector<ObjectMapRow> rows;
  if (!ParseObjectMap(path, text, &rows, diag) || !CheckObjectMap(program, path, rows, diag)) return false;
  const std::string main = program.files[0].stem;
  const Outputs::Header outputs[] = {{main + "_objectmap", EmitObjectMapRows(FileName(path), rows)},
                                     {main + "_identity", EmitIdentity(program, FileName(path), rows)}};
  for (const Outputs::Header& h : outputs) {
    for (std::size_t f = 0; f < program.files.size(); ++f) {
      if (program.files[f].stem == h.stem) {
        diag->Error(program, Location{static_cast<int>(f), 1},
                    "header name idl/" + h.stem + ".h is also produced by the object-map table " + path);
        return false;
      }
    }
    headers->push_back(h);
  }
  return true;
}

}  // namespace zq::idl
