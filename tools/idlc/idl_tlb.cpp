// Writes the type library file of a checked program (format: tlbformat.h).
#include <cstring>
#include <map>

#include "idl_model.h"
#include "tlbformat.h"

namespace zq::idl {
namespace {

// Packs a checked program into one byte vector: a header and five tables whose entries refer to
// each other by position. Build walks the types once, while Intern, TypeDesc and AddFunc append to
// shared member tables. Only then are the tables copied behind the header, which is filled in last
// because its offsets come from that copying. The member tables are never cleared, so one Writer
// serves one Build, as in EmitTypeLib.
tlb::Guid ToFile(const GUID& g) {
  tlb::Guid out;
  // The bytes keep GUID's memory order: on little-endian Windows a Data1 of 0x12345678 is stored
  // as 78 56 34 12.
  static_assert(sizeof(GUID) == sizeof(out.bytes));
  std::memcpy(out.bytes, &g, sizeof out.bytes);
  return out;
}

class Writer {
 public:
  explicit Writer(const Program& p) : p_(p) {}

  std::vector<unsigned char> Build() {
    const LibraryDecl& lib = p_.library;
    tlb::FileHeader h{};
    std::memcpy(h.magic, tlb::kMagic, sizeof h.magic);
    h.formatMajor = tlb::kFormatMajor;
    h.formatMinor = tlb::kFormatMinor;
    h.headerSize = sizeof(tlb::FileHeader);
    h.libid = ToFile(lib.uuid);
    h.libMajor = lib.majorVersion;
    h.libMinor = lib.minorVersion;
    h.lcid = lib.lcid;
    h.libFlags = static_cast<std::uint16_t>((lib.restricted ? 0x1 : 0) | (lib.hidden ? 0x4 : 0));
    h.syskind = SYS_WIN64;
    h.name = Intern(lib.name);
    // Absent help becomes None, while help that is present but empty gets a real position with
    // length 0, so the two stay distinct.
    h.doc = lib.hasHelp ? Intern(lib.help) : None();
    h.helpFile = lib.hasHelpFile ? Intern(lib.helpFile) : None();
    h.helpContext = lib.helpContext;

    const std::uint32_t hresult = TypeDesc(VT_HRESULT, tlb::kNone);
    for (const TypeDecl& t : p_.types) {
      tlb::TypeEntry e{};
      e.guid = ToFile(t.uuid);
      e.name = Intern(t.name);
      e.doc = t.hasHelp ? Intern(t.help) : None();
      e.helpContext = t.helpContext;
      e.majorVersion = t.majorVersion;
      e.minorVersion = t.minorVersion;
      // Read before AddFunc runs, so this type's functions are the funcCount entries starting
      // here.
      e.firstFunc = static_cast<std::uint32_t>(funcs_.size());
      e.implType = tlb::kNone;
      WORD flags = 0;
      if (t.hidden) flags |= TYPEFLAG_FHIDDEN;
      if (t.restricted) flags |= TYPEFLAG_FRESTRICTED;
      if (t.nonextensible) flags |= TYPEFLAG_FNONEXTENSIBLE;
      if (t.kind == TypeDecl::kInterface) {
        e.typekind = TKIND_INTERFACE;
        if (t.oleautomation) flags |= TYPEFLAG_FOLEAUTOMATION;
        // Slots are 8 bytes and the first three belong to IUnknown: 4 members give (3 + 4) * 8 =
        // 56 bytes, with the members at offsets 24, 32, 40 and 48.
        e.cbSizeVft = static_cast<std::uint16_t>((3 + t.members.size()) * 8);
        e.funcCount = static_cast<std::uint32_t>(t.members.size());
        for (std::size_t i = 0; i < t.members.size(); ++i) AddFunc(t.members[i], 3 + i, hresult);
      } else {
        e.typekind = TKIND_DISPATCH;
        flags |= TYPEFLAG_FDISPATCHABLE;
        e.cbSizeVft = tlb::kDispatchVtableSize;
        e.implType = static_cast<std::uint32_t>(t.interfaceIndex);
        e.funcCount = 0;
      }
      e.typeFlags = flags;
      types_.push_back(e);
    }

    // Layout: header, strings (padded to 8), type descriptors, types, funcs, params.
    std::vector<unsigned char> out(sizeof h);
    auto align = [&out] {
      while (out.size() % 8) out.push_back(0);
    };
    // Each section records its start, read before Append moves the end, and its element count. For
    // strings the count is in UTF-16 units, terminators included.
    h.strings = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(strings_.size())};
    Append(&out, strings_.data(), strings_.size() * sizeof(char16_t));
    align();
    h.typeDescs = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(typeDescs_.size())};
    Append(&out, typeDescs_.data(), typeDescs_.size() * sizeof(tlb::TypeDescEntry));
    h.types = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(types_.size())};
    Append(&out, types_.data(), types_.size() * sizeof(tlb::TypeEntry));
    align();
    h.funcs = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(funcs_.size())};
    Append(&out, funcs_.data(), funcs_.size() * sizeof(tlb::FuncEntry));
    align();
    h.params = {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(params_.size())};
    Append(&out, params_.data(), params_.size() * sizeof(tlb::ParamEntry));
    h.fileSize = static_cast<std::uint32_t>(out.size());
    // The front of the buffer was only reserved until now, when all offsets and the file size are
    // known.
    std::memcpy(out.data(), &h, sizeof h);
    return out;
  }

 private:
  static tlb::StrRef None() { return {tlb::kNone, 0}; }

  static void Append(std::vector<unsigned char>* out, const void* data, std::size_t n) {
    if (n == 0) return;
    const std::size_t at = out->size();
    out->resize(at + n);
    std::memcpy(out->data() + at, data, n);
  }

  // Returns the string's place in the pool, adding it on first sight. Offset and length count
  // UTF-16 units, and the length leaves out the terminating zero: "ab" and then "c" in an empty
  // pool give {0, 2} and {3, 1}.
  tlb::StrRef Intern(const std::string& utf8) {
    auto it = interned_.find(utf8);
    if (it != interned_.end()) return it->second;
    std::u16string text;
    Utf8ToUtf16(utf8, &text);  // the lexer only accepts valid UTF-8
    tlb::StrRef ref{static_cast<std::uint32_t>(strings_.size()), static_cast<std::uint32_t>(text.size())};
    strings_.insert(strings_.end(), text.begin(), text.end());
    strings_.push_back(0);
    interned_.emplace(utf8, ref);
    return ref;
  }

  // Equal pairs share one descriptor. ref is the index of the inner descriptor, or kNone when the
  // type wraps nothing.
  std::uint32_t TypeDesc(VARTYPE vt, std::uint32_t ref) {
    const auto key = std::make_pair(vt, ref);
    auto it = typeDescIndex_.find(key);
    if (it != typeDescIndex_.end()) return it->second;
    const auto index = static_cast<std::uint32_t>(typeDescs_.size());
    typeDescs_.push_back(tlb::TypeDescEntry{vt, 0, ref});
    typeDescIndex_.emplace(key, index);
    return index;
  }

  // Inner descriptors first, so references always point backwards.
  std::uint32_t TypeDesc(const TypeRef& t) {
    // With only HRESULT present at index 0, a pointer to a SAFEARRAY of BSTR adds VT_BSTR at 1,
    // VT_SAFEARRAY at 2 referring to 1, and VT_PTR at 3 referring to 2, and returns 3.
    std::uint32_t index = TypeDesc(t.base, tlb::kNone);
    if (t.safeArray) index = TypeDesc(VT_SAFEARRAY, index);
    if (t.pointer) index = TypeDesc(VT_PTR, index);
    return index;
  }

  void AddFunc(const Member& m, std::size_t slot, std::uint32_t hresult) {
    tlb::FuncEntry f{};
    f.memid = m.id;
    f.name = Intern(m.name);
    f.doc = m.hasHelp ? Intern(m.help) : None();
    f.helpContext = m.helpContext;
    f.invkind = static_cast<std::uint16_t>(m.invkind);
    f.funcFlags = static_cast<std::uint16_t>((m.hidden ? FUNCFLAG_FHIDDEN : 0) | (m.restricted ? FUNCFLAG_FRESTRICTED : 0));
    f.oVft = static_cast<std::uint16_t>(slot * 8);
    f.returnType = hresult;
    // The loop below appends this function's parameters in one run, so start and count are enough
    // to find them.
    f.firstParam = static_cast<std::uint32_t>(params_.size());
    f.paramCount = static_cast<std::uint32_t>(m.params.size());
    std::int16_t optional = 0;
    for (const Param& p : m.params) {
      tlb::ParamEntry e{};
      e.name = Intern(p.name);
      e.typeDesc = TypeDesc(p.type);
      const bool hasDefault = p.defaultValue.kind != DefaultValue::kNone;
      USHORT flags = 0;
      if (p.in) flags |= PARAMFLAG_FIN;
      if (p.out) flags |= PARAMFLAG_FOUT;
      if (p.retval) flags |= PARAMFLAG_FRETVAL;
      if (p.optional || hasDefault) flags |= PARAMFLAG_FOPT;
      if (hasDefault) flags |= PARAMFLAG_FHASDEFAULT;
      // A parameter with a default also gets PARAMFLAG_FOPT but is not counted: one plain optional
      // and one with a default give 1.
      if (p.optional && !hasDefault) ++optional;
      e.flags = flags;
      e.defaultVt = VT_EMPTY;
      e.defaultText = None();
      if (hasDefault) EncodeDefault(p, &e);
      params_.push_back(e);
    }
    // The trailing optional VARIANTs that callers may leave out.
    f.cParamsOpt = optional;
    funcs_.push_back(f);
  }

  // A VARIANT parameter names no concrete type, so the kind of literal picks it: 5 is stored as
  // VT_I4, 2.5 as VT_R8, text as VT_BSTR and the remaining kind as VT_BOOL.
  void EncodeDefault(const Param& p, tlb::ParamEntry* e) {
    const DefaultValue& d = p.defaultValue;
    VARTYPE vt = p.type.base;
    if (vt == VT_VARIANT) {
      switch (d.kind) {
        case DefaultValue::kInteger: vt = VT_I4; break;
        case DefaultValue::kFloat: vt = VT_R8; break;
        case DefaultValue::kString: vt = VT_BSTR; break;
        default: vt = VT_BOOL; break;
      }
    }
    e->defaultVt = vt;
    switch (vt) {
      case VT_R4: case VT_R8: case VT_DATE: {
        // VT_R4 is stored as an 8-byte double too, so a reader must not take the bits for a float.
        // An integer literal is converted first: 3 becomes 3.0.
        const double v = d.kind == DefaultValue::kFloat ? d.real : static_cast<double>(d.integer);
        std::memcpy(&e->defaultBits, &v, sizeof v);
        break;
      }
      case VT_BOOL: {
        const bool v = d.kind == DefaultValue::kBool ? d.boolean : d.integer != 0;
        // True sets every bit, so the low 16 bits read as VARIANT_TRUE, which is -1.
        e->defaultBits = v ? ~std::uint64_t{0} : 0;
        break;
      }
      case VT_BSTR:
        e->defaultText = Intern(d.text);
        break;
      default:
        e->defaultBits = static_cast<std::uint64_t>(d.integer);
        break;
    }
  }

  // Held by reference, so the program must outlive the Writer.
  const Program& p_;
  std::vector<char16_t> strings_;
  std::map<std::string, tlb::StrRef> interned_;
  std::vector<tlb::TypeDescEntry> typeDescs_;
  std::map<std::pair<VARTYPE, std::uint32_t>, std::uint32_t> typeDescIndex_;
  std::vector<tlb::TypeEntry> types_;
  std::vector<tlb::FuncEntry> funcs_;
  std::vector<tlb::ParamEntry> params_;
};

}  // namespace

std::vector<unsigned char> EmitTypeLib(const Program& program) { return Writer(program).Build(); }

}  // namespace zq::idl
