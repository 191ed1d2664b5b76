// The object map: every automation class of the library in walking order,
// keyed by its dispatch-interface identifier, with its vtable-interface
// identifier and its creator. A class that is built defines its creator with
// ZQ_OBJECT_MAP_ENTRY; the creator of a class that is not built is null and
// its row is not served.
#include "ObjectMap.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// The rows come from idl/objectmap.txt, checked against the IDL by idlc.
#include "idl/part_objectmap.h"

// Each class's creator: defined by ZQ_OBJECT_MAP_ENTRY where the class is
// built, null otherwise.
#define ZQ_CREATOR(position, Class, Dispinterface, dispatchIID, vtableIID) \
  HRESULT ObjectMapCreator_##Class(IUnknown*, ITypeInfo*, AggregatableBase**) __attribute__((weak));
ZQ_OBJECT_MAP_ROWS(ZQ_CREATOR)
#undef ZQ_CREATOR

namespace {
#define ZQ_ROW(position, Class, Dispinterface, dispatchIID, vtableIID) \
  {position, MakeGuid(dispatchIID), MakeGuid(vtableIID), #Class, &ObjectMapCreator_##Class},
const ObjectMapRow kRows[] = {ZQ_OBJECT_MAP_ROWS(ZQ_ROW)};
#undef ZQ_ROW

// The keys again, as constants: the index below is built by the compiler.
#define ZQ_KEY(position, Class, Dispinterface, dispatchIID, vtableIID) MakeGuid(dispatchIID),
constexpr GUID kKeys[] = {ZQ_OBJECT_MAP_ROWS(ZQ_KEY)};
#undef ZQ_KEY

// An open-addressed hash index of every row by its key, at most half full, so
// that a lookup probes one or two slots. A slot holds a row position + 1 (0:
// empty); a lookup stops at the first empty slot.
constexpr std::size_t kSlotBits = 10;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
static_assert(2 * std::size(kKeys) <= kSlots, "the object map outgrew its index: raise kSlotBits");

// A key as two 64-bit words: what the slot is computed from and compared by.
struct Words {
  std::uint64_t low, high;
  constexpr bool operator==(const Words&) const = default;
};
constexpr Words WordsOf(const GUID& key) { return std::bit_cast<Words>(key); }
// The same, read as two 8-byte loads from the key where it lies (a copy of
// the whole key would go through a vector register and back out through the
// stack, which costs more than the lookup itself).
Words LoadWords(const GUID& key) noexcept {
  Words words;
  std::memcpy(&words.low, &key, sizeof words.low);
  std::memcpy(&words.high, reinterpret_cast<const unsigned char*>(&key) + sizeof words.low, sizeof words.high);
  return words;
}

constexpr std::size_t SlotOf(const Words& key) {
  return static_cast<std::size_t>(((key.low ^ (key.high * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u) >>
                                  (64 - kSlotBits));
}

// The keys by row position, as words: what a lookup compares.
constexpr auto kKeyWords = [] {
  std::array<Words, std::size(kKeys)> words{};
  for (std::size_t row = 0; row < std::size(kKeys); ++row) words[row] = WordsOf(kKeys[row]);
  return words;
}();

constexpr auto kIndex = [] {
  std::array<std::uint16_t, kSlots> slots{};
  for (std::size_t row = 0; row < std::size(kKeys); ++row) {
    std::size_t slot = SlotOf(kKeyWords[row]);
    while (slots[slot] != 0) {
      if (kKeyWords[slots[slot] - 1] == kKeyWords[row]) throw "an identifier occurs twice in the object map";
      slot = (slot + 1) % kSlots;
    }
    slots[slot] = static_cast<std::uint16_t>(row + 1);
  }
  return slots;
}();
}  // namespace

std::span<const ObjectMapRow> ObjectMapRows() { return kRows; }

const ObjectMapRow* FindObjectMapRow(REFIID dispatchIID) {
  const Words key = LoadWords(dispatchIID);
  for (std::size_t slot = SlotOf(key); kIndex[slot] != 0; slot = (slot + 1) % kSlots) {
    const std::size_t row = kIndex[slot] - 1u;
    const Words& candidate = kKeyWords[row];
    if (((candidate.low ^ key.low) | (candidate.high ^ key.high)) == 0) return kRows[row].creator ? &kRows[row] : nullptr;
  }
  return nullptr;
}
