// Reading a type library file: the whole file is validated in one pass (every
// count, offset, string, reference and identifier, see tlbformat.h), then the
// library and its type objects are made; each type's members are built from
// the validated bytes when the type is first handed out (BuildMembers). Every
// allocation is bounded by the size of the file, and a file that passes
// validation cannot make a build fail except for lack of memory.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "tlbformat.h"
#include "typelib_impl.h"

namespace zq::typelib {
namespace {

using tlb::FileHeader;
using tlb::FuncEntry;
using tlb::kNone;
using tlb::ParamEntry;
using tlb::Section;
using tlb::StrRef;
using tlb::TypeDescEntry;
using tlb::TypeEntry;

template <class T>
T ReadAt(const unsigned char* base, std::size_t offset) {
  T value;
  std::memcpy(&value, base + offset, sizeof value);
  return value;
}

// A GUID of the file as two 64-bit words, compared without a call.
struct Words {
  std::uint64_t low, high;
  bool operator==(const Words&) const = default;
};
Words WordsOf(const unsigned char* bytes) {
  Words w;
  std::memcpy(&w.low, bytes, sizeof w.low);
  std::memcpy(&w.high, bytes + sizeof w.low, sizeof w.high);
  return w;
}

GUID ToGuid(const tlb::Guid& g) {
  GUID out;
  std::memcpy(&out, g.bytes, sizeof out);
  return out;
}

bool IsBaseVt(std::uint16_t vt) {
  switch (vt) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR: case VT_DISPATCH:
    case VT_ERROR: case VT_BOOL: case VT_VARIANT: case VT_UNKNOWN: case VT_I1: case VT_UI1: case VT_UI2:
    case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT: case VT_HRESULT: case VT_VOID:
      return true;
    default:
      return false;
  }
}

// Whether a default value of type vt with these bits is representable.
bool DefaultFits(std::uint16_t vt, std::uint64_t bits) {
  const auto v = static_cast<std::int64_t>(bits);
  switch (vt) {
    case VT_I2: return v >= INT16_MIN && v <= INT16_MAX;
    case VT_I4: case VT_INT: return v >= INT32_MIN && v <= INT32_MAX;
    case VT_I8: return true;
    case VT_UI1: return bits <= UINT8_MAX;
    case VT_UI2: return bits <= UINT16_MAX;
    case VT_UI4: case VT_UINT: return bits <= UINT32_MAX;
    case VT_BOOL: return bits == 0 || bits == ~std::uint64_t{0};
    case VT_R8: case VT_DATE: return true;
    case VT_R4: {
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return !std::isfinite(d) || std::fabs(d) <= FLT_MAX;
    }
    default: return false;
  }
}

constexpr USHORT kKnownParamFlags = PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FRETVAL | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT;
constexpr WORD kKnownTypeFlags = 0x1FFF;
constexpr WORD kKnownFuncFlags = 0x1FFF;

// The tables of a file whose header has been read.
class FileView {
 public:
  FileView(const unsigned char* data, std::size_t size) : d_(data), size_(size) {}

  Str S(const StrRef& r) const {
    if (r.offset == kNone) return Str{};
    return Str{strings_ + r.offset, r.length};
  }
  TypeDescEntry TypeDescAt(std::uint32_t i) const {
    return ReadAt<TypeDescEntry>(d_, h_.typeDescs.offset + std::size_t{i} * sizeof(TypeDescEntry));
  }
  TypeEntry TypeAt(std::uint32_t i) const {
    return ReadAt<TypeEntry>(d_, h_.types.offset + std::size_t{i} * sizeof(TypeEntry));
  }
  FuncEntry FuncAt(std::uint32_t i) const {
    return ReadAt<FuncEntry>(d_, h_.funcs.offset + std::size_t{i} * sizeof(FuncEntry));
  }
  ParamEntry ParamAt(std::uint32_t i) const {
    return ReadAt<ParamEntry>(d_, h_.params.offset + std::size_t{i} * sizeof(ParamEntry));
  }

 // The header of a file already validated.
  void Read() { UseHeader(ReadAt<FileHeader>(d_, 0)); }

 protected:
  // Only once the header has been checked.
  void UseHeader(const FileHeader& h) {
    h_ = h;
    strings_ = reinterpret_cast<const char16_t*>(d_ + h_.strings.offset);
  }

  const unsigned char* d_;
  std::size_t size_;
  FileHeader h_{};
  const char16_t* strings_ = nullptr;
};

class Loader : public FileView {
 public:
  using FileView::FileView;

  HRESULT Validate() {
    if (size_ < sizeof(tlb::kMagic) || std::memcmp(d_, tlb::kMagic, sizeof tlb::kMagic) != 0) return TYPE_E_INVDATAREAD;
    if (size_ < 12) return TYPE_E_INVDATAREAD;
    const auto major = ReadAt<std::uint16_t>(d_, 8);
    if (major != tlb::kFormatMajor) return TYPE_E_UNSUPFORMAT;
    if (size_ < sizeof(FileHeader)) return TYPE_E_INVDATAREAD;
    UseHeader(ReadAt<FileHeader>(d_, 0));
    if (h_.headerSize != sizeof(FileHeader) || h_.fileSize != size_ || size_ > tlb::kMaxFileSize)
      return TYPE_E_INVDATAREAD;
    if (!SectionOk(h_.strings, sizeof(char16_t)) || (h_.strings.offset % 2) != 0 ||
        !SectionOk(h_.typeDescs, sizeof(TypeDescEntry)) || !SectionOk(h_.types, sizeof(TypeEntry)) ||
        !SectionOk(h_.funcs, sizeof(FuncEntry)) || !SectionOk(h_.params, sizeof(ParamEntry)))
      return TYPE_E_INVDATAREAD;
    if (!NameOk(h_.name) || !StrOk(h_.doc) || !StrOk(h_.helpFile)) return TYPE_E_INVDATAREAD;
    if (h_.types.count > tlb::kMaxTypes) return TYPE_E_INVDATAREAD;
    checked_ = std::make_unique<std::uint32_t[]>(h_.strings.count);
    // The distinct names: at most one per two units of the string table
    // (a name and its zero); room for an eighth of those to start with.
    const std::uint32_t most = h_.strings.count / 2 + 1;
    distinctLimit_ = 64;
    while (distinctLimit_ < most / 8 && distinctLimit_ < 4096) distinctLimit_ *= 2;
    distinct_.Reset(distinctLimit_);
    distinctNames_.reserve(distinctLimit_);
    distinctHashes_.reserve(distinctLimit_);
    uses_.reserve(distinctLimit_);
    if (!TypeDescsOk() || !TypesOk()) return TYPE_E_INVDATAREAD;
    return S_OK;
  }

  HRESULT Build(TypeLibImpl* lib);

 private:
  bool SectionOk(const Section& s, std::size_t elementSize) const {
    const std::uint64_t end = std::uint64_t{s.offset} + std::uint64_t{s.count} * elementSize;
    return s.offset >= sizeof(FileHeader) && end <= size_;
  }

  // A present string must end with a zero unit inside the table.
  bool StrOk(const StrRef& r) const {
    if (r.offset == kNone) return true;
    const std::uint64_t end = std::uint64_t{r.offset} + r.length;
    return end < h_.strings.count && strings_[end] == 0;
  }
  bool NameOk(const StrRef& r) const {
    if (r.offset == kNone || r.length == 0 || r.length > tlb::kMaxNameLength || !StrOk(r)) return false;
    const char16_t* s = strings_ + r.offset;
    for (std::uint32_t i = 0; i < r.length; ++i) {
      const char16_t c = s[i];
      const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
      const bool digit = c >= u'0' && c <= u'9';
      if (!(letter || (i > 0 && digit))) return false;
    }
    return true;
  }
  // A name checked as NameOk does, and its number among the distinct names
  // of the file: names equal but for case have one number, so that the
  // rules of unique names compare numbers. Interned names recur in many
  // entries, so each offset of the string table is checked and numbered once
  // per load: checked_ keeps the length in the low byte (names are at most
  // 255 units; 0: not yet seen) and the number above it.
  bool CheckName(const StrRef& r, std::uint32_t* number) {
    static_assert(tlb::kMaxNameLength <= 0xFF);
    if (r.offset < h_.strings.count && r.length != 0) {
      const std::uint32_t seen = checked_[r.offset];
      if ((seen & 0xFF) == r.length) {
        *number = seen >> 8;
        return true;
      }
    }
    return CheckNewName(r, number);
  }
  // CheckName of an offset not checked before, out of line: NameOk's
  // checks, with the hash of the name's characters without regard to case
  // taken in the same walk, and the name's number.
  [[gnu::noinline]] bool CheckNewName(const StrRef& r, std::uint32_t* number) {
    if (r.offset == kNone || r.length == 0 || r.length > tlb::kMaxNameLength || !StrOk(r)) return false;
    const char16_t* s = strings_ + r.offset;
    std::uint32_t hash = 0;
    for (std::uint32_t i = 0; i < r.length; ++i) {
      const std::uint32_t c = s[i];
      const std::uint32_t upper = c & ~0x20u;  // a letter in upper case; c itself for no other c
      const bool letter = (upper >= u'A' && upper <= u'Z') || c == u'_';
      const bool digit = c - u'0' < 10u;
      if (!(letter || (i > 0 && digit))) return false;
      hash = hash * 33 + (letter ? upper : c);
    }
    if (!Number(s, r.length, MixHash(hash), number)) return false;
    checked_[r.offset] = (*number << 8) | r.length;
    return true;
  }

  // The number of a name checked by NameOk, of that hash: that of an equal
  // name numbered before, or the next one. False only past 2^24 distinct
  // names, more than a file of the largest size can name (every name is an
  // entry's).
  bool Number(const char16_t* name, std::uint32_t length, std::uint32_t hash, std::uint32_t* number) {
    std::uint32_t found = distinct_.Find(hash, [&](std::uint32_t j) {
      return distinctHashes_[j] == hash && SameName(distinctNames_[j], name, length);
    });
    if (found == kNoIndex) {
      found = static_cast<std::uint32_t>(distinctNames_.size());
      if (found >= (1u << 24)) return false;
      if (found == distinctLimit_) {  // the table is half full: rebuilt twice the size
        distinctLimit_ *= 2;
        distinct_.Reset(distinctLimit_);
        for (std::uint32_t j = 0; j < found; ++j) distinct_.Insert(distinctHashes_[j], j);
      }
      distinct_.Insert(hash, found);
      distinctNames_.push_back(Str{name, length});
      distinctHashes_.push_back(hash);
      uses_.emplace_back();
    }
    *number = found;
    return true;
  }

  // References point backwards only, so chains are finite; the kinds allowed
  // keep them short (PTR -> SAFEARRAY -> base at most).
  bool TypeDescsOk() const {
    for (std::uint32_t i = 0; i < h_.typeDescs.count; ++i) {
      const TypeDescEntry e = TypeDescAt(i);
      if (e.reserved != 0) return false;
      if (e.vt == VT_PTR || e.vt == VT_SAFEARRAY) {
        if (e.ref >= i) return false;  // forward or self reference: a cycle
        const std::uint16_t target = TypeDescAt(e.ref).vt;
        if (e.vt == VT_PTR && !(IsBaseVt(target) || target == VT_SAFEARRAY)) return false;
        if (e.vt == VT_SAFEARRAY && (!IsBaseVt(target) || target == VT_HRESULT || target == VT_VOID)) return false;
        if (target == VT_HRESULT || target == VT_VOID) return false;
      } else if (!IsBaseVt(e.vt) || e.ref != kNone) {
        return false;
      }
    }
    return true;
  }

  bool TypesOk() {
    const std::uint32_t n = h_.types.count;
    IndexTable& guids = guids_;
    guids.Reset(n);
    std::vector<bool> exposed(n, false);
    const Words libid = WordsOf(d_ + offsetof(FileHeader, libid));
    const unsigned char* types = d_ + h_.types.offset;
    constexpr std::size_t kSize = sizeof(TypeEntry);
    auto typekindOf = [&](std::size_t j) { return FieldAt<std::uint16_t>(types, j, kSize, offsetof(TypeEntry, typekind)); };
    auto guidOf = [&](std::size_t j) { return WordsOf(types + j * kSize + offsetof(TypeEntry, guid)); };
    std::uint32_t nextFunc = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      // A field at a time, as the functions (see FuncsOk).
      const StrRef name = StrRefAt(types, i, kSize, offsetof(TypeEntry, name));
      const StrRef doc = StrRefAt(types, i, kSize, offsetof(TypeEntry, doc));
      const std::uint32_t reserved = FieldAt<std::uint16_t>(types, i, kSize, offsetof(TypeEntry, reserved));
      const std::uint32_t typeFlags = FieldAt<std::uint16_t>(types, i, kSize, offsetof(TypeEntry, typeFlags));
      const std::uint32_t typekind = typekindOf(i);
      const std::uint32_t cbSizeVft = FieldAt<std::uint16_t>(types, i, kSize, offsetof(TypeEntry, cbSizeVft));
      const auto implType = FieldAt<std::uint32_t>(types, i, kSize, offsetof(TypeEntry, implType));
      const auto firstFunc = FieldAt<std::uint32_t>(types, i, kSize, offsetof(TypeEntry, firstFunc));
      const auto funcCount = FieldAt<std::uint32_t>(types, i, kSize, offsetof(TypeEntry, funcCount));
      std::uint32_t number = 0;
      if (!CheckName(name, &number) || !StrOk(doc) || reserved != 0 || (typeFlags & ~kKnownTypeFlags) != 0)
        return false;
      // Identifiers: GUIDs unique (and not the library's), names unique.
      const Words g = guidOf(i);
      if ((g.low | g.high) == 0 || g == libid) return false;
      GUID guid;
      std::memcpy(&guid, types + i * kSize + offsetof(TypeEntry, guid), sizeof guid);
      const std::uint32_t gh = HashGuid(guid);
      if (guids.Find(gh, [&](std::uint32_t j) { return guidOf(j) == g; }) != kNoIndex) return false;
      guids.Insert(gh, i);
      if (uses_[number].type) return false;
      uses_[number].type = true;

      if (firstFunc != nextFunc) return false;
      if (typekind == TKIND_INTERFACE) {
        if (implType != kNone || (typeFlags & TYPEFLAG_FDISPATCHABLE) != 0) return false;
        if (funcCount > tlb::kMaxFuncsPerType || funcCount > h_.funcs.count - nextFunc) return false;
        if (cbSizeVft % 8 != 0 || cbSizeVft < 3 * 8 || cbSizeVft > (3 + tlb::kMaxFuncsPerType) * 8) return false;
        if (!FuncsOk(firstFunc, funcCount, cbSizeVft, i + 1)) return false;
        nextFunc += funcCount;
      } else if (typekind == TKIND_DISPATCH) {
        if (funcCount != 0 || cbSizeVft != tlb::kDispatchVtableSize || (typeFlags & TYPEFLAG_FDISPATCHABLE) == 0)
          return false;
        // Must expose a vtable interface (which has no impltype itself, so no
        // chain of references can loop), and each interface only once.
        if (implType >= n || typekindOf(implType) != TKIND_INTERFACE || exposed[implType]) return false;
        exposed[implType] = true;
      } else {
        return false;
      }
    }
    return nextFunc == h_.funcs.count && nextParam_ == h_.params.count;
  }

  // What the checks of functions and parameters read for every entry,
  // copied out of the loader into registers: read from the loader, the
  // compiler would read each again after every store into a table of
  // numbers (which, for all it knows, might overwrite them).
  struct Hot {
    const unsigned char* funcs;
    const unsigned char* params;
    const unsigned char* descs;
    const char16_t* strings;
    const std::uint32_t* checked;
    std::uint32_t stringCount, descCount, paramCount;
  };
  Hot HotTables() const noexcept {
    return {d_ + h_.funcs.offset, d_ + h_.params.offset, d_ + h_.typeDescs.offset, strings_, checked_.get(),
            h_.strings.count, h_.typeDescs.count, h_.params.count};
  }
  // A field of an entry of a table, one load.
  template <class T>
  [[gnu::always_inline]] static T FieldAt(const unsigned char* table, std::size_t index, std::size_t entrySize,
                                          std::size_t offset) noexcept {
    T value;
    std::memcpy(&value, table + index * entrySize + offset, sizeof value);
    return value;
  }
  [[gnu::always_inline]] static StrRef StrRefAt(const unsigned char* table, std::size_t index, std::size_t entrySize,
                                                std::size_t offset) noexcept {
    return {FieldAt<std::uint32_t>(table, index, entrySize, offset + offsetof(StrRef, offset)),
            FieldAt<std::uint32_t>(table, index, entrySize, offset + offsetof(StrRef, length))};
  }
  [[gnu::always_inline]] static bool StrOk(const Hot& hot, const StrRef& r) noexcept {
    if (r.offset == kNone) return true;
    const std::uint64_t end = std::uint64_t{r.offset} + r.length;
    return end < hot.stringCount && hot.strings[end] == 0;
  }
  [[gnu::always_inline]] bool CheckName(const Hot& hot, const StrRef& r, std::uint32_t* number) {
    if (r.offset < hot.stringCount && r.length != 0) [[likely]] {
      const std::uint32_t seen = hot.checked[r.offset];
      if ((seen & 0xFF) == r.length) [[likely]] {
        *number = seen >> 8;
        return true;
      }
    }
    return CheckNewName(r, number);
  }

  // The n members from firstFunc of a vtable interface of cbSizeVft bytes of
  // vtable, the mark-th type (its index + 1),
  // and their parameters. What must be unique within the interface is marked
  // with mark where it is found (the vtable slots, the member ids below
  // kMarkedIds, the names' uses), so that nothing is cleared between
  // interfaces.
  [[gnu::noinline]] bool FuncsOk(std::uint32_t firstFunc, std::uint32_t n, std::uint32_t cbSizeVft, std::uint32_t mark) {
    if (kinds_.size() < n) {
      kinds_.resize(n);
      memids_.resize(n);
    }
    if (slotMarks_.size() < cbSizeVft / 8u) slotMarks_.resize(cbSizeVft / 8u, 0);
    const Hot hot = HotTables();
    std::uint32_t nextParam = nextParam_;
    bool otherIdsReset = false;  // ids of kMarkedIds and above: a table of this interface's own, once needed
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::size_t i = std::size_t{firstFunc} + k;
      constexpr std::size_t kSize = sizeof(FuncEntry);
      const StrRef name = StrRefAt(hot.funcs, i, kSize, offsetof(FuncEntry, name));
      const std::uint32_t funcFlags = FieldAt<std::uint16_t>(hot.funcs, i, kSize, offsetof(FuncEntry, funcFlags));
      std::uint32_t number = 0;
      if (!CheckName(hot, name, &number) || !StrOk(hot, StrRefAt(hot.funcs, i, kSize, offsetof(FuncEntry, doc))) ||
          (funcFlags & ~kKnownFuncFlags) != 0)
        return false;
      const auto memid = FieldAt<std::int32_t>(hot.funcs, i, kSize, offsetof(FuncEntry, memid));
      const std::uint32_t invkind = FieldAt<std::uint16_t>(hot.funcs, i, kSize, offsetof(FuncEntry, invkind));
      const std::uint32_t oVft = FieldAt<std::uint16_t>(hot.funcs, i, kSize, offsetof(FuncEntry, oVft));
      const auto returnType = FieldAt<std::uint32_t>(hot.funcs, i, kSize, offsetof(FuncEntry, returnType));
      const auto firstParam = FieldAt<std::uint32_t>(hot.funcs, i, kSize, offsetof(FuncEntry, firstParam));
      const auto paramCount = FieldAt<std::uint32_t>(hot.funcs, i, kSize, offsetof(FuncEntry, paramCount));
      const std::int32_t cParamsOpt = FieldAt<std::int16_t>(hot.funcs, i, kSize, offsetof(FuncEntry, cParamsOpt));
      if (memid == MEMBERID_NIL) return false;
      if (invkind != INVOKE_FUNC && invkind != INVOKE_PROPERTYGET && invkind != INVOKE_PROPERTYPUT &&
          invkind != INVOKE_PROPERTYPUTREF)
        return false;
      if (oVft % 8 != 0 || oVft < 3 * 8 || oVft >= cbSizeVft || slotMarks_[oVft / 8] == mark) return false;
      slotMarks_[oVft / 8] = mark;
      if (returnType >= hot.descCount ||
          FieldAt<std::uint16_t>(hot.descs, returnType, sizeof(TypeDescEntry), offsetof(TypeDescEntry, vt)) != VT_HRESULT)
        return false;
      if (firstParam != nextParam || paramCount > tlb::kMaxParams || paramCount > hot.paramCount - nextParam)
        return false;
      if (cParamsOpt < 0 || static_cast<std::uint32_t>(cParamsOpt) > paramCount) return false;

      // One name per member id; a name is one method, or property accessors
      // of distinct kinds sharing one id.
      NameUse& use = uses_[number];
      if (use.memberType == mark) {
        const std::uint32_t same = use.member;
        if (memids_[same] != memid) return false;
        if (invkind == INVOKE_FUNC || (kinds_[same] & INVOKE_FUNC) || (kinds_[same] & invkind)) return false;
        kinds_[same] = static_cast<std::uint8_t>(kinds_[same] | invkind);
      } else {
        const auto id = static_cast<std::uint32_t>(memid);
        if (id < kMarkedIds) {
          if (idMarks_.size() <= id) idMarks_.resize(kMarkedIds, 0);
          if (idMarks_[id] == mark) return false;
          idMarks_[id] = mark;
        } else {
          if (!otherIdsReset) {
            otherIds_.Reset(n);
            otherIdsReset = true;
          }
          const std::uint32_t ih = HashMemberKey(memid, 0);
          if (otherIds_.Find(ih, [&](std::uint32_t j) { return memids_[j] == memid; }) != kNoIndex) return false;
          otherIds_.Insert(ih, k);
        }
        use.memberType = mark;
        use.member = k;
        memids_[k] = memid;
        kinds_[k] = static_cast<std::uint8_t>(invkind);
      }
      if (!ParamsOk(hot, firstParam, paramCount, static_cast<std::uint32_t>(i) + 1)) return false;
      nextParam += paramCount;
    }
    nextParam_ = nextParam;
    return true;
  }

  // The count parameters from first, of the mark-th function of the file
  // (its index + 1).
  [[gnu::always_inline]] bool ParamsOk(const Hot& hot, std::uint32_t first, std::uint32_t count, std::uint32_t mark) {
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::size_t i = std::size_t{first} + k;
      constexpr std::size_t kSize = sizeof(ParamEntry);
      const StrRef name = StrRefAt(hot.params, i, kSize, offsetof(ParamEntry, name));
      const auto typeDesc = FieldAt<std::uint32_t>(hot.params, i, kSize, offsetof(ParamEntry, typeDesc));
      const std::uint32_t flags = FieldAt<std::uint16_t>(hot.params, i, kSize, offsetof(ParamEntry, flags));
      const std::uint32_t defaultVt = FieldAt<std::uint16_t>(hot.params, i, kSize, offsetof(ParamEntry, defaultVt));
      const StrRef defaultText = StrRefAt(hot.params, i, kSize, offsetof(ParamEntry, defaultText));
      const auto defaultBits = FieldAt<std::uint64_t>(hot.params, i, kSize, offsetof(ParamEntry, defaultBits));
      std::uint32_t number = 0;
      if (!CheckName(hot, name, &number) || typeDesc >= hot.descCount || (flags & ~kKnownParamFlags) != 0)
        return false;
      // Parameter names are unique within their member: a short list's
      // numbers are compared with those before them, a long one's marked
      // where they are used.
      if (count <= kParamsComparedPairwise) {
        for (std::uint32_t j = 0; j < k; ++j)
          if (paramNumbers_[j] == number) return false;
        paramNumbers_[k] = number;
      } else {
        NameUse& use = uses_[number];
        if (use.paramFunc == mark) return false;
        use.paramFunc = mark;
      }

      const std::uint32_t vt = FieldAt<std::uint16_t>(hot.descs, typeDesc, sizeof(TypeDescEntry), offsetof(TypeDescEntry, vt));
      if (vt == VT_HRESULT || vt == VT_VOID) return false;
      if ((flags & (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL)) && vt != VT_PTR) return false;
      if ((flags & PARAMFLAG_FRETVAL) && (k + 1 != count || !(flags & PARAMFLAG_FOUT))) return false;
      const bool hasDefault = (flags & PARAMFLAG_FHASDEFAULT) != 0;
      if (hasDefault != (defaultVt != VT_EMPTY)) return false;
      if (!hasDefault) {
        if (defaultBits != 0 || defaultText.offset != kNone) return false;
        continue;
      }
      if (flags & PARAMFLAG_FOUT) return false;
      // The default's type is the parameter's, or any for a VARIANT.
      if (vt != VT_VARIANT && vt != defaultVt) return false;
      if (defaultVt == VT_BSTR) {
        if (defaultText.offset == kNone || !StrOk(hot, defaultText) || defaultBits != 0) return false;
      } else if (defaultText.offset != kNone || !DefaultFits(static_cast<std::uint16_t>(defaultVt), defaultBits)) {
        return false;
      }
    }
    return true;
  }

  // Where a distinct name is used: as a type's name, as a member's name in
  // an interface (its mark, and the first member of that name there), as a
  // parameter's name in a function (its mark). Marks are indices + 1 (0:
  // none), so a new interface or function needs nothing cleared.
  struct NameUse {
    bool type = false;
    std::uint32_t memberType = 0;
    std::uint32_t member = 0;
    std::uint32_t paramFunc = 0;
  };
  // Member ids below this are marked in idMarks_, the others go through a
  // table of their interface's.
  static constexpr std::uint32_t kMarkedIds = 4096;
  // Parameters of a function whose names are compared pairwise, and their
  // numbers so far.
  static constexpr std::uint32_t kParamsComparedPairwise = 16;
  std::uint32_t paramNumbers_[kParamsComparedPairwise];

  std::uint32_t nextParam_ = 0;
  std::unique_ptr<std::uint32_t[]> checked_;
  IndexTable guids_;  // becomes the library's table of types by GUID
  // The distinct names, by number, and their table.
  IndexTable distinct_;
  std::uint32_t distinctLimit_ = 0;  // the names its size holds (half its slots)
  std::vector<Str> distinctNames_;
  std::vector<std::uint32_t> distinctHashes_;
  std::vector<NameUse> uses_;
  // The interface being checked: the member id and kinds of the first
  // member of each name (by position), and the table of its large ids;
  // marks of vtable slots and small member ids, kept across interfaces.
  std::vector<MEMBERID> memids_;
  std::vector<std::uint8_t> kinds_;
  IndexTable otherIds_;
  std::vector<std::uint32_t> slotMarks_, idMarks_;
};

void FillDefault(const ParamEntry& p, const Str& text, PARAMDESCEX* out, bool* ok) {
  out->cBytes = sizeof(PARAMDESCEX);
  VariantInit(&out->varDefaultValue);
  VARIANT& v = out->varDefaultValue;
  const auto bits = p.defaultBits;
  double real;
  std::memcpy(&real, &bits, sizeof real);
  switch (p.defaultVt) {
    case VT_I2: v.iVal = static_cast<SHORT>(bits); break;
    case VT_I4: v.lVal = static_cast<LONG>(bits); break;
    case VT_INT: v.intVal = static_cast<INT>(bits); break;
    case VT_I8: v.llVal = static_cast<LONGLONG>(bits); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(bits); break;
    case VT_UI2: v.uiVal = static_cast<USHORT>(bits); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(bits); break;
    case VT_UINT: v.uintVal = static_cast<UINT>(bits); break;
    case VT_BOOL: v.boolVal = bits ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_R4: v.fltVal = static_cast<FLOAT>(real); break;
    case VT_R8: v.dblVal = real; break;
    case VT_DATE: v.date = real; break;
    case VT_BSTR:
      v.bstrVal = SysAllocStringLen(text.p, text.len);
      if (!v.bstrVal) {
        *ok = false;
        return;
      }
      break;
    default: break;
  }
  v.vt = p.defaultVt;
}

HRESULT Loader::Build(TypeLibImpl* lib) {
  const std::uint32_t nTypes = h_.types.count, nDescs = h_.typeDescs.count;

  lib->attr_.guid = ToGuid(h_.libid);
  lib->attr_.lcid = h_.lcid;
  lib->attr_.syskind = SYS_WIN64;
  lib->attr_.wMajorVerNum = h_.libMajor;
  lib->attr_.wMinorVerNum = h_.libMinor;
  lib->attr_.wLibFlags = h_.libFlags;
  lib->name_ = S(h_.name);
  lib->doc_ = S(h_.doc);
  lib->helpFile_ = S(h_.helpFile);
  lib->helpContext_ = h_.helpContext;

  lib->typeDescs_.reset(new TYPEDESC[nDescs ? nDescs : 1]);
  for (std::uint32_t i = 0; i < nDescs; ++i) {
    const TypeDescEntry e = TypeDescAt(i);
    TYPEDESC& td = lib->typeDescs_[i];
    td.lptdesc = (e.vt == VT_PTR || e.vt == VT_SAFEARRAY) ? &lib->typeDescs_[e.ref] : nullptr;
    td.vt = e.vt;
  }

  // The types and their attributes; members come on first use.
  lib->types_.reset(new TypeInfoImpl[nTypes ? nTypes : 1]);
  lib->typeCount_ = nTypes;
  for (std::uint32_t i = 0; i < nTypes; ++i) {
    const TypeEntry t = TypeAt(i);
    const bool dispatch = t.typekind == TKIND_DISPATCH;
    TypeInfoImpl& ti = lib->types_[i];
    ti.lib_ = lib;
    ti.index_ = i;
    ti.name_ = S(t.name);
    ti.doc_ = S(t.doc);
    ti.helpContext_ = t.helpContext;
    if (dispatch) ti.exposed_ = &lib->types_[t.implType];

    TYPEATTR& a = ti.attr_;
    a.guid = ToGuid(t.guid);
    a.lcid = h_.lcid;
    a.dwReserved = 0;
    a.memidConstructor = MEMBERID_NIL;
    a.memidDestructor = MEMBERID_NIL;
    a.lpstrSchema = nullptr;
    a.cbSizeInstance = sizeof(void*);
    a.typekind = static_cast<TYPEKIND>(t.typekind);
    a.cFuncs = static_cast<WORD>(dispatch ? TypeAt(t.implType).funcCount : t.funcCount);
    a.cVars = 0;
    a.cImplTypes = dispatch ? 1 : 0;
    a.cbSizeVft = t.cbSizeVft;
    a.cbAlignment = sizeof(void*);
    a.wTypeFlags = t.typeFlags;
    a.wMajorVerNum = t.majorVersion;
    a.wMinorVerNum = t.minorVersion;
    a.tdescAlias.lptdesc = nullptr;
    a.tdescAlias.vt = VT_EMPTY;
    a.idldescType.dwReserved = 0;
    a.idldescType.wIDLFlags = 0;
  }

  // Types by GUID: the table validation filled.
  lib->byGuid_ = std::move(guids_);
  return S_OK;
}

// The members of one vtable interface, from its run of the function table
// and the parameters those own.
void ReadMembers(const FileView& file, const TypeEntry& t, TypeLibImpl* lib, TypeInfoImpl* ti) {
  for (PARAMDESCEX& d : ti->defaults_)  // a retry after running out of memory starts afresh
    if (d.varDefaultValue.vt == VT_BSTR) SysFreeString(d.varDefaultValue.bstrVal);
  ti->defaults_.clear();
  std::uint32_t firstParam = 0, paramCount = 0, defaultCount = 0;
  if (t.funcCount != 0) {
    const FuncEntry last = file.FuncAt(t.firstFunc + t.funcCount - 1);
    firstParam = file.FuncAt(t.firstFunc).firstParam;
    paramCount = last.firstParam + last.paramCount - firstParam;
  }
  for (std::uint32_t i = 0; i < paramCount; ++i)
    if (file.ParamAt(firstParam + i).flags & PARAMFLAG_FHASDEFAULT) ++defaultCount;

  ti->params_.reset(new ELEMDESC[paramCount ? paramCount : 1]);
  ti->paramNames_.reset(new Str[paramCount ? paramCount : 1]);
  ti->defaults_.reserve(defaultCount);  // the descriptions point into it
  for (std::uint32_t i = 0; i < paramCount; ++i) {
    const ParamEntry p = file.ParamAt(firstParam + i);
    ELEMDESC& e = ti->params_[i];
    e.tdesc = lib->typeDescs_[p.typeDesc];
    e.paramdesc.wParamFlags = p.flags;
    e.paramdesc.pparamdescex = nullptr;
    ti->paramNames_[i] = file.S(p.name);
    if (p.flags & PARAMFLAG_FHASDEFAULT) {
      bool ok = true;
      PARAMDESCEX& ex = ti->defaults_.emplace_back();
      FillDefault(p, file.S(p.defaultText), &ex, &ok);
      if (!ok) throw std::bad_alloc();
      e.paramdesc.pparamdescex = &ex;
    }
  }

  ti->funcs_.resize(t.funcCount);
  for (std::uint32_t k = 0; k < t.funcCount; ++k) {
    const FuncEntry f = file.FuncAt(t.firstFunc + k);
    FuncRecord& r = ti->funcs_[k];
    FUNCDESC& fd = r.desc;
    fd.memid = f.memid;
    fd.lprgscode = nullptr;
    fd.lprgelemdescParam = f.paramCount ? &ti->params_[f.firstParam - firstParam] : nullptr;
    fd.funckind = FUNC_PUREVIRTUAL;
    fd.invkind = static_cast<INVOKEKIND>(f.invkind);
    fd.callconv = CC_STDCALL;
    fd.cParams = static_cast<SHORT>(f.paramCount);
    fd.cParamsOpt = f.cParamsOpt;
    fd.oVft = static_cast<SHORT>(f.oVft);
    fd.cScodes = 0;
    fd.elemdescFunc.tdesc = lib->typeDescs_[f.returnType];
    fd.elemdescFunc.paramdesc.pparamdescex = nullptr;
    fd.elemdescFunc.paramdesc.wParamFlags = PARAMFLAG_NONE;
    fd.wFuncFlags = f.funcFlags;
    r.name = file.S(f.name);
    r.doc = file.S(f.doc);
    r.helpContext = f.helpContext;
    r.paramNames = f.paramCount ? &ti->paramNames_[f.firstParam - firstParam] : nullptr;
    r.nameHash = HashName(r.name.p, r.name.len);
  }
}

// Lookup tables; a member's name chain runs in declaration order.
void IndexMembers(TypeInfoImpl* ti) {
  const std::uint32_t n = static_cast<std::uint32_t>(ti->funcs_.size());
  ti->byName_.Reset(n);
  ti->byKey_.Reset(n);
  ti->byId_.Reset(n);
  std::vector<std::uint32_t> tail(n, kNoIndex);
  for (std::uint32_t k = 0; k < n; ++k) {
    FuncRecord& r = ti->funcs_[k];
    r.nextSameName = kNoIndex;
    ti->byKey_.Insert(HashMemberKey(r.desc.memid, r.desc.invkind), k);
    const std::uint32_t head = ti->FindByName(r.name.p, r.name.len, r.nameHash);
    if (head == kNoIndex) {
      ti->byName_.Insert(r.nameHash, k);
      ti->byId_.Insert(HashMemberKey(r.desc.memid, 0), k);
      tail[k] = k;
    } else {
      ti->funcs_[tail[head]].nextSameName = k;
      tail[head] = k;
    }
  }
}

}  // namespace

void BuildMembers(TypeLibImpl* lib, TypeInfoImpl* ti) {
  if (ti->membersBuilt_.load(std::memory_order_relaxed)) return;
  FileView file(lib->file_.get(), lib->fileSize_);
  file.Read();
  if (ti->exposed_) {
    // A dispatch interface presents its vtable interface's members.
    BuildMembers(lib, ti->exposed_);
    ti->funcs_ = ti->exposed_->funcs_;
    for (FuncRecord& r : ti->funcs_) r.desc.funckind = FUNC_DISPATCH;
  } else {
    ReadMembers(file, file.TypeAt(ti->index_), lib, ti);
  }
  IndexMembers(ti);
  ti->membersBuilt_.store(true, std::memory_order_release);
}

void TypeLibImpl::BuildNames() {
  names_.clear();  // a retry after running out of memory starts afresh
  std::size_t count = 0;
  for (UINT i = 0; i < typeCount_; ++i) {
    if (FAILED(Members(i))) throw std::bad_alloc();
    const TypeInfoImpl& t = types_[i];
    ++count;
    for (std::uint32_t k = 0; k < t.funcs_.size(); ++k)
      if (t.FindByName(t.funcs_[k].name.p, t.funcs_[k].name.len, t.funcs_[k].nameHash) == k) ++count;
  }
  names_.reserve(count);
  byNameHead_.Reset(count);
  std::vector<std::uint32_t> tails;
  tails.reserve(count);
  auto addName = [&](const Str& name, std::uint32_t hash, std::uint32_t type, std::uint32_t func) {
    const auto index = static_cast<std::uint32_t>(names_.size());
    names_.push_back({name, hash, type, func, kNoIndex});
    tails.push_back(index);
    const std::uint32_t head = byNameHead_.Find(hash, [&](std::uint32_t j) {
      return names_[j].hash == hash && SameName(names_[j].name, name.p, name.len);
    });
    if (head == kNoIndex) {
      byNameHead_.Insert(hash, index);
    } else {
      names_[tails[head]].next = index;
      tails[head] = index;
    }
  };
  for (std::uint32_t i = 0; i < typeCount_; ++i) {
    const TypeInfoImpl& ti = types_[i];
    addName(ti.name_, HashName(ti.name_.p, ti.name_.len), i, kNoIndex);
    for (std::uint32_t k = 0; k < ti.funcs_.size(); ++k) {
      const FuncRecord& r = ti.funcs_[k];
      if (ti.FindByName(r.name.p, r.name.len, r.nameHash) == k) addName(r.name, r.nameHash, i, k);
    }
  }
}

HRESULT BuildTypeLib(std::unique_ptr<unsigned char[]> bytes, std::size_t size, TypeLibImpl** out) noexcept {
  *out = nullptr;
  if (!bytes) return TYPE_E_INVDATAREAD;
  try {
    Loader loader(bytes.get(), size);
    HRESULT hr = loader.Validate();
    if (FAILED(hr)) return hr;
    // The library releases whatever was built if building stops half-way.
    struct Releaser {
      void operator()(TypeLibImpl* lib) const { lib->Release(); }
    };
    std::unique_ptr<TypeLibImpl, Releaser> lib(new TypeLibImpl());
    lib->file_ = std::move(bytes);
    lib->fileSize_ = size;
    hr = loader.Build(lib.get());
    if (FAILED(hr)) return hr;
    *out = lib.release();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace zq::typelib
