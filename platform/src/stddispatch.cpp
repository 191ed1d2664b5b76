// The standard dispatch implementation: CreateStdDispatch, DispInvoke and
// DispGetIDsOfNames.
//
// Invoke needs, for every member, the vtable offset, what to do with each
// argument and a prepared call (see dispcall_internal.h). All of that is
// worked out once per type description (a "plan") and shared by every
// dispatch object made for it, so an Invoke finds the member by its id (an
// array for the small ids, a hash table for the others), walks a small array
// and makes one call. Arguments that already have the declared type, and
// narrower integers, are used without VariantChangeTypeEx; for scalar
// arguments nothing touches the heap. Member names are looked up through a
// small case-insensitive index of the plan, in front of
// ITypeInfo::GetIDsOfNames.
//
// Plans live in a registry keyed by the ITypeInfo pointer. A plan stays in
// the registry only while a dispatch object holds it, and every dispatch
// object holds its ITypeInfo, so a key in the registry always names a live
// type description (a freed description cannot be mistaken for a new one that
// happens to reuse its address).

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

#include "dispcall_internal.h"
#include "spinlock.h"
#include "vartype.h"
#include "ole/comptr.h"
#include "ole/invokestub.h"

namespace zq::stddisp {
namespace {

// ---------------------------------------------------------------- plans

enum class Pass : unsigned char {
  kValue,      // by value: scalars, BSTR, interface pointers, SAFEARRAY*, DECIMAL
  kVariant,    // VARIANT by value
  kRef,        // pointer to storage of type vt (VARIANT* when vt is VT_VARIANT)
  kInterface,  // pointer to a particular interface, obtained by QueryInterface
  kLcid,       // the locale of the call ([lcid])
  kRetval,     // [retval]: storage that becomes the result
};

// How a value a member wrote into storage of its own moves into a VARIANT:
// the bytes of a value of that size (the usual ones first), the whole
// VARIANT or a DECIMAL; kNone: no value (the VARIANT becomes VT_EMPTY).
enum class Move : unsigned char { k8, k4, k2, k1, kVariant, kDecimal, kNone };

Move MoveOf(VARTYPE vt) noexcept {
  if (vt == VT_VARIANT) return Move::kVariant;
  if (vt == VT_DECIMAL) return Move::kDecimal;
  switch (zq::ScalarValueSize(vt)) {
    case 1: return Move::k1;
    case 2: return Move::k2;
    case 4: return Move::k4;
    default: return Move::k8;  // 8 bytes, or a pointer
  }
}

// Where in a VARIANT the storage for a value of type vt starts: the VARIANT
// itself for VT_VARIANT and VT_DECIMAL, its value field otherwise.
size_t StorageOffset(VARTYPE vt) noexcept {
  if (vt == VT_VARIANT || vt == VT_DECIMAL) return 0;
  return offsetof(VARIANT, llVal);
}

struct ParamPlan {
  Pass pass = Pass::kValue;
  VARTYPE vt = VT_EMPTY;  // VARIANT type of the value (no VT_BYREF)
  VARTYPE callVt = VT_EMPTY;  // how the value travels to the call
  USHORT flags = 0;
  bool optional = false;
  bool hasDefault = false;
  int position = -1;  // among the caller-supplied parameters, -1 for [lcid] and [retval]
  IID iid{};
  Variant defaultValue;  // already of type vt (any type for kVariant)
};

struct MemberPlan {
  MEMBERID memid = 0;
  INVOKEKIND invkind = INVOKE_FUNC;
  ULONG_PTR oVft = 0;
  VARTYPE returnVt = VT_VOID;  // VT_HRESULT, VT_VOID or a value type
  bool returnsHresult = false;
  int retval = -1;             // index of the [retval] parameter
  UINT positional = 0;         // parameters the caller passes by position
  UINT required = 0;           // the fewest positional arguments accepted
  std::vector<ParamPlan> params;
  std::vector<int> visible;    // indices of the caller-supplied parameters, in order
  dispcall::Signature signature;
  ZQ_INVOKE_STUB stub = nullptr;  // the member's typed call, when its interface registered one
  // No parameter a DECIMAL or a VT_ERROR value, at most 64 of them, an
  // HRESULT returned, not a setter: Invoke takes the direct road when every
  // argument is there and can be passed on as it is (InvokeDirect).
  bool direct = false;
  // The argument count the direct road takes (positional, every one given
  // and none named), or kNotDirect, which no count equals.
  static constexpr std::uint64_t kNotDirect = std::uint64_t{1} << 32;
  std::uint64_t directArgs = kNotDirect;
  // The direct road's walk over the parameters before the [retval], one
  // step each.
  struct Step {
    // The way the parameter is passed and its vt, as (pass << 16) | vt: an
    // argument of exactly that vt, passed by value (Pass::kValue is 0), has
    // code for its vt, and no argument's vt equals another pass's code.
    std::uint32_t code;
    // Bytes into rgvarg of its argument when every positional argument is
    // given (0 for [lcid]).
    std::uint32_t offset;
    Pass pass() const noexcept { return static_cast<Pass>(code >> 16); }
    VARTYPE vt() const noexcept { return static_cast<VARTYPE>(code); }
  };
  static_assert(static_cast<int>(Pass::kValue) == 0, "a value's step code is its vt");
  std::vector<Step> steps;
  // The [retval]'s storage on the direct road: the vt it starts with, where
  // in it the member writes, how its value moves to the result (kNone: no
  // [retval]) and its index in the call's values (after the steps').
  VARTYPE retvalVt = VT_EMPTY;
  unsigned char retvalOffset = 0;
  Move retvalMove = Move::kNone;
  UINT retvalSlot = 0;
  HRESULT status = S_OK;       // why the member cannot be invoked, if it cannot
};

class TypePlan {
 public:
  struct Kind {
    const MemberPlan* member = nullptr;
    int invkind = 0;  // the member's, kept beside the pointer (0: none)
  };
  struct Bucket {
    MEMBERID memid = 0;
    bool used = false;
    UINT first = 0;  // index of the first member with this id
    UINT count = 0;  // members with this id
    Kind kinds[4];   // the first four of them, in order
  };
  // The first member of each id of the dense index (nullptr for none), read
  // with one load. A dispatch object keeps its own copy of these two, a load
  // nearer to its calls.
  struct Dense {
    const MemberPlan* const* first = nullptr;
    std::uint32_t count = 0;
  };
  ComPtr<ITypeInfo> given;  // what the plan was built for
  ComPtr<ITypeInfo> iface;  // the vtable interface it calls through (may be null)
  ITypeInfo* names = nullptr;  // where member names are looked up: given or iface
  LCID lcid = LOCALE_USER_DEFAULT;
  std::vector<std::unique_ptr<MemberPlan>> members;  // sorted by (memid, invkind)
  // Dispatch objects (and calls) holding the plan: changed only under the
  // registry's lock, so a plan in the registry always has one.
  long refs = 1;

  // The member called for (memid, wFlags): the first whose invoke kind is
  // among the flags, methods before getters before setters.
  const MemberPlan* Find(MEMBERID memid, WORD wFlags) const noexcept {
    const Bucket* bucket = BucketOf(memid);
    if (!bucket) return nullptr;
    for (const Kind& kind : bucket->kinds)  // in the members' order
      if (kind.invkind & wFlags) return kind.member;
    // More members of one id than a method and three property kinds (a
    // description no compiler writes): the rest of them, in order.
    for (size_t i = static_cast<size_t>(bucket->first) + std::size(bucket->kinds);
         bucket->count > std::size(bucket->kinds) && i < members.size() && members[i]->memid == memid; ++i)
      if (members[i]->invkind & wFlags) return members[i].get();
    return nullptr;
  }

  // Find for an id of the dense index whose first member has an invoke kind
  // among the flags (a method, or a property read), or nullptr: Find
  // answers then.
  Dense DenseIndex() const noexcept { return {denseFirst_.data(), static_cast<std::uint32_t>(denseFirst_.size())}; }
  [[gnu::always_inline]] static const MemberPlan* FindDense(Dense dense, MEMBERID memid, WORD wFlags) noexcept {
    if (static_cast<std::uint32_t>(memid) >= dense.count) return nullptr;
    const MemberPlan* m = dense.first[static_cast<std::uint32_t>(memid)];
    return m && (m->invkind & wFlags) ? m : nullptr;
  }

  // Builds the memid hash table over the sorted members, and the dense index
  // of the small non-negative ids in front of it.
  void Index() {
    size_t size = 8;
    while (size < members.size() * 2) size *= 2;
    buckets_.assign(size, Bucket{});
    shift_ = 32;
    for (size_t s = size; s > 1; s /= 2) --shift_;
    for (size_t i = 0; i < members.size(); ++i) {
      size_t b = Slot(members[i]->memid);
      while (buckets_[b].used && buckets_[b].memid != members[i]->memid) b = (b + 1) & (size - 1);
      Bucket& bucket = buckets_[b];
      if (!bucket.used) bucket.first = static_cast<UINT>(i);
      bucket.used = true;
      bucket.memid = members[i]->memid;
      ++bucket.count;
      // The first members of each id, in order (one id has at most a method,
      // a getter, a setter and a reference setter).
      for (Kind& kind : bucket.kinds) {
        if (kind.member) continue;
        kind = {members[i].get(), members[i]->invkind};
        break;
      }
    }
    // Interfaces number their members from 0 or 1 upwards: ids below a few
    // times the member count index an array of copies of their buckets; the others (DISPID_NEWENUM,
    // ids of the 0x60020000 kind) go through the hash table.
    const size_t denseLimit = members.size() * 4 + 64;
    size_t dense = 0;
    for (const Bucket& bucket : buckets_)
      if (bucket.used && bucket.memid >= 0 && static_cast<size_t>(bucket.memid) < denseLimit)
        dense = std::max(dense, static_cast<size_t>(bucket.memid) + 1);
    dense_.assign(dense, Bucket{});
    for (const Bucket& bucket : buckets_)
      if (bucket.used && bucket.memid >= 0 && static_cast<size_t>(bucket.memid) < dense)
        dense_[static_cast<size_t>(bucket.memid)] = bucket;
    denseData_ = dense_.data();
    denseCount_ = static_cast<std::uint32_t>(dense_.size());
    denseFirst_.assign(dense_.size(), nullptr);
    for (size_t id = 0; id < dense_.size(); ++id) denseFirst_[id] = dense_[id].kinds[0].member;
  }

  // A dispatch object remembers the slot of the name it found last, with the
  // slot's id, as one word (id << 32 | slot): a lookup tries that slot
  // before hashing, and a racing update is never seen half written. The
  // first: slot 0 with its id (an empty slot matches no name).
  static std::uint64_t LastName(size_t slot, MEMBERID id) noexcept {
    return (std::uint64_t{static_cast<std::uint32_t>(id)} << 32) | slot;
  }
  std::uint64_t FirstLastName() const noexcept { return LastName(0, nameIdData_ ? nameIdData_[0] : 0); }

  // GetIDsOfNames of one name: the id from the index of member names, or
  // what the type information answers. The index holds ASCII names, compared
  // without regard to case, and is only a cache of the type information's
  // own answers: anything it does not hold (other names, parameter names,
  // non-ASCII text) is asked of the type information. The first word is
  // read here; a name of one word (up to three characters) is looked up in
  // registers, a longer one out of line (IdOfLongName), so that its words'
  // storage and loop stay off this path. The slot found last (last, the
  // object's) is compared first: a client that asks for one name again and
  // again (a script's loop) gets its id without the hash and the probe, the
  // id read with the slot's number rather than after them.
  [[gnu::always_inline]] HRESULT IdOfName(LPOLESTR* rgszNames, MEMBERID* memid,
                                          std::atomic<std::uint64_t>& last) const noexcept {
    const OLECHAR* name = rgszNames[0];
    const std::uint64_t hint = last.load(std::memory_order_relaxed);
    std::uint64_t raw;
    const size_t n = FoldedName::ReadWord(name, &raw);
    if (n == 4) return IdOfLongName(name, raw, rgszNames, memid, last, hint);  // more may follow
    if (n == 0) return DispGetIDsOfNames(names, rgszNames, 1, memid);
    // One word, with zeros after its last character: this name is the
    // slot's when it is the slot's first word with the case bit of the
    // slot's letters set (its length too).
    const auto tried = static_cast<std::uint32_t>(hint);
    if ((raw | nameCaseData_[tried]) == nameFirstData_[tried]) [[likely]] {
      *memid = static_cast<MEMBERID>(hint >> 32);
      return S_OK;
    }
    if (FoldedName::Ascii(raw)) {
      const std::uint64_t first = FoldedName::Lower(raw);
      for (size_t b = FoldedName::Hash(raw, n) >> nameShift_;; b = (b + 1) & nameMask_) {
        const std::uint64_t slotFirst = nameFirstData_[b];
        if (slotFirst == first) {
          *memid = nameIdData_[b];
          last.store(LastName(b, *memid), std::memory_order_relaxed);
          return S_OK;
        }
        if (slotFirst == 0) break;  // an empty slot
      }
    }
    return DispGetIDsOfNames(names, rgszNames, 1, memid);
  }

  // IdOfName for a name whose first word, raw, holds four characters.
  [[gnu::noinline]] HRESULT IdOfLongName(const OLECHAR* name, std::uint64_t raw, LPOLESTR* rgszNames,
                                         MEMBERID* memid, std::atomic<std::uint64_t>& last,
                                         std::uint64_t hint) const noexcept {
    FoldedName key;
    if (key.FoldFrom(name, raw, 4)) {
      if (SlotHolds(static_cast<std::uint32_t>(hint), key)) {
        *memid = static_cast<MEMBERID>(hint >> 32);
        return S_OK;
      }
      for (size_t b = key.hash >> nameShift_; nameFirstData_[b] != 0; b = (b + 1) & nameMask_) {
        if (SlotHolds(b, key)) {
          *memid = nameIdData_[b];
          last.store(LastName(b, *memid), std::memory_order_relaxed);
          return S_OK;
        }
      }
    }
    return DispGetIDsOfNames(names, rgszNames, 1, memid);
  }

  // Indexes the ASCII names of the members, as the type information gives them.
  void IndexNames(ITypeInfo* source) {
    struct Entry {
      std::uint64_t hash, first;
      NameTail tail;
      MEMBERID memid;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < members.size(); ++i) {
      if (i > 0 && members[i - 1]->memid == members[i]->memid) continue;
      BSTR name = nullptr;
      UINT count = 0;
      if (FAILED(source->GetNames(members[i]->memid, &name, 1, &count)) || count != 1) continue;
      BStr owned;
      owned.Attach(name);
      FoldedName folded;
      if (!folded.Fold(name) || folded.length != owned.Length()) continue;  // a NUL inside is not indexed
      entries.push_back({folded.hash, folded.first, {folded.length, static_cast<std::uint32_t>(namePool_.size())},
                         members[i]->memid});
      namePool_.insert(namePool_.end(), folded.words, folded.words + folded.Words());
    }
    unsigned bits = 3;
    while ((size_t{1} << bits) < entries.size() * 4) ++bits;  // at most a quarter used: short probes
    const size_t size = size_t{1} << bits;
    nameFirsts_.assign(size, 0);
    nameCases_.assign(size, 0);
    nameIds_.assign(size, 0);
    nameTails_.assign(size, NameTail{});
    for (const Entry& entry : entries) {
      size_t b = entry.hash >> (64 - bits);
      while (nameFirsts_[b] != 0) b = (b + 1) & (size - 1);
      nameFirsts_[b] = entry.first;
      nameCases_[b] = FoldedName::CaseBits(entry.first);
      nameIds_[b] = entry.memid;
      nameTails_[b] = entry.tail;
    }
    nameFirstData_ = nameFirsts_.data();
    nameCaseData_ = nameCases_.data();
    nameIdData_ = nameIds_.data();
    nameShift_ = 64 - bits;
    nameMask_ = size - 1;
  }

 private:
  static constexpr size_t kMaxCachedName = 255;
  // A name folded to lower case, four characters to a 64-bit word (the last
  // word padded with zeros), with its hash: what the index keeps and what a
  // lookup compares, a word at a time. The words are put together in a
  // register and stored whole, so reading them back is one load each.
  struct FoldedName {
    std::uint64_t words[(kMaxCachedName + 1) / 4];
    std::uint64_t first = 0;  // words[0], kept apart for the lookup
    std::uint32_t length = 0;
    std::uint64_t hash = 0;

    size_t Words() const noexcept { return (length + 3) / 4; }
    // False for a name the index cannot hold: empty, longer than
    // kMaxCachedName or not ASCII.
    bool Fold(const OLECHAR* name) noexcept {
      std::uint64_t raw;
      const size_t n = ReadWord(name, &raw);
      return FoldFrom(name, raw, n);
    }
    // Fold, with the first word read already: raw, of n characters.
    [[gnu::always_inline]] bool FoldFrom(const OLECHAR* name, std::uint64_t raw, size_t n) noexcept {
      if (n == 0) return false;
      std::uint64_t seen = raw;  // every word or'ed together, for the ASCII test
      const std::uint64_t head = raw;
      std::uint64_t rest = 0;  // the sum of the words after the first (see Hash)
      first = words[0] = Lower(raw);
      for (size_t w = 1, k = n; k == 4; ++w) {
        if (w == std::size(words)) return false;  // longer than kMaxCachedName
        k = ReadWord(name + n, &raw);
        seen |= raw;
        words[w] = Lower(raw);
        rest += words[w];
        n += k;
      }
      if (!Ascii(seen)) return false;
      length = static_cast<std::uint32_t>(n);
      hash = Hash(head, n, rest);
      return true;
    }
    // The hash of a name of n characters whose first word is raw: the first
    // four characters, each with 0x20 set (the same for both cases of a
    // letter; taken from raw, so that a slot's number does not wait for the
    // folding), the length, and the words after the first (rest, the sum of
    // their foldings, 0 for a name of one word), so that names alike in their
    // first four characters and their length (Item1, Item2, ...) do not all
    // start at one slot. A slot's number is its top bits.
    static std::uint64_t Hash(std::uint64_t raw, size_t n, std::uint64_t rest = 0) noexcept {
      return ((raw | (0x20 * kLanes)) + n + rest) * 0x9E3779B97F4A7C15ull;
    }
    // Whether every character of the words or'ed into seen is ASCII.
    static bool Ascii(std::uint64_t seen) noexcept { return (seen & (0xFF80 * kLanes)) == 0; }
    static constexpr std::uint64_t kLanes = 0x0001000100010001ull;  // one in each character's place
    // Up to four characters of name into a word, the first in the low bits
    // (zeros after the last); how many there were.
    [[gnu::always_inline]] static size_t ReadWord(const OLECHAR* name, std::uint64_t* word) noexcept {
      std::uint64_t value = 0;
      size_t k = 0;
      for (; k < 4; ++k) {
        const std::uint64_t c = name[k];
        if (c == 0) break;
        value |= c << (16 * k);
      }
      *word = value;
      return k;
    }
    // A word of ASCII characters in lower case: 0x80 in each place whose
    // character is from 'A' to 'Z', shifted to 0x20 and added.
    static std::uint64_t Lower(std::uint64_t word) noexcept {
      const std::uint64_t upper =
          (word + (0x80 - u'A') * kLanes) & ~(word + (0x80 - u'Z' - 1) * kLanes) & (0x80 * kLanes);
      return word + (upper >> 2);
    }
    // 0x20 in the place of each letter of a folded word (in lower case):
    // a word of ASCII characters or'ed with them equals the folded word
    // exactly when it is the same but for the case of its letters.
    static std::uint64_t CaseBits(std::uint64_t folded) noexcept {
      const std::uint64_t lower =
          (folded + (0x80 - u'a') * kLanes) & ~(folded + (0x80 - u'z' - 1) * kLanes) & (0x80 * kLanes);
      return lower >> 2;
    }
    // Whether the words after the first of the folded name at pool are this
    // one's (of the same length and first word).
    bool SameTail(const std::uint64_t* pool) const noexcept {
      for (size_t w = 1; w < Words(); ++w)
        if (pool[w] != words[w]) return false;
      return true;
    }
  };
  // The open-addressed name table, one array per field of a slot (so that a
  // slot's first word and id are each one load from its number): the first
  // word of the folded name (0: an empty slot; no name's first word is 0),
  // the member id, and the length and the rest's place in namePool_.
  struct NameTail {
    std::uint32_t length = 0;
    std::uint32_t offset = 0;  // into namePool_
  };
  // Whether slot b holds the folded name key (of more than one word).
  bool SlotHolds(size_t b, const FoldedName& key) const noexcept {
    if (nameFirstData_[b] != key.first) return false;
    const NameTail& tail = nameTails_[b];
    return tail.length == key.length && key.SameTail(namePool_.data() + tail.offset);
  }
  std::vector<std::uint64_t> namePool_;  // the names' words (FoldedName)
  std::vector<std::uint64_t> nameFirsts_;
  std::vector<std::uint64_t> nameCases_;  // 0x20 in the place of each letter of the first word
  std::vector<MEMBERID> nameIds_;
  std::vector<NameTail> nameTails_;
  // nameFirsts_'s and nameIds_'s data; a slot's number is a hash's top bits
  // (its shift) and the next slot's wraps with the mask. Before the names
  // are indexed, two empty slots, so that a lookup needs no test of its own.
  std::uint64_t noNames_[2] = {0, 0};
  const std::uint64_t* nameFirstData_ = noNames_;
  const std::uint64_t* nameCaseData_ = noNames_;  // nameCases_'s
  const MEMBERID* nameIdData_ = nullptr;
  unsigned nameShift_ = 63;
  size_t nameMask_ = 1;

  size_t Slot(MEMBERID memid) const noexcept {
    return (static_cast<std::uint32_t>(memid) * 2654435769u) >> shift_;
  }
  const Bucket* BucketOf(MEMBERID memid) const noexcept {
    if (static_cast<std::uint32_t>(memid) < denseCount_) [[likely]]  // an unused one has no kinds and no count
      return &denseData_[static_cast<std::uint32_t>(memid)];
    if (buckets_.empty()) return nullptr;
    for (size_t b = Slot(memid);; b = (b + 1) & (buckets_.size() - 1)) {
      const Bucket& bucket = buckets_[b];
      if (!bucket.used) return nullptr;
      if (bucket.memid == memid) return &bucket;
    }
  }
  std::vector<Bucket> buckets_;
  std::vector<Bucket> dense_;  // the bucket of each id below its size (a copy; unused for none)
  const Bucket* denseData_ = nullptr;  // dense_'s, and its size
  std::uint32_t denseCount_ = 0;
  std::vector<const MemberPlan*> denseFirst_;  // the first member of each of dense_
  unsigned shift_ = 32;
};

// ---------------------------------------------------------------- reading type information

struct TypeAttr {
  ITypeInfo* ti = nullptr;
  TYPEATTR* attr = nullptr;
  TypeAttr() = default;
  TypeAttr(const TypeAttr&) = delete;
  TypeAttr& operator=(const TypeAttr&) = delete;
  ~TypeAttr() {
    if (attr) ti->ReleaseTypeAttr(attr);
  }
  HRESULT Get(ITypeInfo* t) {
    ti = t;
    const HRESULT hr = t->GetTypeAttr(&attr);
    if (SUCCEEDED(hr) && !attr) return E_UNEXPECTED;
    return hr;
  }
};

struct FuncDesc {
  ITypeInfo* ti = nullptr;
  FUNCDESC* fd = nullptr;
  FuncDesc() = default;
  FuncDesc(const FuncDesc&) = delete;
  FuncDesc& operator=(const FuncDesc&) = delete;
  ~FuncDesc() {
    if (fd) ti->ReleaseFuncDesc(fd);
  }
};

// Types a VARIANT holds by value, as they may appear in a parameter.
bool IsScalar(VARTYPE vt) noexcept {
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR:
    case VT_DISPATCH: case VT_UNKNOWN: case VT_ERROR: case VT_BOOL: case VT_DECIMAL:
      return true;
    default:
      return false;
  }
}

// Where a user-defined type leads.
struct Resolved {
  enum Kind { kNone, kScalar, kVariant, kArray, kInterface } kind = kNone;
  VARTYPE vt = VT_EMPTY;  // kScalar: the scalar; kArray: VT_ARRAY | element; kInterface: VT_UNKNOWN/VT_DISPATCH
  IID iid{};
};

constexpr int kMaxDepth = 16;

Resolved ResolveDesc(ITypeInfo* ti, const TYPEDESC& td, int depth) noexcept;

Resolved ResolveUserDefined(ITypeInfo* ti, HREFTYPE href, int depth) noexcept {
  Resolved r;
  if (depth > kMaxDepth) return r;
  ComPtr<ITypeInfo> ref;
  if (FAILED(ti->GetRefTypeInfo(href, ref.put())) || !ref) return r;
  TypeAttr ta;
  if (FAILED(ta.Get(ref.Get()))) return r;
  switch (ta.attr->typekind) {
    case TKIND_ENUM:
      r.kind = Resolved::kScalar;
      r.vt = VT_I4;
      return r;
    case TKIND_ALIAS:
      return ResolveDesc(ref.Get(), ta.attr->tdescAlias, depth + 1);
    case TKIND_INTERFACE:
    case TKIND_DISPATCH:
      r.kind = Resolved::kInterface;
      r.iid = ta.attr->guid;
      r.vt = (ta.attr->typekind == TKIND_DISPATCH || (ta.attr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE)))
                 ? static_cast<VARTYPE>(VT_DISPATCH)
                 : static_cast<VARTYPE>(VT_UNKNOWN);
      return r;
    default:
      return r;  // records, unions, modules and classes do not travel through Invoke
  }
}

Resolved ResolveDesc(ITypeInfo* ti, const TYPEDESC& td, int depth) noexcept {
  Resolved r;
  if (depth > kMaxDepth) return r;
  switch (td.vt) {
    case VT_USERDEFINED:
      return ResolveUserDefined(ti, td.hreftype, depth + 1);
    case VT_VARIANT:
      r.kind = Resolved::kVariant;
      r.vt = VT_VARIANT;
      return r;
    case VT_SAFEARRAY: {
      if (!td.lptdesc) return r;
      const Resolved e = ResolveDesc(ti, *td.lptdesc, depth + 1);
      if (e.kind == Resolved::kScalar || e.kind == Resolved::kVariant) {
        r.kind = Resolved::kArray;
        r.vt = static_cast<VARTYPE>(VT_ARRAY | e.vt);
      } else if (e.kind == Resolved::kInterface) {
        r.kind = Resolved::kArray;
        r.vt = static_cast<VARTYPE>(VT_ARRAY | e.vt);
      }
      return r;
    }
    case VT_INT_PTR:
      r.kind = Resolved::kScalar;
      r.vt = VT_I8;
      return r;
    case VT_UINT_PTR:
      r.kind = Resolved::kScalar;
      r.vt = VT_UI8;
      return r;
    case VT_HRESULT:
      r.kind = Resolved::kScalar;
      r.vt = VT_ERROR;
      return r;
    default:
      if (IsScalar(td.vt)) {
        r.kind = Resolved::kScalar;
        r.vt = td.vt;
      }
      return r;
  }
}

// The storage a pointer parameter refers to: VT_PTR -> X.
Resolved ResolvePointee(ITypeInfo* ti, const TYPEDESC& pointee, bool* isInterfacePointer) noexcept {
  *isInterfacePointer = false;
  if (pointee.vt == VT_PTR) {
    // Only IFoo** is meaningful here: storage of an interface pointer.
    if (!pointee.lptdesc) return {};
    Resolved r = ResolveDesc(ti, *pointee.lptdesc, 0);
    if (r.kind != Resolved::kInterface) return {};
    r.kind = Resolved::kScalar;  // storage of VT_UNKNOWN / VT_DISPATCH
    return r;
  }
  Resolved r = ResolveDesc(ti, pointee, 0);
  if (r.kind == Resolved::kInterface) *isInterfacePointer = true;  // IFoo*: the pointer itself is the value
  return r;
}

VARTYPE CallVtOf(VARTYPE vt) noexcept {
  if (vt == VT_VARIANT) return VT_VARIANT;
  if (vt & VT_ARRAY) return VT_PTR;
  return vt;
}

HRESULT PlanParam(ITypeInfo* ti, const ELEMDESC& e, ParamPlan* p) {
  p->flags = e.paramdesc.wParamFlags;
  p->optional = (p->flags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)) != 0;
  if (p->flags & PARAMFLAG_FLCID) {
    p->pass = Pass::kLcid;
    p->vt = VT_I4;
    p->callVt = VT_I4;
    return S_OK;
  }
  const TYPEDESC& td = e.tdesc;
  if (td.vt == VT_PTR) {
    if (!td.lptdesc) return DISP_E_BADVARTYPE;
    bool interfacePointer = false;
    const Resolved r = ResolvePointee(ti, *td.lptdesc, &interfacePointer);
    if (r.kind == Resolved::kNone) return DISP_E_BADVARTYPE;
    p->callVt = VT_PTR;
    if (interfacePointer) {
      if (p->flags & PARAMFLAG_FRETVAL) return DISP_E_BADVARTYPE;
      p->pass = Pass::kInterface;
      p->vt = r.vt;
      p->iid = r.iid;
      return S_OK;
    }
    p->pass = (p->flags & PARAMFLAG_FRETVAL) ? Pass::kRetval : Pass::kRef;
    p->vt = r.vt;
    return S_OK;
  }
  if (p->flags & PARAMFLAG_FRETVAL) return DISP_E_BADVARTYPE;  // a result needs storage
  const Resolved r = ResolveDesc(ti, td, 0);
  switch (r.kind) {
    case Resolved::kScalar:
    case Resolved::kArray:
      p->pass = Pass::kValue;
      p->vt = r.vt;
      p->callVt = CallVtOf(r.vt);
      return S_OK;
    case Resolved::kVariant:
      p->pass = Pass::kVariant;
      p->vt = VT_VARIANT;
      p->callVt = VT_VARIANT;
      return S_OK;
    default:
      return DISP_E_BADVARTYPE;
  }
}

void PlanDefault(const ELEMDESC& e, LCID lcid, ParamPlan* p) {
  if (!(p->flags & PARAMFLAG_FHASDEFAULT) || !e.paramdesc.pparamdescex) return;
  if (p->pass == Pass::kLcid || p->pass == Pass::kRetval || p->pass == Pass::kInterface) return;
  const VARIANT& def = e.paramdesc.pparamdescex->varDefaultValue;
  HRESULT hr;
  if (p->vt == VT_VARIANT)
    hr = VariantCopy(&p->defaultValue, &def);
  else
    hr = VariantChangeTypeEx(&p->defaultValue, &def, lcid, 0, p->vt);
  p->hasDefault = SUCCEEDED(hr);
  if (!p->hasDefault) p->defaultValue.Clear();
}

HRESULT PlanReturn(ITypeInfo* ti, const TYPEDESC& td, MemberPlan* m) {
  if (td.vt == VT_HRESULT) {
    m->returnsHresult = true;
    m->returnVt = VT_HRESULT;
    return S_OK;
  }
  if (td.vt == VT_VOID) {
    m->returnVt = VT_VOID;
    return S_OK;
  }
  const Resolved r = ResolveDesc(ti, td, 0);
  if (r.kind == Resolved::kScalar || r.kind == Resolved::kArray || r.kind == Resolved::kVariant) {
    m->returnVt = r.vt;
    return S_OK;
  }
  if (td.vt == VT_PTR && td.lptdesc) {  // IFoo* returned directly
    const Resolved p = ResolveDesc(ti, *td.lptdesc, 0);
    if (p.kind == Resolved::kInterface) {
      m->returnVt = p.vt;
      return S_OK;
    }
  }
  return DISP_E_BADVARTYPE;
}

// ---------------------------------------------------------------- typed calls

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const noexcept { return std::memcmp(&a, &b, sizeof a) < 0; }
};

class StubRegistry {
 public:
  void Register(REFIID iid, const ZQ_INVOKE_STUB_ENTRY* entries, UINT count) {
    std::lock_guard<std::mutex> lock(mu_);
    stubs_[iid] = {entries, count};
  }
  // The typed call of the member at oVft of the interface iid taking params
  // parameters, or nullptr.
  ZQ_INVOKE_STUB Find(REFIID iid, ULONG_PTR oVft, UINT params) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = stubs_.find(iid);
    if (it == stubs_.end()) return nullptr;
    for (UINT i = 0; i < it->second.count; ++i) {
      const ZQ_INVOKE_STUB_ENTRY& e = it->second.entries[i];
      if (e.oVft == oVft) return e.cParams == params ? e.call : nullptr;
    }
    return nullptr;
  }

 private:
  struct Table {
    const ZQ_INVOKE_STUB_ENTRY* entries = nullptr;
    UINT count = 0;
  };
  std::mutex mu_;
  std::map<GUID, Table, GuidLess> stubs_;
};

// Never destroyed, like the plans: registered from static constructors of
// other modules, read while any dispatch object lives.
StubRegistry& Stubs() {
  static StubRegistry* registry = new StubRegistry;
  return *registry;
}

std::atomic<bool> g_useStubs{true};

// Parameters the direct road and the general road's inline storage hold
// (more than any member of the library declares): a member with more takes
// the general road with storage from the heap.
constexpr size_t kDirectParams = 64;

std::unique_ptr<MemberPlan> PlanMember(ITypeInfo* ti, const FUNCDESC* fd, LCID lcid, REFIID declaredBy) {
  auto m = std::make_unique<MemberPlan>();
  m->memid = fd->memid;
  m->invkind = fd->invkind;
  if (fd->oVft < 0 || fd->cParams < 0 || (fd->cParams > 0 && !fd->lprgelemdescParam) ||
      (fd->callconv != CC_STDCALL && fd->callconv != CC_CDECL)) {
    m->status = E_INVALIDARG;
    return m;
  }
  m->oVft = static_cast<ULONG_PTR>(fd->oVft);
  HRESULT hr = PlanReturn(ti, fd->elemdescFunc.tdesc, m.get());
  m->params.resize(static_cast<size_t>(fd->cParams));
  for (int i = 0; SUCCEEDED(hr) && i < fd->cParams; ++i) {
    ParamPlan& p = m->params[static_cast<size_t>(i)];
    hr = PlanParam(ti, fd->lprgelemdescParam[i], &p);
    if (FAILED(hr)) break;
    PlanDefault(fd->lprgelemdescParam[i], lcid, &p);
    if (p.pass == Pass::kRetval) {
      if (m->retval >= 0 || i != fd->cParams - 1) hr = DISP_E_BADVARTYPE;  // one, and last
      m->retval = i;
    } else if (p.pass != Pass::kLcid) {
      p.position = static_cast<int>(m->visible.size());
      m->visible.push_back(i);
    }
  }
  if (SUCCEEDED(hr)) {
    const bool put = (m->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) != 0;
    if (put && m->visible.empty()) hr = DISP_E_BADPARAMCOUNT;  // a setter needs its value
  }
  if (FAILED(hr)) {
    m->status = hr;
    return m;
  }
  const bool put = (m->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) != 0;
  m->positional = static_cast<UINT>(m->visible.size()) - (put ? 1u : 0u);
  for (UINT i = 0; i < m->positional; ++i)
    if (!m->params[static_cast<size_t>(m->visible[i])].optional) m->required = i + 1;

  VARTYPE callVts[256];
  std::vector<VARTYPE> bigVts;
  VARTYPE* vts = callVts;
  if (m->params.size() > 256) {
    bigVts.resize(m->params.size());
    vts = bigVts.data();
  }
  for (size_t i = 0; i < m->params.size(); ++i) vts[i] = m->params[i].callVt;
  VARTYPE ret = m->returnVt;
  if (ret & VT_ARRAY) ret = VT_PTR;
  hr = m->signature.Prepare(ret, true, static_cast<UINT>(m->params.size()), vts);
  if (FAILED(hr)) m->status = hr;
  if (SUCCEEDED(hr) && m->returnsHresult)
    m->stub = Stubs().Find(declaredBy, m->oVft, static_cast<UINT>(m->params.size()));
  m->direct = SUCCEEDED(hr) && m->returnsHresult && !put && m->params.size() <= kDirectParams;
  for (const ParamPlan& p : m->params) {
    if (p.vt == VT_DECIMAL) m->direct = false;
    // A step reads its argument's vt before it looks at its kind: a member
    // with no argument to read (an [lcid] alone) may be called with no
    // rgvarg at all.
    if (p.pass == Pass::kLcid && m->positional == 0) m->direct = false;
    // An [out]-only VARIANT* fills storage of the general road's own, written
    // back into the client's VARIANT after a success.
    if (p.pass == Pass::kRef && p.vt == VT_VARIANT && (p.flags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) == PARAMFLAG_FOUT)
      m->direct = false;
    if (p.pass == Pass::kValue && p.vt != VT_ERROR) continue;
    if (p.pass != Pass::kValue) continue;  // every other way of passing has its direct form
    m->direct = false;
  }
  if (m->direct) {
    m->directArgs = m->positional;
    m->retvalSlot = static_cast<UINT>(m->params.size()) - (m->retval >= 0 ? 1u : 0u) + 1u;
    for (const ParamPlan& p : m->params) {
      if (p.pass == Pass::kRetval) {  // the last
        m->retvalVt = p.vt == VT_VARIANT ? static_cast<VARTYPE>(VT_EMPTY) : p.vt;
        m->retvalOffset = static_cast<unsigned char>(StorageOffset(p.vt));
        m->retvalMove = MoveOf(p.vt);
        continue;
      }
      const UINT arg = p.position < 0 ? 0 : m->positional - 1 - static_cast<UINT>(p.position);
      const std::uint32_t code = static_cast<std::uint32_t>(p.pass) << 16 | p.vt;
      m->steps.push_back({code, static_cast<std::uint32_t>(arg * sizeof(VARIANTARG))});
    }
  }
  return m;
}

bool IsNullGuid(REFGUID g) noexcept {
  std::uint64_t half[2];
  std::memcpy(half, &g, sizeof half);
  return (half[0] | half[1]) == 0;
}

bool IsBaseOfEverything(const GUID& g) noexcept { return g == IID_IUnknown || g == IID_IDispatch; }

// Adds the members of ti and of the interfaces it derives from (other than
// IUnknown and IDispatch, whose members Invoke does not reach).
HRESULT CollectMembers(ITypeInfo* ti, LCID lcid, TypePlan* plan, int depth) {
  if (depth > kMaxDepth) return S_OK;
  TypeAttr ta;
  RETURN_IF_FAILED(ta.Get(ti));
  if (ta.attr->typekind != TKIND_INTERFACE) return S_OK;
  if (ta.attr->cImplTypes > 0) {
    HREFTYPE href = 0;
    ComPtr<ITypeInfo> base;
    if (SUCCEEDED(ti->GetRefTypeOfImplType(0, &href)) && SUCCEEDED(ti->GetRefTypeInfo(href, base.put())) && base) {
      TypeAttr bta;
      if (SUCCEEDED(bta.Get(base.Get())) && !IsBaseOfEverything(bta.attr->guid))
        RETURN_IF_FAILED(CollectMembers(base.Get(), lcid, plan, depth + 1));
    }
  }
  for (UINT i = 0; i < ta.attr->cFuncs; ++i) {
    FuncDesc f;
    f.ti = ti;
    if (FAILED(ti->GetFuncDesc(i, &f.fd)) || !f.fd) continue;
    if (f.fd->funckind != FUNC_PUREVIRTUAL && f.fd->funckind != FUNC_VIRTUAL) continue;
    plan->members.push_back(PlanMember(ti, f.fd, lcid, ta.attr->guid));
  }
  return S_OK;
}

// The vtable interface behind a type description: itself for an interface;
// for a dispatch interface, the interface it was declared over (its first
// implemented type) or, for a dual interface, its vtable half.
ComPtr<ITypeInfo> VtableInterface(ITypeInfo* ti, const TYPEATTR& attr) {
  if (attr.typekind == TKIND_INTERFACE) return ComPtr<ITypeInfo>(ti);
  if (attr.typekind != TKIND_DISPATCH) return nullptr;
  for (UINT index : {0u, static_cast<UINT>(-1)}) {
    HREFTYPE href = 0;
    ComPtr<ITypeInfo> candidate;
    if (FAILED(ti->GetRefTypeOfImplType(index, &href)) || FAILED(ti->GetRefTypeInfo(href, candidate.put())) ||
        !candidate)
      continue;
    TypeAttr cta;
    if (FAILED(cta.Get(candidate.Get()))) continue;
    if (cta.attr->typekind == TKIND_INTERFACE && !IsBaseOfEverything(cta.attr->guid)) return candidate;
  }
  return nullptr;
}

HRESULT BuildPlan(ITypeInfo* ti, TypePlan* plan) {
  plan->given = ti;
  TypeAttr ta;
  RETURN_IF_FAILED(ta.Get(ti));
  plan->lcid = ta.attr->lcid;
  plan->iface = VtableInterface(ti, *ta.attr);
  // A dispatch interface declared over a vtable interface may carry no
  // members of its own; its names are then those of the interface.
  plan->names = (ta.attr->cFuncs == 0 && plan->iface) ? plan->iface.Get() : ti;
  if (plan->iface) RETURN_IF_FAILED(CollectMembers(plan->iface.Get(), plan->lcid, plan, 0));
  std::stable_sort(plan->members.begin(), plan->members.end(),
                   [](const std::unique_ptr<MemberPlan>& a, const std::unique_ptr<MemberPlan>& b) {
                     if (a->memid != b->memid) return a->memid < b->memid;
                     return a->invkind < b->invkind;
                   });
  plan->Index();
  plan->IndexNames(plan->names);
  return S_OK;
}

// ---------------------------------------------------------------- the registry

class Registry {
 public:
  // A counted plan for ti, built on first use; nullptr with *hr on failure.
  TypePlan* Acquire(ITypeInfo* ti, HRESULT* hr) noexcept {
    *hr = S_OK;
    if (TypePlan* found = Lookup(ti)) return found;
    TypePlan* fresh = nullptr;
    try {
      fresh = new TypePlan;
      *hr = BuildPlan(ti, fresh);
      if (FAILED(*hr)) {
        delete fresh;
        return nullptr;
      }
      std::lock_guard<SpinLock> lock(lock_);
      auto [it, inserted] = plans_.emplace(ti, fresh);
      if (!inserted) {  // built twice at once: keep the first
        ++it->second->refs;
        TypePlan* existing = it->second;
        delete fresh;
        return existing;
      }
      return fresh;
    } catch (...) {
      delete fresh;
      *hr = E_OUTOFMEMORY;
      return nullptr;
    }
  }

  // A counted plan for ti if one exists, without building.
  TypePlan* Lookup(ITypeInfo* ti) noexcept {
    std::lock_guard<SpinLock> lock(lock_);
    auto it = plans_.find(ti);
    if (it == plans_.end()) return nullptr;
    ++it->second->refs;
    return it->second;
  }

  // Gives back a reference. The last takes the plan out of the registry in
  // the same step, so no Acquire can find a plan whose count reached zero.
  void Release(TypePlan* plan) noexcept {
    {
      std::lock_guard<SpinLock> lock(lock_);
      if (--plan->refs > 0) return;
      auto it = plans_.find(plan->given.Get());
      if (it != plans_.end() && it->second == plan) plans_.erase(it);
    }
    delete plan;
  }

 private:
  SpinLock lock_;  // spinlock.h
  std::unordered_map<ITypeInfo*, TypePlan*> plans_;
};

// Never destroyed: dispatch objects may be released from other static
// destructors after this library's own have run.
Registry& Plans() {
  static Registry* registry = new Registry;
  return *registry;
}

struct PlanRef {
  TypePlan* plan = nullptr;
  bool registered = false;
  PlanRef() = default;
  PlanRef(const PlanRef&) = delete;
  PlanRef& operator=(const PlanRef&) = delete;
  ~PlanRef() {
    if (!plan) return;
    if (registered)
      Plans().Release(plan);
    else
      delete plan;
  }
};

// ---------------------------------------------------------------- invoking

constexpr UINT kInlineParams = static_cast<UINT>(kDirectParams);

struct ArgState {
  VARIANT scratch;          // value or storage handed to the call
  void* backRef;            // where the caller's VT_BYREF argument referred on entry
  void* ref;                // the pointer passed for by-reference parameters
  UINT argIndex;            // index of the argument in rgvarg
  VARTYPE backVt;           // that argument's vt on entry; VT_EMPTY: nothing to write back
  bool owned;               // scratch holds something to release
  // An [out] VARIANT given a client's variable that refers on (it holds
  // VT_BYREF | x): scratch refers, as the variable does, to `referred`, storage
  // of the dispatcher's own; a success moves what the member put there to
  // where the variable referred on entry (referTo, null for a null reference
  // or a kind of storage not stood for). referVt is the variable's vt on
  // entry, VT_EMPTY when it did not refer on or once `referred` was moved.
  VARTYPE referVt;
  void* referTo;
  VARIANT referred;
};

bool IsMissing(const VARIANTARG* a) noexcept { return a->vt == VT_ERROR && a->scode == DISP_E_PARAMNOTFOUND; }

// Address of the storage for a value of type vt held in v.
void* StorageOf(VARTYPE vt, VARIANT* v) noexcept {
  return reinterpret_cast<unsigned char*>(v) + StorageOffset(vt);
}

// Copies the value a VT_BYREF argument points at into v, without taking
// ownership of anything (a shallow view).
HRESULT ShallowDeref(const VARIANTARG* a, VARIANT* v) noexcept {
  const VARTYPE base = static_cast<VARTYPE>(a->vt & ~VT_BYREF);
  if (!a->byref) return E_INVALIDARG;
  std::memset(v, 0, sizeof *v);
  if (base & VT_ARRAY) {
    v->parray = *a->pparray;
  } else {
    switch (base) {
      case VT_I1: case VT_UI1: v->bVal = *a->pbVal; break;
      case VT_I2: case VT_UI2: case VT_BOOL: v->iVal = *a->piVal; break;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4:
        std::memcpy(&v->lVal, a->byref, 4);
        break;
      case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY:
        std::memcpy(&v->llVal, a->byref, 8);
        break;
      case VT_BSTR: v->bstrVal = *a->pbstrVal; break;
      case VT_DISPATCH: case VT_UNKNOWN: v->punkVal = *a->ppunkVal; break;
      case VT_DECIMAL: v->decVal = *a->pdecVal; break;
      default: return DISP_E_BADVARTYPE;
    }
  }
  v->vt = base;
  return S_OK;
}

// Releases what a VT_BYREF reference of type vt refers to at `place` (a
// VARIANT cleared, an array destroyed, a text freed, an object released).
void ReleaseReferred(VARTYPE vt, void* place) noexcept {
  if (vt == (VT_BYREF | VT_VARIANT)) {
    VariantClear(static_cast<VARIANT*>(place));
    return;
  }
  VARIANTARG ref;
  std::memset(&ref, 0, sizeof ref);
  ref.vt = vt;
  ref.byref = place;
  VARIANT old;
  if (SUCCEEDED(ShallowDeref(&ref, &old))) VariantClear(&old);
}

// Whether a VT_BYREF reference of type vt refers to storage a value moves
// through: a VARIANT, or a value ShallowDeref can read (`storage`, zeroed
// and as large as a VARIANT, stands in for it).
bool MovesThrough(VARTYPE vt, void* storage) noexcept {
  if (vt == (VT_BYREF | VT_VARIANT)) return true;
  VARIANTARG ref;
  std::memset(&ref, 0, sizeof ref);
  ref.vt = vt;
  ref.byref = storage;
  VARIANT view;
  return SUCCEEDED(ShallowDeref(&ref, &view));
}

// Replaces what a VT_BYREF reference of type VT_BYREF|base points at with the
// value of v (of type base), releasing the old value; v gives up ownership.
// Only target's vt and byref are read.
void StoreThroughRef(VARIANTARG* target, VARIANT* v) noexcept {
  const VARTYPE base = static_cast<VARTYPE>(target->vt & ~VT_BYREF);
  ReleaseReferred(target->vt, target->byref);
  if (base & VT_ARRAY) {
    *target->pparray = v->parray;
  } else {
    switch (base) {
      case VT_I1: case VT_UI1: *target->pbVal = v->bVal; break;
      case VT_I2: case VT_UI2: case VT_BOOL: *target->piVal = v->iVal; break;
      case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4:
        std::memcpy(target->byref, &v->lVal, 4);
        break;
      case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY:
        std::memcpy(target->byref, &v->llVal, 8);
        break;
      case VT_BSTR: *target->pbstrVal = v->bstrVal; break;
      case VT_DISPATCH: case VT_UNKNOWN: *target->ppunkVal = v->punkVal; break;
      case VT_DECIMAL:
        *target->pdecVal = v->decVal;
        target->pdecVal->wReserved = 0;
        break;
      default: break;
    }
  }
  std::memset(v, 0, sizeof *v);
}

// Moves a value of type vt that a member wrote into scratch storage to *out,
// as `how` (MoveOf(vt)) says. Reads exactly as many bytes as the member
// wrote (a wider read right after a narrow write stalls the processor).
[[gnu::always_inline]] inline void MoveValueAs(VARTYPE vt, Move how, VARIANT* from, VARIANT* out) noexcept {
  if (how <= Move::k1) {
    // The value, read at its own width (sizes the compiler sees: no call to
    // memcpy) and widened with zeros, and the vt with the reserved words
    // (zeros), each stored as one word.
    std::uint64_t bits = 0;
    if (how == Move::k8)
      std::memcpy(&bits, &from->llVal, 8);
    else if (how == Move::k4)
      std::memcpy(&bits, &from->llVal, 4);
    else if (how == Move::k2)
      std::memcpy(&bits, &from->llVal, 2);
    else
      std::memcpy(&bits, &from->llVal, 1);
    const std::uint64_t head = vt;
    std::memcpy(out, &head, sizeof head);
    std::memcpy(&out->llVal, &bits, sizeof bits);
  } else if (how == Move::kVariant) {
    *out = *from;
  } else if (how == Move::kDecimal) {
    out->decVal = from->decVal;
    out->vt = VT_DECIMAL;
  } else {
    std::memset(out, 0, sizeof *out);  // VT_EMPTY
  }
  std::memset(from, 0, sizeof *from);
}

void MoveValue(VARTYPE vt, VARIANT* from, VARIANT* out) noexcept { MoveValueAs(vt, MoveOf(vt), from, out); }

bool IsCoercionError(HRESULT hr) noexcept {
  return hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW || hr == DISP_E_BADVARTYPE || hr == E_INVALIDARG ||
         hr == DISP_E_PARAMNOTOPTIONAL;
}

// A narrower integer argument as the wider integer or the double its
// parameter declares: conversions that can neither fail nor round, giving
// the value VariantChangeTypeEx gives, made without it, into the 8 bytes at
// value. False, with nothing written, for every other pair of types.
bool Widen(VARTYPE to, const VARIANTARG* a, void* value) noexcept {
  LONGLONG v = 0;
  switch (a->vt) {
    case VT_I1: v = a->cVal; break;
    case VT_UI1: v = a->bVal; break;
    case VT_I2: v = a->iVal; break;
    case VT_UI2: v = a->uiVal; break;
    case VT_I4: v = a->lVal; break;
    case VT_UI4: v = a->ulVal; break;
    default: return false;
  }
  switch (to) {
    case VT_I4: {
      if (a->vt == VT_I4 || a->vt == VT_UI4) return false;  // not wider: the platform's bit-for-bit rule
      const LONG narrow = static_cast<LONG>(v);
      std::memcpy(value, &narrow, sizeof narrow);
      return true;
    }
    case VT_I8:
      std::memcpy(value, &v, sizeof v);
      return true;
    case VT_R8: {
      const double d = static_cast<double>(v);
      std::memcpy(value, &d, sizeof d);
      return true;
    }
    default:
      return false;
  }
}

class Call {
 public:
  Call(const MemberPlan& m, DISPPARAMS* dp, LCID lcid) noexcept : m_(m), dp_(dp), lcid_(lcid) {}
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call() {
    for (UINT i = 0; i < slowCount_; ++i) {
      ArgState& s = states_[slow_[i]];
      if (s.owned) VariantClear(&s.scratch);
      if (s.referVt != VT_EMPTY && s.referTo) ReleaseReferred(s.referVt, &s.referred);
    }
  }

  HRESULT Run(void* instance, VARIANT* result, EXCEPINFO* excep, UINT* argErr) noexcept;

 private:
  HRESULT Prepare(UINT k, UINT* argErr) noexcept;
  HRESULT PrepareValue(const ParamPlan& p, ArgState& s, VARIANTARG* a) noexcept;
  HRESULT PrepareRef(const ParamPlan& p, ArgState& s, VARIANTARG* a) noexcept;
  HRESULT PrepareMissing(const ParamPlan& p, ArgState& s) noexcept;
  HRESULT PrepareInterface(const ParamPlan& p, ArgState& s, VARIANTARG* a) noexcept;
  HRESULT ConvertBack(UINT k) noexcept;
  void StoreBack(ArgState& s) noexcept;
  HRESULT WriteBack(UINT* argErr) noexcept;

  // The argument for declared parameter k, or nullptr when it was not passed.
  VARIANTARG* ArgumentFor(UINT k, UINT* index) const noexcept;

  const MemberPlan& m_;
  DISPPARAMS* dp_;
  LCID lcid_;
  // Parameters whose argument is used in place need nothing but values_;
  // the others ("slow" ones) get an ArgState and are listed in slow_ in
  // declaration order, for the write-back and the cleanup.
  ArgState inline_states_[kInlineParams];
  void* inline_values_[kInlineParams + 1];
  UINT inline_slow_[kInlineParams];
  std::unique_ptr<ArgState[]> heap_states_;
  std::unique_ptr<void*[]> heap_values_;
  std::unique_ptr<UINT[]> heap_slow_;
  ArgState* states_ = inline_states_;
  void** values_ = inline_values_;
  UINT* slow_ = inline_slow_;
  UINT slowCount_ = 0;
};

VARIANTARG* Call::ArgumentFor(UINT k, UINT* index) const noexcept {
  // Visible parameters are numbered in order; the setter's value is the last
  // of them and arrives as the named argument at rgvarg[0].
  const int position = m_.params[k].position;
  if (position < 0) return nullptr;
  const UINT pos = static_cast<UINT>(position);
  if (pos >= m_.positional) {  // the property value
    *index = 0;
    return &dp_->rgvarg[0];
  }
  const UINT given = dp_->cArgs - dp_->cNamedArgs;
  if (pos >= given) return nullptr;
  *index = dp_->cArgs - 1 - pos;
  return &dp_->rgvarg[*index];
}

HRESULT Call::PrepareMissing(const ParamPlan& p, ArgState& s) noexcept {
  switch (p.pass) {
    case Pass::kVariant:
      if (p.hasDefault) {
        s.ref = const_cast<Variant*>(&p.defaultValue);
      } else {
        s.scratch.vt = VT_ERROR;
        s.scratch.scode = DISP_E_PARAMNOTFOUND;
        s.ref = &s.scratch;
      }
      return S_OK;
    case Pass::kValue:
      if (p.hasDefault) {
        std::memcpy(&s.scratch, static_cast<const VARIANT*>(&p.defaultValue), sizeof(VARIANT));  // not owned
      } else if (p.vt == VT_ERROR) {
        s.scratch.scode = DISP_E_PARAMNOTFOUND;
      }
      s.scratch.vt = p.vt;
      s.ref = StorageOf(p.vt, &s.scratch);
      return S_OK;
    case Pass::kRef:
      if (p.hasDefault) {
        RETURN_IF_FAILED(VariantCopy(&s.scratch, &p.defaultValue));
      } else if (p.vt == VT_VARIANT) {
        s.scratch.vt = VT_ERROR;
        s.scratch.scode = DISP_E_PARAMNOTFOUND;
      } else {
        s.scratch.vt = p.vt;
      }
      s.owned = true;
      s.ref = StorageOf(p.vt, &s.scratch);
      return S_OK;
    case Pass::kInterface:
      s.ref = nullptr;  // a null interface pointer
      return S_OK;
    default:
      return E_UNEXPECTED;
  }
}

HRESULT Call::PrepareValue(const ParamPlan& p, ArgState& s, VARIANTARG* a) noexcept {
  const VARTYPE vt = p.vt;
  if (a->vt == vt) {
    s.ref = StorageOf(vt, a);
    return S_OK;
  }
  if (a->vt == (VT_BYREF | vt)) {
    RETURN_IF_FAILED(ShallowDeref(a, &s.scratch));
    s.ref = StorageOf(vt, &s.scratch);
    return S_OK;
  }
  if (a->vt == (VT_BYREF | VT_VARIANT) && a->pvarVal && a->pvarVal->vt == vt) {
    s.ref = StorageOf(vt, a->pvarVal);
    return S_OK;
  }
  if (Widen(vt, a, &s.scratch.llVal)) {  // nothing to release
    s.scratch.vt = vt;
    s.ref = &s.scratch.llVal;
    return S_OK;
  }
  RETURN_IF_FAILED(VariantChangeTypeEx(&s.scratch, a, lcid_, 0, vt));
  s.owned = true;
  s.ref = StorageOf(vt, &s.scratch);
  return S_OK;
}

HRESULT Call::PrepareRef(const ParamPlan& p, ArgState& s, VARIANTARG* a) noexcept {
  const VARTYPE vt = p.vt;
  const bool out = (p.flags & PARAMFLAG_FOUT) != 0;
  const bool in = (p.flags & PARAMFLAG_FIN) != 0 || !out;  // no direction means [in]
  // A VARIANT by reference is a client's variable, holding whatever the last
  // call left there. An [out]-only member writes its storage over without
  // releasing it (and empties it when it fails), so it never gets the
  // variable: it fills scratch storage, written back (the old value released)
  // only after a success. An [in, out] member gets the value in place and
  // releases it itself.
  const bool variable = a->vt == (VT_BYREF | VT_VARIANT);
  if (variable && !a->pvarVal) return E_INVALIDARG;
  if (variable && !in && vt == VT_VARIANT && (a->pvarVal->vt & VT_BYREF)) {
    // An [out] VARIANT given a variable that refers on (to another VARIANT,
    // to storage of a type, to itself): early-bound the member would write
    // through that reference and leave it in place. It gets the same
    // reference, to storage of the dispatcher's own, empty; a success moves
    // the value where the variable referred on entry, and the variable still
    // refers there.
    const VARIANT* const held = a->pvarVal;
    std::memset(&s.referred, 0, sizeof s.referred);
    s.referVt = held->vt;
    s.referTo = MovesThrough(held->vt, &s.referred) ? held->byref : nullptr;
    s.scratch.vt = held->vt;
    s.scratch.byref = s.referTo ? &s.referred : nullptr;
    s.owned = true;  // holds nothing while it refers; the member may write a value over it
    s.ref = &s.scratch;
    s.backVt = a->vt;
    s.backRef = a->byref;
    return S_OK;
  }
  if (a->vt == (VT_BYREF | vt) && (in || !variable)) {  // the caller's own storage, passed straight through
    if (!a->byref) return E_INVALIDARG;
    s.ref = a->byref;
    return S_OK;
  }
  if (variable && in) {
    VARIANT* inner = a->pvarVal;
    if (inner->vt == vt && vt != VT_DECIMAL) {  // the value inside the caller's VARIANT
      s.ref = &inner->llVal;
      return S_OK;
    }
  }
  if (vt == VT_VARIANT && !(a->vt & VT_BYREF)) {
    if (!out) {  // [in] VARIANT*: a view of the caller's argument
      s.scratch = *a;
      s.ref = &s.scratch;
      return S_OK;
    }
    // Nowhere to write the result back to; an [in, out] callee gets a copy
    // of the value, an [out] one empty storage.
    if (in) RETURN_IF_FAILED(VariantCopy(&s.scratch, a));
    s.owned = true;
    s.ref = &s.scratch;
    return S_OK;
  }
  // Convert into scratch storage; by-reference arguments get the result back.
  if (in) {
    if (vt == VT_VARIANT)
      RETURN_IF_FAILED(VariantCopyInd(&s.scratch, a));
    else
      RETURN_IF_FAILED(VariantChangeTypeEx(&s.scratch, a, lcid_, 0, vt));
  } else if (a->vt & VT_BYREF) {
    if (!a->byref) return E_INVALIDARG;
    if (vt != VT_VARIANT) s.scratch.vt = vt;
  } else if (vt != VT_VARIANT) {
    s.scratch.vt = vt;
  }
  s.owned = true;
  s.ref = StorageOf(vt, &s.scratch);
  if (a->vt & VT_BYREF) {
    // The result goes where the argument refers now. The entry itself may be
    // rewritten before the write-back (another argument may refer to it as a
    // VARIANT, written by the member or by an earlier write-back), so it is
    // not read again.
    s.backVt = a->vt;
    s.backRef = a->byref;
  }
  return S_OK;
}

HRESULT Call::PrepareInterface(const ParamPlan& p, ArgState& s, VARIANTARG* a) noexcept {
  const VARIANT* view = a;
  VARIANT deref;
  if (a->vt == (VT_BYREF | VT_VARIANT)) {
    if (!a->pvarVal) return E_INVALIDARG;
    view = a->pvarVal;
  } else if (a->vt & VT_BYREF) {
    RETURN_IF_FAILED(ShallowDeref(a, &deref));
    view = &deref;
  }
  if (view->vt != VT_EMPTY && view->vt != VT_UNKNOWN && view->vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  if (view->vt == VT_EMPTY || !view->punkVal) {
    s.ref = nullptr;  // Nothing: a null interface pointer
    return S_OK;
  }
  IUnknown* itf = nullptr;
  if (FAILED(view->punkVal->QueryInterface(p.iid, reinterpret_cast<void**>(&itf))) || !itf)
    return DISP_E_TYPEMISMATCH;
  s.scratch.vt = VT_UNKNOWN;
  s.scratch.punkVal = itf;
  s.owned = true;
  s.ref = itf;
  return S_OK;
}

HRESULT Call::Prepare(UINT k, UINT* argErr) noexcept {
  const ParamPlan& p = m_.params[k];
  // The common case: a value of exactly the declared type, used in place.
  if (p.pass == Pass::kValue && p.position >= 0 && static_cast<UINT>(p.position) < m_.positional) {
    const UINT pos = static_cast<UINT>(p.position);
    const UINT given = dp_->cArgs - dp_->cNamedArgs;
    if (pos < given) {
      VARIANTARG* a = &dp_->rgvarg[dp_->cArgs - 1 - pos];
      if (a->vt == p.vt && p.vt != VT_ERROR) {  // VT_ERROR may be the missing-argument marker
        values_[k + 1] = StorageOf(p.vt, a);
        return S_OK;
      }
    }
  }

  ArgState& s = states_[k];
  std::memset(&s.scratch, 0, sizeof s.scratch);
  s.backRef = nullptr;
  s.backVt = VT_EMPTY;
  s.argIndex = 0;
  s.ref = nullptr;
  s.owned = false;
  s.referVt = VT_EMPTY;
  slow_[slowCount_++] = k;

  switch (p.pass) {
    case Pass::kLcid:
      s.scratch.lVal = static_cast<LONG>(lcid_);
      values_[k + 1] = &s.scratch.lVal;
      return S_OK;
    case Pass::kRetval:
      if (p.vt != VT_VARIANT) s.scratch.vt = p.vt;
      s.owned = true;
      s.ref = StorageOf(p.vt, &s.scratch);
      values_[k + 1] = &s.ref;
      return S_OK;
    default:
      break;
  }

  UINT index = 0;
  VARIANTARG* a = ArgumentFor(k, &index);
  s.argIndex = index;
  HRESULT hr = S_OK;
  if (!a || IsMissing(a)) {
    if (!p.optional) {
      if (argErr && a) *argErr = index;
      return DISP_E_PARAMNOTOPTIONAL;
    }
    hr = PrepareMissing(p, s);
  } else {
    switch (p.pass) {
      case Pass::kValue:
        hr = PrepareValue(p, s, a);
        break;
      case Pass::kVariant:
        if (a->vt == (VT_BYREF | VT_VARIANT)) {
          if (!a->pvarVal) hr = E_INVALIDARG;
          s.ref = a->pvarVal;
        } else if (a->vt & VT_BYREF) {
          hr = ShallowDeref(a, &s.scratch);
          s.ref = &s.scratch;
        } else {
          s.ref = a;
        }
        break;
      case Pass::kRef:
        hr = PrepareRef(p, s, a);
        break;
      case Pass::kInterface:
        hr = PrepareInterface(p, s, a);
        break;
      default:
        hr = E_UNEXPECTED;
        break;
    }
  }
  if (FAILED(hr)) {
    if (argErr && a && IsCoercionError(hr)) *argErr = index;
    return hr;
  }
  switch (p.pass) {
    case Pass::kValue:
    case Pass::kVariant:
      values_[k + 1] = s.ref;
      break;
    default:
      values_[k + 1] = &s.ref;
      break;
  }
  return S_OK;
}

// An output's value converted, in its scratch storage, to the type of the
// storage it goes back into (a VARIANT takes it as it is).
HRESULT Call::ConvertBack(UINT k) noexcept {
  ArgState& s = states_[k];
  if (m_.params[k].vt == VT_DECIMAL) s.scratch.vt = VT_DECIMAL;  // the callee wrote over it
  if (s.backVt == (VT_BYREF | VT_VARIANT)) return S_OK;
  const VARTYPE want = static_cast<VARTYPE>(s.backVt & ~VT_BYREF);
  if (s.scratch.vt == want) return S_OK;
  VARIANT converted;
  converted.vt = VT_EMPTY;
  RETURN_IF_FAILED(VariantChangeTypeEx(&converted, &s.scratch, lcid_, 0, want));
  VariantClear(&s.scratch);
  s.scratch = converted;
  return S_OK;
}

// A converted output moved where its argument referred on entry, what was
// there released; the argument has nothing more to write back.
void Call::StoreBack(ArgState& s) noexcept {
  VARIANTARG back;
  std::memset(&back, 0, sizeof back);
  back.vt = s.backVt;
  back.byref = s.backRef;
  s.backVt = VT_EMPTY;
  if (back.vt != (VT_BYREF | VT_VARIANT)) {
    StoreThroughRef(&back, &s.scratch);
    s.owned = false;
    return;
  }
  if (s.referVt != VT_EMPTY) {
    const VARTYPE referVt = s.referVt;
    s.referVt = VT_EMPTY;
    if (s.scratch.vt == referVt && s.scratch.byref == (s.referTo ? &s.referred : nullptr)) {
      // Filled through the reference: the value goes where the variable
      // referred, which it still does.
      if (!s.referTo) return;
      if (referVt == (VT_BYREF | VT_VARIANT)) {
        VARIANT* const target = static_cast<VARIANT*>(s.referTo);
        VariantClear(target);
        *target = s.referred;
        return;
      }
      VARIANTARG from, to;
      std::memset(&from, 0, sizeof from);
      std::memset(&to, 0, sizeof to);
      from.vt = to.vt = referVt;
      from.byref = &s.referred;
      to.byref = s.referTo;
      VARIANT value;
      if (SUCCEEDED(ShallowDeref(&from, &value))) StoreThroughRef(&to, &value);
      return;
    }
    // The member wrote a value over the VARIANT: it takes the variable's
    // place, as early-bound. What it may have put in the storage it was
    // referred to first is the dispatcher's to release.
    if (s.referTo) ReleaseReferred(referVt, &s.referred);
  }
  VARIANT* target = back.pvarVal;
  VariantClear(target);
  *target = s.scratch;
  std::memset(&s.scratch, 0, sizeof s.scratch);
  s.owned = false;
}

// Every output first converted to the type of the storage it goes into, and
// only once all of them are, written there: a conversion that fails answers
// the failure with its argument's index, and no client storage the
// dispatcher kept is written; the member's values stay in scratch storage,
// which the destructor releases.
HRESULT Call::WriteBack(UINT* argErr) noexcept {
  for (UINT i = 0; i < slowCount_; ++i) {
    const UINT k = slow_[i];
    if (states_[k].backVt == VT_EMPTY) continue;
    const HRESULT hr = ConvertBack(k);
    if (FAILED(hr)) {
      if (argErr) *argErr = states_[k].argIndex;
      return hr;
    }
  }
  for (UINT i = 0; i < slowCount_; ++i) {
    ArgState& s = states_[slow_[i]];
    if (s.backVt != VT_EMPTY) StoreBack(s);
  }
  return S_OK;
}

HRESULT Call::Run(void* instance, VARIANT* result, EXCEPINFO* excep, UINT* argErr) noexcept {
  const UINT n = static_cast<UINT>(m_.params.size());
  if (n > kInlineParams) {
    heap_states_.reset(new (std::nothrow) ArgState[n]);
    heap_values_.reset(new (std::nothrow) void*[n + 1]);
    heap_slow_.reset(new (std::nothrow) UINT[n]);
    if (!heap_states_ || !heap_values_ || !heap_slow_) return E_OUTOFMEMORY;
    states_ = heap_states_.get();
    values_ = heap_values_.get();
    slow_ = heap_slow_.get();
  }
  values_[0] = &instance;
  for (UINT k = 0; k < n; ++k) RETURN_IF_FAILED(Prepare(k, argErr));

  void* fn = dispcall::VirtualFunction(instance, m_.oVft);
  if (!fn) return E_UNEXPECTED;
  dispcall::ReturnBuffer raw;
  std::memset(&raw, 0, sizeof raw);
  if (m_.stub && g_useStubs.load(std::memory_order_relaxed)) {
    const HRESULT member = m_.stub(values_);
    std::memcpy(raw.bytes, &member, sizeof member);
  } else {
    m_.signature.Call(fn, values_, &raw);
  }

  // A DECIMAL written through a pointer overwrote the vt of its scratch.
  for (UINT i = 0; i < slowCount_; ++i) {
    ArgState& s = states_[slow_[i]];
    if (s.owned && m_.params[slow_[i]].vt == VT_DECIMAL) s.scratch.vt = VT_DECIMAL;
  }

  if (m_.returnsHresult) {
    HRESULT member;
    std::memcpy(&member, raw.bytes, sizeof member);
    if (FAILED(member)) {
      if (!excep) return member;
      std::memset(excep, 0, sizeof *excep);
      excep->scode = member;
      return DISP_E_EXCEPTION;
    }
  }
  const HRESULT back = WriteBack(argErr);

  const bool put = (m_.invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) != 0;
  const bool deliver = result && !put && SUCCEEDED(back);
  if (m_.retval >= 0) {
    // Left owned when nobody takes it: the destructor releases it.
    ArgState& s = states_[m_.retval];
    if (deliver) {
      MoveValue(m_.params[static_cast<size_t>(m_.retval)].vt, &s.scratch, result);
      s.owned = false;
    }
  } else if (!m_.returnsHresult && m_.returnVt != VT_VOID) {
    const VARTYPE vt = m_.returnVt;
    VARIANT value;
    std::memset(&value, 0, sizeof value);
    dispcall::StoreReturn((vt & VT_ARRAY) ? static_cast<VARTYPE>(VT_PTR) : vt, &raw, &value);
    if (vt != VT_VARIANT) value.vt = vt;
    if (deliver)
      *result = value;
    else
      VariantClear(&value);
  } else if (deliver) {
    std::memset(result, 0, sizeof *result);  // VT_EMPTY
  }
  return back;
}

// The direct road of a member planned `direct` whose every parameter has its
// argument: the arguments used in place (a narrower integer widened, a
// reference of exactly the declared type passed on, Nothing for an object),
// the [lcid] and the [retval] in storage of their own, the typed call.
// False, with nothing done, when an argument needs more (a by-reference one
// for a value, a missing one, one to coerce, an object to ask for its
// interface): the general road then takes the call. What it answers is what
// the general road answers for the same call.
// Storage of a value the direct road does not use in place; nothing to release.
union DirectOwn {
  LONG lVal;
  void* ptr;
  LONGLONG llVal;
};

// A step's argument that is not of its exact type: what goes into *value
// (in mine when it needs storage), or false when the direct road cannot
// take it.
inline bool OtherStep(const MemberPlan::Step& step, VARIANTARG* a, LCID lcid, DirectOwn* mine,
                      void** value) noexcept {
  switch (step.pass()) {
    case Pass::kValue:
      if (!Widen(step.vt(), a, &mine->llVal)) return false;
      *value = &mine->llVal;
      return true;
    case Pass::kVariant:
      if ((a->vt & VT_BYREF) || IsMissing(a)) return false;
      *value = a;
      return true;
    case Pass::kRef:
      if (a->vt != (VT_BYREF | step.vt()) || !a->byref) return false;
      mine->ptr = a->byref;
      *value = &mine->ptr;
      return true;
    case Pass::kInterface:
      if (a->vt != VT_EMPTY && ((a->vt != VT_DISPATCH && a->vt != VT_UNKNOWN) || a->punkVal)) return false;
      mine->ptr = nullptr;  // Nothing
      *value = &mine->ptr;
      return true;
    case Pass::kLcid:
      mine->lVal = static_cast<LONG>(lcid);
      *value = &mine->lVal;
      return true;
    case Pass::kRetval:  // not a step
      return false;
  }
  return false;
}

[[gnu::always_inline]] inline bool DirectRoad(const MemberPlan& m, void* instance, DISPPARAMS* dp, LCID lcid,
                                              VARIANT* result, EXCEPINFO* excep, HRESULT* answer) noexcept {
  void* values[kDirectParams + 2];  // the instance, the parameters and room for a [retval]'s
  DirectOwn own[kDirectParams];
  values[0] = &instance;
  void** value = values + 1;  // the next parameter's
  unsigned char* const args = reinterpret_cast<unsigned char*>(dp->rgvarg);
  for (const MemberPlan::Step& step : m.steps) {
    VARIANTARG* a = reinterpret_cast<VARIANTARG*>(args + step.offset);
    if (a->vt == step.code) [[likely]] {  // a value of the declared type
      *value++ = &a->llVal;
      continue;
    }
    if (!OtherStep(step, a, lcid, &own[value - (values + 1)], value)) return false;
    ++value;
  }
  // The [retval], the last parameter, in storage of its own (set up for a
  // member without one too, where nothing reads it: no test on the way).
  VARIANT retval;
  std::memset(&retval, 0, sizeof retval);
  retval.vt = m.retvalVt;
  void* retvalRef = reinterpret_cast<unsigned char*>(&retval) + m.retvalOffset;
  values[m.retvalSlot] = &retvalRef;
  void* fn = dispcall::VirtualFunction(instance, m.oVft);
  if (!fn) [[unlikely]] {
    *answer = E_UNEXPECTED;
    return true;
  }
  HRESULT member;
  if (m.stub) [[likely]] {
    member = m.stub(values);
  } else {
    dispcall::ReturnBuffer raw;
    std::memset(&raw, 0, sizeof raw);
    m.signature.Call(fn, values, &raw);
    std::memcpy(&member, raw.bytes, sizeof member);
  }
  if (FAILED(member)) [[unlikely]] {
    if (m.retvalMove != Move::kNone) VariantClear(&retval);  // whatever the member left there
    if (!excep) {
      *answer = member;
      return true;
    }
    std::memset(excep, 0, sizeof *excep);
    excep->scode = member;
    *answer = DISP_E_EXCEPTION;
    return true;
  }
  if (result) [[likely]]
    MoveValueAs(m.retvalVt, m.retvalMove, &retval, result);  // VT_EMPTY without a [retval]
  else if (m.retvalMove != Move::kNone)
    VariantClear(&retval);
  *answer = S_OK;
  return true;
}

// The general road, out of line: its storage stays off the direct road's stack.
[[gnu::noinline]] HRESULT InvokeGeneral(const MemberPlan& m, void* instance, DISPPARAMS* dp, LCID lcid, VARIANT* result,
                                        EXCEPINFO* excep, UINT* argErr) noexcept {
  Call call(m, dp, lcid);
  return call.Run(instance, result, excep, argErr);
}

// A call of a member planned direct with every positional argument and none
// named (what InvokePlan's checks let through for it): the direct road, or
// the general road when it declines. Out of line, so that the lookup in
// front of it keeps no registers and jumps here.
[[gnu::noinline]] HRESULT InvokeDirect(const MemberPlan& m, void* instance, DISPPARAMS* dp, LCID lcid, VARIANT* result,
                                       EXCEPINFO* excep, UINT* argErr) noexcept {
  HRESULT answer;
  if (DirectRoad(m, instance, dp, lcid, result, excep, &answer)) [[likely]]
    return answer;
  return InvokeGeneral(m, instance, dp, lcid, result, excep, argErr);
}

HRESULT InvokePlan(const TypePlan& plan, void* instance, DISPID id, LCID lcid, WORD wFlags, DISPPARAMS* dp,
                   VARIANT* result, EXCEPINFO* excep, UINT* argErr) noexcept {
  // instance is never null: the dispatch object and DispInvoke refuse one.
  // The branches are marked for the direct road's way through, laid out
  // straight.
  if (!dp) [[unlikely]]
    return E_INVALIDARG;
  const UINT cArgs = dp->cArgs, cNamed = dp->cNamedArgs;
  if (cNamed == 0) [[likely]] {
    if (cArgs && !dp->rgvarg) [[unlikely]]
      return E_INVALIDARG;
  } else if (cNamed > cArgs || !dp->rgvarg || !dp->rgdispidNamedArgs) {
    return E_INVALIDARG;
  }
  const MemberPlan* m = plan.Find(id, wFlags);
  if (!m) [[unlikely]]
    return DISP_E_MEMBERNOTFOUND;
  // A member planned direct called with every positional argument and none
  // named: what the checks below let through for it, checked at once.
  if (cNamed == 0 && m->directArgs == cArgs && g_useStubs.load(std::memory_order_relaxed)) [[likely]]
    return InvokeDirect(*m, instance, dp, lcid, result, excep, argErr);
  if (FAILED(m->status)) return m->status;

  const bool put = (m->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) != 0;
  if (put) {
    if (dp->cNamedArgs == 0) return DISP_E_PARAMNOTOPTIONAL;
    if (dp->cNamedArgs != 1 || dp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_NONAMEDARGS;
  } else if (dp->cNamedArgs != 0) {
    return DISP_E_NONAMEDARGS;
  }
  const UINT given = cArgs - cNamed;
  if (given > m->positional || given < m->required) return DISP_E_BADPARAMCOUNT;
  return InvokeGeneral(*m, instance, dp, lcid, result, excep, argErr);
}

// ---------------------------------------------------------------- the dispatch object

// The memory of a few released dispatch objects, kept by each thread for the
// next ones made on it: a host makes and releases automation objects all the
// time, and the heap's round trip is most of what making one costs beyond
// the object itself. Only memory is kept (no references); the thread's end
// gives it back to the heap. Under AddressSanitizer nothing is kept, so that
// it sees each object's memory freed (g++ tells it by __SANITIZE_ADDRESS__,
// clang 14 only by __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define ZQ_KEEP_NO_OBJECTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZQ_KEEP_NO_OBJECTS 1
#endif
#endif
#if defined(ZQ_KEEP_NO_OBJECTS)
constexpr int kKeptObjects = 0;
#else
constexpr int kKeptObjects = 8;
#endif
struct KeptObjects {
  void* blocks[kKeptObjects > 0 ? kKeptObjects : 1];
  int count;
  bool watched;  // the thread's end gives the blocks back (KeptObjectsEnd)
  bool ended;    // the thread is ending: nothing more is kept
};
__attribute__((tls_model("initial-exec"))) thread_local KeptObjects t_keptObjects;  // zeros

struct KeptObjectsEnd {
  bool armed = false;
  ~KeptObjectsEnd() {
    KeptObjects& kept = t_keptObjects;
    kept.ended = true;
    while (kept.count > 0) ::operator delete(kept.blocks[--kept.count]);
  }
};
thread_local KeptObjectsEnd t_keptObjectsEnd;

void* TakeKept(std::size_t size) noexcept {
  if constexpr (kKeptObjects > 0) {
    KeptObjects& kept = t_keptObjects;
    if (kept.count > 0) return kept.blocks[--kept.count];
  }
  return ::operator new(size, std::nothrow);
}

void GiveBack(void* block) noexcept {
  if constexpr (kKeptObjects > 0) {
    KeptObjects& kept = t_keptObjects;
    if (kept.count < kKeptObjects && !kept.ended) {
      if (!kept.watched) {
        kept.watched = true;
        t_keptObjectsEnd.armed = true;  // constructed now, destroyed when the thread ends
      }
      kept.blocks[kept.count++] = block;
      return;
    }
  }
  ::operator delete(block);
}

class StdDispatch final : public IDispatch {
 public:
  // Its memory from those kept (all dispatch objects have this one size).
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TakeKept(size); }
  static void operator delete(void* block) noexcept { GiveBack(block); }

  StdDispatch(IUnknown* outer, void* pvThis, ITypeInfo* ti, TypePlan* plan) noexcept
      : outer_(outer ? outer : &inner_),
        this_(pvThis),
        ti_(ti),
        plan_(plan),
        dense_(plan->DenseIndex()),
        lastName_(plan->FirstLastName()) {
    inner_.owner = this;
  }
  StdDispatch(const StdDispatch&) = delete;
  StdDispatch& operator=(const StdDispatch&) = delete;

  IUnknown* PrivateUnknown() noexcept { return &inner_; }

  // IUnknown: everything goes to the controlling unknown.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return outer_->QueryInterface(riid, ppv); }
  STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_INVALIDARG;
    *pctinfo = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (iTInfo != 0) return DISP_E_BADINDEX;
    ti_->AddRef();
    *ppTInfo = ti_;
    return S_OK;
  }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    if (!IsNullGuid(riid)) return DISP_E_UNKNOWNINTERFACE;
    if (cNames == 1 && rgszNames && rgDispId && rgszNames[0]) [[likely]]
      return plan_->IdOfName(rgszNames, rgDispId, lastName_);
    return DispGetIDsOfNames(plan_->names, rgszNames, cNames, rgDispId);
  }
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (!IsNullGuid(riid)) [[unlikely]]
      return DISP_E_UNKNOWNINTERFACE;
    // The usual call, checked here at once, goes straight to the direct
    // road; InvokePlan checks everything else in its order.
    DISPPARAMS* dp = pDispParams;
    if (dp && dp->cNamedArgs == 0 && (dp->rgvarg || dp->cArgs == 0)) [[likely]] {
      const MemberPlan* m = TypePlan::FindDense(dense_, dispIdMember, wFlags);
      if (m && m->directArgs == dp->cArgs && g_useStubs.load(std::memory_order_relaxed)) [[likely]]
        return InvokeDirect(*m, this_, dp, lcid, pVarResult, pExcepInfo, puArgErr);
    }
    return InvokePlan(*plan_, this_, dispIdMember, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  }

 private:
  // The private, non-delegating unknown that owns the object.
  struct InnerUnknown final : public IUnknown {
    StdDispatch* owner = nullptr;
    std::atomic<ULONG> refs{1};
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown) {
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      if (riid == IID_IDispatch) {
        *ppv = static_cast<IDispatch*>(owner);
        owner->AddRef();
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
      const ULONG left = --refs;
      if (left == 0) delete owner;
      return left;
    }
  };

  ~StdDispatch() {
    Plans().Release(plan_);
  }

  InnerUnknown inner_;
  IUnknown* outer_;
  void* this_;
  ITypeInfo* ti_;  // the plan's: counted by the plan, which this object keeps
  TypePlan* plan_;
  const TypePlan::Dense dense_;  // plan_'s
  std::atomic<std::uint64_t> lastName_;  // the slot of plan_'s name table found last (TypePlan::IdOfName)
};

}  // namespace
}  // namespace zq::stddisp

STDAPI CreateStdDispatch(IUnknown* punkOuter, void* pvThis, ITypeInfo* ptinfo, IUnknown** ppunkStdDisp) {
  using namespace zq::stddisp;
  if (ppunkStdDisp) *ppunkStdDisp = nullptr;
  if (!pvThis || !ptinfo || !ppunkStdDisp) return E_INVALIDARG;
  HRESULT hr = S_OK;
  TypePlan* plan = Plans().Acquire(ptinfo, &hr);
  if (!plan) return hr;
  auto* object = new (std::nothrow) StdDispatch(punkOuter, pvThis, ptinfo, plan);
  if (!object) {
    Plans().Release(plan);
    return E_OUTOFMEMORY;
  }
  *ppunkStdDisp = object->PrivateUnknown();
  return S_OK;
}

STDAPI_(void) ZqRegisterInvokeStubs(REFIID iid, const ZQ_INVOKE_STUB_ENTRY* entries, UINT count) {
  if (!entries && count) return;
  try {
    zq::stddisp::Stubs().Register(iid, entries, count);
  } catch (...) {
    // Without its stubs the interface is called as DispCallFunc calls it.
  }
}

STDAPI_(ZQ_INVOKE_STUB) ZqInvokeStubOf(REFIID iid, ULONG_PTR oVft, UINT cParams) {
  return zq::stddisp::Stubs().Find(iid, oVft, cParams);
}

STDAPI_(void) ZqUseInvokeStubs(BOOL use) { zq::stddisp::g_useStubs.store(use != 0, std::memory_order_relaxed); }

STDAPI DispGetIDsOfNames(ITypeInfo* ptinfo, LPOLESTR* rgszNames, UINT cNames, DISPID* rgdispid) {
  if (!ptinfo || (cNames > 0 && (!rgszNames || !rgdispid))) return E_INVALIDARG;
  return ptinfo->GetIDsOfNames(rgszNames, cNames, rgdispid);
}

STDAPI DispInvoke(void* _this, ITypeInfo* ptinfo, DISPID dispidMember, WORD wFlags, DISPPARAMS* pparams,
                  VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) {
  using namespace zq::stddisp;
  if (!_this || !ptinfo || !pparams) return E_INVALIDARG;
  // A plan that a dispatch object keeps for this description, or one made
  // for this call alone.
  PlanRef ref;
  ref.plan = Plans().Lookup(ptinfo);
  ref.registered = ref.plan != nullptr;
  if (!ref.plan) {
    ref.plan = new (std::nothrow) TypePlan;
    if (!ref.plan) return E_OUTOFMEMORY;
    HRESULT hr;
    try {
      hr = BuildPlan(ptinfo, ref.plan);
    } catch (...) {
      hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) return hr;
  }
  return InvokePlan(*ref.plan, _this, dispidMember, ref.plan->lcid, wFlags, pparams, pvarResult, pexcepinfo,
                    puArgErr);
}
