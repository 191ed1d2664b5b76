// Records exchanged with the host's adjustable-part definitions: one
// adjustable object under its name (AdjustableEntry) and the sequence of them
// that the definition's list is read into and set from
// (AdjustableEntrySequence).
//
// The sequence is a plain record rather than a standard-library container, so
// that the library and the host need not share a container implementation:
// both sides grow and destroy it only through the functions below, which
// allocate with ::operator new and free with ::operator delete.
#pragma once

#include <cstddef>
#include <new>

#include "base/text.h"
#include "ole/unknwn.h"

// One adjustable object and its name. A new entry is all zero with an empty
// name. Copying an entry AddRefs the object and copies the name and both host
// values; destroying it releases the object.
struct AdjustableEntry {
  AdjustableEntry() = default;
  AdjustableEntry(const AdjustableEntry& other)
      : object(other.object), hostValue(other.hostValue), name(other.name), hostWord(other.hostWord) {
    if (object) object->AddRef();
  }
  AdjustableEntry& operator=(const AdjustableEntry& other) {
    if (this == &other) return *this;
    name = other.name;  // may throw: nothing else has changed yet
    if (other.object) other.object->AddRef();
    if (object) object->Release();
    object = other.object;
    hostValue = other.hostValue;
    hostWord = other.hostWord;
    return *this;
  }
  ~AdjustableEntry() {
    if (object) object->Release();
  }

  IUnknown* object = nullptr;  // the adjustable object; one reference held by the entry
  LONGLONG hostValue = 0;      // filled by the host; copied with the entry, never read by the library
  GUserText name;              // the name the object is adjustable under
  LONG hostWord = 0;           // filled by the host; copied with the entry, never read by the library
};

// A growable sequence of entries: the storage [first, end) holds the entries
// [first, last). An empty sequence is all null.
struct AdjustableEntrySequence {
  void* reserved = nullptr;  // not used by the library
  AdjustableEntry* first = nullptr;
  AdjustableEntry* last = nullptr;  // past the last entry
  AdjustableEntry* end = nullptr;   // past the end of the storage
};

inline std::size_t AdjustableEntryCount(const AdjustableEntrySequence& sequence) {
  return static_cast<std::size_t>(sequence.last - sequence.first);
}

// Destroys the entries and frees the storage; the sequence is empty afterwards.
inline void DestroyAdjustableEntries(AdjustableEntrySequence* sequence) noexcept {
  if (!sequence) return;
  for (AdjustableEntry* entry = sequence->first; entry != sequence->last; ++entry) entry->~AdjustableEntry();
  ::operator delete(sequence->first);
  sequence->first = sequence->last = sequence->end = nullptr;
}

// Appends a copy of the entry (which may be one of the sequence's own). Full
// storage grows to twice its capacity (one entry at first), the entries
// copied across. E_OUTOFMEMORY leaves the sequence as it was.
inline HRESULT AppendAdjustableEntry(AdjustableEntrySequence* sequence, const AdjustableEntry& entry) {
  if (!sequence) return E_POINTER;
  try {
    if (sequence->last != sequence->end) {
      new (sequence->last) AdjustableEntry(entry);
      ++sequence->last;
      return S_OK;
    }
    const std::size_t size = AdjustableEntryCount(*sequence);
    const std::size_t capacity = size ? 2 * size : 1;
    auto* storage = static_cast<AdjustableEntry*>(::operator new(capacity * sizeof(AdjustableEntry)));
    std::size_t built = 0;
    try {
      for (; built < size; ++built) new (storage + built) AdjustableEntry(sequence->first[built]);
      new (storage + size) AdjustableEntry(entry);
    } catch (...) {
      for (std::size_t i = 0; i < built; ++i) storage[i].~AdjustableEntry();
      ::operator delete(storage);
      throw;
    }
    DestroyAdjustableEntries(sequence);
    sequence->first = storage;
    sequence->last = storage + size + 1;
    sequence->end = storage + capacity;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// An entry sequence its owner destroys (entries and storage) when it goes.
// The host grows it only through AppendAdjustableEntry, whose copy holds a
// reference of its own, so every entry in it is the owner's to release, also
// after a failed read.
class OwnedEntrySequence {
 public:
  OwnedEntrySequence() = default;
  OwnedEntrySequence(const OwnedEntrySequence&) = delete;
  OwnedEntrySequence& operator=(const OwnedEntrySequence&) = delete;
  ~OwnedEntrySequence() { DestroyAdjustableEntries(&sequence_); }
  AdjustableEntrySequence* get() { return &sequence_; }
  const AdjustableEntrySequence* get() const { return &sequence_; }

 private:
  AdjustableEntrySequence sequence_;
};
