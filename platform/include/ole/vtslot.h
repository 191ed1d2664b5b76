// Vtable slots read from the compiled interface classes, and the consistency
// tables that generated interface headers emit under ZQ_IDL_METADATA.
//
// The slot comes from the Itanium C++ ABI representation of a pointer to
// member function: two words {ptr, adj}; for a virtual function ptr holds
// 1 + the byte offset of the function in the vtable (so it is odd), for a
// non-virtual one the function's address (even).
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "ole/wtypes.h"

// Vtable slot of a virtual member function, or -1 if it is not virtual.
template <class F>
inline long VtblSlotOf(F memberFunction) noexcept {
  static_assert(std::is_member_function_pointer_v<F>, "pass &Interface::Method");
  static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t), "Itanium C++ ABI pointer to member function");
  std::ptrdiff_t words[2];
  std::memcpy(words, &memberFunction, sizeof words);
  if ((words[0] & 1) == 0) return -1;
  return static_cast<long>((words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*)));
}

// One member of an interface as the C++ compiler laid it out.
struct ZqIdlMember {
  const char* cppName;   // get_X / put_X / putref_X / X
  const char* idlName;   // X
  long slot;             // vtable slot of the compiled class
  DISPID memid;          // id(n)
  unsigned short invkind;  // INVOKE_FUNC / INVOKE_PROPERTYGET / ...
};

struct ZqIdlInterface {
  const char* name;
  IID iid;
  bool hasDispinterface;
  const char* dispinterfaceName;  // null without a dispatch interface
  IID diid;                       // GUID_NULL without a dispatch interface
  const ZqIdlMember* members;
  std::size_t memberCount;
};

struct ZqIdlLibrary {
  const char* name;
  GUID libid;
  unsigned short majorVersion;
  unsigned short minorVersion;
  const ZqIdlInterface* interfaces;
  std::size_t interfaceCount;
};

// One vtable slot of an internal interface (generated headers of internal
// interfaces, under ZQ_INTERNAL_METADATA): the slot the IDL declares and the
// slot of the compiled class. Gaps appear as ReservedN.
struct ZqInternalSlot {
  const char* interfaceName;
  const char* memberName;
  long declaredSlot;
  long compiledSlot;
};

// The slots of every interface of one IDL file of internal interfaces, each
// interface's from 3 on (inherited ones included).
struct ZqInternalFile {
  const char* idlFile;
  const ZqInternalSlot* slots;  // null when the file declares no slot
  std::size_t slotCount;
};
