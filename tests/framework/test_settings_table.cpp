// The settings table block over a hand-made internal interface: every shape
// and answer, the table's options, read-only and by-address rows, and the
// placeholders. (The migrated classes' slot tables check their rows against
// PART.tlb; this checks what no class of the library uses yet.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/blocks/SettingsTable.h"
#include "host/fwautomation.h"
#include "host/ordinal_override.h"
#include "rig.h"

namespace {

struct IProbeInternal : IUnknown {
  STDMETHOD(GetLength)(DOUBLE* value) PURE;
  STDMETHOD(SetLength)(DOUBLE value) PURE;
  STDMETHOD(GetCount)(LONG* value) PURE;
  STDMETHOD(SetCount)(LONG value) PURE;
  STDMETHOD(GetHandle)(LONG_PTR* value) PURE;
  STDMETHOD(SetHandle)(LONG_PTR value) PURE;
  STDMETHOD(GetPart)(IUnknown** part) PURE;
  STDMETHOD(SetPart)(IUnknown* part) PURE;
  STDMETHOD(GetKind)(LONG* code) PURE;
  STDMETHOD(SetKind)(LONG code) PURE;
  STDMETHOD(GetPair)(LONG* first, LONG* second) PURE;
  STDMETHOD(SetPair)(const LONG* first, const LONG* second) PURE;
};

// The host object: each call journaled as "name value", answering `answer`;
// a reader writes `holds` unless `silent`.
class ProbeHost : public rig::FakeObject, public IProbeInternal {
 public:
  ProbeHost() : FakeObject("probe host") {}
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
  IUnknown* AsUnknown() override { return this; }

  STDMETHODIMP GetLength(DOUBLE* value) override { return Read("GetLength", value); }
  STDMETHODIMP SetLength(DOUBLE value) override { return Note("SetLength " + std::to_string(value)); }
  STDMETHODIMP GetCount(LONG* value) override { return Read("GetCount", value); }
  STDMETHODIMP SetCount(LONG value) override { return Note("SetCount " + std::to_string(value)); }
  STDMETHODIMP GetHandle(LONG_PTR* value) override { return Read("GetHandle", value); }
  STDMETHODIMP SetHandle(LONG_PTR value) override { return Note("SetHandle " + std::to_string(value)); }
  STDMETHODIMP GetPart(IUnknown** part) override {
    if (SUCCEEDED(answer) && !silent) (*part = held)->AddRef();
    return Note("GetPart");
  }
  STDMETHODIMP SetPart(IUnknown* part) override { return Note(part == held ? "SetPart held" : "SetPart other"); }
  STDMETHODIMP GetKind(LONG* code) override { return Read("GetKind", code); }
  STDMETHODIMP SetKind(LONG code) override { return Note("SetKind " + std::to_string(code)); }
  STDMETHODIMP GetPair(LONG* first, LONG* second) override {
    return Read(first ? "GetPair first" : "GetPair second", first ? first : second);
  }
  STDMETHODIMP SetPair(const LONG* first, const LONG* second) override {
    return Note("SetPair " + (first ? std::to_string(*first) : "null") + " " +
                (second ? std::to_string(*second) : "null"));
  }

  std::vector<std::string> journal;
  HRESULT answer = S_OK;
  LONG holds = 0;
  bool silent = false;
  IUnknown* held = nullptr;

 private:
  HRESULT Note(const std::string& call) {
    journal.push_back(call);
    return answer;
  }
  template <class T>
  HRESULT Read(const char* name, T* value) {
    if (SUCCEEDED(answer) && !silent) *value = static_cast<T>(holds);
    return Note(name);
  }
};

// What the block needs of the aggregate: the outer object and its internal
// interface.
class ProbeAggregate {
 public:
  HRESULT GetControllingUnknown(IUnknown** outer) const {
    if (!aggregated) return E_FAIL;
    *outer = host;
    return S_OK;
  }
  ProbeAggregate& Self() { return *this; }
  template <class I>
  HRESULT QueryInternal(ComPtr<I>* out) const {
    if (!aggregated) return E_FAIL;
    if (refused) return E_NOINTERFACE;
    host->AddRef();
    out->Attach(host);
    return S_OK;
  }
  ProbeHost* host = nullptr;
  bool aggregated = true;
  bool refused = false;
};

using setting::Default;
using setting::Refuse;
using P = IProbeInternal;

constexpr auto kKinds = setting::Codes({{3, 51}, {4, 52}, {5, 9}});

class Probe : public SettingsMembers<Probe, ProbeAggregate> {
 public:
  using Internal = IProbeInternal;
  static constexpr auto kSettings = SettingsTable(
      setting::Double(1, &P::GetLength, &P::SetLength), setting::Long(2, &P::GetCount, &P::SetCount),
      setting::Pointer(3, &P::GetHandle, &P::SetHandle), setting::Object(4, &P::GetPart, &P::SetPart),
      setting::Coded(5, &P::GetKind, &P::SetKind, kKinds, Refuse(E_FAIL), Refuse(E_INVALIDARG)),
      setting::Coded(6, &P::GetKind, &P::SetKind, kKinds, Default(7), Default(44)),
      setting::Coded(7, &P::GetKind, nullptr, kKinds, Refuse(E_FAIL), Refuse(E_FAIL)),
      setting::Coded(8, &P::GetPair, &P::SetPair, kKinds, Refuse(E_FAIL), Refuse(E_FAIL)).At(1),
      setting::Truth(9, &P::GetCount, &P::SetCount, {5, 4, false}),
      setting::Placeholder(10, setting::Fetch::Nothing), setting::Placeholder(11, setting::Fetch::OuterObject),
      setting::Placeholder(12, setting::Fetch::Interface).ZeroingOutput());
};
static_assert(Probe::ServesMember(1) && Probe::ServesMember(12) && !Probe::ServesMember(13));

// A Long read into a local preset to 44, and the interface refused as E_FAIL.
class LocalProbe : public SettingsMembers<LocalProbe, ProbeAggregate> {
 public:
  using Internal = IProbeInternal;
  static constexpr SettingOptions kSettingOptions{.interfaceRefused = E_FAIL, .longsInLocal = true, .preset = 44};
  static constexpr auto kSettings = SettingsTable(setting::Long(2, &P::GetCount, &P::SetCount),
                                                  setting::Placeholder(12, setting::Fetch::Interface));
};

class SettingsTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ClearErrorJournal();
    probe.host = &host;
    local.host = &host;
  }
  void TearDown() override {
    EXPECT_TRUE(host::ErrorJournal().empty());
    EXPECT_EQ(1, host.RefCount());
  }
  std::vector<std::string> Journal() {
    std::vector<std::string> calls;
    calls.swap(host.journal);
    return calls;
  }
  ProbeHost host;
  Probe probe;
  LocalProbe local;
};

// Doubles, longs and pointer-sized values pass unchanged both ways; a getter
// hands the host the caller's output (what the host leaves is left); a null
// output is E_INVALIDARG before the interface is asked for; the host's answer
// is returned.
TEST_F(SettingsTableTest, PlainValuesPassUnchanged) {
  EXPECT_EQ(S_OK, probe.ServeMember<1>("put_Length", 0.0125));
  EXPECT_EQ(S_OK, probe.ServeMember<2>("put_Count", LONG{-1}));
  EXPECT_EQ(S_OK, probe.ServeMember<3>("put_Handle", LONG_PTR{0x123456789}));
  EXPECT_EQ((std::vector<std::string>{"SetLength 0.012500", "SetCount -1", "SetHandle 4886718345"}), Journal());
  host.holds = 6;
  DOUBLE length = 0;
  LONG count = 0;
  LONG_PTR handle = 0;
  EXPECT_EQ(S_OK, probe.ServeMember<1>("get_Length", &length));
  EXPECT_EQ(S_OK, probe.ServeMember<2>("get_Count", &count));
  EXPECT_EQ(S_OK, probe.ServeMember<3>("get_Handle", &handle));
  EXPECT_EQ(6.0, length);
  EXPECT_EQ(6, count);
  EXPECT_EQ(6, handle);
  host.silent = true;
  count = 9;
  EXPECT_EQ(S_OK, probe.ServeMember<2>("get_Count", &count));
  EXPECT_EQ(9, count);
  host.answer = E_ABORT;
  EXPECT_EQ(E_ABORT, probe.ServeMember<1>("put_Length", 1.0));
  Journal();
  EXPECT_EQ(E_INVALIDARG, probe.ServeMember<1>("get_Length", static_cast<DOUBLE*>(nullptr)));
  EXPECT_EQ(E_INVALIDARG, probe.ServeMember<3>("get_Handle", static_cast<LONG_PTR*>(nullptr)));
  probe.refused = true;
  EXPECT_EQ(E_NOINTERFACE, probe.ServeMember<2>("put_Count", LONG{1}));
  EXPECT_TRUE(Journal().empty());
}

// With the options: a long reaches the caller on success only, the preset
// where the host writes nothing; a refused interface is the options' answer.
TEST_F(SettingsTableTest, OptionsReadIntoALocal) {
  LONG count = 9;
  host.silent = true;
  EXPECT_EQ(S_OK, local.ServeMember<2>("get_Count", &count));
  EXPECT_EQ(44, count);
  host.silent = false;
  host.answer = E_ABORT;
  host.holds = 3;
  EXPECT_EQ(E_ABORT, local.ServeMember<2>("get_Count", &count));
  EXPECT_EQ(44, count);
  host.answer = S_OK;
  local.refused = true;
  EXPECT_EQ(E_FAIL, local.ServeMember<2>("get_Count", &count));
  EXPECT_EQ(E_FAIL, local.ServeMember<12>("Twelve", &count));
  EXPECT_EQ((std::vector<std::string>{"GetCount", "GetCount"}), Journal());
}

// Coded rows: each code of the table both ways; a host code outside it
// refused (the output untouched) or read as the default; a client value
// outside it refused without a host call or sent as the default code.
TEST_F(SettingsTableTest, CodedBothWays) {
  for (const auto& [client, code] : std::vector<std::pair<LONG, LONG>>{{3, 51}, {4, 52}, {5, 9}}) {
    host.holds = code;
    LONG read = 0;
    EXPECT_EQ(S_OK, probe.ServeMember<5>("get_Kind", &read));
    EXPECT_EQ(client, read);
    EXPECT_EQ(S_OK, probe.ServeMember<5>("put_Kind", client));
    EXPECT_EQ((std::vector<std::string>{"GetKind", "SetKind " + std::to_string(code)}), Journal());
  }
  host.holds = 53;
  LONG read = 1;
  EXPECT_EQ(E_FAIL, probe.ServeMember<5>("get_Kind", &read));
  EXPECT_EQ(1, read);
  EXPECT_EQ(E_INVALIDARG, probe.ServeMember<5>("put_Kind", LONG{6}));
  EXPECT_EQ((std::vector<std::string>{"GetKind"}), Journal());
  EXPECT_EQ(S_OK, probe.ServeMember<6>("get_Kind", &read));
  EXPECT_EQ(7, read);
  EXPECT_EQ(S_OK, probe.ServeMember<6>("put_Kind", LONG{6}));
  EXPECT_EQ((std::vector<std::string>{"GetKind", "SetKind 44"}), Journal());
  host.answer = E_ABORT;
  host.holds = 51;
  EXPECT_EQ(E_ABORT, probe.ServeMember<6>("get_Kind", &read));
  EXPECT_EQ(7, read);
  EXPECT_EQ(E_ABORT, probe.ServeMember<7>("Kind", &read));
  EXPECT_EQ(E_INVALIDARG, probe.ServeMember<5>("get_Kind", static_cast<LONG*>(nullptr)));
  EXPECT_EQ((std::vector<std::string>{"GetKind", "GetKind"}), Journal());
}

// A row whose slots take several values by address: its value at its own
// position, null at the others.
TEST_F(SettingsTableTest, ByAddressAtItsPosition) {
  host.holds = 52;
  LONG read = 0;
  EXPECT_EQ(S_OK, probe.ServeMember<8>("get_Second", &read));
  EXPECT_EQ(4, read);
  EXPECT_EQ(S_OK, probe.ServeMember<8>("put_Second", LONG{5}));
  EXPECT_EQ(E_FAIL, probe.ServeMember<8>("put_Second", LONG{6}));
  EXPECT_EQ((std::vector<std::string>{"GetPair second", "SetPair null 9"}), Journal());
}

// Truth values over a VARIANT_BOOL: VARIANT_TRUE writes the first number,
// anything else the second; only the first reads as true.
TEST_F(SettingsTableTest, TruthValues) {
  for (VARIANT_BOOL value : {VARIANT_TRUE, VARIANT_FALSE, VARIANT_BOOL{1}})
    EXPECT_EQ(S_OK, probe.ServeMember<9>("put_Flag", value));
  EXPECT_EQ((std::vector<std::string>{"SetCount 5", "SetCount 4", "SetCount 4"}), Journal());
  for (const auto& [held, expected] : std::vector<std::pair<LONG, VARIANT_BOOL>>{
           {5, VARIANT_TRUE}, {4, VARIANT_FALSE}, {26, VARIANT_FALSE}}) {
    host.holds = held;
    VARIANT_BOOL read = 7;
    EXPECT_EQ(S_OK, probe.ServeMember<9>("get_Flag", &read));
    EXPECT_EQ(expected, read);
  }
  Journal();
}

// Objects: the host's object handed out as its IDispatch; the host object
// behind the client's object handed in; null outputs and objects refused
// before the interface is asked for.
TEST_F(SettingsTableTest, Objects) {
  rig::FakeDispatch part("part");
  host.held = &part;
  IDispatch* out = nullptr;
  ASSERT_EQ(S_OK, probe.ServeMember<4>("get_Part", &out));
  EXPECT_EQ(static_cast<IDispatch*>(&part), out);
  out->Release();
  host.silent = true;
  EXPECT_EQ(E_POINTER, probe.ServeMember<4>("get_Part", &out));
  rig::FakeDispatch client("client's object");
  host::ScopedOrdinal<host::Module::FrameworkAutomation, 6> behind([&](IDispatch* object, IUnknown** held) {
    EXPECT_EQ(static_cast<IDispatch*>(&client), object);
    (*held = &part)->AddRef();
    return S_OK;
  });
  EXPECT_EQ(S_OK, probe.ServeMember<4>("put_Part", static_cast<IDispatch*>(&client)));
  EXPECT_EQ((std::vector<std::string>{"GetPart", "GetPart", "SetPart held"}), Journal());
  probe.refused = true;
  EXPECT_EQ(E_INVALIDARG, probe.ServeMember<4>("get_Part", static_cast<IDispatch**>(nullptr)));
  EXPECT_EQ(E_INVALIDARG, probe.ServeMember<4>("put_Part", static_cast<IDispatch*>(nullptr)));
  EXPECT_EQ(1, part.RefCount());
  EXPECT_EQ(1, client.RefCount());
}

// Placeholders take their arguments and answer at once, the fetch of the
// outer object or of the interface; only the zeroing one writes (0, on
// success), and checks its output first.
TEST_F(SettingsTableTest, Placeholders) {
  LONG value = 5;
  EXPECT_EQ(S_OK, probe.ServeMember<10>("Ten", LONG{3}));
  EXPECT_EQ(S_OK, probe.ServeMember<11>("Eleven", &value));
  EXPECT_EQ(S_OK, probe.ServeMember<11>("Eleven", LONG_PTR{1}, LONG_PTR{2}));
  EXPECT_EQ(5, value);
  EXPECT_EQ(S_OK, probe.ServeMember<12>("Twelve", &value));
  EXPECT_EQ(0, value);
  EXPECT_EQ(E_INVALIDARG, probe.ServeMember<12>("Twelve", static_cast<LONG*>(nullptr)));
  probe.refused = true;
  value = 5;
  EXPECT_EQ(E_NOINTERFACE, probe.ServeMember<12>("Twelve", &value));
  probe.aggregated = false;
  EXPECT_EQ(S_OK, probe.ServeMember<10>("Ten", 1.5));
  EXPECT_EQ(E_FAIL, probe.ServeMember<11>("Eleven", &value));
  EXPECT_EQ(5, value);
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
