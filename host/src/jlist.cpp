// The block allocator behind the host's linked lists.
#include "host/jlist.h"

namespace host {
namespace {
long g_liveBlocks = 0;
}  // namespace
long LivePlexBlockCount() { return g_liveBlocks; }
}  // namespace host

JPlex* JPlex::Create(JPlex*& head, std::size_t count, std::size_t elementSize) {
  auto* block = static_cast<JPlex*>(::operator new(sizeof(JPlex) + count * elementSize));
  block->pNext = head;
  head = block;
  ++host::g_liveBlocks;
  return block;
}

void JPlex::FreeDataChain() {
  JPlex* block = this;
  while (block) {
    JPlex* next = block->pNext;
    ::operator delete(block);
    --host::g_liveBlocks;
    block = next;
  }
}
