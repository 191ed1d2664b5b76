#include "sketches/ProfileOps.h"

#include <new>
#include <unordered_map>
#include <utility>

namespace kept_operations {
namespace {

struct Entry {
  int faces = 0;
  NamedOperation operation;
};

// Never destroyed: an operation still kept when the process ends is not
// closed into a host that may be gone.
std::unordered_map<IUnknown*, Entry>& Entries() {
  static auto* entries = new std::unordered_map<IUnknown*, Entry>;
  return *entries;
}

}  // namespace

void FaceCreated(IUnknown* outer) noexcept {
  if (!outer) return;
  try {
    ++Entries()[outer].faces;
  } catch (const std::bad_alloc&) {
    // Unrecorded: the profile's operations are closed when its Add ends.
  }
}

void FaceDestroyed(IUnknown* outer) noexcept {
  auto& entries = Entries();
  const auto it = entries.find(outer);
  if (it == entries.end()) return;
  if (--it->second.faces > 0) return;
  // Out of the table before the host hears of the close.
  NamedOperation operation = std::move(it->second.operation);
  entries.erase(it);
  operation.Close();
}

bool Keep(IUnknown* profile, NamedOperation& operation) noexcept {
  auto& entries = Entries();
  const auto it = entries.find(profile);
  if (it == entries.end() || it->second.faces <= 0) return false;
  NamedOperation earlier = std::exchange(it->second.operation, std::move(operation));
  earlier.Close();
  return true;
}

NamedOperation Take(IUnknown* outer) noexcept {
  auto& entries = Entries();
  const auto it = entries.find(outer);
  if (it == entries.end()) return NamedOperation();
  return std::move(it->second.operation);
}

}  // namespace kept_operations
