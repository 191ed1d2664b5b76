// The stand-in's ledgers of things opened on a persist manager under a
// cookie and closed by the same persist manager and cookie.
#pragma once

#include <algorithm>
#include <vector>

#include "ole/wtypes.h"

namespace host {

// Record has the fields persistManager and cookie.
template <class Record>
class CookieLedger {
 public:
  // Records an opening under a new, non-zero cookie and returns the cookie.
  LONG Add(Record record) {
    record.cookie = ++lastCookie_;
    records_.push_back(record);
    return record.cookie;
  }
  // Closes what was opened under the cookie on that persist manager; false
  // when nothing was.
  bool Remove(IUnknown* persistManager, LONG cookie) {
    const auto it = std::find_if(records_.begin(), records_.end(), [&](const Record& r) {
      return r.persistManager == persistManager && r.cookie == cookie;
    });
    if (it == records_.end()) return false;
    records_.erase(it);
    return true;
  }
  // What is open, in the order opened.
  const std::vector<Record>& Records() const { return records_; }

 private:
  std::vector<Record> records_;
  LONG lastCookie_ = 0;
};

}  // namespace host
