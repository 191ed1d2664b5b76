// Host record types of which the library exports members for the host.
#pragma once

#include "base/text.h"

#define ZQ_RECORD_EXPORT __attribute__((visibility("default")))

// A file-name record. The library exports its destructor, which destroys the
// three text members, the last first.
class JdvktFileName {
 public:
  JdvktFileName() = default;
  ZQ_RECORD_EXPORT ~JdvktFileName();

  GUserFileName m_fileName;
  LONG m_value = 0;
  GUserFileName m_secondFileName;
  GUserText m_text;
};

// A record of seven 32-bit words; the library exports its copy assignment.
struct PersistentCutawayDef {
  PersistentCutawayDef() = default;
  PersistentCutawayDef(const PersistentCutawayDef&) = default;
  ZQ_RECORD_EXPORT PersistentCutawayDef& operator=(const PersistentCutawayDef& source);

  LONG m_words[7] = {};
};
static_assert(sizeof(PersistentCutawayDef) == 28, "seven 32-bit words");
