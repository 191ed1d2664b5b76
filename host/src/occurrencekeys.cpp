// The roadmaps of assembly occurrences (document engine) and their reference
// keys (automation utilities), done by the stand-in itself.
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "host/aututil.h"
#include "host/docengine.h"
#include "internal/roadmap.h"
#include "ole/objidl.h"
#include "standin.h"

using host::Module;

namespace {

std::mutex& LedgerLock() {
  static std::mutex lock;
  return lock;
}
std::set<const Roadmap*>& Loaded() {
  static std::set<const Roadmap*> loaded;
  return loaded;
}

HRESULT Load(Roadmap* roadmap, const BYTE* data) {
  if (!roadmap || !data) return E_INVALIDARG;
  std::memcpy(roadmap->words, data, sizeof roadmap->words);
  std::lock_guard<std::mutex> hold(LedgerLock());
  Loaded().insert(roadmap);
  return S_OK;
}

void Destroy(Roadmap* roadmap) {
  if (!roadmap) return;
  roadmap->words[0] = roadmap->words[1] = 0;
  std::lock_guard<std::mutex> hold(LedgerLock());
  Loaded().erase(roadmap);
}

HRESULT Write(Roadmap* roadmap, IStream* stream, LONG) {
  if (!roadmap || !stream) return E_INVALIDARG;
  ULONG written = 0;
  RETURN_IF_FAILED(stream->Write(roadmap->words, sizeof roadmap->words, &written));
  return written == sizeof roadmap->words ? S_OK : E_FAIL;
}

// The key: the data's length (4 bytes, little-endian), the data, then a check
// (FNV-1a over the length and the data, 4 bytes).
constexpr LONG kKeyOverhead = 8;

DWORD Check(const BYTE* bytes, std::size_t count) {
  DWORD hash = 2166136261u;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

HRESULT MakeKey(LONG dataLength, const BYTE* data, LONG* keyLength, SAFEARRAY** key) {
  if (dataLength < 0 || (!data && dataLength) || !keyLength || !key) return E_INVALIDARG;
  const LONG length = dataLength + kKeyOverhead;
  std::vector<BYTE> bytes(static_cast<std::size_t>(length));
  const DWORD size = static_cast<DWORD>(dataLength);
  std::memcpy(bytes.data(), &size, 4);
  if (dataLength) std::memcpy(bytes.data() + 4, data, static_cast<std::size_t>(dataLength));
  const DWORD check = Check(bytes.data(), static_cast<std::size_t>(4 + dataLength));
  std::memcpy(bytes.data() + 4 + dataLength, &check, 4);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length));
  if (!array) return E_OUTOFMEMORY;
  void* raw = nullptr;
  if (FAILED(SafeArrayAccessData(array, &raw))) {
    SafeArrayDestroy(array);
    return E_FAIL;
  }
  std::memcpy(raw, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  *keyLength = length;
  *key = array;
  return S_OK;
}

HRESULT ReadKey(LONG keyLength, const BYTE* key, LONG* dataLength, BYTE** data) {
  if (keyLength < kKeyOverhead || !key || !dataLength || !data) return E_INVALIDARG;
  DWORD size = 0;
  std::memcpy(&size, key, 4);
  if (static_cast<LONGLONG>(size) + kKeyOverhead != keyLength) return E_INVALIDARG;
  DWORD check = 0;
  std::memcpy(&check, key + 4 + size, 4);
  if (check != Check(key, 4 + static_cast<std::size_t>(size))) return E_INVALIDARG;
  // The data stay the utility's: the last few conversions are kept.
  static std::deque<std::vector<BYTE>> kept;
  std::lock_guard<std::mutex> hold(LedgerLock());
  kept.emplace_back(key + 4, key + 4 + size);
  if (kept.size() > 64) kept.pop_front();
  *dataLength = static_cast<LONG>(size);
  *data = kept.back().data();
  return S_OK;
}

}  // namespace

ZQ_STANDIN(DocumentEngine, 2311, Load);
ZQ_STANDIN(DocumentEngine, 2312, Destroy);
ZQ_STANDIN(DocumentEngine, 2313, Write);
ZQ_STANDIN(AutomationUtility, host::kCreateAsmOccurrenceReferenceKey, MakeKey);
ZQ_STANDIN(AutomationUtility, host::kGetRoadmapDataFromAsmReferenceKey, ReadKey);

int host::LoadedRoadmapCount() {
  std::lock_guard<std::mutex> hold(LedgerLock());
  return static_cast<int>(Loaded().size());
}

HRESULT AutUtlCreateAsmOccurrenceReferenceKeyFromRoadmapData(LONG dataLength, const BYTE* data, LONG* keyLength,
                                                             SAFEARRAY** key) {
  return host::CallOrdinal<Module::AutomationUtility, host::kCreateAsmOccurrenceReferenceKey>(dataLength, data, keyLength,
                                                                                         key);
}
HRESULT AutUtlGetRoadmapDataFomAsmReferenceKey(LONG keyLength, const BYTE* key, LONG* dataLength, BYTE** data) {
  return host::CallOrdinal<Module::AutomationUtility, host::kGetRoadmapDataFromAsmReferenceKey>(keyLength, key, dataLength,
                                                                                           data);
}
