// The block allocator of host lists.
#include "base/jplex.h"

#include <new>

namespace host {
namespace {
long g_liveBlocks = 0;
}  // namespace
long LivePlexBlockCount() { return g_liveBlocks; }
}  // namespace host

JPlex* JPlex::Create(JPlex*& head, std::size_t count, std::size_t elementSize) {
  if (count == 0 || elementSize == 0 || count > (static_cast<std::size_t>(-1) - sizeof(JPlex)) / elementSize)
    return nullptr;
  void* memory = ::operator new(sizeof(JPlex) + count * elementSize, std::nothrow);
  if (!memory) return nullptr;
  auto* block = static_cast<JPlex*>(memory);
  block->pNext = head;
  head = block;
  ++host::g_liveBlocks;
  return block;
}

void JPlex::FreeDataChain() {
  JPlex* block = this;
  while (block) {
    JPlex* next = block->pNext;
    ::operator delete(static_cast<void*>(block));
    --host::g_liveBlocks;
    block = next;
  }
}
