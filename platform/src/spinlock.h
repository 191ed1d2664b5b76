// The spin lock of the standard dispatch implementation's plan registry
// (stddispatch.cpp), in a header of its own so that its tests can take it.
#pragma once

#include <atomic>
#include <thread>

namespace zq::stddisp {

// The registry's lock: taken for a lookup and a count on every dispatch
// object's creation and release, and held for no longer. One exchange to
// take it and a plain store to give it back (a mutex gives itself back
// with a second locked instruction, which on some machines costs as much
// as the rest of the creation); a thread that finds it taken yields.
class SpinLock {
 public:
  void lock() noexcept {
    while (held_.exchange(true, std::memory_order_acquire))
      while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

}  // namespace zq::stddisp
