// The host stand-in: ordinal services, error reports, texts.
#include <gtest/gtest.h>

#include "host/docengine.h"
#include "host/ordinal_override.h"
#include "host/text.h"
#include "host/utility.h"

namespace {

using host::Module;

TEST(HostOrdinals, UnprovidedOrdinalsGiveTheirDefaultAndAreJournaled) {
  host::ClearOrdinalJournal();
  IUnknown* set = nullptr;
  EXPECT_EQ(E_NOTIMPL, (host::CallOrdinal<Module::DocumentEngine, 442>(nullptr, u"x", &set, LONG{1})));
  EXPECT_EQ(nullptr, set);
  ASSERT_EQ(1u, host::OrdinalJournal().size());
  EXPECT_EQ(Module::DocumentEngine, host::OrdinalJournal()[0].module);
  EXPECT_EQ(442, host::OrdinalJournal()[0].ordinal);
  EXPECT_FALSE(host::OrdinalJournal()[0].provided);
}

TEST(HostOrdinals, ScopedProvidersNestAndRestore) {
  host::ClearOrdinalJournal();
  auto call = [] { return host::CallOrdinal<Module::DocumentEngine, 488>(nullptr, nullptr, LONG{1}); };
  {
    host::ScopedOrdinal<Module::DocumentEngine, 488> outer([](IUnknown*, IDispatch**, LONG) { return S_FALSE; });
    EXPECT_EQ(S_FALSE, call());
    {
      host::ScopedOrdinal<Module::DocumentEngine, 488> inner([](IUnknown*, IDispatch**, LONG flag) {
        return flag == 1 ? E_ACCESSDENIED : E_FAIL;
      });
      EXPECT_EQ(E_ACCESSDENIED, call());
    }
    EXPECT_EQ(S_FALSE, call());
  }
  EXPECT_EQ(E_NOTIMPL, call());
  ASSERT_EQ(4u, host::OrdinalJournal().size());
  EXPECT_TRUE(host::OrdinalJournal()[0].provided);
  EXPECT_FALSE(host::OrdinalJournal()[3].provided);
}

TEST(HostUtility, ErrorReportsAreJournaledAndEchoed) {
  host::ClearErrorJournal();
  static int echoed = 0;
  host::SetErrorSink([](const host::ErrorReport& r) { echoed += r.line; });
  EXPECT_EQ(E_FAIL, HRerrEx(nullptr, nullptr, E_FAIL, nullptr, ".\\src\\Cdrib", 12, "CDRib::IRibAutoImp::get_Parent"));
  host::SetErrorSink(nullptr);
  ASSERT_EQ(1u, host::ErrorJournal().size());
  EXPECT_EQ(".\\src\\Cdrib", host::ErrorJournal()[0].sourcePath);
  EXPECT_EQ("CDRib::IRibAutoImp::get_Parent", host::ErrorJournal()[0].memberName);
  EXPECT_EQ(12, echoed);
}

TEST(HostUtility, CreateAutomationObjectNeedsARegisteredServer) {
  IUnknown* inner = reinterpret_cast<IUnknown*>(0x1);
  const CLSID unknown = MakeGuid("{CE79A530-0C3E-11D2-B418-0800367FB302}");
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateAutomationObject(unknown, IID_IDispatch, nullptr, &inner));
  EXPECT_EQ(nullptr, inner);
  EXPECT_EQ(E_INVALIDARG, CreateAutomationObject(unknown, IID_IDispatch, nullptr, nullptr));
}

TEST(HostText, TextsCopyAndConvert) {
  GUserText text(u"Fl\u00e4che 1");
  BSTR copy = text.get_BSTR();
  EXPECT_EQ(8u, SysStringLen(copy));
  EXPECT_EQ(std::string("Fl\xc3\xa4" "che 1"), text.GetAnsi());
  GUserText fromBstr;
  fromBstr.AssignBSTR(copy);
  EXPECT_EQ(8u, fromBstr.GetNumChars());
  SysFreeString(copy);
  fromBstr.AssignBSTR(nullptr);
  EXPECT_EQ(0u, fromBstr.GetNumChars());
  BSTR empty = fromBstr.get_BSTR();
  EXPECT_EQ(0u, SysStringLen(empty));
  SysFreeString(empty);
}

}  // namespace
