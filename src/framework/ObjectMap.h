// The object map of the dispatch-object factory.
#pragma once

#include <span>

#include "Aggregate.h"

struct ObjectMapRow {
  int position;
  GUID dispatchIID;     // the key
  GUID vtableIID;       // answered by the class's InternalQueryInterface with its automation interface
  const char* className;
  ObjectCreator creator;  // null while the class is not built: the row is not served
};

// All rows, in walking order.
std::span<const ObjectMapRow> ObjectMapRows();

// The served row of a dispatch-interface identifier, or null. Constant time:
// the factory looks a class up on every creation.
const ObjectMapRow* FindObjectMapRow(REFIID dispatchIID);
