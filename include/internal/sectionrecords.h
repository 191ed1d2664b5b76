// The section lists of lofted and swept features as the part-modelling
// services hand them out (a list of records) and take them back (a
// descriptor). Laid out for this platform's pointer size, fields in order.
#pragma once

#include <cstddef>

#include "ole/unknwn.h"

// One section of a feature: the object (one reference held by the record),
// the identifier under which it is given, and flags. A new record is all
// zero.
struct SectionRecord {
  IUnknown* object;
  IID iid;
  ULONG flags;
};

// The records of a new list, in a descriptor: their count, the first of them,
// three zero words and the flags.
struct SectionRecordList {
  LONG count;
  SectionRecord* records;
  ULONG reserved[3];
  ULONG flags;
};

// A new section list handed to the setter: the options word the services
// gave with the current list, 0, and the sections: the record list when the
// options word is negative, else a copy of the one record when the word has
// bit 0x10 and exactly one record is given, otherwise zero.
struct SectionListDescriptor {
  LONG options;
  LONG reserved;
  union {
    SectionRecordList list;
    SectionRecord record;
  } sections;
};

static_assert(sizeof(void*) == 8, "the section records are laid out for 64-bit pointers");
static_assert(offsetof(SectionRecord, iid) == 8 && offsetof(SectionRecord, flags) == 24 &&
                  sizeof(SectionRecord) == 32,
              "object, identifier, flags");
static_assert(offsetof(SectionRecordList, records) == 8 && offsetof(SectionRecordList, reserved) == 16 &&
                  offsetof(SectionRecordList, flags) == 28 && sizeof(SectionRecordList) == 32,
              "count, records, three words, flags");
static_assert(offsetof(SectionListDescriptor, sections) == 8 && sizeof(SectionListDescriptor) == 40,
              "options, 0, the sections");
