// The host's tag list: a growable list of kernel entities with a reading
// position (Reset goes back to the first, Next hands out the next).
#pragma once

#include <vector>

#include "host/kernel.h"

class HOST_API TAG_LIST {
 public:
  TAG_LIST();
  TAG_LIST(const TAG_LIST& other);
  TAG_LIST& operator=(const TAG_LIST& other);
  ~TAG_LIST();

  int Count() const;
  // The tag at a position, 0 outside the list.
  KernelTag At(int index) const;
  void Append(KernelTag tag);
  // Empties the list.
  void Clear();
  // The reading position: Reset goes back to the first tag; Next gives the tag
  // there and moves on, 0 past the end.
  void Reset();
  KernelTag Next();

 private:
  std::vector<KernelTag> m_tags;
  int m_position = 0;
};
