// Semantic checks of a parsed program: everything the type library and the
// generated headers rely on is verified here, with file:line messages.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "idl_model.h"
#include "tlbformat.h"

namespace zq::idl {

void Diagnostics::Error(const Program& program, Location loc, std::string_view message) {
  if (loc.file >= 0 && loc.file < static_cast<int>(program.files.size()))
    text_ += program.files[loc.file].path + ":" + std::to_string(loc.line) + ": error: ";
  else
    text_ += "idlc: error: ";
  text_ += message;
  text_ += '\n';
  ++count_;
}

void Diagnostics::Error(std::string_view message) {
  text_ += "idlc: error: ";
  text_ += message;
  text_ += '\n';
  ++count_;
}

std::string GuidText(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

bool Utf8ToUtf16(std::string_view in, std::u16string* out) {
  out->clear();
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    char32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07;
      extra = 3;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= in.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(cp));
    }
    i += 1 + static_cast<std::size_t>(extra);
  }
  return true;
}

// Names that cannot appear as C++ identifiers in a generated header: the
// keywords, and the object-like macros of the platform headers.
bool IsReservedCppName(const std::string& name) {
  static const std::set<std::string> kReserved = {
      "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
      "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
      "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
      "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
      "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
      "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
      "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
      "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
      "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
      "TRUE", "FALSE", "PURE", "STDMETHODCALLTYPE", "STDAPICALLTYPE", "WINAPI", "STDMETHODIMP", "OLEAPI_EXPORT",
      "NULL"};
  return kReserved.count(name) != 0;
}

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const char* InvokeKindName(INVOKEKIND k) {
  switch (k) {
    case INVOKE_PROPERTYGET: return "propget";
    case INVOKE_PROPERTYPUT: return "propput";
    case INVOKE_PROPERTYPUTREF: return "propputref";
    default: return "method";
  }
}

std::string CppMemberName(const Member& m) {
  switch (m.invkind) {
    case INVOKE_PROPERTYGET: return "get_" + m.name;
    case INVOKE_PROPERTYPUT: return "put_" + m.name;
    case INVOKE_PROPERTYPUTREF: return "putref_" + m.name;
    default: return m.name;
  }
}

bool IsIntegerVt(VARTYPE vt) {
  switch (vt) {
    case VT_I2: case VT_I4: case VT_I8: case VT_INT: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT:
      return true;
    default:
      return false;
  }
}

bool IntegerFits(VARTYPE vt, std::int64_t v) {
  switch (vt) {
    case VT_I2: return v >= INT16_MIN && v <= INT16_MAX;
    case VT_I4: case VT_INT: return v >= INT32_MIN && v <= INT32_MAX;
    case VT_I8: return true;
    case VT_UI1: return v >= 0 && v <= UINT8_MAX;
    case VT_UI2: return v >= 0 && v <= UINT16_MAX;
    case VT_UI4: case VT_UINT: return v >= 0 && v <= static_cast<std::int64_t>(UINT32_MAX);
    default: return false;
  }
}

class Checker {
 public:
  Checker(Program* p, Diagnostics* d) : p_(p), d_(d) {}

  void Run() {
    if (p_->Internal()) {
      CheckInternalProgram();
      return;
    }
    for (const TypeDecl& t : p_->types) {
      if (t.internal)
        Error(t.loc, "internal interface " + t.name + " cannot be part of library " + p_->library.name +
                         ": compile files of internal interfaces on their own");
    }
    for (std::size_t f = 0; f < p_->files.size(); ++f) {
      for (const SourceFile::CppInclude& inc : p_->files[f].cppIncludes)
        Error(Location{static_cast<int>(f), inc.line}, "cpp_include is only allowed in files of internal interfaces");
    }
    CheckLibrary();
    CheckTypes();
    ResolveDispinterfaces();
    for (auto& ref : p_->typeReferences) {
      if (FindType(ref.first) < 0) Error(ref.second, "unknown interface '" + ref.first + "'");
    }
    if (p_->types.size() > tlb::kMaxTypes) Error(p_->library.loc, "too many types in the library");
  }

 private:
  void Error(Location loc, const std::string& message) { d_->Error(*p_, loc, message); }
  std::string Where(Location loc) const {
    return p_->files[loc.file].path + ":" + std::to_string(loc.line);
  }

  int FindType(const std::string& name) const {
    for (std::size_t i = 0; i < p_->types.size(); ++i)
      if (p_->types[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void CheckName(Location loc, const std::string& name, const char* what) {
    if (name.size() > tlb::kMaxNameLength) Error(loc, std::string(what) + " name '" + name.substr(0, 40) + "...' is too long");
    if (IsReservedCppName(name)) Error(loc, std::string(what) + " name '" + name + "' is reserved in C++");
  }

  void CheckLibrary() {
    const LibraryDecl& lib = p_->library;
    if (!lib.hasUuid) Error(lib.loc, "library " + lib.name + " needs a uuid");
    CheckName(lib.loc, lib.name, "library");
    std::map<std::string, Location> guids;  // GUID text -> where
    if (lib.hasUuid) guids.emplace(GuidText(lib.uuid), lib.loc);
    std::map<std::string, Location> names;
    for (TypeDecl& t : p_->types) {
      if (!t.hasUuid) {
        Error(t.loc, std::string(t.kind == TypeDecl::kInterface ? "interface " : "dispinterface ") + t.name + " needs a uuid");
      } else {
        auto [it, fresh] = guids.emplace(GuidText(t.uuid), t.loc);
        if (!fresh) Error(t.loc, "duplicate uuid " + GuidText(t.uuid) + " (also used at " + Where(it->second) + ")");
      }
      CheckName(t.loc, t.name, "type");
      if (t.name == "IUnknown" || t.name == "IDispatch")
        Error(t.loc, "'" + t.name + "' is predefined");
      auto [it, fresh] = names.emplace(Lower(t.name), t.loc);
      if (!fresh) Error(t.loc, "duplicate type name '" + t.name + "' (also declared at " + Where(it->second) + ")");
    }
  }

  void CheckTypes() {
    for (TypeDecl& t : p_->types) {
      if (t.kind != TypeDecl::kInterface) continue;
      if (t.baseName != "IUnknown")
        Error(t.loc, "interface " + t.name + " must derive from IUnknown (found '" + t.baseName + "')");
      if (t.members.size() > tlb::kMaxFuncsPerType) Error(t.loc, "interface " + t.name + " has too many members");
      CheckMembers(t);
    }
  }

  void CheckMembers(TypeDecl& t) {
    struct NameInfo {
      int kinds = 0;  // INVOKEKIND bits seen
      std::int32_t id = 0;
      bool hasId = false;
      const Member* first = nullptr;
    };
    std::map<std::string, NameInfo> byName;             // lower-case name
    std::map<std::int32_t, const Member*> byId;         // id -> first member
    std::map<std::string, const Member*> cppNames;
    for (const Member& m : t.members) {
      CheckName(m.loc, m.name, "member");
      if (m.name == "QueryInterface" || m.name == "AddRef" || m.name == "Release")
        Error(m.loc, "member name '" + m.name + "' hides a method of IUnknown");
      if (!m.hasId) Error(m.loc, "member '" + m.name + "' needs an id(n) attribute");

      const std::string cpp = CppMemberName(m);
      auto [cit, cfresh] = cppNames.emplace(cpp, &m);
      if (!cfresh && cit->second->name != m.name)
        Error(m.loc, "member '" + m.name + "' produces the C++ method name '" + cpp + "' of another member");

      NameInfo& info = byName[Lower(m.name)];
      if (info.first == nullptr) {
        info.first = &m;
        info.kinds = m.invkind;
        info.id = m.id;
        info.hasId = m.hasId;
      } else {
        const bool anyMethod = (info.kinds & INVOKE_FUNC) || m.invkind == INVOKE_FUNC;
        if (anyMethod || (info.kinds & m.invkind)) {
          Error(m.loc, "duplicate member name '" + m.name + "' (also declared at " + Where(info.first->loc) + ")");
        } else if (m.hasId && info.hasId && m.id != info.id) {
          Error(m.loc, std::string(InvokeKindName(m.invkind)) + " '" + m.name + "' must have the same id as its " +
                           InvokeKindName(info.first->invkind) + " (" + std::to_string(info.id) + ")");
        }
        info.kinds |= m.invkind;
      }
      if (m.hasId) {
        auto [iit, ifresh] = byId.emplace(m.id, &m);
        if (!ifresh && Lower(iit->second->name) != Lower(m.name))
          Error(m.loc, "duplicate id " + std::to_string(m.id) + ": also used by '" + iit->second->name + "' at " +
                           Where(iit->second->loc));
      }
      CheckParams(m);
    }
  }

  void CheckParams(const Member& m) {
    if (m.params.size() > tlb::kMaxParams) Error(m.loc, "member '" + m.name + "' has too many parameters");
    std::set<std::string> names;
    const std::size_t n = m.params.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Param& p = m.params[i];
      CheckName(p.loc, p.name, "parameter");
      if (!names.insert(Lower(p.name)).second)
        Error(p.loc, "duplicate parameter name '" + p.name + "' in '" + m.name + "'");
      if (p.type.base == VT_HRESULT) Error(p.loc, "HRESULT can only be a return type");
      if (p.out && !p.type.pointer) Error(p.loc, "[out] parameter '" + p.name + "' must be a pointer");
      if (p.retval) {
        if (i + 1 != n) Error(p.loc, "retval is only allowed on the last parameter ('" + p.name + "')");
        if (!p.out) Error(p.loc, "retval parameter '" + p.name + "' must be [out]");
      }
      const bool hasDefault = p.defaultValue.kind != DefaultValue::kNone;
      if (p.optional || hasDefault) {
        if (p.optional && !hasDefault && !(p.type.base == VT_VARIANT && !p.type.safeArray))
          Error(p.loc, "optional parameter '" + p.name + "' must be a VARIANT (or have a defaultvalue)");
        for (std::size_t k = i + 1; k < n; ++k) {
          const Param& q = m.params[k];
          if (!(q.optional || q.defaultValue.kind != DefaultValue::kNone || q.retval)) {
            Error(p.loc, std::string(p.optional ? "optional" : "defaultvalue") + " parameter '" + p.name +
                             "' must be followed only by optional parameters ('" + q.name + "' is not)");
            break;
          }
        }
        if (p.retval) Error(p.loc, "retval parameter '" + p.name + "' cannot be optional");
      }
      if (hasDefault) CheckDefault(p);
    }
    if (m.invkind == INVOKE_PROPERTYGET) {
      if (n == 0 || !m.params.back().retval)
        Error(m.loc, "propget '" + m.name + "' must end with an [out, retval] parameter");
    } else if (m.invkind == INVOKE_PROPERTYPUT || m.invkind == INVOKE_PROPERTYPUTREF) {
      if (n == 0 || m.params.back().out)
        Error(m.loc, std::string(InvokeKindName(m.invkind)) + " '" + m.name + "' needs an [in] value as its last parameter");
    }
  }

  void CheckDefault(const Param& p) {
    const DefaultValue& d = p.defaultValue;
    const std::string what = "default value of '" + p.name + "'";
    if (p.out) {
      Error(p.loc, "[out] parameter '" + p.name + "' cannot have a default value");
      return;
    }
    if (p.type.pointer || p.type.safeArray || p.type.base == VT_DISPATCH || p.type.base == VT_UNKNOWN ||
        p.type.base == VT_CY || p.type.base == VT_ERROR) {
      Error(p.loc, "parameters of type " + p.type.idlText + " cannot have a default value");
      return;
    }
    const VARTYPE vt = p.type.base;
    if (vt == VT_VARIANT) {
      if (d.kind == DefaultValue::kInteger && !IntegerFits(VT_I4, d.integer))
        Error(p.loc, what + " does not fit in a long");
      return;
    }
    if (IsIntegerVt(vt)) {
      if (d.kind != DefaultValue::kInteger)
        Error(p.loc, what + " must be an integer");
      else if (!IntegerFits(vt, d.integer))
        Error(p.loc, what + " (" + std::to_string(d.integer) + ") does not fit in " + p.type.idlText);
    } else if (vt == VT_R4 || vt == VT_R8 || vt == VT_DATE) {
      if (d.kind != DefaultValue::kInteger && d.kind != DefaultValue::kFloat)
        Error(p.loc, what + " must be a number");
      else if (vt == VT_R4 && d.kind == DefaultValue::kFloat && std::isfinite(d.real) && std::fabs(d.real) > 3.4028234663852886e38)
        Error(p.loc, what + " does not fit in a float");
    } else if (vt == VT_BOOL) {
      if (!(d.kind == DefaultValue::kBool || (d.kind == DefaultValue::kInteger && (d.integer == 0 || d.integer == -1))))
        Error(p.loc, what + " must be true, false, 0 or -1");
    } else if (vt == VT_BSTR) {
      if (d.kind != DefaultValue::kString) Error(p.loc, what + " must be a string");
    }
  }

  void ResolveDispinterfaces() {
    for (std::size_t i = 0; i < p_->types.size(); ++i) {
      TypeDecl& t = p_->types[i];
      if (t.kind != TypeDecl::kDispinterface) continue;
      const int target = FindType(t.interfaceName);
      if (target < 0 || p_->types[target].kind != TypeDecl::kInterface) {
        Error(t.interfaceLoc, "dispinterface " + t.name + " names unknown interface '" + t.interfaceName + "'");
        continue;
      }
      TypeDecl& iface = p_->types[target];
      if (iface.dispinterfaceIndex >= 0) {
        Error(t.loc, "interface " + iface.name + " is already exposed by dispinterface " +
                         p_->types[iface.dispinterfaceIndex].name);
        continue;
      }
      t.interfaceIndex = target;
      iface.dispinterfaceIndex = static_cast<int>(i);
    }
  }

  // ------------------------------------------------------------ internal interfaces
  void CheckInternalProgram() {
    bool anyInternal = false;
    for (const TypeDecl& t : p_->types) anyInternal = anyInternal || t.internal;
    for (const SourceFile& f : p_->files) anyInternal = anyInternal || !f.cppIncludes.empty();
    for (const TypeDecl& t : p_->types) {
      if (t.internal) continue;
      if (!anyInternal) {
        Error(Location{0, 1}, "the main file declares no library");
        return;
      }
      Error(t.loc, std::string(t.kind == TypeDecl::kInterface ? "interface " : "dispinterface ") + t.name +
                       " is not internal: files of internal interfaces hold nothing else");
    }
    if (d_->HasErrors()) return;

    // Files each file sees through its imports (itself included).
    std::vector<std::set<int>> visible(p_->files.size());
    for (std::size_t f = p_->files.size(); f-- > 0;) Reach(static_cast<int>(f), &visible[f]);

    std::map<std::string, Location> guids, names;
    for (std::size_t i = 0; i < p_->types.size(); ++i) {
      TypeDecl& t = p_->types[i];
      if (t.hasUuid) {
        auto [it, fresh] = guids.emplace(GuidText(t.uuid), t.loc);
        if (!fresh) Error(t.loc, "duplicate uuid " + GuidText(t.uuid) + " (also used at " + Where(it->second) + ")");
      }
      CheckName(t.loc, t.name, "type");
      if (t.name == "IUnknown" || t.name == "IDispatch") Error(t.loc, "'" + t.name + "' is predefined");
      auto [it, fresh] = names.emplace(t.name, t.loc);
      if (!fresh) Error(t.loc, "duplicate type name '" + t.name + "' (also declared at " + Where(it->second) + ")");
      ResolveInternalBase(static_cast<int>(i), visible);
      CheckInternalMembers(&t);
    }
  }

  void Reach(int file, std::set<int>* into) const {
    if (!into->insert(file).second) return;
    for (int imp : p_->files[file].imports) Reach(imp, into);
  }

  void ResolveInternalBase(int index, const std::vector<std::set<int>>& visible) {
    TypeDecl& t = p_->types[index];
    t.baseIndex = -1;
    if (t.baseName == "IUnknown") return;
    int base = -1;
    for (int j = 0; j < index; ++j)
      if (p_->types[j].name == t.baseName) base = j;
    if (base < 0) {
      for (std::size_t j = static_cast<std::size_t>(index); j < p_->types.size(); ++j) {
        if (p_->types[j].name == t.baseName) {
          Error(t.loc, "base interface " + t.baseName + " of " + t.name + " must be declared before it");
          return;
        }
      }
      Error(t.loc, "unknown base interface '" + t.baseName + "' of " + t.name +
                       " (an internal interface derives from IUnknown or from an internal interface)");
      return;
    }
    const TypeDecl& b = p_->types[base];
    if (!visible[t.loc.file].count(b.loc.file)) {
      Error(t.loc, "base interface " + b.name + " of " + t.name + " is declared in " + p_->files[b.loc.file].path +
                       ", which " + p_->files[t.loc.file].path + " does not import");
      return;
    }
    t.baseIndex = base;
  }

  static bool IsGapName(const std::string& name) {
    if (name.size() <= 8 || name.compare(0, 8, "Reserved") != 0) return false;
    for (std::size_t i = 8; i < name.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
  }

  void CheckInternalMembers(TypeDecl* t) {
    // Names of the bases first: a member may not hide one of them.
    std::map<std::string, std::pair<Location, std::string>> byName;  // name -> where, declaring interface
    for (int b = t->baseIndex; b >= 0; b = p_->types[b].baseIndex)
      for (const Member& m : p_->types[b].members) byName.emplace(m.name, std::make_pair(m.loc, p_->types[b].name));
    const int firstFree = (t->baseIndex >= 0 ? p_->types[t->baseIndex].lastSlot : 2) + 1;
    const std::string after = t->baseIndex >= 0 ? t->baseName : "IUnknown";
    int last = firstFree - 1;
    const Member* previous = nullptr;
    for (const Member& m : t->members) {
      CheckName(m.loc, m.name, "member");
      if (m.name == "QueryInterface" || m.name == "AddRef" || m.name == "Release")
        Error(m.loc, "member name '" + m.name + "' hides a method of IUnknown");
      if (IsGapName(m.name))
        Error(m.loc, "member name '" + m.name + "' is reserved for the slots an interface leaves out");
      auto [it, fresh] = byName.emplace(m.name, std::make_pair(m.loc, t->name));
      if (!fresh) {
        const std::string in = it->second.second == t->name ? "" : " in " + it->second.second;
        Error(m.loc, "duplicate member name '" + m.name + "' (also declared at " + Where(it->second.first) + in + ")");
      }
      if (!m.hasSlot) {
        Error(m.loc, "member '" + m.name + "' of internal interface " + t->name + " needs a slot(n) attribute");
      } else if (previous && m.slot == previous->slot) {
        Error(m.loc, "duplicate slot " + std::to_string(m.slot) + ": also used by '" + previous->name + "' at " +
                         Where(previous->loc));
      } else if (previous && m.slot < previous->slot) {
        Error(m.loc, "slot " + std::to_string(m.slot) + " of '" + m.name + "' comes after slot " +
                         std::to_string(previous->slot) + " of '" + previous->name +
                         "': slots must increase in declaration order");
      } else if (m.slot < firstFree) {
        Error(m.loc, "slot " + std::to_string(m.slot) + " of '" + m.name + "' is below " + std::to_string(firstFree) +
                         ", the first slot after " + after);
      } else {
        last = m.slot;
      }
      if (m.hasSlot) previous = &m;
      std::set<std::string> params;
      for (const Param& p : m.params) {
        CheckName(p.loc, p.name, "parameter");
        if (!params.insert(p.name).second) Error(p.loc, "duplicate parameter name '" + p.name + "' in '" + m.name + "'");
      }
    }
    t->lastSlot = last;
  }

  Program* p_;
  Diagnostics* d_;
};

}  // namespace

bool Check(Program* program, Diagnostics* diag) {
  Checker(program, diag).Run();
  return !diag->HasErrors();
}

}  // namespace zq::idl
