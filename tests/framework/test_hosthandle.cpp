// The holder of a host module's handle: released once, only while it holds
// one, when it goes or is filled again.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HostHandle.h"
#include "ole/wtypes.h"

namespace {

// The handles a release function was given, in order.
std::vector<int> g_released;

// Leaves the handle as it was: the holder itself forgets what it released.
HRESULT ReleaseNumber(int** handle) {
  g_released.push_back(**handle);
  return S_OK;
}
using HeldNumber = UniqueHostHandle<int*, &ReleaseNumber>;

// A record handle: it holds something while `first` is set; the release sees
// the whole record as the module left it.
struct Pair {
  int* first = nullptr;
  int second = 0;
  explicit operator bool() const { return first != nullptr; }
};
HRESULT ReleasePair(Pair* pair) {
  g_released.push_back(*pair->first * 100 + pair->second);
  return S_OK;
}
using HeldPair = UniqueHostHandle<Pair, &ReleasePair>;

class HostHandle : public testing::Test {
 protected:
  void SetUp() override { g_released.clear(); }
};

TEST_F(HostHandle, ReleasesWhatItHoldsOnceWhenItGoesOrIsFilledAgain) {
  int one = 1, two = 2;
  {
    HeldNumber held;
    EXPECT_FALSE(held);
    *held.put() = &one;
    EXPECT_TRUE(held);
    EXPECT_EQ(&one, held.Get());
    EXPECT_TRUE(g_released.empty());
    *held.put() = &two;  // the first handle goes before the second is taken
    EXPECT_EQ(std::vector<int>{1}, g_released);
    EXPECT_EQ(&two, held.Get());
  }
  EXPECT_EQ((std::vector<int>{1, 2}), g_released);
}

TEST_F(HostHandle, AnEmptyHolderReleasesNothingAndFreeEmptiesIt) {
  int one = 1;
  {
    HeldNumber never;
    HeldNumber held;
    *held.put() = &one;
    held.Free();
    EXPECT_FALSE(held);
    EXPECT_EQ(nullptr, held.Get());
    held.Free();
    (void)held.put();  // filled with nothing
  }
  EXPECT_EQ(std::vector<int>{1}, g_released);
}

TEST_F(HostHandle, ARecordIsReleasedWholeWhileItTestsTrue) {
  int seven = 7;
  {
    HeldPair empty;
    empty.put()->second = 5;  // a count without records holds nothing
    HeldPair held;
    Pair* filled = held.put();
    filled->first = &seven;
    filled->second = 3;
    EXPECT_TRUE(held);
    EXPECT_EQ(3, held.Get().second);
  }
  EXPECT_EQ(std::vector<int>{703}, g_released);
}

}  // namespace
