// The object map: every automation class of the library in walking order,
// keyed by its dispatch-interface identifier, with its vtable-interface
// identifier and its creator. A class that is built defines its creator with
// ZQ_OBJECT_MAP_ENTRY; the creator of a class that is not built is null and
// its row is not served.
#include "ObjectMap.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
}  // namespace

std::span<const ObjectMapRow> ObjectMapRows() { return kRows; }

namespace {
// The served rows sorted by identifier: a lookup gives the same row as the walk,
// since every identifier occurs once.
struct ServedIndex {
  std::vector<const ObjectMapRow*> rows;
  ServedIndex() {
    for (const ObjectMapRow& row : kRows)
      if (row.creator) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const ObjectMapRow* a, const ObjectMapRow* b) {
      return std::memcmp(&a->dispatchIID, &b->dispatchIID, sizeof(GUID)) < 0;
    });
  }
};
}  // namespace

const ObjectMapRow* FindObjectMapRow(REFIID dispatchIID) {
  static const ServedIndex index;
  auto it = std::lower_bound(index.rows.begin(), index.rows.end(), dispatchIID, [](const ObjectMapRow* row, REFIID iid) {
    return std::memcmp(&row->dispatchIID, &iid, sizeof(GUID)) < 0;
  });
  if (it != index.rows.end() && IsEqualGUID((*it)->dispatchIID, dispatchIID)) return *it;
  return nullptr;
}
