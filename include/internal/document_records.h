// Records that cross the host's document interfaces: the persist manager's
// object query, the captured-relationship list, and the placement of a part
// inside the assembly that contains it.
#pragma once

#include "base/jplex.h"
#include "ole/wtypes.h"

// The query the persist manager answers with an enumeration of its objects
// (IPersistManager slot 16): seven fields in order, the fifth the address of
// the identifier of the objects asked for.
struct PersistQueryRecord {
  LONG field1;
  LONG field2;
  LONG field3;
  LONG field4;
  const IID* objectType;
  LONG field6;
  LONG field7;
};

// A reference the host stored to a related object; the object-binding module
// turns it back into the object. The library only passes its address.
struct StoredReference {
  LONG_PTR handle;
};

// One captured relationship: its type, its state, its value and the stored
// reference of the related object.
struct RelationshipRecord {
  SHORT type;
  SHORT state;
  LONG unread1;
  double value;
  LONG unread2;
  StoredReference reference;
};

// The relationships a relationship manager lists (IRelationshipManagerInternal
// slot 6): a host linked list in blocks of 10 nodes.
using RelationshipList = JList<RelationshipRecord>;

// Where a part document sits in the assembly that contains it: a rotation (row
// by row), a translation, a scale and three flags. The container lookup fills
// it; the math module turns it into a 4-by-4 matrix.
struct ContainerPlacement {
  double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double translation[3] = {0, 0, 0};
  double scale = 1.0;
  BYTE flags[3] = {0, 0, 0};
};
static_assert(sizeof(ContainerPlacement) == 112, "thirteen doubles and three flag bytes, padded");
