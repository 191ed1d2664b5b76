// The adapter resolved first (ResolvedFirst): converted before every other
// argument of its member, every other step its wrapped adapter's own, as if
// it stood unwrapped: its check, its parameters (one, or several through
// PassAll), its finishing step and its step once the host made the new object.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/Aggregate.h"

namespace {

using Steps = std::vector<std::string>;

// An adapter of one parameter that notes its check, its resolution, its
// finishing step (the call's success becomes S_FALSE) and its step once the
// new object is made (what it passes, the parameters show).
struct NotedValue : adapt::Adapter {
  NotedValue(Steps* steps, const char* name) : steps_(steps), name_(name) {}
  HRESULT Check() const { return Note("check"); }
  HRESULT Resolve() { return Note("resolve"); }
  LONG Pass() const { return 11; }
  HRESULT Finish(HRESULT hr) {
    Note("finish");
    return hr == S_OK ? S_FALSE : hr;
  }
  void Made() { Note("made"); }

  HRESULT Note(const char* step) const {
    steps_->push_back(name_ + " " + step);
    return S_OK;
  }
  Steps* steps_;
  std::string name_;
};

// An adapter of two parameters (PassAll) without the steps after the call,
// noting its check and resolution.
struct NotedPair : adapt::Adapter {
  NotedPair(Steps* steps, const char* name) : steps_(steps), name_(name) {}
  HRESULT Check() const { return Note("check"); }
  HRESULT Resolve() { return Note("resolve"); }
  std::tuple<LONG, DOUBLE> PassAll() const { return {7, 2.5}; }

  HRESULT Note(const char* step) const {
    steps_->push_back(name_ + " " + step);
    return S_OK;
  }
  Steps* steps_;
  std::string name_;
};

// What the forms do with their arguments, in their order: every check, the
// resolution, the host's parameters (the new object's output last), the
// finishing steps over the call's S_OK and the step once the object is made.
template <class... A>
auto RunForm(IUnknown** created, HRESULT* finished, A&... args) {
  EXPECT_EQ(S_OK, adapt::CheckAll(args...));
  EXPECT_EQ(S_OK, adapt::ResolveAllOn(nullptr, static_cast<IUnknown*>(nullptr), args...));
  auto parameters = aggregate_detail::AddParameters(created, args...);
  *finished = adapt::FinishAll(S_OK, args...);
  adapt::MadeAll(args...);
  return parameters;
}

template <class A>
constexpr bool kHasPassAll = requires(A& a) { a.PassAll(); };
template <class A>
constexpr bool kHasFinish = requires(A& a) { a.Finish(S_OK); };
template <class A>
constexpr bool kHasMade = requires(A& a) { a.Made(); };

// Wrapped, an adapter has exactly the steps it has unwrapped.
TEST(ResolvedFirst, HasTheStepsOfTheAdapterItWraps) {
  EXPECT_TRUE(kHasFinish<adapt::ResolvedFirst<NotedValue>>);
  EXPECT_TRUE(kHasMade<adapt::ResolvedFirst<NotedValue>>);
  EXPECT_FALSE(kHasPassAll<adapt::ResolvedFirst<NotedValue>>);
  EXPECT_TRUE(kHasPassAll<adapt::ResolvedFirst<NotedPair>>);
  EXPECT_FALSE(kHasFinish<adapt::ResolvedFirst<NotedPair>>);
  EXPECT_FALSE(kHasMade<adapt::ResolvedFirst<NotedPair>>);
}

// A wrapped adapter of one parameter after another: resolved first, then
// passed, finished and told of the new object in its place, as unwrapped.
TEST(ResolvedFirst, AWrappedAdapterFinishesAndIsToldOfTheNewObject) {
  IUnknown* created = nullptr;
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "unwrapped");
    Steps steps;
    NotedPair before(&steps, "before");
    NotedValue value(&steps, "value");
    HRESULT finished = E_FAIL;
    std::tuple<LONG, DOUBLE, LONG, IUnknown**> parameters;
    if (wrapped) {
      adapt::ResolvedFirst<NotedValue> first(std::move(value));
      parameters = RunForm(&created, &finished, before, first);
    } else {
      parameters = RunForm(&created, &finished, before, value);
    }
    EXPECT_EQ(std::make_tuple(LONG{7}, 2.5, LONG{11}, &created), parameters);
    EXPECT_EQ(S_FALSE, finished);
    const Steps resolution = wrapped ? Steps{"value resolve", "before resolve"} : Steps{"before resolve", "value resolve"};
    Steps expected = {"before check", "value check"};
    expected.insert(expected.end(), resolution.begin(), resolution.end());
    expected.insert(expected.end(), {"value finish", "value made"});
    EXPECT_EQ(expected, steps);
  }
}

// A wrapped adapter of several parameters: the host gets all of them where it
// stands. (A template, so that a wrapper without PassAll still compiles and
// fails here.)
template <class Wrapper>
void ExpectAllParametersPassed() {
  IUnknown* created = nullptr;
  Steps steps;
  NotedValue before(&steps, "before");
  NotedPair pair(&steps, "pair");
  Wrapper first(std::move(pair));
  if constexpr (kHasPassAll<Wrapper>) {
    HRESULT finished = E_FAIL;
    const auto parameters = RunForm(&created, &finished, before, first);
    EXPECT_EQ(std::make_tuple(LONG{11}, LONG{7}, 2.5, &created), parameters);
    EXPECT_EQ(S_FALSE, finished);
    EXPECT_EQ((Steps{"before check", "pair check", "pair resolve", "before resolve", "before finish", "before made"}),
              steps);
  } else {
    ADD_FAILURE() << "the wrapper hands the host one parameter where its adapter stands for two";
  }
}
TEST(ResolvedFirst, AWrappedAdapterPassesAllItsParameters) {
  ExpectAllParametersPassed<adapt::ResolvedFirst<NotedPair>>();
}

}  // namespace
