// The part-modelling services' numbered attributes of one host object, kept
// by the test while the store lives: the reader (37203) and the writer
// (37204) over numbers and objects by identifier. Every call names the
// store's object and gives exactly one of the two forms; every write is
// journalled as "write <id>" (with `journalFlag`, "write <id> flag <flag>";
// without, the flag must be 0). A failing readAnswer or writeAnswer is
// returned before the store is touched. A fixture that keeps attributes
// derives from it, naming its host object and its journal:
//
//   class SweptItem : public rig::FaceTest<...>, protected rig::AttributeStore {
//    protected:
//     SweptItem() : AttributeStore([this] { return sweep->Identity(); }, &journal) {}
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "ole/comptr.h"

namespace rig {

class AttributeStore {
 public:
  AttributeStore(std::function<IUnknown*()> owner, std::vector<std::string>* journal, bool journalFlag = false)
      : read_([this, owner](IUnknown* object, LONG id, IUnknown** reference, void* number) {
          EXPECT_EQ(owner(), object);
          EXPECT_TRUE((reference == nullptr) != (number == nullptr)) << "one form at a time";
          if (FAILED(readAnswer)) return readAnswer;
          if (number) {
            *static_cast<double*>(number) = numbers.count(id) ? numbers[id] : 0.0;
          } else {
            *reference = stored.count(id) ? stored[id].Get() : nullptr;
            if (*reference) (*reference)->AddRef();
          }
          return S_OK;
        }),
        write_([this, owner, journal, journalFlag](IUnknown* object, LONG id, IUnknown* reference, const void* number,
                                                    LONG flag) {
          EXPECT_EQ(owner(), object);
          EXPECT_TRUE((reference == nullptr) != (number == nullptr)) << "one form at a time";
          if (journalFlag) {
            journal->push_back("write " + std::to_string(id) + " flag " + std::to_string(flag));
          } else {
            EXPECT_EQ(0, flag);
            journal->push_back("write " + std::to_string(id));
          }
          if (FAILED(writeAnswer)) return writeAnswer;
          if (number) {
            numbers[id] = *static_cast<const double*>(number);
          } else {
            stored[id] = reference;
          }
          return S_OK;
        }) {}

  std::map<LONG, double> numbers;
  std::map<LONG, ComPtr<IUnknown>> stored;
  HRESULT readAnswer = S_OK;
  HRESULT writeAnswer = S_OK;

 private:
  host::ScopedOrdinal<host::Module::PartModelling, 37203> read_;
  host::ScopedOrdinal<host::Module::PartModelling, 37204> write_;
};

}  // namespace rig
