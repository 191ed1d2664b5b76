// Members of host records exported for the host's use.
#include "internal/records.h"

#include <cstring>

JdvktFileName::~JdvktFileName() = default;

PersistentCutawayDef& PersistentCutawayDef::operator=(const PersistentCutawayDef& source) {
  std::memmove(m_words, source.m_words, sizeof m_words);
  return *this;
}
