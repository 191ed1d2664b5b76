// The host's block allocator of list nodes (JPlex, of the general utility
// module) and the linked lists built on it (JList, JPtrList for plain
// pointers), which the host fills where an internal call hands it a list by
// address.
#pragma once

#include <cstddef>
#include <new>

#include "base/hostapi.h"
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

// The host's linked lists: nodes chained both ways come from blocks of
// blockSize nodes and are never freed one by one; the blocks go with the
// list (FreeDataChain), the elements destroyed first. A host routine fills a
// list its caller made empty; the caller reads it from the head.
template <class T>
class JList {
 public:
  struct Node {
    Node* pNext;
    Node* pPrev;
    T data;
  };

  explicit JList(LONG blockSize = 10) : m_nBlockSize(blockSize > 0 ? blockSize : 10) {}
  JList(const JList&) = delete;
  JList& operator=(const JList&) = delete;
  ~JList() { RemoveAll(); }

  LONG GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  Node* GetHead() const { return m_pNodeHead; }

  // Appends a copy of an element; false when no node can be had.
  bool AddTail(const T& data) {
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
    new (&node->data) T(data);
    m_pNodeFree = node->pNext;
    node->pPrev = m_pNodeTail;
    node->pNext = nullptr;
    if (m_pNodeTail)
      m_pNodeTail->pNext = node;
    else
      m_pNodeHead = node;
    m_pNodeTail = node;
    ++m_nCount;
    return true;
  }
  // Destroys every element and frees the blocks (FreeDataChain).
  void RemoveAll() {
    for (Node* node = m_pNodeHead; node; node = node->pNext) node->data.~T();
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

// The list of plain pointers: what they point to is the list owner's.
using JPtrList = JList<void*>;
