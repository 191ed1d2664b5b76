// PART.tlb and the compiled interface headers come from the same IDL and
// agree: every interface's identifier, member count, ids and vtable slots.
#include <gtest/gtest.h>

#include "idl/part.h"
#include "rig.h"
#include "tlb_consistency.h"

namespace {

TEST(PartTypeLibrary, MatchesTheCompiledHeaders) {
  ComPtr<ITypeLib> library;
  ASSERT_EQ(S_OK, LoadTypeLibFromPath((rig::ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
  zqtest::ExpectLibraryMatches(library.Get(), ZqIdlMetadata_Part);
  EXPECT_TRUE(IsEqualGUID(MakeGuid("{8A7EFA42-F000-11D1-BDFC-080036B4D502}"), ZqIdlMetadata_Part.libid));
  EXPECT_EQ(1, ZqIdlMetadata_Part.majorVersion);
  EXPECT_EQ(0, ZqIdlMetadata_Part.minorVersion);
}

}  // namespace
