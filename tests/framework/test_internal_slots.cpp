// Every internal interface: the slot each member declares in its IDL file is
// the vtable slot of the compiled class, gaps included, for every file that
// internal/all.idl imports, and that is every file of idl/internal.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "internal/all.h"

namespace {

TEST(InternalSlots, DeclaredSlotIsTheCompiledSlot) {
  std::size_t rows = 0;
  for (const ZqInternalFile& file : ZqInternalMetadata_all) {
    std::map<std::string, long> next;  // interface -> the slot its next row must have
    for (std::size_t i = 0; i < file.slotCount; ++i) {
      const ZqInternalSlot& s = file.slots[i];
      SCOPED_TRACE(std::string(file.idlFile) + ": " + s.interfaceName + "::" + s.memberName);
      EXPECT_EQ(s.declaredSlot, s.compiledSlot);
      // Each interface lists every slot from 3 on, none left out.
      auto [it, fresh] = next.emplace(s.interfaceName, 3);
      EXPECT_EQ(it->second, s.declaredSlot);
      it->second = s.declaredSlot + 1;
      ++rows;
    }
  }
  EXPECT_GT(rows, 0u);
}

TEST(InternalSlots, EveryFileOfTheFolderIsCompiled) {
  std::set<std::string> listed;
  for (const ZqInternalFile& file : ZqInternalMetadata_all) listed.insert(file.idlFile);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ZQ_INTERNAL_IDL_DIR)) {
    if (entry.path().extension() != ".idl") continue;
    ++files;
    EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path() << " is not imported by all.idl";
  }
  EXPECT_EQ(files, listed.size());
}

}  // namespace
