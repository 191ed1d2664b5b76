// The base of a scope object that owns what it holds (a host list, a record,
// an announcement, a handle): it is neither copied nor assigned, so what it
// owns is given back once, by its own destructor.
#pragma once

class NonCopyable {
 public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

 protected:
  NonCopyable() = default;
  ~NonCopyable() = default;
};
