// The kernel stand-in and the tag list.
#include "host/taglist.h"

int VX_ENTITY_ask_class(KernelTag entity, int* entityClass) {
  return host::CallOrdinal<host::Module::Kernel, host::kVX_ENTITY_ask_class>(entity, entityClass);
}

TAG_LIST::TAG_LIST() = default;
TAG_LIST::TAG_LIST(const TAG_LIST& other) = default;
TAG_LIST& TAG_LIST::operator=(const TAG_LIST& other) = default;
TAG_LIST::~TAG_LIST() = default;

int TAG_LIST::Count() const { return static_cast<int>(m_tags.size()); }
KernelTag TAG_LIST::At(int index) const {
  return index >= 0 && index < Count() ? m_tags[static_cast<std::size_t>(index)] : 0;
}
void TAG_LIST::Append(KernelTag tag) { m_tags.push_back(tag); }
void TAG_LIST::Clear() {
  m_tags.clear();
  m_position = 0;
}
void TAG_LIST::Reset() { m_position = 0; }
KernelTag TAG_LIST::Next() {
  if (m_position >= Count()) return 0;
  return m_tags[static_cast<std::size_t>(m_position++)];
}
