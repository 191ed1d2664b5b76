// The host of a face-edit feature whose numbered attributes the test keeps
// (the part-modelling services' attribute reader and writer over a store),
// with the services an object attribute's setter calls: the feature's
// context, the reference made from a client's object (a proxy whose
// automation object is that object; its reset and transmigration journaled)
// and the axis derived from it. A class's test checks its attribute table
// with ExpectAttributeTable: each property late-bound, put then get, under
// its identifier.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "attribute_store.h"
#include "fakes/features.h"
#include "fakes/persist.h"
#include "fakes/proxies.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"
#include "hostfake.h"

namespace faceedit_rig {

// The reference the host makes from a client's object (or the axis derived
// from one): its automation object is that object.
class StoredReference : public rig::HostFake<rig::Mock<IMultiProxy>, rig::Mock<IAutomationObjectSource>,
                                             rig::Mock<IProxyMigration>> {
 public:
  StoredReference(const char* name, rig::FakeObject* object, std::vector<std::string>* journal) : HostFake(name) {
    using testing::_;
    ON_CALL(*this, GetAutomationObject(_, _)).WillByDefault([object](REFIID riid, void** out) {
      return object->AsUnknown()->QueryInterface(riid, out);
    });
    ON_CALL(*this, Reset()).WillByDefault([this, journal] {
      journal->push_back(std::string("reset ") + Name());
      return S_OK;
    });
    ON_CALL(*this, Transmigrate(0, 1, 0)).WillByDefault([this, journal](LONG, LONG, LONG) {
      journal->push_back(std::string("transmigrate ") + Name());
      return S_OK;
    });
  }
};

// What a property holds.
enum class Held { Number, Object, Axis };

struct AttributeRow {
  const char16_t* property;
  LONG id;
  Held held;
};

template <class Internal, class Automation>
using AttributeHost = rig::FakeHostObject<testing::NiceMock<rig::Mock<Internal>>,
                                          testing::NiceMock<rig::Mock<IFeatureInternal>>,
                                          testing::NiceMock<rig::Mock<IPersistManager>>>;

template <class Internal, class Automation>
class AttributeTest : public rig::FaceTest<AttributeHost<Internal, Automation>, Automation>,
                      protected rig::AttributeStore {
 protected:
  AttributeTest() : AttributeStore([this] { return feature->Identity(); }, &journal) {}

  void OpenFeature(const char* name, const IID& dispatchIID, const IID& vtableIID) {
    feature = this->Open(name, dispatchIID, vtableIID);
    context = this->template Make<rig::FakeUnknown>("context");
  }

  // The reference the host makes from a client's object.
  StoredReference* ReferenceTo(rig::FakeObject* object, const char* name = "reference") {
    StoredReference*& reference = references[object->AsUnknown()];
    if (!reference) reference = this->template Make<StoredReference>(name, object, &journal);
    return reference;
  }

  // Every row late-bound: the put reaches the host under the row's
  // identifier (a number as a double; an object as the reference made from
  // it, or the axis derived from that reference), the get reads it back.
  void ExpectAttributeTable(const std::vector<AttributeRow>& rows) {
    double next = 1.0;
    for (const AttributeRow& row : rows) {
      SCOPED_TRACE(std::string(row.property, row.property + std::char_traits<char16_t>::length(row.property)));
      if (row.held == Held::Number) {
        next += 1.0;
        rig::LateCall late = rig::Invoke(this->dispatch_.Get(), row.property, DISPATCH_PROPERTYPUT,
                                         {rig::VarR8(next)});
        EXPECT_EQ(S_OK, late.hr);
        EXPECT_EQ(next, numbers[row.id]);
        numbers[row.id] = next + 0.5;
        late = rig::Invoke(this->dispatch_.Get(), row.property, DISPATCH_PROPERTYGET);
        EXPECT_EQ(S_OK, late.hr);
        VARIANT value;
        VariantInit(&value);
        ASSERT_EQ(S_OK, VariantChangeType(&value, &late.result, 0, VT_R8));
        // A long reads back truncated, a double unchanged.
        EXPECT_TRUE(value.dblVal == next || value.dblVal == next + 0.5) << value.dblVal;
      } else {
        auto* object = this->template Make<rig::FakeDispatch>("client object");
        StoredReference* made = ReferenceTo(object);
        rig::FakeObject* expected = object;
        if (row.held == Held::Axis) {
          expected = this->template Make<rig::FakeDispatch>("axis object");
          axes[made->Identity()] = this->template Make<StoredReference>("axis", expected, &journal);
        }
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VT_DISPATCH;
        arg.pdispVal = object;
        rig::LateCall late = rig::Invoke(this->dispatch_.Get(), row.property, DISPATCH_PROPERTYPUT, {arg});
        EXPECT_EQ(S_OK, late.hr);
        IUnknown* kept = row.held == Held::Axis ? axes[made->Identity()]->Identity() : made->Identity();
        EXPECT_EQ(kept, stored[row.id].Get());
        late = rig::Invoke(this->dispatch_.Get(), row.property, DISPATCH_PROPERTYGET);
        ASSERT_EQ(VT_DISPATCH, late.result.vt);
        EXPECT_EQ(static_cast<IDispatch*>(static_cast<rig::FakeDispatch*>(expected)), late.result.pdispVal);
      }
    }
    EXPECT_TRUE(this->Reports().empty());
  }

  void TearDown() override {
    stored.clear();
    rig::FaceTest<AttributeHost<Internal, Automation>, Automation>::TearDown();
  }

  AttributeHost<Internal, Automation>* feature = nullptr;
  rig::FakeUnknown* context = nullptr;
  std::vector<std::string> journal;
  std::map<IUnknown*, StoredReference*> references;
  std::map<IUnknown*, StoredReference*> axes;  // by the reference they are derived from

  host::ScopedOrdinal<host::Module::PartModelling, 12077> context_{[this](IUnknown*, IUnknown** out, LONG flag) {
    EXPECT_EQ(1, flag);
    (*out = context->AsUnknown())->AddRef();
    return S_OK;
  }};
  host::ScopedOrdinal<host::Module::PartModelling, 37201> make_{
      [this](IUnknown* in, LONG count, IUnknown** objects, IUnknown** out) {
        EXPECT_EQ(context->AsUnknown(), in);
        EXPECT_EQ(1, count);
        journal.push_back("make reference");
        auto found = references.find(objects[0]);
        if (found == references.end()) {
          ADD_FAILURE() << "no reference prepared for the object";
          return E_FAIL;
        }
        (*out = found->second->Identity())->AddRef();
        return S_OK;
      }};
  host::ScopedOrdinal<host::Module::PartModelling, 37202> derive_{[this](IUnknown* reference, IUnknown** out) {
    journal.push_back("derive axis");
    auto found = axes.find(reference);
    if (found == axes.end()) {
      ADD_FAILURE() << "no axis prepared for the reference";
      return E_FAIL;
    }
    (*out = found->second->Identity())->AddRef();
    return S_OK;
  }};
};

}  // namespace faceedit_rig
