// What the shared object exports: its two entry points and two host record
// members, under their decorated names, and nothing else.
#include <dlfcn.h>
#include <elf.h>

#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "internal/records.h"
#include "rig.h"

namespace {

// The defined global symbols of an ELF shared object's dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
  if (header->e_shoff + header->e_shnum * sizeof(Elf64_Shdr) > bytes.size()) return names;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[i].sh_offset);
    for (std::size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s) {
      const Elf64_Sym& sym = symbols[s];
      const int binding = ELF64_ST_BIND(sym.st_info);
      if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (ELF64_ST_TYPE(sym.st_info) == STT_NOTYPE && sym.st_value == 0) continue;
      names.insert(bytes.data() + strings.sh_offset + sym.st_name);
    }
  }
  return names;
}

TEST(Exports, ExactlyTheEntryPointsAndTheTwoRecordMembers) {
  const std::set<std::string> expected = {"DllGetClassObject", "DllCanUnloadNow", "_ZN13JdvktFileNameD1Ev",
                                          "_ZN20PersistentCutawayDefaSERKS_"};
  EXPECT_EQ(expected, DefinedDynamicSymbols(rig::ProgramDirectory() + "/libZiqlon.so"));
}

void* Library() {
  static void* handle = dlopen((rig::ProgramDirectory() + "/libZiqlon.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle;
}

TEST(Exports, PersistentCutawayDefAssignmentCopiesAllSevenWords) {
  using Assign = PersistentCutawayDef& (*)(PersistentCutawayDef*, const PersistentCutawayDef&);
  auto assign = reinterpret_cast<Assign>(dlsym(Library(), "_ZN20PersistentCutawayDefaSERKS_"));
  ASSERT_NE(nullptr, assign);
  PersistentCutawayDef source, target;
  for (int i = 0; i < 7; ++i) source.m_words[i] = 0x01010101 * (i + 1);
  EXPECT_EQ(&target, &assign(&target, source));
  for (int i = 0; i < 7; ++i) EXPECT_EQ(source.m_words[i], target.m_words[i]);
  EXPECT_EQ(&target, &assign(&target, target));  // self-assignment keeps the record
  EXPECT_EQ(source.m_words[6], target.m_words[6]);
}

TEST(Exports, JdvktFileNameDestructorDestroysItsThreeTexts) {
  using Destroy = void (*)(JdvktFileName*);
  auto destroy = reinterpret_cast<Destroy>(dlsym(Library(), "_ZN13JdvktFileNameD1Ev"));
  ASSERT_NE(nullptr, destroy);
  alignas(JdvktFileName) unsigned char storage[sizeof(JdvktFileName)];
  auto* record = ::new (storage) JdvktFileName;
  record->m_fileName = GUserFileName(u"C:\\parts\\a rather long file name that needs the heap.par");
  record->m_secondFileName = GUserFileName(u"C:\\parts\\another long file name on the heap.par");
  record->m_text = u"a host text that is long enough to live on the heap";
  const long texts = host::LiveTextCount(), fileNames = host::LiveFileNameCount();
  destroy(record);  // the leak checker also sees anything it fails to free
  EXPECT_EQ(texts - 1, host::LiveTextCount());
  EXPECT_EQ(fileNames - 2, host::LiveFileNameCount());
}

}  // namespace
