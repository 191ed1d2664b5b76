// Assembly occurrences and their reference keys, and the two ways the
// weldment models and the assembly weldments add from occurrences: from
// occurrence objects, or from a file and the reference keys of occurrences
// in it. A reference key crosses the automation boundary as its length and a
// SAFEARRAY of bytes; inside, the automation utilities turn it into the
// roadmap data the document engine loads a roadmap from (host/docengine.h).
//
// The adders take the automation type codes 1, 2 and 3 (the host's 0, 1 and
// 2). Every client count, length and array is checked before the host sees
// it: a count beyond its array, a key length below 0 or beyond its byte
// array, a missing key array or a null object is E_INVALIDARG; elements are
// read from each array's lower bound.
#pragma once

#include <optional>
#include <vector>

#include "framework/Adapters.h"
#include "internal/roadmap.h"
#include "ole/comptr.h"

namespace weldment {

// Roadmaps the library constructs (both words 0) and the document engine
// loads; each is destroyed by the document engine when the list goes.
class RoadmapList {
 public:
  explicit RoadmapList(std::size_t count = 0) : roadmaps_(count) {}
  RoadmapList(const RoadmapList&) = delete;
  RoadmapList& operator=(const RoadmapList&) = delete;
  ~RoadmapList();
  Roadmap* Data() { return roadmaps_.empty() ? nullptr : roadmaps_.data(); }
  Roadmap& operator[](std::size_t i) { return roadmaps_[i]; }
  void Resize(std::size_t count) { roadmaps_.resize(count); }

 private:
  std::vector<Roadmap> roadmaps_;
};

// The arguments of an adder from occurrence objects once read: the host's
// type, the count (0 for type code 1, which takes neither) and the objects'
// IUnknown when the count is above 0.
class OccurrenceObjects {
 public:
  // Type code 1 passes nothing further; 2 and 3 need a count (converted by
  // the automation utilities, whose answer Converted() keeps) and, for a
  // count above 0, an array of that many objects, none null. Anything else
  // is E_INVALIDARG.
  HRESULT Read(LONG type, VARIANT count, VARIANT objects);
  LONG HostType() const { return hostType_; }
  LONG Count() const { return count_; }
  HRESULT Converted() const { return converted_; }
  IUnknown** Objects() { return list_ ? list_->Pass() : nullptr; }

 private:
  LONG hostType_ = 0;
  LONG count_ = 0;
  HRESULT converted_ = S_OK;
  SAFEARRAY* array_ = nullptr;
  std::optional<ClientObjectList> list_;
};

// The arguments of an adder from a file and reference keys, and the keys the
// host reports back.
class OccurrenceKeys {
 public:
  // The file name as the file-management services give it for opening (a
  // null name is E_INVALIDARG).
  HRESULT ProcessFile(BSTR fileName);
  // The type code and, for type code 2 only, which outputs the client asks
  // for: a count VARIANT of VT_I4 (also by reference) and a keys VARIANT of
  // VT_ARRAY | VT_VARIANT (also by reference, and only with the count); left
  // out (VT_EMPTY, VT_ERROR or a null pointer) they are not asked for.
  HRESULT ReadType(LONG type, const VARIANT* reportedCount, const VARIANT* reportedKeys);
  // The count (above 0), the key lengths and the keys checked against each
  // other before any host call (ReadCounts), then each key turned into
  // roadmap data and loaded into its roadmap.
  HRESULT ReadCounts(VARIANT count, VARIANT lengths, VARIANT keys);
  HRESULT Decode(VARIANT keys);
  // Writes what the host reported into the outputs asked for: the count, and
  // the caller's keys at the reported indices (each cut to its declared
  // length) into the reported-keys array. A reported count or index outside
  // the keys handed in is E_FAIL before anything is written.
  HRESULT ReturnReportedKeys(VARIANT keys, VARIANT* reportedCount, VARIANT* reportedKeys);

  BSTR File() const { return file_.Get(); }
  LONG HostType() const { return hostType_; }
  LONG Count() const { return count_; }
  Roadmap* Roadmaps() { return roadmaps_.Data(); }
  LONG* ReportedCountOut() { return countAsked_ ? &reported_ : nullptr; }
  LONG* ReportedIndicesOut() { return keysAsked_ ? indices_.data() : nullptr; }

 private:
  BStr file_;
  LONG hostType_ = 0;
  bool countAsked_ = false;
  bool keysAsked_ = false;
  LONG count_ = 0;
  std::vector<LONG> lengths_;
  RoadmapList roadmaps_;
  std::vector<LONG> indices_;
  LONG reported_ = 0;
};

// The reference key of an occurrence: the roadmap the weldment gives for it
// (IAssemblyWeldmentInternal slot 7, the client's object as given) written
// to a memory stream, read back whole and made into a key. Null arguments
// are E_INVALIDARG; a stream that gives fewer bytes than it holds is E_FAIL.
HRESULT OccurrenceToReferenceKey(IUnknown* outer, IDispatch* occurrence, LONG* pKeyLength, SAFEARRAY** ppKey);
// The occurrence of a reference key: the key's bytes (its length from 0 to
// its array's elements; anything else, or no array, is E_INVALIDARG) made
// into roadmap data, loaded into a roadmap, and the weldment's occurrence of
// it (slot 8) as its IDispatch.
HRESULT ReferenceKeyToOccurrence(IUnknown* outer, LONG keyLength, SAFEARRAY** ppKey, IDispatch** ppOccurrence);

}  // namespace weldment
