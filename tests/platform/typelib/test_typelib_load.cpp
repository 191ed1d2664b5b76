// Loading hostile type library files: every truncation, bad headers, broken
// counts, offsets, strings and references, duplicate identifiers, reference
// cycles and bit flips give the documented HRESULT and never crash, over-read
// (AddressSanitizer watches) or allocate beyond the file's size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "idl_model.h"
#include "ole/comptr.h"
#include "tlbformat.h"
#include "typeinfo_internal.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using namespace zq::tlb;

// Types: 0 IA, 1 A (dispatch), 2 IC, 3 C (dispatch).
// Funcs: 0 F, 1 get_P, 2 put_P, 3 G, 4 H. Params: 0 x, 1 r, 2 v, 3 v, 4 s, 5 t.
const char kMiniIdl[] = R"(
[uuid(11111111-2222-3333-4444-555555555500), version(1.0), helpstring("mini")]
library Mini {
  [uuid(11111111-2222-3333-4444-555555555501)]
  interface IA : IUnknown {
    [id(1)] HRESULT F([in] long x, [out, retval] BSTR* r);
    [propget, id(2)] HRESULT P([out, retval] long* v);
    [propput, id(2)] HRESULT P([in] long v);
    [id(3)] HRESULT G([in, defaultvalue(5)] short s, [in, defaultvalue("x")] BSTR t);
  };
  [uuid(11111111-2222-3333-4444-555555555502)] dispinterface A { interface IA; };
  [uuid(11111111-2222-3333-4444-555555555503)]
  interface IC : IUnknown { [id(1)] HRESULT H(); };
  [uuid(11111111-2222-3333-4444-555555555504)] dispinterface C { interface IC; };
};
)";

// The reader callback ignores the path it is asked for and hands back the same text each time, so
// no file named /mini/mini.idl has to exist. A failed compile is reported with its diagnostics,
// but the function still returns whatever typeLib holds, because the fatal gtest macros cannot be
// used in a function that returns a value.
Bytes CompileIdl(const char* idl) {
  zq::idl::Outputs out;
  std::string diagnostics;
  const bool ok = zq::idl::Compile(
      "/mini/mini.idl",
      [idl](const std::string&, std::string* text) {
        *text = idl;
        return true;
      },
      &out, &diagnostics);
  EXPECT_TRUE(ok) << diagnostics;
  return out.typeLib;
}

// The sample is compiled on first use and then shared by the tests of the process. It is handed
// out const: a test that wants to damage it must edit a copy, or the cases after it would start
// from a broken file.
const Bytes& Mini() {
  static const Bytes bytes = CompileIdl(kMiniIdl);
  return bytes;
}

// Copies the header out instead of casting the buffer pointer, so alignment does not matter. There
// is no length check: the buffer must hold at least sizeof(FileHeader) bytes.
FileHeader HeaderOf(const Bytes& b) {
  FileHeader h;
  std::memcpy(&h, b.data(), sizeof h);
  return h;
}

// Name the type at the call when passing a literal: Put<std::uint16_t>(b, off, 2) writes two
// bytes, while a deduced int would write four and spill into the next field. An offset too near
// the end fails the test and returns from Put alone, leaving the buffer as it was; the caller
// carries on.
template <class T>
void Put(Bytes* b, std::size_t offset, T value) {
  ASSERT_LE(offset + sizeof value, b->size());
  std::memcpy(b->data() + offset, &value, sizeof value);
}
// Unlike Put this has no bounds check, since ASSERT_LE needs a void function. Callers have to pass
// an offset that lies inside the buffer, in practice one worked out from an intact header.
template <class T>
T Get(const Bytes& b, std::size_t offset) {
  T v;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// These helpers turn an index into a byte offset using the header found in the buffer itself, so
// take the offset before damaging that header. Nothing compares i with the table's count:
// FuncAt(b, 3) is simply funcs.offset + 3 * sizeof(FuncEntry).
std::size_t TypeAt(const Bytes& b, std::size_t i) { return HeaderOf(b).types.offset + i * sizeof(TypeEntry); }
std::size_t FuncAt(const Bytes& b, std::size_t i) { return HeaderOf(b).funcs.offset + i * sizeof(FuncEntry); }
std::size_t ParamAt(const Bytes& b, std::size_t i) { return HeaderOf(b).params.offset + i * sizeof(ParamEntry); }
std::size_t DescAt(const Bytes& b, std::size_t i) { return HeaderOf(b).typeDescs.offset + i * sizeof(TypeDescEntry); }
// String references count UTF-16 units, not bytes, hence the factor 2: unit 5 lies 10 bytes after
// strings.offset.
std::size_t StringAt(const Bytes& b, std::size_t unit) { return HeaderOf(b).strings.offset + unit * 2; }

// Loads the bytes and also checks the contract of the out parameter, so each table case tests
// both. Success must give an object whose only reference is the caller's, which is why Release has
// to return 0; failure must give null.
HRESULT LoadBytes(const Bytes& b) {
  // A non-null start value that is not a real object. If a failing load forgot to clear the
  // pointer, this value would survive and the null check below would catch it; starting from
  // nullptr would hide that.
  ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
  const HRESULT hr = ZqLoadTypeLibFromMemory(b.data(), b.size(), &lib);
  if (SUCCEEDED(hr)) {
    EXPECT_NE(lib, nullptr);
    EXPECT_EQ(lib->Release(), 0u);
  } else {
    EXPECT_EQ(lib, nullptr);
  }
  return hr;
}

// Uses everything a loaded library offers, so that a file which loads but
// holds something inconsistent shows up under the sanitizers.
ULONG RefCountOf(IUnknown* p) {
  // Release returns the count after its decrement, which is the count before AddRef, so the pair
  // reads the count and leaves it unchanged. The caller must hold a reference of its own, or the
  // Release would destroy the object.
  p->AddRef();
  return p->Release();
}

// The walk is a function of its own so that its smart pointers and strings are gone by the time
// Exercise compares counts. A fatal assertion inside it also returns only from the walk, and the
// count checks in Exercise still run.
void ExerciseTypes(ITypeLib* lib);

// ... and leaves the reference counts where they were.
void Exercise(ITypeLib* lib) {
  // The count is compared with its value before the walk and not with a fixed number, so the
  // caller may hold as many references as it likes.
  const ULONG before = RefCountOf(lib);
  ExerciseTypes(lib);
  EXPECT_EQ(RefCountOf(lib), before);
  for (UINT t = 0; t < lib->GetTypeInfoCount(); ++t) {
    // A raw pointer is used here because the value returned by Release is what is being tested.
    // GetTypeInfo gives one reference; if the walk had leaked another on the same type info, this
    // Release would return 1 instead of 0.
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib->GetTypeInfo(t, &info), S_OK);
    EXPECT_EQ(info->Release(), 0u);  // no type info is left holding a reference
  }
}

// Goes from the library to its types, their functions, the functions' parameters and the types
// they refer to. Failures that would leave a null pointer to be used next are fatal, the rest are
// only recorded. The function must therefore stay void.
void ExerciseTypes(ITypeLib* lib) {
  TLIBATTR* la = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&la), S_OK);
  BStr name, doc, file;
  ASSERT_EQ(lib->GetDocumentation(-1, name.put(), doc.put(), nullptr, file.put()), S_OK);
  for (UINT t = 0; t < lib->GetTypeInfoCount(); ++t) {
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfo(t, info.put()), S_OK);
    TYPEATTR* ta = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&ta), S_OK);
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.put(), doc.put(), nullptr, nullptr), S_OK);
    // IsName takes a writable string, so the name is copied into a buffer of the test's own
    // instead of passing the BSTR's contents. A type's own name must be found in its library.
    std::u16string typeName(name.View());
    BOOL found = FALSE;
    ASSERT_EQ(lib->IsName(typeName.data(), 0, &found), S_OK);
    EXPECT_TRUE(found);
    for (UINT f = 0; f < ta->cFuncs; ++f) {
      FUNCDESC* fd = nullptr;
      ASSERT_EQ(info->GetFuncDesc(f, &fd), S_OK);
      // GetNames fills this with the member's name followed by its parameters' names. The strings
      // belong to the caller and are freed below; the array starts zeroed so that no entry holds a
      // stray pointer.
      BSTR names[300] = {};
      UINT count = 0;
      ASSERT_EQ(info->GetNames(fd->memid, names, 300, &count), S_OK);
      // Only the pointers are copied, the text still belongs to names. The strings may therefore
      // be freed only after GetIDsOfNames has used them.
      std::vector<LPOLESTR> ptrs(names, names + count);
      std::vector<MEMBERID> ids(count);
      // GetIDsOfNames wants the member first and then its parameters, the order GetNames has just
      // given, so the whole list must translate back. An empty list is skipped, since data() of an
      // empty vector may be null.
      if (count) {
        EXPECT_EQ(info->GetIDsOfNames(ptrs.data(), count, ids.data()), S_OK);
      }
      for (UINT i = 0; i < count; ++i) SysFreeString(names[i]);
      for (SHORT p = 0; p < fd->cParams; ++p) {
        const ELEMDESC& e = fd->lprgelemdescParam[p];
        // The body is empty because following the links is the test: each step reads another
        // descriptor until one is neither a pointer nor a SAFEARRAY. For a BSTR* that is one step,
        // from VT_PTR to VT_BSTR. A cycle that slipped through validation would keep this loop
        // running for ever.
        for (const TYPEDESC* td = &e.tdesc; td->vt == VT_PTR || td->vt == VT_SAFEARRAY; td = td->lptdesc) {
        }
        // The pointer is followed only when set. Reading cBytes touches the record, and its value,
        // the size of the structure, shows that the pointer leads to a properly filled one.
        if (e.paramdesc.pparamdescex) {
          EXPECT_EQ(e.paramdesc.pparamdescex->cBytes, sizeof(PARAMDESCEX));
        }
      }
    }
    // A type with nothing at index 0 may answer with an error, which is no failure here. Once a
    // handle is given, though, it must resolve to a type info.
    HREFTYPE ref;
    if (info->GetRefTypeOfImplType(0, &ref) == S_OK) {
      ComPtr<ITypeInfo> other;
      EXPECT_EQ(info->GetRefTypeInfo(ref, other.put()), S_OK);
    }
  }
}

// The starting point for the other tests: if the undamaged sample did not load, a refusal of a
// damaged one would prove nothing. The four types are IA, A, IC and C, in the order the index
// comments at the sample rely on.
TEST(LoadTypeLibFile, TheSampleLoads) {
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(ZqLoadTypeLibFromMemory(Mini().data(), Mini().size(), lib.put()), S_OK);
  EXPECT_EQ(lib->GetTypeInfoCount(), 4u);
  Exercise(lib.Get());
  // The buffer is copied: the caller may free it at once.
  Bytes copy = Mini();
  ComPtr<ITypeLib> fromCopy;
  ASSERT_EQ(ZqLoadTypeLibFromMemory(copy.data(), copy.size(), fromCopy.put()), S_OK);
  // The bytes are overwritten rather than freed, so a library that still pointed into the buffer
  // would give visibly wrong names and counts even in a build without sanitizers.
  std::fill(copy.begin(), copy.end(), 0xCC);
  Exercise(fromCopy.Get());
}

// Null with a size of 10 is a mistake by the caller and gives E_INVALIDARG, as does a null out
// pointer. Null with size 0 counts as an empty file, so it gets the same answer as any other file
// that is too short.
TEST(LoadTypeLibFile, NullAndEmptyInput) {
  ITypeLib* lib = nullptr;
  EXPECT_EQ(ZqLoadTypeLibFromMemory(nullptr, 10, &lib), E_INVALIDARG);
  EXPECT_EQ(ZqLoadTypeLibFromMemory(Mini().data(), Mini().size(), nullptr), E_INVALIDARG);
  EXPECT_EQ(ZqLoadTypeLibFromMemory(nullptr, 0, &lib), TYPE_E_INVDATAREAD);
  EXPECT_EQ(lib, nullptr);
}

// Tries each length from 0 to one byte less than the whole, so the cut falls within the header and
// within each table. The answer must be the same wherever it falls.
TEST(LoadTypeLibFile, EveryTruncationIsInvalidData) {
  const Bytes& full = Mini();
  for (std::size_t n = 0; n < full.size(); ++n) {
    // Exactly n bytes, in a buffer of its own so that reading past it trips.
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    // Fatal, so that one broken bound gives one message instead of one for each remaining length.
    ASSERT_EQ(LoadBytes(cut), TYPE_E_INVDATAREAD) << "truncated to " << n << " bytes";
  }
  // The size must match in both directions: a single byte too many is refused just like one too
  // few.
  Bytes longer = full;
  longer.push_back(0);
  EXPECT_EQ(LoadBytes(longer), TYPE_E_INVDATAREAD);  // the header states the size
}

// Separates the two kinds of failure. A path that cannot be read as a file, missing or a
// directory, gives TYPE_E_CANTLOADLIBRARY; a file that can be read but holds no valid library
// gives TYPE_E_INVDATAREAD. The process id in the directory name keeps test processes running side
// by side apart.
TEST(LoadTypeLibFile, FilesOnDisk) {
  const fs::path dir = fs::temp_directory_path() / ("zq_tlbload_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const Bytes& b) {
    const fs::path p = dir / name;
    // The stream is a temporary that is destroyed, and so flushed and closed, at the end of this
    // statement. The file is complete before its path is returned and loaded.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return p.string();
  };
  // One pointer serves all the loads, the good one first. It has therefore held a library before
  // the failures begin, and the check at the end that it is empty shows that none of them left
  // something in it.
  ComPtr<ITypeLib> lib;
  EXPECT_EQ(LoadTypeLibFromPath(write("good.tlb", Mini()).c_str(), lib.put()), S_OK);
  EXPECT_EQ(LoadTypeLibFromPath(write("empty.tlb", {}).c_str(), lib.put()), TYPE_E_INVDATAREAD);
  EXPECT_EQ(LoadTypeLibFromPath(write("half.tlb", Bytes(Mini().begin(), Mini().begin() + 200)).c_str(), lib.put()),
            TYPE_E_INVDATAREAD);
  const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
  EXPECT_EQ(LoadTypeLibFromPath(write("text.tlb", text).c_str(), lib.put()), TYPE_E_INVDATAREAD);
  EXPECT_EQ(LoadTypeLibFromPath((dir / "missing.tlb").c_str(), lib.put()), TYPE_E_CANTLOADLIBRARY);
  EXPECT_EQ(LoadTypeLibFromPath(dir.c_str(), lib.put()), TYPE_E_CANTLOADLIBRARY);
  EXPECT_FALSE(lib);
  fs::remove_all(dir);
}

// A file already loaded is handed back while anyone holds it, under any
// spelling of its absolute path; once the last reference is gone the next load
// reads the file again (and sees what it holds now).
TEST(LoadTypeLibFile, APathAlreadyLoadedGivesTheSameLibraryWhileItIsHeld) {
  // A directory of its own, again marked with the process id, because this test rewrites its file
  // halfway through and must not disturb another run.
  const fs::path dir = fs::temp_directory_path() / ("zq_tlbshare_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "shared.tlb";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(Mini().data()),
                                               static_cast<std::streamsize>(Mini().size()));
  // Four ways to the same file: the plain path twice, one with a "." component (viaLink) and one
  // that goes up with ".." and back down (viaDots). All four pointers must stay alive together,
  // since the count below depends on it.
  ComPtr<ITypeLib> first, second, viaLink, viaDots;
  ASSERT_EQ(LoadTypeLibFromPath(file.c_str(), first.put()), S_OK);
  ASSERT_EQ(LoadTypeLibFromPath(file.c_str(), second.put()), S_OK);
  ASSERT_EQ(LoadTypeLibFromPath((dir / "." / "shared.tlb").c_str(), viaLink.put()), S_OK);
  ASSERT_EQ(LoadTypeLibFromPath((dir / ".." / dir.filename() / "shared.tlb").c_str(), viaDots.put()), S_OK);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(first.Get(), viaLink.Get());
  EXPECT_EQ(first.Get(), viaDots.Get());
  // Four smart pointers hold the library, and this AddRef makes five. A lower number would mean
  // that a shared load handed out a pointer without counting it. The extra reference is given back
  // at once.
  EXPECT_EQ(first->AddRef(), 5u);
  first->Release();
  // Drops three references in one go and leaves first as the only direct holder, which the next
  // step needs.
  second = viaLink = viaDots = nullptr;
  // A type information keeps its library alive, and so listed.
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(first->GetTypeInfo(0, info.put()), S_OK);
  // A plain address kept for comparison, without a reference. It is still good after first is
  // cleared because info keeps the library alive; if the object had been destroyed, a new one
  // might happen to get the same address.
  ITypeLib* const held = first.Get();
  first = nullptr;
  ASSERT_EQ(LoadTypeLibFromPath(file.c_str(), second.put()), S_OK);
  EXPECT_EQ(held, second.Get());
  // Both references have to go, the type info's and the library's own. With either left, the load
  // below would find the old library and return S_OK without looking at the new contents.
  info = nullptr;
  second = nullptr;
  // Nobody holds it now: the file is read afresh.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write("junk", 4);
  // The failure is the proof: only a fresh read of the file can see that it now holds four bytes
  // of junk.
  EXPECT_EQ(LoadTypeLibFromPath(file.c_str(), first.put()), TYPE_E_INVDATAREAD);
  fs::remove_all(dir);
}

// One row of a table: what appears in the failure trace, apply changes a copy of the sample in
// place, and expected is the result the load must give. Rows expecting S_OK mark the near side of
// a rule, so that the loader is not stricter than it should be.
struct Corruption {
  const char* what;
  std::function<void(Bytes*)> apply;
  HRESULT expected;
};

// Each row starts from a new copy of the sample, so rows do not build on each other and may be
// reordered. A failing row does not stop the ones after it.
void RunTable(const std::vector<Corruption>& table) {
  for (const Corruption& c : table) {
    SCOPED_TRACE(c.what);
    Bytes b = Mini();
    c.apply(&b);
    EXPECT_EQ(LoadBytes(b), c.expected);
  }
}

TEST(LoadTypeLibFile, HeaderCorruption) {
  // Taken from the intact sample, so that rows can be wrong by exactly one: fileSize - 1,
  // types.count + 1 or h.strings.count, the first unit past the end of the string table.
  const FileHeader h = HeaderOf(Mini());
  // In these rows + 4 after a table or string field reaches its second 32-bit half, the count or
  // length that follows the offset. Two type entries fewer leave function 4, H of IC, without an
  // owner. An offset of 0xFFFFFFF0 would wrap to a small number if the table's length were added
  // in 32 bits. Another minor version loads, another major one gives TYPE_E_UNSUPFORMAT. kNone
  // means absent, which suits the help file but not the library name.
  RunTable({
      {"magic", [](Bytes* b) { (*b)[0] = 'X'; }, TYPE_E_INVDATAREAD},
      {"magic last byte", [](Bytes* b) { (*b)[7] ^= 0x20; }, TYPE_E_INVDATAREAD},
      {"newer major version", [](Bytes* b) { Put<std::uint16_t>(b, offsetof(FileHeader, formatMajor), 2); }, TYPE_E_UNSUPFORMAT},
      {"older major version", [](Bytes* b) { Put<std::uint16_t>(b, offsetof(FileHeader, formatMajor), 0); }, TYPE_E_UNSUPFORMAT},
      {"newer minor version loads", [](Bytes* b) { Put<std::uint16_t>(b, offsetof(FileHeader, formatMinor), 9); }, S_OK},
      {"header size", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, headerSize), 200); }, TYPE_E_INVDATAREAD},
      {"file size small", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, fileSize), h.fileSize - 1); }, TYPE_E_INVDATAREAD},
      {"file size huge", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, fileSize), 0xFFFFFFFF); }, TYPE_E_INVDATAREAD},
      {"strings past end", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, strings) + 4, h.fileSize); }, TYPE_E_INVDATAREAD},
      {"strings odd offset", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, strings), h.strings.offset + 1); }, TYPE_E_INVDATAREAD},
      {"strings inside header", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, strings), 8); }, TYPE_E_INVDATAREAD},
      {"type count absurd", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, types) + 4, 0x7FFFFFFF); }, TYPE_E_INVDATAREAD},
      {"type count one more", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, types) + 4, h.types.count + 1); }, TYPE_E_INVDATAREAD},
      {"types leave functions unowned", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, types) + 4, h.types.count - 2); }, TYPE_E_INVDATAREAD},
      {"func count absurd", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, funcs) + 4, 0xFFFFFFFF); }, TYPE_E_INVDATAREAD},
      {"func table offset wraps", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, funcs), 0xFFFFFFF0); }, TYPE_E_INVDATAREAD},
      {"param count short", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, params) + 4, h.params.count - 1); }, TYPE_E_INVDATAREAD},
      {"type desc count zero", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, typeDescs) + 4, 0); }, TYPE_E_INVDATAREAD},
      {"library name out of range", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, name), h.strings.count); }, TYPE_E_INVDATAREAD},
      {"library name length huge", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, name) + 4, 0xFFFFFFFF); }, TYPE_E_INVDATAREAD},
      {"library name missing", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, name), kNone); }, TYPE_E_INVDATAREAD},
      {"library name unterminated", [&](Bytes* b) { Put<char16_t>(b, StringAt(*b, h.name.offset + h.name.length), u'X'); }, TYPE_E_INVDATAREAD},
      {"library name not an identifier", [&](Bytes* b) { Put<char16_t>(b, StringAt(*b, h.name.offset), u'1'); }, TYPE_E_INVDATAREAD},
      {"doc string length runs off", [&](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, doc) + 4, h.doc.length + 1); }, TYPE_E_INVDATAREAD},
      {"no help file is fine", [](Bytes* b) { Put<std::uint32_t>(b, offsetof(FileHeader, helpFile), kNone); }, S_OK},
  });
}

// Breaks what ties the type entries together. In the sample, types 1 and 3 are dispatch interfaces
// exposing types 0 and 2. Interfaces own functions and expose nothing; dispatch interfaces expose
// exactly one interface, not shared with another, and own no functions.
TEST(LoadTypeLibFile, TypeCorruption) {
  const Bytes& m = Mini();
  // The offsets come from the intact sample, but hold for each copy as well because the rows
  // change values and not the layout.
  auto typeField = [&](std::size_t type, std::size_t field) { return TypeAt(m, type) + field; };
  // The numbers follow from the sample. IA has 3 slots of IUnknown and 4 of its own, 7 * 8 = 56
  // bytes of vtable: 4 * 8 is too small, 7 * 8 + 1 is not a whole number of slots, and 20 * 8 is
  // fine because spare slots are allowed. IC owns only function 4, so a count of 2 runs past the
  // five functions in the table, and a first function of 3 takes G away from IA.
  RunTable({
      {"duplicate GUID", [&](Bytes* b) { std::memcpy(b->data() + typeField(2, 0), b->data() + typeField(0, 0), 16); }, TYPE_E_INVDATAREAD},
      {"GUID of the library", [&](Bytes* b) { std::memcpy(b->data() + typeField(1, 0), b->data() + offsetof(FileHeader, libid), 16); }, TYPE_E_INVDATAREAD},
      {"null GUID", [&](Bytes* b) { std::memset(b->data() + typeField(3, 0), 0, 16); }, TYPE_E_INVDATAREAD},
      {"duplicate type name", [&](Bytes* b) { Put<StrRef>(b, typeField(3, offsetof(TypeEntry, name)), Get<StrRef>(*b, typeField(1, offsetof(TypeEntry, name)))); }, TYPE_E_INVDATAREAD},
      {"unknown type kind", [&](Bytes* b) { Put<std::uint16_t>(b, typeField(0, offsetof(TypeEntry, typekind)), TKIND_COCLASS); }, TYPE_E_INVDATAREAD},
      {"dispatch interface exposes itself", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(1, offsetof(TypeEntry, implType)), 1); }, TYPE_E_INVDATAREAD},
      {"dispatch interfaces expose each other", [&](Bytes* b) {
         // Neither type refers to itself, so a check for self-reference alone would miss this: 1
         // leads to 3 and 3 back to 1. Code following the chain would not come to an end.
         Put<std::uint32_t>(b, typeField(1, offsetof(TypeEntry, implType)), 3);
         Put<std::uint32_t>(b, typeField(3, offsetof(TypeEntry, implType)), 1);
       }, TYPE_E_INVDATAREAD},
      {"interface with an impl type", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(0, offsetof(TypeEntry, implType)), 2); }, TYPE_E_INVDATAREAD},
      {"impl type out of range", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(1, offsetof(TypeEntry, implType)), 4); }, TYPE_E_INVDATAREAD},
      {"impl type missing", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(3, offsetof(TypeEntry, implType)), kNone); }, TYPE_E_INVDATAREAD},
      {"interface exposed twice", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(3, offsetof(TypeEntry, implType)), 0); }, TYPE_E_INVDATAREAD},
      {"func count too large", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(2, offsetof(TypeEntry, funcCount)), 2); }, TYPE_E_INVDATAREAD},
      {"func count absurd", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(0, offsetof(TypeEntry, funcCount)), 0xFFFFFFF0); }, TYPE_E_INVDATAREAD},
      {"func ranges overlap", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(2, offsetof(TypeEntry, firstFunc)), 3); }, TYPE_E_INVDATAREAD},
      {"dispatch interface with funcs", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(1, offsetof(TypeEntry, funcCount)), 1); }, TYPE_E_INVDATAREAD},
      {"vtable too small", [&](Bytes* b) { Put<std::uint16_t>(b, typeField(0, offsetof(TypeEntry, cbSizeVft)), 4 * 8); }, TYPE_E_INVDATAREAD},
      {"vtable size unaligned", [&](Bytes* b) { Put<std::uint16_t>(b, typeField(0, offsetof(TypeEntry, cbSizeVft)), 7 * 8 + 1); }, TYPE_E_INVDATAREAD},
      {"dispatch flag missing", [&](Bytes* b) { Put<std::uint16_t>(b, typeField(1, offsetof(TypeEntry, typeFlags)), 0); }, TYPE_E_INVDATAREAD},
      {"unknown type flag", [&](Bytes* b) { Put<std::uint16_t>(b, typeField(0, offsetof(TypeEntry, typeFlags)), 0x8000); }, TYPE_E_INVDATAREAD},
      {"type name bad string", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(2, offsetof(TypeEntry, name)), 0xFFFFFFF0); }, TYPE_E_INVDATAREAD},
      {"type name too long", [&](Bytes* b) { Put<std::uint32_t>(b, typeField(2, offsetof(TypeEntry, name) + 4), 300); }, TYPE_E_INVDATAREAD},
      {"larger vtable loads", [&](Bytes* b) { Put<std::uint16_t>(b, typeField(0, offsetof(TypeEntry, cbSizeVft)), 20 * 8); }, S_OK},
  });
}

// Covers the rules for one member, such as its slot, kind and flags, and the rules between
// members: slots are not shared, an id belongs to one name, and only a getter and setter may share
// a name, which they must do under the same id.
TEST(LoadTypeLibFile, FunctionAndParameterCorruption) {
  const Bytes& m = Mini();
  auto func = [&](std::size_t f, std::size_t field) { return FuncAt(m, f) + field; };
  auto param = [&](std::size_t p, std::size_t field) { return ParamAt(m, p) + field; };
  // Slots 0 to 2 belong to IUnknown, so F sits at byte 24 and G at 48; 7 * 8 = 56 is the first
  // byte past IA's vtable. Invoke kinds are single bits, and 3 would be method and getter at once.
  // G has two parameters, so 3 optional ones are too many. For the short s, 70000 does not fit,
  // while -32768, the lowest value it can hold, does.
  RunTable({
      {"slot not a multiple of 8", [&](Bytes* b) { Put<std::uint16_t>(b, func(0, offsetof(FuncEntry, oVft)), 3 * 8 + 4); }, TYPE_E_INVDATAREAD},
      {"slot beyond the vtable", [&](Bytes* b) { Put<std::uint16_t>(b, func(3, offsetof(FuncEntry, oVft)), 7 * 8); }, TYPE_E_INVDATAREAD},
      {"slot of IUnknown", [&](Bytes* b) { Put<std::uint16_t>(b, func(0, offsetof(FuncEntry, oVft)), 2 * 8); }, TYPE_E_INVDATAREAD},
      {"two members in one slot", [&](Bytes* b) { Put<std::uint16_t>(b, func(1, offsetof(FuncEntry, oVft)), 3 * 8); }, TYPE_E_INVDATAREAD},
      {"member id nil", [&](Bytes* b) { Put<std::int32_t>(b, func(0, offsetof(FuncEntry, memid)), MEMBERID_NIL); }, TYPE_E_INVDATAREAD},
      {"one id, two names", [&](Bytes* b) { Put<std::int32_t>(b, func(3, offsetof(FuncEntry, memid)), 1); }, TYPE_E_INVDATAREAD},
      {"accessors with different ids", [&](Bytes* b) { Put<std::int32_t>(b, func(2, offsetof(FuncEntry, memid)), 9); }, TYPE_E_INVDATAREAD},
      {"two getters", [&](Bytes* b) { Put<std::uint16_t>(b, func(2, offsetof(FuncEntry, invkind)), INVOKE_PROPERTYGET); }, TYPE_E_INVDATAREAD},
      {"method and property share a name", [&](Bytes* b) { Put<std::uint16_t>(b, func(2, offsetof(FuncEntry, invkind)), INVOKE_FUNC); }, TYPE_E_INVDATAREAD},
      {"invoke kind 3", [&](Bytes* b) { Put<std::uint16_t>(b, func(0, offsetof(FuncEntry, invkind)), 3); }, TYPE_E_INVDATAREAD},
      {"duplicate member name", [&](Bytes* b) { Put<StrRef>(b, func(3, offsetof(FuncEntry, name)), Get<StrRef>(*b, func(0, offsetof(FuncEntry, name)))); }, TYPE_E_INVDATAREAD},
      {"return type not HRESULT", [&](Bytes* b) { Put<std::uint32_t>(b, func(0, offsetof(FuncEntry, returnType)), Get<std::uint32_t>(*b, param(0, offsetof(ParamEntry, typeDesc)))); }, TYPE_E_INVDATAREAD},
      {"return type out of range", [&](Bytes* b) { Put<std::uint32_t>(b, func(0, offsetof(FuncEntry, returnType)), 1000); }, TYPE_E_INVDATAREAD},
      {"param count absurd", [&](Bytes* b) { Put<std::uint32_t>(b, func(0, offsetof(FuncEntry, paramCount)), 0x10000000); }, TYPE_E_INVDATAREAD},
      {"param ranges overlap", [&](Bytes* b) { Put<std::uint32_t>(b, func(1, offsetof(FuncEntry, firstParam)), 1); }, TYPE_E_INVDATAREAD},
      {"optional count beyond params", [&](Bytes* b) { Put<std::int16_t>(b, func(3, offsetof(FuncEntry, cParamsOpt)), 3); }, TYPE_E_INVDATAREAD},
      {"vararg count", [&](Bytes* b) { Put<std::int16_t>(b, func(3, offsetof(FuncEntry, cParamsOpt)), -1); }, TYPE_E_INVDATAREAD},
      {"unknown func flag", [&](Bytes* b) { Put<std::uint16_t>(b, func(0, offsetof(FuncEntry, funcFlags)), 0x8000); }, TYPE_E_INVDATAREAD},
      {"retval not last", [&](Bytes* b) {
         // Parameter 0 becomes an [out, retval] and also takes the pointer type of parameter 1.
         // Without the change of type it would be refused as an out parameter passed by value, and
         // the rule that retval comes last would go untested.
         Put<std::uint16_t>(b, param(0, offsetof(ParamEntry, flags)), PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
         Put<std::uint32_t>(b, param(0, offsetof(ParamEntry, typeDesc)), Get<std::uint32_t>(*b, param(1, offsetof(ParamEntry, typeDesc))));
       }, TYPE_E_INVDATAREAD},
      {"retval without out", [&](Bytes* b) { Put<std::uint16_t>(b, param(1, offsetof(ParamEntry, flags)), PARAMFLAG_FRETVAL); }, TYPE_E_INVDATAREAD},
      {"out on a value", [&](Bytes* b) { Put<std::uint16_t>(b, param(0, offsetof(ParamEntry, flags)), PARAMFLAG_FOUT); }, TYPE_E_INVDATAREAD},
      {"unknown param flag", [&](Bytes* b) { Put<std::uint16_t>(b, param(0, offsetof(ParamEntry, flags)), PARAMFLAG_FIN | PARAMFLAG_FLCID); }, TYPE_E_INVDATAREAD},
      {"duplicate parameter name", [&](Bytes* b) { Put<StrRef>(b, param(5, offsetof(ParamEntry, name)), Get<StrRef>(*b, param(4, offsetof(ParamEntry, name)))); }, TYPE_E_INVDATAREAD},
      {"param type out of range", [&](Bytes* b) { Put<std::uint32_t>(b, param(0, offsetof(ParamEntry, typeDesc)), 0xFFFFFFFF); }, TYPE_E_INVDATAREAD},
      {"default without the flag", [&](Bytes* b) { Put<std::uint16_t>(b, param(4, offsetof(ParamEntry, flags)), PARAMFLAG_FIN); }, TYPE_E_INVDATAREAD},
      {"flag without a default", [&](Bytes* b) { Put<std::uint16_t>(b, param(0, offsetof(ParamEntry, flags)), PARAMFLAG_FIN | PARAMFLAG_FHASDEFAULT); }, TYPE_E_INVDATAREAD},
      {"default of another type", [&](Bytes* b) { Put<std::uint16_t>(b, param(4, offsetof(ParamEntry, defaultVt)), VT_I4); }, TYPE_E_INVDATAREAD},
      {"default out of range", [&](Bytes* b) { Put<std::uint64_t>(b, param(4, offsetof(ParamEntry, defaultBits)), 70000); }, TYPE_E_INVDATAREAD},
      {"default of an odd type", [&](Bytes* b) { Put<std::uint16_t>(b, param(4, offsetof(ParamEntry, defaultVt)), VT_DISPATCH); }, TYPE_E_INVDATAREAD},
      {"text default unterminated", [&](Bytes* b) { Put<std::uint32_t>(b, param(5, offsetof(ParamEntry, defaultText) + 4), 0xFFFF); }, TYPE_E_INVDATAREAD},
      {"text default missing", [&](Bytes* b) { Put<std::uint32_t>(b, param(5, offsetof(ParamEntry, defaultText)), kNone); }, TYPE_E_INVDATAREAD},
      {"negative default fits a short", [&](Bytes* b) { Put<std::int64_t>(b, param(4, offsetof(ParamEntry, defaultBits)), -32768); }, S_OK},
  });
}

// Names are checked once per offset of the string table; an entry that names
// a checked offset with another length is checked for its own (the unit after
// a shorter or longer run is not the terminating zero). The last member and
// parameter of the file are validated at load like the first.
TEST(LoadTypeLibFile, NamesSharingAnOffsetAndTheLastEntries) {
  const Bytes& m = Mini();
  const FileHeader h = HeaderOf(m);
  auto func = [&](std::size_t f, std::size_t field) { return FuncAt(m, f) + field; };
  auto param = [&](std::size_t p, std::size_t field) { return ParamAt(m, p) + field; };
  // Gives the reference stored at from with its length changed and its offset kept. The sum is
  // done in signed arithmetic so that extra may be -1; the length read must then be at least 1.
  auto nameWithLength = [](const Bytes& b, std::size_t from, int extra) {
    StrRef r = Get<StrRef>(b, from);
    r.length = static_cast<std::uint32_t>(static_cast<int>(r.length) + extra);
    return r;
  };
  // One unit more takes in the terminating zero: "G" with length 2 is G and a zero. One unit less
  // ends before a letter: "IC" with length 1 is "I", followed by C where the zero should be.
  // Remembering only that an offset was checked would let both through. The doc string of length 2
  // starts at the last unit of the table, so its second unit is already outside.
  RunTable({
      {"member name one unit longer than a checked name", [&](Bytes* b) { Put<StrRef>(b, func(4, offsetof(FuncEntry, name)), nameWithLength(*b, func(3, offsetof(FuncEntry, name)), 1)); }, TYPE_E_INVDATAREAD},
      {"parameter name one unit longer than a checked name", [&](Bytes* b) { Put<StrRef>(b, param(5, offsetof(ParamEntry, name)), nameWithLength(*b, param(0, offsetof(ParamEntry, name)), 1)); }, TYPE_E_INVDATAREAD},
      {"type name one unit shorter than a checked name", [&](Bytes* b) { Put<StrRef>(b, TypeAt(*b, 3) + offsetof(TypeEntry, name), nameWithLength(*b, TypeAt(*b, 2) + offsetof(TypeEntry, name), -1)); }, TYPE_E_INVDATAREAD},
      {"a checked name reused whole in another interface", [&](Bytes* b) { Put<StrRef>(b, func(4, offsetof(FuncEntry, name)), Get<StrRef>(*b, func(0, offsetof(FuncEntry, name)))); }, S_OK},
      {"last member's doc string runs off", [&](Bytes* b) { Put<StrRef>(b, func(4, offsetof(FuncEntry, doc)), StrRef{h.strings.count - 1, 2}); }, TYPE_E_INVDATAREAD},
      {"last parameter's type out of range", [&](Bytes* b) { Put<std::uint32_t>(b, param(5, offsetof(ParamEntry, typeDesc)), h.typeDescs.count); }, TYPE_E_INVDATAREAD},
      {"last member's name not an identifier", [&](Bytes* b) { Put<char16_t>(b, StringAt(*b, Get<StrRef>(*b, func(4, offsetof(FuncEntry, name))).offset), u'9'); }, TYPE_E_INVDATAREAD},
  });
}

// Names are told apart without regard to case, wherever in the string table
// they lie: a name written again at another offset, in the other case or the
// same, is the same name. Type names are unique in the library, member names
// in their interface, parameter names in their member; the same name in
// another interface or member, or a member named as a type, is fine.
TEST(LoadTypeLibFile, NamesAtOtherOffsetsAreTheSameNames) {
  const Bytes& m = Mini();
  const FileHeader h = HeaderOf(m);
  // text written over the end of the library's doc string ("mini"), which
  // stays a string: the name at its new offset.
  auto elsewhere = [&](Bytes* b, const std::u16string& text) {
    // The text is placed so that it ends where the doc string ends, and the zero already there
    // terminates both. For "iC" the offset is doc.offset + 4 - 2, and the doc string then reads
    // "miiC". There is room for four units at most, as in "Zz_9"; longer text would start before
    // the doc string and overwrite its neighbour.
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::uint32_t offset = h.doc.offset + h.doc.length - length;
    for (std::uint32_t i = 0; i < length; ++i) Put<char16_t>(b, StringAt(*b, offset + i), text[i]);
    return StrRef{offset, length};
  };
  auto typeName = [&](std::size_t t) { return TypeAt(m, t) + offsetof(TypeEntry, name); };
  auto funcName = [&](std::size_t f) { return FuncAt(m, f) + offsetof(FuncEntry, name); };
  auto paramName = [&](std::size_t p) { return ParamAt(m, p) + offsetof(ParamEntry, name); };
  // The setter may be called "p" because that is still its getter's name P, but not "G", which is
  // another member's. The later rows use the characters next to each range: @ and [ around A to Z,
  // ` and { around a to z, / and : around 0 to 9. The last one, 0x161, is 0x61 + 0x100, so code
  // that looked at the low byte alone would take it for an a.
  RunTable({
      {"a type named as another in the other case", [&](Bytes* b) { Put<StrRef>(b, typeName(3), elsewhere(b, u"a")); }, TYPE_E_INVDATAREAD},
      {"a type named as another in the same case", [&](Bytes* b) { Put<StrRef>(b, typeName(3), elsewhere(b, u"A")); }, TYPE_E_INVDATAREAD},
      {"a type named as an interface", [&](Bytes* b) { Put<StrRef>(b, typeName(1), elsewhere(b, u"iC")); }, TYPE_E_INVDATAREAD},
      {"a type of a new name", [&](Bytes* b) { Put<StrRef>(b, typeName(3), elsewhere(b, u"D")); }, S_OK},
      {"a member named as another of its interface", [&](Bytes* b) { Put<StrRef>(b, funcName(3), elsewhere(b, u"f")); }, TYPE_E_INVDATAREAD},
      {"a setter named as its getter in the other case", [&](Bytes* b) { Put<StrRef>(b, funcName(2), elsewhere(b, u"p")); }, S_OK},
      {"a setter named as another member", [&](Bytes* b) { Put<StrRef>(b, funcName(2), elsewhere(b, u"G")); }, TYPE_E_INVDATAREAD},
      {"a member named as one of another interface", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"f")); }, S_OK},
      {"a member named as a type", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"Ic")); }, S_OK},
      {"a parameter named as another of its member", [&](Bytes* b) { Put<StrRef>(b, paramName(5), elsewhere(b, u"S")); }, TYPE_E_INVDATAREAD},
      {"a parameter named as one of another member", [&](Bytes* b) { Put<StrRef>(b, paramName(0), elsewhere(b, u"S")); }, S_OK},
      {"a parameter named as its member", [&](Bytes* b) { Put<StrRef>(b, paramName(0), elsewhere(b, u"F")); }, S_OK},
      // The characters of a name, at the ends of their ranges and beside them.
      {"letters at both ends, an underscore and a digit", [&](Bytes* b) { Put<StrRef>(b, typeName(3), elsewhere(b, u"Zz_9")); }, S_OK},
      {"a to A and 0", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"aA0")); }, S_OK},
      {"an underscore first", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"_1")); }, S_OK},
      {"a digit first", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"9a")); }, TYPE_E_INVDATAREAD},
      {"@ before A", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"a@")); }, TYPE_E_INVDATAREAD},
      {"[ after Z", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"a[")); }, TYPE_E_INVDATAREAD},
      {"` before a", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"a`")); }, TYPE_E_INVDATAREAD},
      {"{ after z", [&](Bytes* b) { Put<StrRef>(b, funcName(4), elsewhere(b, u"a{")); }, TYPE_E_INVDATAREAD},
      {"/ before 0", [&](Bytes* b) { Put<StrRef>(b, paramName(0), elsewhere(b, u"a/")); }, TYPE_E_INVDATAREAD},
      {": after 9", [&](Bytes* b) { Put<StrRef>(b, paramName(0), elsewhere(b, u"a:")); }, TYPE_E_INVDATAREAD},
      {"a letter of another script", [&](Bytes* b) { Put<StrRef>(b, paramName(0), elsewhere(b, u"a\u00e1")); }, TYPE_E_INVDATAREAD},
      {"a letter's code plus 256", [&](Bytes* b) { Put<StrRef>(b, paramName(0), elsewhere(b, u"a\u0161")); }, TYPE_E_INVDATAREAD},
  });
}

// Members with long parameter lists and with ids of every size, negative
// ones among them: names and ids stay unique however they are kept track of.
TEST(LoadTypeLibFile, LongParameterListsAndLargeIds) {
  // Builds "[in] long p0, [in] long p1" and so on up to p19, with a comma before each but the
  // first. Both interfaces use the same list, so equal names occur in two members, which is
  // allowed.
  std::string params;
  for (int i = 0; i < 20; ++i) params += (i ? ", [in] long p" : "[in] long p") + std::to_string(i);
  // The raw string ends at the first parenthesis followed by a quote. In the line of Many, the
  // opening parenthesis is therefore part of the IDL, the next one ends the literal, and the
  // closing one comes from the literal after params.
  const std::string idl = R"(
[uuid(11111111-2222-3333-4444-555555555600), version(1.0)]
library Long {
  [uuid(11111111-2222-3333-4444-555555555601)]
  interface IL : IUnknown {
    [id(1)] HRESULT Many()" + params + R"();
    [id(5000)] HRESULT Large();
    [id(-4)] HRESULT Negative();
    [id(0x60020000)] HRESULT Huge();
    [id(4095)] HRESULT LastSmall();
  };
  [uuid(11111111-2222-3333-4444-555555555602)]
  interface IM : IUnknown {
    [id(5000)] HRESULT Large();
    [id(-4)] HRESULT Negative();
    [id(1)] HRESULT Many()" + params + R"();
  };
};
)";
  const Bytes base = CompileIdl(idl.c_str());
  // The unchanged file must load first; otherwise the refusals below could come from the IDL and
  // not from the edit.
  ASSERT_EQ(LoadBytes(base), S_OK);
  // Funcs: 0 Many, 1 Large, 2 Negative, 3 Huge, 4 LastSmall, 5 Large, 6 Negative, 7 Many.
  // Params: 0-19 of func 0, 20-39 of func 7.
  auto func = [&](std::size_t f, std::size_t field) { return FuncAt(base, f) + field; };
  // Gives the place of a parameter's name reference. Writing another parameter's reference there
  // makes the two share one string, so these cases need no new text.
  auto param = [&](std::size_t p) { return ParamAt(base, p) + offsetof(ParamEntry, name); };
  // RunTable works on the small sample only, so this test has its own rows and its own loop over
  // base.
  struct Case {
    const char* what;
    std::function<void(Bytes*)> apply;
    HRESULT expected;
  };
  // Each refused id is one that another member of the same interface already has: 5000 belongs to
  // Large, -4 to Negative and 4095 to LastSmall. 4096 is free and loads. Function 5 belongs to IM,
  // so it may take 0x60020000 although Huge has that id in IL: ids need to be unique only within
  // their interface.
  const Case cases[] = {
      {"the last parameter named as the first", [&](Bytes* b) { Put<StrRef>(b, param(19), Get<StrRef>(*b, param(0))); }, TYPE_E_INVDATAREAD},
      {"two parameters in the middle of one name", [&](Bytes* b) { Put<StrRef>(b, param(12), Get<StrRef>(*b, param(9))); }, TYPE_E_INVDATAREAD},
      {"a parameter named as one of the same list in another member", [&](Bytes* b) { Put<StrRef>(b, param(39), Get<StrRef>(*b, param(20))); }, TYPE_E_INVDATAREAD},
      {"two large ids alike", [&](Bytes* b) { Put<std::int32_t>(b, func(3, offsetof(FuncEntry, memid)), 5000); }, TYPE_E_INVDATAREAD},
      {"two negative ids alike", [&](Bytes* b) { Put<std::int32_t>(b, func(1, offsetof(FuncEntry, memid)), -4); }, TYPE_E_INVDATAREAD},
      {"the last small id twice", [&](Bytes* b) { Put<std::int32_t>(b, func(0, offsetof(FuncEntry, memid)), 4095); }, TYPE_E_INVDATAREAD},
      {"a small id and a large one", [&](Bytes* b) { Put<std::int32_t>(b, func(4, offsetof(FuncEntry, memid)), 4096); }, S_OK},
      {"ids of one interface in the other", [&](Bytes* b) { Put<std::int32_t>(b, func(5, offsetof(FuncEntry, memid)), 0x60020000); }, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = base;
    c.apply(&b);
    EXPECT_EQ(LoadBytes(b), c.expected);
  }
}

// Many interfaces whose GUIDs differ in their last byte or their first (as
// generated ones often do) load, and each is found by its GUID; a GUID zero
// in either half is no null GUID.
TEST(LoadTypeLibFile, GuidsAlikeButForOneByte) {
  // The library's own GUID begins with 22222222, which neither form made below can produce, so it
  // does not clash with a type's.
  std::string idl = "[uuid(22222222-2222-3333-4444-555555555500), version(1.0)] library Many {\n";
  // Up to 149 the number goes into the last byte, 00 to 95 in hex. From 150 on it is the first 32
  // bits, 00000096 to 0000012B, which never reach the 33333333 of the first form, so all 300
  // differ. The text is 36 characters and a zero, which fits into 40.
  auto guid = [](int i) {
    char text[40];
    if (i < 150)
      std::snprintf(text, sizeof text, "33333333-2222-3333-4444-5555555556%02X", i);
    else
      std::snprintf(text, sizeof text, "%08X-2222-3333-4444-555555555600", i);
    return std::string(text);
  };
  for (int i = 0; i < 300; ++i)
    idl += "[uuid(" + guid(i) + ")] interface I" + std::to_string(i) + " : IUnknown { [id(1)] HRESULT F(); };\n";
  idl += "};\n";
  const Bytes b = CompileIdl(idl.c_str());
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(ZqLoadTypeLibFromMemory(b.data(), b.size(), lib.put()), S_OK);
  // Loading alone would not show that two similar GUIDs were confused, so each one is looked up
  // and the name of the type found is compared with the one generated for it.
  for (int i = 0; i < 300; ++i) {
    const std::string text = "{" + guid(i) + "}";
    GUID id{};
    // CLSIDFromString expects the braces and UTF-16 text. The string is plain ASCII, so widening
    // it character by character is enough.
    ASSERT_EQ(CLSIDFromString(std::u16string(text.begin(), text.end()).c_str(), &id), S_OK);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(id, info.put()), S_OK) << i;
    BStr name;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr), S_OK);
    const std::string expected = "I" + std::to_string(i);
    EXPECT_EQ(std::u16string(name.Get(), name.Length()), std::u16string(expected.begin(), expected.end()));
  }
  const FileHeader h = HeaderOf(b);
  // Overwrites the GUID of type 7 as two 64-bit halves. Any type would do: it only has to receive
  // a value that no other type has.
  auto halves = [&](Bytes* c, std::uint64_t low, std::uint64_t high) {
    Put<std::uint64_t>(c, TypeAt(*c, 7) + offsetof(TypeEntry, guid), low);
    Put<std::uint64_t>(c, TypeAt(*c, 7) + offsetof(TypeEntry, guid) + 8, high);
  };
  Bytes zeroFirst = b, zeroSecond = b, zeroBoth = b;
  halves(&zeroFirst, 0, 0x0102030405060708u);
  halves(&zeroSecond, 0x0102030405060708u, 0);
  halves(&zeroBoth, 0, 0);
  // A test for the null GUID that looked at one half only would wrongly refuse one of the first
  // two files. Only the GUID with both halves zero may be refused.
  EXPECT_EQ(LoadBytes(zeroFirst), S_OK);
  EXPECT_EQ(LoadBytes(zeroSecond), S_OK);
  EXPECT_EQ(LoadBytes(zeroBoth), TYPE_E_INVDATAREAD);
  EXPECT_EQ(h.types.count, 300u);
}

// Type names stay unique however many distinct names a file holds: with 300
// interfaces (more names than the loader's table of distinct names starts
// with room for, so that it grows during the load, twice), a late type named
// as an early one, at its own place in the string table, in either case, is
// refused, whichever growth of the table came between them.
TEST(LoadTypeLibFile, ALateTypeNamedAsAnEarlyOneAmongManyNames) {
  constexpr int kTypes = 300;
  // Padding to three digits makes each name exactly four units long, I000 to I299, so any of them
  // can be overwritten in place without touching its length or its terminating zero.
  auto name = [](int i) {
    char text[8];
    std::snprintf(text, sizeof text, "I%03d", i);
    return std::string(text);
  };
  std::string idl = "[uuid(44444444-2222-3333-4444-555555555500), version(1.0)] library Named {\n";
  for (int i = 0; i < kTypes; ++i) {
    char guid[40];
    // Counts from 1 in the last twelve digits, so the GUIDs run from ...000000000001 to
    // ...00000000012C. They are all different, none is null, and none reaches the library's own,
    // which ends in 555555555500.
    std::snprintf(guid, sizeof guid, "44444444-2222-3333-4444-%012X", i + 1);
    idl += "[uuid(" + std::string(guid) + ")] interface " + name(i) + " : IUnknown { [id(1)] HRESULT F(); };\n";
  }
  idl += "};\n";
  const Bytes base = CompileIdl(idl.c_str());
  ASSERT_EQ(LoadBytes(base), S_OK);
  struct Case {
    int type;
    const char16_t* text;  // written over its name, of the same length
    HRESULT expected;
  };
  // The rows vary how far apart the two equal names lie, from neighbours (1 and 0) to the two ends
  // of the file (299 and 0), so that different numbers of names are added between them. J000 and
  // I300 are names no other type has, and show that overwriting a name in place is no error in
  // itself.
  const Case cases[] = {
      {299, u"I000", TYPE_E_INVDATAREAD}, {299, u"i000", TYPE_E_INVDATAREAD}, {299, u"I001", TYPE_E_INVDATAREAD},
      {299, u"I100", TYPE_E_INVDATAREAD}, {299, u"I200", TYPE_E_INVDATAREAD}, {299, u"I298", TYPE_E_INVDATAREAD},
      {200, u"I000", TYPE_E_INVDATAREAD}, {150, u"i010", TYPE_E_INVDATAREAD}, {100, u"I000", TYPE_E_INVDATAREAD},
      {1, u"I000", TYPE_E_INVDATAREAD},   {299, u"J000", S_OK},               {200, u"I300", S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " named " << std::string(c.text, c.text + 4));
    Bytes b = base;
    // Finds the name through the type entry and not by assuming an order in the string table.
    const StrRef ref = Get<StrRef>(b, TypeAt(b, c.type) + offsetof(TypeEntry, name));
    ASSERT_EQ(ref.length, 4u);
    for (std::uint32_t k = 0; k < 4; ++k) {
      // Checks that the unit about to be replaced is the expected one of this type's name. It has
      // to come before the Put in the same round, which destroys it. If the reference led
      // elsewhere, the case would damage some other string and its result would mean nothing.
      ASSERT_EQ(Get<char16_t>(b, StringAt(b, ref.offset + k)), static_cast<char16_t>(name(c.type)[k]));
      Put<char16_t>(&b, StringAt(b, ref.offset + k), c.text[k]);
    }
    EXPECT_EQ(LoadBytes(b), c.expected);
  }
}

TEST(LoadTypeLibFile, TypeDescriptorCorruption) {
  const Bytes& m = Mini();
  const FileHeader h = HeaderOf(m);
  // Find a pointer descriptor and a base descriptor of the sample.
  std::uint32_t ptr = kNone, base = kNone;
  // The place of a descriptor depends on how the IDL compiler ordered the table, so the test
  // searches for the first pointer and the first VT_I4 instead of fixing their indexes. The sample
  // has both, through its long and long* parameters.
  for (std::uint32_t i = 0; i < h.typeDescs.count; ++i) {
    const auto e = Get<TypeDescEntry>(m, DescAt(m, i));
    if (e.vt == VT_PTR && ptr == kNone) ptr = i;
    if (e.vt == VT_I4 && base == kNone) base = i;
  }
  // Stops if the search found nothing. kNone is no usable index, and the rows below would compute
  // offsets from it.
  ASSERT_NE(ptr, kNone);
  ASSERT_NE(base, kNone);
  auto desc = [&](std::uint32_t i, std::size_t field) { return DescAt(m, i) + field; };
  // A pointer descriptor may refer only to an entry before it, as the row making entry 0 point to
  // entry 1 shows. Indexes then fall with each step, so a chain has to end. A base type must hold
  // no reference at all; even 0, a valid index, is refused there.
  RunTable({
      {"pointer to itself", [&](Bytes* b) { Put<std::uint32_t>(b, desc(ptr, offsetof(TypeDescEntry, ref)), ptr); }, TYPE_E_INVDATAREAD},
      {"two pointers in a cycle", [&](Bytes* b) {
         // base becomes a pointer to ptr, which points back at base.
         Put<TypeDescEntry>(b, desc(base, 0), TypeDescEntry{VT_PTR, 0, ptr});
         // Whichever of the two has the lower index now points forward, so the rule on the
         // direction of references catches the cycle without a search for it.
         Put<TypeDescEntry>(b, desc(ptr, 0), TypeDescEntry{VT_PTR, 0, base});
       }, TYPE_E_INVDATAREAD},
      {"forward reference", [&](Bytes* b) { Put<std::uint32_t>(b, desc(0, 0) + offsetof(TypeDescEntry, ref), 1); Put<std::uint16_t>(b, desc(0, 0), VT_PTR); }, TYPE_E_INVDATAREAD},
      {"reference out of range", [&](Bytes* b) { Put<std::uint32_t>(b, desc(ptr, offsetof(TypeDescEntry, ref)), 0xFFFFFFFE); }, TYPE_E_INVDATAREAD},
      {"base type with a reference", [&](Bytes* b) { Put<std::uint32_t>(b, desc(base, offsetof(TypeDescEntry, ref)), 0); }, TYPE_E_INVDATAREAD},
      {"unknown VARTYPE", [&](Bytes* b) { Put<std::uint16_t>(b, desc(base, offsetof(TypeDescEntry, vt)), 0x0FFF); }, TYPE_E_INVDATAREAD},
      {"VT_USERDEFINED", [&](Bytes* b) { Put<std::uint16_t>(b, desc(base, offsetof(TypeDescEntry, vt)), VT_USERDEFINED); }, TYPE_E_INVDATAREAD},
      {"reserved bits", [&](Bytes* b) { Put<std::uint16_t>(b, desc(base, offsetof(TypeDescEntry, reserved)), 1); }, TYPE_E_INVDATAREAD},
  });
}

// A file whose contents pass validation can still claim anything; these
// loads succeed, and every description they give is safe to walk.
TEST(LoadTypeLibFile, BitFlipsNeverCrash) {
  // Unlike the tables above, this test does not say which result a change must give, only that it
  // is one of the documented ones and that a library which loads can be used throughout.
  const Bytes& m = Mini();
  int loaded = 0, rejected = 0;
  for (std::size_t i = 0; i < m.size(); ++i) {
    // For each byte the lowest bit, a middle one, the top one and all eight are flipped, giving
    // small changes in value, large ones and changes of sign.
    for (unsigned char mask : {0x01, 0x10, 0x80, 0xFF}) {
      Bytes b = m;
      b[i] ^= mask;
      // LoadBytes would release the library at once, and here it has to stay for the walk that
      // follows a successful load.
      ComPtr<ITypeLib> lib;
      const HRESULT hr = ZqLoadTypeLibFromMemory(b.data(), b.size(), lib.put());
      if (hr == S_OK) {
        ++loaded;
        Exercise(lib.Get());
      } else {
        ++rejected;
        ASSERT_TRUE(hr == TYPE_E_INVDATAREAD || hr == TYPE_E_UNSUPFORMAT) << "byte " << i << " hr " << std::hex << hr;
      }
    }
  }
  // Both outcomes must occur. With nothing rejected the validation would not be working on these
  // changes, and with nothing loaded Exercise would never have run.
  EXPECT_GT(rejected, 0);
  EXPECT_GT(loaded, 0);  // doc strings, help contexts and the like are free-form
}

TEST(LoadTypeLibFile, TheBuiltTestLibraryLoadsFromMemoryAndFile) {
  // The path is a macro that has to be defined by the build, and names a library file made before
  // the test runs. If it cannot be opened, the buffer stays empty and the first load below fails.
  std::ifstream in(ZQ_TLBTEST_PATH, std::ios::binary);
  // The parentheses around the first iterator are needed: without them the line would be read as
  // the declaration of a function named b.
  const Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ComPtr<ITypeLib> a, c;
  ASSERT_EQ(ZqLoadTypeLibFromMemory(b.data(), b.size(), a.put()), S_OK);
  ASSERT_EQ(LoadTypeLibFromPath(ZQ_TLBTEST_PATH, c.put()), S_OK);
  // Only loads by path share an object. Equal contents do not matter, and a library loaded from
  // memory is not handed out for a path.
  EXPECT_NE(a.Get(), c.Get());  // separate loads, separate objects
  Exercise(a.Get());
}

}  // namespace
