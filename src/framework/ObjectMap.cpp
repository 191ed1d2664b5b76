// The object map: every automation class of the library in walking order,
// keyed by its dispatch-interface identifier, with its vtable-interface
// identifier and its creator. A class that is built defines its creator with
// ZQ_OBJECT_MAP_ENTRY; the creator of a class that is not built is null and
// its row is not served.
#include "ObjectMap.h"

#include <array>
#include <bit>
#include <cstdint>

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
using Words = std::array<std::uint64_t, 2>;
constexpr Words WordsOf(const GUID& key) { return std::bit_cast<Words>(key); }

constexpr std::size_t SlotOf(const Words& key) {
  return static_cast<std::size_t>(((key[0] ^ (key[1] * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u) >>
                                  (64 - kSlotBits));
}

constexpr auto kIndex = [] {
  std::array<std::uint16_t, kSlots> slots{};
  for (std::size_t row = 0; row < std::size(kKeys); ++row) {
    std::size_t slot = SlotOf(WordsOf(kKeys[row]));
    while (slots[slot] != 0) {
      if (WordsOf(kKeys[slots[slot] - 1]) == WordsOf(kKeys[row])) throw "an identifier occurs twice in the object map";
      slot = (slot + 1) % kSlots;
    }
    slots[slot] = static_cast<std::uint16_t>(row + 1);
  }
  return slots;
}();
}  // namespace

std::span<const ObjectMapRow> ObjectMapRows() { return kRows; }

const ObjectMapRow* FindObjectMapRow(REFIID dispatchIID) {
  const Words key = WordsOf(dispatchIID);
  for (std::size_t slot = SlotOf(key); kIndex[slot] != 0; slot = (slot + 1) % kSlots) {
    const ObjectMapRow& row = kRows[kIndex[slot] - 1];
    if (WordsOf(row.dispatchIID) == key) return row.creator ? &row : nullptr;
  }
  return nullptr;
}
