// The host services the surface edits, curves and sheet-metal features call:
// each under its module's number, unprovided its default, steered like any
// ordinal with its arguments in their order; the stand-in's own vector form
// of a point; and the lowering of a host text.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "base/text.h"
#include "host/ordinal_override.h"
#include "host/partmodelling.h"

namespace {

using host::Module;

// Table-driven: each row calls one wrapper while no provider is in place, then checks its answer
// and the journal entry it left. A further service needs only a row with its number, its call and
// its default.
TEST(HostNeighbourServices, UnprovidedTheyAnswerTheirDefaultsUnderTheirNumbers) {
  struct Case {
    const char* name;
    int number;
    // One signature holds every wrapper, so the face test's result is widened to long while the
    // others hand over their HRESULT.
    std::function<long()> call;
    long unprovided;
  };
  // The rows' lambdas capture these two by reference, and the checks after the loop read them once
  // every row has run. The 7.0 is neither zero nor a likely default, so any write to it would
  // show.
  void* out = nullptr;
  double value = 7.0;
  const Case cases[] = {
      {"RefreshRedefinedObject", 12505, [&] { return host::RefreshRedefinedObject(nullptr); }, E_NOTIMPL},
      {"TestPartingFace", 12314, [&] { return long{host::TestPartingFace(nullptr, 0)}; }, 0},
      {"GetDefaultDouble", 12198, [&] { return host::GetDefaultDouble(1, &value, 0); }, E_NOTIMPL},
      {"GetDocumentSourceObject", 12359, [&] { return host::GetDocumentSourceObject(nullptr, IID_IUnknown, &out); },
       E_NOTIMPL},
      {"CreateSourceReference", 12495,
       [&] { return host::CreateSourceReference(nullptr, nullptr, IID_IUnknown, &out); }, E_NOTIMPL},
      {"CreatePairSourceReference", 37173,
       [&] { return host::CreatePairSourceReference(nullptr, nullptr, nullptr, IID_IUnknown, &out); }, E_NOTIMPL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so that the size of one and entry 0 below speak of this row's call
    // alone.
    host::ClearOrdinalJournal();
    EXPECT_EQ(c.unprovided, c.call());
    // An ASSERT, because the lines after it index entry 0 and must not run on an empty journal.
    ASSERT_EQ(1u, host::OrdinalJournal().size());
    EXPECT_EQ(Module::PartModelling, host::OrdinalJournal()[0].module);
    EXPECT_EQ(c.number, host::OrdinalJournal()[0].ordinal);
    EXPECT_FALSE(host::OrdinalJournal()[0].provided);
  }
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(7.0, value);  // nothing written by a service nobody provides
}

// Steered, each receives its arguments in its own order and its answer comes
// back to the caller.
TEST(HostNeighbourServices, SteeredTheyReceiveTheirArgumentsInOrder) {
  // Made-up addresses that tell the arguments apart. The providers below only compare, print or
  // hand them back; calling a method through one, AddRef included, would crash.
  IUnknown* const owner = reinterpret_cast<IUnknown*>(0x10);
  IUnknown* const first = reinterpret_cast<IUnknown*>(0x20);
  IUnknown* const second = reinterpret_cast<IUnknown*>(0x30);
  std::string seen;
  // Prints an address in decimal, so 0x10, 0x20 and 0x30 read as 16, 32 and 48 in the expected
  // strings.
  auto at = [](const void* p) { return std::to_string(reinterpret_cast<std::uintptr_t>(p)); };
  host::ScopedOrdinal<Module::PartModelling, 37173> pair(
      [&](IUnknown* o, IUnknown* a, IUnknown* b, REFIID riid, void** reference) {
        seen = at(o) + " " + at(a) + " " + at(b) + (IsEqualIID(riid, IID_IUnknown) ? " IUnknown" : " other");
        *reference = a;
        // S_FALSE rather than S_OK shows that the provider's own answer reaches the caller, not
        // just some success.
        return S_FALSE;
      });
  host::ScopedOrdinal<Module::PartModelling, 12495> single(
      [&](IUnknown* o, IUnknown* a, REFIID, void** reference) {
        // Hands back the owner where the pair's provider hands back its first object, so the two
        // services cannot be mistaken for each other.
        seen = at(o) + " " + at(a);
        *reference = o;
        return S_OK;
      });
  host::ScopedOrdinal<Module::PartModelling, 12359> source([&](IUnknown* document, REFIID, void** object) {
    *object = document;
    return S_OK;
  });
  // Captures nothing, hence the address of `first` written out again.
  host::ScopedOrdinal<Module::PartModelling, 12314> test([](IUnknown* face, LONG reserved) {
    return face == reinterpret_cast<IUnknown*>(0x20) && reserved == 0 ? 1 : 0;
  });
  // The formula gives each argument its own weight: kind 1 with reserved 0 yields 100.0, while the
  // two swapped would yield 1.0.
  host::ScopedOrdinal<Module::PartModelling, 12198> defaults([](LONG kind, double* value, LONG reserved) {
    *value = kind * 100.0 + reserved;
    return S_OK;
  });
  host::ScopedOrdinal<Module::PartModelling, 12505> refresh(
      [](IUnknown* object) { return object ? S_OK : E_POINTER; });

  void* made = nullptr;
  EXPECT_EQ(S_FALSE, host::CreatePairSourceReference(owner, first, second, IID_IUnknown, &made));
  EXPECT_EQ("16 32 48 IUnknown", seen);
  EXPECT_EQ(first, made);
  // Passes `second`, not `first`, so "16 48" cannot be left over from the pair call, and `made`
  // has to change from `first` to `owner`.
  EXPECT_EQ(S_OK, host::CreateSourceReference(owner, second, IID_IUnknown, &made));
  EXPECT_EQ("16 48", seen);
  EXPECT_EQ(owner, made);
  EXPECT_EQ(S_OK, host::GetDocumentSourceObject(second, IID_IUnknown, &made));
  EXPECT_EQ(second, made);
  EXPECT_EQ(1, host::TestPartingFace(first, 0));
  EXPECT_EQ(0, host::TestPartingFace(second, 0));
  double value = 0.0;
  EXPECT_EQ(S_OK, host::GetDefaultDouble(1, &value, 0));
  EXPECT_EQ(100.0, value);
  EXPECT_EQ(E_POINTER, host::RefreshRedefinedObject(nullptr));
  EXPECT_EQ(S_OK, host::RefreshRedefinedObject(owner));
}

// 7266 is the stand-in's own: a point's vector form is its three values; a
// test replaces it for its scope.
TEST(HostNeighbourServices, PointToVectorGivesThePointsValuesUntilSteered) {
  const double point[3] = {1.5, -2.0, 1e-9};
  double vector[3] = {};
  host::ClearOrdinalJournal();
  EXPECT_EQ(S_OK, host::PointToVector(vector, point));
  EXPECT_EQ(1.5, vector[0]);
  EXPECT_EQ(-2.0, vector[1]);
  EXPECT_EQ(1e-9, vector[2]);
  EXPECT_EQ(E_POINTER, host::PointToVector(nullptr, point));
  EXPECT_EQ(E_POINTER, host::PointToVector(vector, nullptr));
  // Three calls, three entries: the two refused with E_POINTER are journaled like the one that
  // succeeded.
  ASSERT_EQ(3u, host::OrdinalJournal().size());
  EXPECT_EQ(7266, host::OrdinalJournal()[0].ordinal);
  EXPECT_TRUE(host::OrdinalJournal()[0].provided);
  {
    // Doubling and S_FALSE both differ from the usual answer, so -2.0 becoming -4.0 proves that
    // the replacement ran.
    host::ScopedOrdinal<Module::PartModelling, 7266> doubled([](double* v, const double* p) {
      for (int k = 0; k < 3; ++k) v[k] = 2 * p[k];
      return S_FALSE;
    });
    EXPECT_EQ(S_FALSE, host::PointToVector(vector, point));
    EXPECT_EQ(-4.0, vector[1]);
  }
  // The vector still holds the doubled values here, so reading -2.0 again needs a fresh write
  // after the scope has ended.
  EXPECT_EQ(S_OK, host::PointToVector(vector, point));  // the stand-in's own again
  EXPECT_EQ(-2.0, vector[1]);
}

// The length counts characters from the start: 2 turns ABCD into abCD, 0 changes nothing, -1 takes
// the whole text, and 10 on a text of four stops at its end.
TEST(HostText, ToLowerLowersTheCapitalsOfItsFirstCharacters) {
  struct Case {
    const char16_t* text;
    int length;
    const char16_t* lowered;
  };
  const Case cases[] = {
      {u"Part1.PAR", -1, u"part1.par"},
      {u"C:\\Parts\\Ä-ß-Ω-Ж-Ё", -1, u"c:\\parts\\ä-ß-ω-ж-ё"},
      {u"ABCD", 2, u"abCD"},
      {u"ABCD", 10, u"abcd"},
      {u"AB", 0, u"AB"},
      {u"×÷[@`{", -1, u"×÷[@`{"},  // signs and neighbours of the capitals stay
      {u"", -1, u""},
  };
  for (const Case& c : cases) {
    // Built anew for each case, since ToLower changes the text in place.
    GUserText text(c.text);
    text.ToLower(c.length);
    // Compared over the text's own character count, so a lowering that lengthened or shortened the
    // text would fail as well.
    EXPECT_EQ(std::u16string(c.lowered), std::u16string(text.GetText(), text.GetNumChars()))
        << "length " << c.length;
  }
}

}  // namespace
