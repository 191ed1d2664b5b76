// The entry points and the factory from inside the library: the counters
// behind DllCanUnloadNow, and allocation failures, which only a program that
// links the library's code can provoke.
#include <gtest/gtest.h>

#include <new>

#include "framework/Factory.h"
#include "idl/documents.h"
#include "rig.h"

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
extern "C" HRESULT DllCanUnloadNow();

namespace {
// The library allocates its objects with the non-throwing operator new; this
// program's replacement fails the next allocations on request.
int g_failAllocations = 0;
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failAllocations > 0) {
    --g_failAllocations;
    return nullptr;
  }
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

// Allocations fail only inside the test that asks for it.
class ServerAllocation : public ::testing::Test {
 protected:
  void TearDown() override { g_failAllocations = 0; }
};

ComPtr<IClassFactory> NewClassObject() {
  ComPtr<IClassFactory> classObject;
  EXPECT_EQ(S_OK, DllGetClassObject(CLSID_AutomationServer, IID_IClassFactory, classObject.put_void()));
  return classObject;
}

TEST(ServerCounters, LockServerCountsBothWaysWithoutALowerBound) {
  ComPtr<IClassFactory> classObject = NewClassObject();
  const LONG start = ServerLockCount();
  EXPECT_EQ(S_OK, classObject->LockServer(FALSE));
  EXPECT_EQ(start - 1, ServerLockCount());
  EXPECT_EQ(S_OK, classObject->LockServer(FALSE));
  EXPECT_EQ(start - 2, ServerLockCount());  // below zero: no lower bound
  EXPECT_EQ(S_FALSE, DllCanUnloadNow());
  EXPECT_EQ(S_OK, classObject->LockServer(TRUE));
  EXPECT_EQ(S_OK, classObject->LockServer(TRUE));
  EXPECT_EQ(S_OK, classObject->LockServer(TRUE));
  EXPECT_EQ(start + 1, ServerLockCount());
  EXPECT_EQ(S_OK, classObject->LockServer(FALSE));
  EXPECT_EQ(start, ServerLockCount());
}

TEST(ServerCounters, EachClassObjectCountsTwiceAndOnlyOnceComesBack) {
  const LONG start = ServerObjectCount();
  {
    ComPtr<IClassFactory> classObject = NewClassObject();
    EXPECT_EQ(start + 2, ServerObjectCount());  // the class object, and the handing out
    ComPtr<IClassFactory> second = NewClassObject();
    EXPECT_EQ(start + 4, ServerObjectCount());
  }
  EXPECT_EQ(start + 2, ServerObjectCount());
  EXPECT_EQ(S_FALSE, DllCanUnloadNow());
}

TEST_F(ServerAllocation, AFailedClassObjectIsOutOfMemoryAndCountsNothing) {
  const LONG start = ServerObjectCount();
  void* out = reinterpret_cast<void*>(0x1);
  g_failAllocations = 1;
  EXPECT_EQ(E_OUTOFMEMORY, DllGetClassObject(CLSID_AutomationServer, IID_IClassFactory, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(start, ServerObjectCount());
}

TEST_F(ServerAllocation, AFailedFactoryIsOutOfMemoryAndTheNextCreateInstanceMakesOne) {
  ComPtr<IClassFactory> classObject = NewClassObject();
  void* out = reinterpret_cast<void*>(0x1);
  g_failAllocations = 1;
  EXPECT_EQ(E_OUTOFMEMORY, classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, &out));
  EXPECT_EQ(nullptr, out);
  ComPtr<IDispatchObjectFactory> factory;
  EXPECT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, factory.put_void()));
  EXPECT_TRUE(factory);
}

TEST_F(ServerAllocation, ACreatorThatMakesNoObjectIsAFailureWithTheOutputUntouched) {
  ComPtr<IClassFactory> classObject = NewClassObject();
  ComPtr<IDispatchObjectFactory> factory;
  ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IDispatchObjectFactory, factory.put_void()));
  rig::FakeUnknown outer("host list");
  IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
  g_failAllocations = 1;  // the creator's object
  EXPECT_EQ(E_FAIL, factory->CreateAggregatedObject(&outer, &DIID_Features, &inner));
  EXPECT_EQ(reinterpret_cast<IUnknown*>(0x1), inner);
  EXPECT_EQ(1, outer.RefCount());
  // The next request succeeds.
  ComPtr<IUnknown> made;
  EXPECT_EQ(S_OK, factory->CreateAggregatedObject(&outer, &DIID_Features, made.put()));
  EXPECT_TRUE(made);
}

}  // namespace
