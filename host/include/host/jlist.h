// The host's linked lists: nodes chained both ways, allocated in blocks from a
// JPlex chain (the general utility module's block allocator) and freed all at
// once with JPlex::FreeDataChain. A host routine fills a list the library
// made empty; the library reads it from the head and frees it.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "host/hostapi.h"

// One block of a chain: the link to the next block, then the elements.
struct HOST_API JPlex {
  JPlex* pNext;

  void* data() { return this + 1; }
  // A new block of count elements of size elementSize, linked in front of
  // head; an allocation failure throws std::bad_alloc.
  static JPlex* Create(JPlex*& head, std::size_t count, std::size_t elementSize);
  // Frees this block and every block after it.
  void FreeDataChain();
};

namespace host {
// How many JPlex blocks are allocated and not freed (tests see a list freed).
HOST_API long LivePlexBlockCount();
}  // namespace host

template <class T>
class JList {
 public:
  struct Node {
    Node* pNext;
    Node* pPrev;
    T data;
  };

  explicit JList(std::size_t blockSize = 10) : m_nBlockSize(blockSize) {}
  JList(const JList&) = delete;
  JList& operator=(const JList&) = delete;
  ~JList() { RemoveAll(); }

  long GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }
  // The first node (null for an empty list); walk on with pNext.
  const Node* Head() const { return m_pNodeHead; }

  void AddTail(const T& value) {
    Node* node = NewNode();
    new (&node->data) T(value);
    node->pPrev = m_pNodeTail;
    node->pNext = nullptr;
    if (m_pNodeTail)
      m_pNodeTail->pNext = node;
    else
      m_pNodeHead = node;
    m_pNodeTail = node;
    ++m_nCount;
  }

  // Destroys every element and frees every block.
  void RemoveAll() {
    for (Node* node = m_pNodeHead; node; node = node->pNext) node->data.~T();
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    if (m_pBlocks) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
  }

 private:
  Node* NewNode() {
    if (!m_pNodeFree) {
      JPlex* block = JPlex::Create(m_pBlocks, m_nBlockSize, sizeof(Node));
      Node* node = static_cast<Node*>(block->data()) + m_nBlockSize - 1;
      for (std::size_t i = m_nBlockSize; i-- > 0; --node) {
        node->pNext = m_pNodeFree;
        m_pNodeFree = node;
      }
    }
    Node* node = m_pNodeFree;
    m_pNodeFree = node->pNext;
    return node;
  }

  Node* m_pNodeHead = nullptr;
  Node* m_pNodeTail = nullptr;
  long m_nCount = 0;
  Node* m_pNodeFree = nullptr;
  JPlex* m_pBlocks = nullptr;
  std::size_t m_nBlockSize;
};
