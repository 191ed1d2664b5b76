// The announced change (framework/InterfaceChange.h) from inside the library:
// once announced, a change is completed exactly once on every path; a failed
// announcement opens nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/InterfaceChange.h"
#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "rig.h"

namespace {

// Stands in for ordinals 216 and 217 of the document engine and writes both to one log, so the
// order of calls is checked as well as their number. The test runs an InterfaceChange through a
// table of scripted answers and compares the log once the change is destroyed.
class AnnouncedChange : public rig::ServerTest {
 protected:
  std::vector<std::string> log;
  std::vector<HRESULT> announceAnswers;  // in turn; S_OK once they run out
  host::ScopedOrdinal<host::Module::DocumentEngine, 216> announce_{[this](IUnknown*, const IID* iid) {
    EXPECT_TRUE(iid != nullptr);
    // Logged before the answer is chosen, so a refused announcement still leaves its entry.
    log.push_back("announce");
    if (announceAnswers.empty()) return S_OK;
    const HRESULT hr = announceAnswers.front();
    announceAnswers.erase(announceAnswers.begin());
    return hr;
  }};
  host::ScopedOrdinal<host::Module::DocumentEngine, 217> complete_{[this] {
    log.push_back("complete");
    // S_FALSE, unlike a plain S_OK, shows that Complete() passes this result on.
    return S_FALSE;
  }};
};

TEST_F(AnnouncedChange, CompletedOnceOnEveryPathAfterItWasAnnounced) {
  const IID& iid = IID_IUnknown;
  struct Case {
    const char* name;
    std::vector<HRESULT> answers;
    int announcements;
    bool completeExplicitly;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"completed by the member", {}, 1, true, {"announce", "complete"}},
      {"the change failed after the announcement", {}, 1, false, {"announce", "complete"}},
      {"the announcement refused: nothing to complete", {E_ACCESSDENIED}, 1, false, {"announce"}},
      {"the second of two announcements refused", {S_OK, E_ACCESSDENIED}, 2, false,
       {"announce", "announce", "complete"}},
      {"the member completes what nothing announced", {}, 0, true, {"complete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    announceAnswers = c.answers;
    {
      // The inner scope ends the change before the log is compared: after answers S_OK and
      // E_ACCESSDENIED, with no explicit Complete(), the destructor has to add the single
      // "complete".
      InterfaceChange change;
      for (int i = 0; i < c.announcements; ++i) change.Announce(nullptr, iid);
      if (c.completeExplicitly) {
        EXPECT_EQ(S_FALSE, change.Complete());
      }
    }
    EXPECT_EQ(c.log, log);
  }
}

}  // namespace
