// The host's block allocator of list nodes (JPlex, of the general utility
// module) and the linked list of pointers built on it (JPtrList), which the
// host fills where an internal call hands it a list by address. The list
// holds plain pointers: what they point to is its owner's.
#pragma once

#include <cstddef>

#include "host/hostapi.h"
#include "ole/wtypes.h"

// One block of a chain: the next block, then the block's elements.
struct HOST_API JPlex {
  JPlex* pNext;

  void* data() { return this + 1; }
  // A new block of count elements of elementSize bytes, put at the head of
  // the chain; null when no memory is left.
  static JPlex* Create(JPlex*& head, std::size_t count, std::size_t elementSize);
  // Frees this block and every block after it.
  void FreeDataChain();
};

namespace host {
// How many blocks are allocated and not yet freed (tests see a chain freed).
HOST_API long LivePlexBlockCount();
}  // namespace host

// The host's linked list of pointers: nodes come from blocks of blockSize
// nodes and are never freed one by one; the blocks go with the list.
class JPtrList {
 public:
  struct Node {
    Node* pNext;
    Node* pPrev;
    void* data;
  };

  explicit JPtrList(LONG blockSize = 10) : m_nBlockSize(blockSize > 0 ? blockSize : 10) {}
  JPtrList(const JPtrList&) = delete;
  JPtrList& operator=(const JPtrList&) = delete;
  ~JPtrList() { RemoveAll(); }

  LONG GetCount() const { return m_nCount; }
  Node* GetHead() const { return m_pNodeHead; }

  // Appends an element; false when no node can be had.
  bool AddTail(void* data) {
    if (!m_pNodeFree) {
      JPlex* block = JPlex::Create(m_pBlocks, static_cast<std::size_t>(m_nBlockSize), sizeof(Node));
      if (!block) return false;
      Node* node = static_cast<Node*>(block->data());
      for (LONG i = m_nBlockSize - 1; i >= 0; --i) {
        node[i].pNext = m_pNodeFree;
        m_pNodeFree = &node[i];
      }
    }
    Node* node = m_pNodeFree;
    m_pNodeFree = node->pNext;
    node->pPrev = m_pNodeTail;
    node->pNext = nullptr;
    node->data = data;
    if (m_pNodeTail)
      m_pNodeTail->pNext = node;
    else
      m_pNodeHead = node;
    m_pNodeTail = node;
    ++m_nCount;
    return true;
  }
  // Forgets every element and frees the blocks (FreeDataChain).
  void RemoveAll() {
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    if (m_pBlocks) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
  }

 private:
  Node* m_pNodeHead = nullptr;
  Node* m_pNodeTail = nullptr;
  LONG m_nCount = 0;
  Node* m_pNodeFree = nullptr;
  JPlex* m_pBlocks = nullptr;
  LONG m_nBlockSize;
};
