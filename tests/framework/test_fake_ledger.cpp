// The fixture's ledger of fakes: a fake some reference keeps alive after the
// test fails that test, once, and the tests after it start from a clean
// ledger (one leak shows as one failure, not as a failure of every test
// that follows in the program).
#include <gtest/gtest-spi.h>

#include "rig.h"

namespace {

// One test of the end-to-end fixture, run by hand: its set-up, what the test
// does, its tear-down.
class OneTest : public rig::ServerTest {
 public:
  using rig::ServerTest::Make;
  using rig::ServerTest::SetUp;
  using rig::ServerTest::TearDown;
  void TestBody() override {}
};

TEST(FakeLedger, AFakeLeftAliveFailsTheTestThatLeftItOnce) {
  // Kept alive by a reference no test gives back.
  auto* kept = new rig::FakeDispatch("the kept fake");
  {
    OneTest leaving;
    leaving.SetUp();
    leaving.Make<rig::FakeDispatch>("a fake the test lets go");
    EXPECT_NONFATAL_FAILURE(leaving.TearDown(), "fake 'the kept fake' outlived the test");
  }
  for (int next = 0; next < 2; ++next) {
    OneTest clean;
    clean.SetUp();
    clean.Make<rig::FakeDispatch>("a fake the test lets go");
    clean.TearDown();  // a failure here fails this test
    EXPECT_EQ(0u, rig::FakeLedger::Get().LiveCount());
  }
  kept->Release();  // freed outside the ledger
  EXPECT_EQ(0u, rig::FakeLedger::Get().LiveCount());
}

}  // namespace
