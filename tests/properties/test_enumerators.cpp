// The enumerators from inside the library: the snapshot over an array it
// owns (JEnumDataHolder) and the live enumerator over its owner's current
// elements (CallbackEnumVARIANT), with their callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "properties/UEnum.h"
#include "rig.h"

namespace {

class EnumeratorTest : public ::testing::Test {
 protected:
  void SetUp() override { host::ClearErrorJournal(); }
  void TearDown() override {
    for (auto* item : {&a_, &b_, &c_}) EXPECT_EQ(1, item->RefCount()) << item->Name();
    EXPECT_EQ(1, owner_.RefCount());
  }

  // A snapshot over the items, each holding a reference of its own.
  ComPtr<IEnumVARIANT> Snapshot(std::vector<IUnknown*> items) {
    auto* made = new JEnumDataHolder(IID_IEnumVARIANT, &nextCb, &copyCb, &releaseCb, &owner_);
    ComPtr<IEnumVARIANT> enumerator(made);
    if (!items.empty()) {
      EXPECT_EQ(S_OK, made->Allocate(static_cast<ULONG>(items.size())));
      for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->AddRef();
        made->Items()[i] = items[i];
      }
    }
    return enumerator;
  }
  static IDispatch* Next(IEnumVARIANT* e) {
    VARIANT v;
    if (e->Next(1, &v, nullptr) != S_OK) return nullptr;
    EXPECT_EQ(VT_DISPATCH, v.vt);
    IDispatch* d = v.pdispVal;
    VariantClear(&v);
    return d;
  }

  rig::FakeUnknown owner_{"owner"};
  rig::FakeDispatch a_{"a"}, b_{"b"}, c_{"c"};
};

TEST_F(EnumeratorTest, AllocateOnceExactAndZeroed) {
  auto* made = new JEnumDataHolder(IID_IEnumVARIANT, &nextCb, &copyCb, &releaseCb, &owner_);
  ComPtr<IEnumVARIANT> holder(made);
  EXPECT_EQ(2, owner_.RefCount());
  EXPECT_EQ(E_INVALIDARG, made->Allocate(0));
  EXPECT_EQ(S_OK, made->Allocate(3));
  for (ULONG i = 0; i < made->ItemCount(); ++i) EXPECT_EQ(nullptr, made->Items()[i]);
  EXPECT_EQ(E_UNEXPECTED, made->Allocate(2));
  void* other = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(E_NOINTERFACE, holder->QueryInterface(IID_IDispatch, &other));
  EXPECT_EQ(nullptr, other);
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(S_OK, holder->QueryInterface(IID_IUnknown, unknown.put_void()));
  EXPECT_EQ(static_cast<IUnknown*>(made), unknown.Get());
}

// Next, Skip and Reset at and beyond the end.
TEST_F(EnumeratorTest, SnapshotSteps) {
  auto e = Snapshot({&a_, &b_, &c_});
  EXPECT_EQ(2, a_.RefCount());
  VARIANT v[4];
  ULONG fetched = 9;
  EXPECT_EQ(S_OK, e->Next(0, v, nullptr));
  EXPECT_EQ(E_INVALIDARG, e->Next(2, v, nullptr));
  EXPECT_EQ(E_INVALIDARG, e->Next(1, nullptr, &fetched));
  EXPECT_EQ(S_OK, e->Skip(1));
  EXPECT_EQ(S_FALSE, e->Next(4, v, &fetched));
  EXPECT_EQ(2u, fetched);
  EXPECT_EQ(static_cast<IDispatch*>(&b_), v[0].pdispVal);
  EXPECT_EQ(static_cast<IDispatch*>(&c_), v[1].pdispVal);
  VariantClear(&v[0]);
  VariantClear(&v[1]);
  EXPECT_EQ(S_FALSE, e->Next(1, v, &fetched));
  EXPECT_EQ(0u, fetched);
  EXPECT_EQ(S_FALSE, e->Skip(1));
  EXPECT_EQ(S_OK, e->Reset());
  EXPECT_EQ(static_cast<IDispatch*>(&a_), Next(e.Get()));
  EXPECT_EQ(S_FALSE, e->Skip(7));
  EXPECT_EQ(nullptr, Next(e.Get()));
}

// A clone keeps the position and holds its own references; a clone of an
// empty snapshot is empty.
TEST_F(EnumeratorTest, SnapshotClone) {
  auto e = Snapshot({&a_, &b_});
  EXPECT_EQ(static_cast<IDispatch*>(&a_), Next(e.Get()));
  ComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(S_OK, e->Clone(clone.put()));
  EXPECT_EQ(3, a_.RefCount());
  EXPECT_EQ(3, owner_.RefCount());
  e = nullptr;
  EXPECT_EQ(static_cast<IDispatch*>(&b_), Next(clone.Get()));
  EXPECT_EQ(nullptr, Next(clone.Get()));
  clone = nullptr;
  auto empty = Snapshot({});
  ComPtr<IEnumVARIANT> emptyClone;
  ASSERT_EQ(S_OK, empty->Clone(emptyClone.put()));
  EXPECT_EQ(nullptr, Next(emptyClone.Get()));
  EXPECT_EQ(E_INVALIDARG, empty->Clone(nullptr));
  EXPECT_TRUE(host::ErrorJournal().empty());
}

// A copy that fails destroys the partly built clone (releasing what it had
// copied) and is reported under the snapshot's Clone.
TEST_F(EnumeratorTest, SnapshotCloneFailure) {
  static int copies = 0;
  copies = 0;
  auto* made = new JEnumDataHolder(
      IID_IEnumVARIANT, &nextCb,
      [](IUnknown** destination, IUnknown** source) -> HRESULT {
        return ++copies == 2 ? E_OUTOFMEMORY : copyCb(destination, source);
      },
      &releaseCb, &owner_);
  ComPtr<IEnumVARIANT> e(made);
  ASSERT_EQ(S_OK, made->Allocate(2));
  a_.AddRef();
  made->Items()[0] = &a_;
  b_.AddRef();
  made->Items()[1] = &b_;
  IEnumVARIANT* clone = reinterpret_cast<IEnumVARIANT*>(0x1);
  EXPECT_EQ(E_OUTOFMEMORY, e->Clone(&clone));
  EXPECT_EQ(nullptr, clone);
  EXPECT_EQ(2, a_.RefCount());
  ASSERT_EQ(1u, host::ErrorJournal().size());
  const host::ErrorReport& r = host::ErrorJournal()[0];
  EXPECT_EQ("uenum", r.sourcePath);
  EXPECT_EQ(0, r.line);
  EXPECT_EQ("JEnumDataHolder<struct IEnumVARIANT,struct tagVARIANT,struct IUnknown *>::Clone", r.memberName);
}

// An item without IDispatch stops Next, reported under nextCb; the VARIANT
// is left empty and the cursor where it was.
TEST_F(EnumeratorTest, ItemWithoutDispatch) {
  rig::FakeUnknown plain("plain");
  auto e = Snapshot({&a_, &plain});
  VARIANT v[2];
  v[1].vt = VT_I4;
  ULONG fetched = 0;
  EXPECT_EQ(E_NOINTERFACE, e->Next(2, v, &fetched));
  EXPECT_EQ(1u, fetched);
  EXPECT_EQ(VT_EMPTY, v[1].vt);
  VariantClear(&v[0]);
  ASSERT_EQ(1u, host::ErrorJournal().size());
  EXPECT_EQ("updaxutl", host::ErrorJournal()[0].sourcePath);
  EXPECT_EQ("nextCb", host::ErrorJournal()[0].memberName);
  EXPECT_EQ(E_NOINTERFACE, e->Next(1, v, nullptr));
  EXPECT_EQ(S_OK, e->Skip(1)) << "skipping asks nothing of the item";
  e = nullptr;
  EXPECT_EQ(1, plain.RefCount());
}

// The live enumerator reads what its callback reads at every step; a
// negative clone callback destroys the clone; the destroy callback runs once
// per enumerator.
struct LiveElements {
  static std::vector<IDispatch*> elements;
  static int destroyed;
  static HRESULT Next(VARIANT* out, ULONG userData, ULONG* cursor, IUnknown* owner) {
    EXPECT_EQ(7u, userData);
    EXPECT_NE(nullptr, owner);
    if (*cursor >= elements.size()) return S_FALSE;
    if (out) {
      out->vt = VT_DISPATCH;
      out->pdispVal = elements[*cursor];
      out->pdispVal->AddRef();
    }
    ++*cursor;
    return S_OK;
  }
  static void Destroy(ULONG, IUnknown* owner) {
    EXPECT_NE(nullptr, owner);
    ++destroyed;
  }
};
std::vector<IDispatch*> LiveElements::elements;
int LiveElements::destroyed = 0;

TEST_F(EnumeratorTest, LiveEnumerator) {
  LiveElements::elements = {&a_, &b_};
  LiveElements::destroyed = 0;
  ComPtr<IEnumVARIANT> e(new CallbackEnumVARIANT(
      IID_IEnumVARIANT, &LiveElements::Next, &owner_, 7,
      [](ULONG*, ULONG* cursor, IUnknown**) -> HRESULT { return *cursor == 0 ? S_FALSE : E_ABORT; },
      &LiveElements::Destroy));
  EXPECT_EQ(2, owner_.RefCount());
  ComPtr<IEnumVARIANT> clone;
  EXPECT_EQ(S_FALSE, e->Clone(clone.put())) << "the clone callback's result";
  ASSERT_NE(nullptr, clone.Get());
  EXPECT_EQ(static_cast<IDispatch*>(&a_), Next(e.Get()));
  IEnumVARIANT* refused = reinterpret_cast<IEnumVARIANT*>(0x1);
  EXPECT_EQ(E_ABORT, e->Clone(&refused));
  EXPECT_EQ(nullptr, refused);
  EXPECT_EQ(1, LiveElements::destroyed);
  LiveElements::elements.resize(1);  // the owner's elements shrink below the cursor
  EXPECT_EQ(nullptr, Next(e.Get()));
  EXPECT_EQ(static_cast<IDispatch*>(&a_), Next(clone.Get()));
  e = nullptr;
  clone = nullptr;
  EXPECT_EQ(3, LiveElements::destroyed);
}

}  // namespace
