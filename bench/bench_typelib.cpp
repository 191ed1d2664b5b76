// The cost of loading a type library the size of the part library (about a
// hundred interfaces with their dispatch interfaces) against just reading the
// file's bytes, and the lookups the late-binding path makes on it. The ratio
// of the load to the read comes from the two alternating within one run
// (BM_TlbLoadAlternating); the lone runs give each one's time.
//
// The library is compiled at start-up from generated IDL by the IDL compiler
// (linked as a library), so its size does not depend on what the product's
// IDL holds today.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "alternate.h"
#include "idl_model.h"
#include "ole/comptr.h"
#include "ratio.h"
#include "typeinfo_internal.h"

namespace {

constexpr int kInterfaces = 120;
constexpr int kMembers = 30;

std::string Guid(int kind, int n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "5A5A%04X-0000-4000-8000-%012X", kind, n);
  return buf;
}

// Interfaces shaped like the product's: properties with getters and setters,
// collections, methods with a few parameters of the usual kinds.
std::string PartSizedIdl() {
  static const char* kTypes[] = {"long", "double", "BSTR", "VARIANT", "VARIANT_BOOL", "IDispatch*"};
  std::string idl = "[uuid(" + Guid(0, 0) + "), version(1.0), helpstring(\"part-sized\")]\nlibrary PartSized {\n";
  for (int i = 0; i < kInterfaces; ++i) {
    const std::string n = std::to_string(i);
    idl += "[uuid(" + Guid(1, i) + "), oleautomation, helpstring(\"Interface " + n + "\")]\n";
    idl += "interface IThing" + n + "Auto : IUnknown {\n";
    for (int m = 0; m < kMembers; ++m) {
      const std::string id = std::to_string(m + 1), name = "Member" + std::to_string(m);
      const char* type = kTypes[m % 6];
      switch (m % 5) {
        case 0:
          idl += "  [propget, id(" + id + "), helpstring(\"A property\")] HRESULT " + name + "([out, retval] " + type + "* Value);\n";
          idl += "  [propput, id(" + id + ")] HRESULT " + name + "([in] " + type + " Value);\n";
          ++m;
          break;
        case 1:
          idl += "  [id(" + id + ")] HRESULT " + name + "([in] VARIANT Index, [out, retval] IDispatch** Item);\n";
          break;
        case 2:
          idl += "  [id(" + id + ")] HRESULT " + name + "([in] double X, [in] double Y, [in, optional] VARIANT Z);\n";
          break;
        case 3:
          idl += "  [id(" + id + ")] HRESULT " + name + "([in] BSTR Name, [in, defaultvalue(0)] long Flags, [out, retval] long* Result);\n";
          break;
        default:
          idl += "  [propget, id(" + id + ")] HRESULT " + name + "([out, retval] long* Count);\n";
          break;
      }
    }
    idl += "};\n[uuid(" + Guid(2, i) + ")] dispinterface Thing" + n + " { interface IThing" + n + "Auto; };\n";
  }
  return idl + "};\n";
}

struct PartSized {
  PartSized() {
    zq::idl::Outputs out;
    std::string diagnostics;
    const std::string text = PartSizedIdl();
    if (!zq::idl::Compile("/bench/partsized.idl",
                          [&](const std::string&, std::string* t) {
                            *t = text;
                            return true;
                          },
                          &out, &diagnostics)) {
      std::fprintf(stderr, "bench_typelib: %s", diagnostics.c_str());
      std::abort();
    }
    bytes = std::move(out.typeLib);
    char pattern[] = "/tmp/zq_bench_tlb_XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    path = pattern;
  }
  ~PartSized() { ::unlink(path.c_str()); }
  std::vector<unsigned char> bytes;
  std::string path;
};

const PartSized& Part() {
  static const PartSized part;
  return part;
}

// What any loader has to do: open, size and read the whole file. False
// when the whole file was not read.
bool ReadFileBytes(const PartSized& part) {
  const int fd = ::open(part.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<std::size_t>(st.st_size)]);
  const ssize_t n = ::read(fd, buffer.get(), static_cast<std::size_t>(st.st_size));
  ::close(fd);
  benchmark::DoNotOptimize(buffer.get());
  return n == st.st_size && static_cast<std::size_t>(n) == part.bytes.size();
}

// The file loaded and released (nobody else holds it: every load reads and
// validates the file afresh). False when the load failed.
bool LoadAndRelease(const PartSized& part) {
  ITypeLib* lib = nullptr;
  const HRESULT hr = LoadTypeLibFromPath(part.path.c_str(), &lib);
  if (lib) lib->Release();
  return hr == S_OK;
}

void BM_TlbReadFileBytes(benchmark::State& state) {
  const PartSized& part = Part();
  for (auto _ : state)
    if (!ReadFileBytes(part)) state.SkipWithError("short read");
  state.counters["bytes"] = static_cast<double>(part.bytes.size());
}
BENCHMARK(BM_TlbReadFileBytes);

void BM_TlbLoadFromPath(benchmark::State& state) {
  const PartSized& part = Part();
  for (auto _ : state)
    if (!LoadAndRelease(part)) state.SkipWithError("load failed");
  state.counters["types"] = 2 * kInterfaces;
}
BENCHMARK(BM_TlbLoadFromPath);

// The two above alternating in blocks within one run (alternate.h), for
// their ratio. A read takes some tens of microseconds (17 us on an idle
// machine): a block of 32 takes half a millisecond or more.
constexpr int kFileBlock = 32;
void BM_TlbLoadAlternating(benchmark::State& state) {
  const PartSized& part = Part();
  zqbench::Alternate(
      state, kFileBlock, [&part] { return LoadAndRelease(part); }, [&part] { return ReadFileBytes(part); },
      {"load_ns", "read_ns", "load/read"});
}
BENCHMARK(BM_TlbLoadAlternating);

// Validation and building alone, from bytes already in memory.
void BM_TlbLoadFromMemory(benchmark::State& state) {
  const PartSized& part = Part();
  for (auto _ : state) {
    ITypeLib* lib = nullptr;
    if (ZqLoadTypeLibFromMemory(part.bytes.data(), part.bytes.size(), &lib) != S_OK) state.SkipWithError("load failed");
    if (lib) lib->Release();
  }
}
BENCHMARK(BM_TlbLoadFromMemory);

struct Loaded {
  Loaded() {
    ZqLoadTypeLibFromMemory(Part().bytes.data(), Part().bytes.size(), lib.put());
    const GUID diid = MakeGuid("5A5A0002-0000-4000-8000-00000000003B");
    if (!lib || lib->GetTypeInfoOfGuid(diid, info.put()) != S_OK) std::abort();
  }
  ComPtr<ITypeLib> lib;
  ComPtr<ITypeInfo> info;
};

const Loaded& Library() {
  static const Loaded loaded;
  return loaded;
}

void BM_TlbGetTypeInfoOfGuid(benchmark::State& state) {
  const Loaded& l = Library();
  const GUID diid = MakeGuid("5A5A0002-0000-4000-8000-000000000050");
  for (auto _ : state) {
    ITypeInfo* info = nullptr;
    l.lib->GetTypeInfoOfGuid(diid, &info);
    benchmark::DoNotOptimize(info);
    info->Release();
  }
}
BENCHMARK(BM_TlbGetTypeInfoOfGuid);

// A member name and two parameter names, in another case than declared.
void BM_TlbGetIDsOfNames(benchmark::State& state) {
  const Loaded& l = Library();
  OLECHAR member[] = u"MEMBER28", p0[] = u"name", p1[] = u"FLAGS";
  LPOLESTR names[] = {member, p0, p1};
  MEMBERID ids[3];
  for (auto _ : state) {
    const HRESULT hr = l.info->GetIDsOfNames(names, 3, ids);
    benchmark::DoNotOptimize(hr);
    benchmark::DoNotOptimize(ids);
  }
  if (ids[0] != 29 || ids[1] != 0 || ids[2] != 1) state.SkipWithError("wrong ids");
}
BENCHMARK(BM_TlbGetIDsOfNames);

void BM_TlbFindFuncDesc(benchmark::State& state) {
  const Loaded& l = Library();
  const zq::typelib::TypeInfoImpl* impl = zq::typelib::AsTypeInfoImpl(l.info.Get());
  for (auto _ : state) {
    const int index = zq::typelib::FindFuncIndex(impl, 21, INVOKE_PROPERTYPUT);
    benchmark::DoNotOptimize(zq::typelib::FuncDescAt(impl, static_cast<unsigned>(index)));
  }
}
BENCHMARK(BM_TlbFindFuncDesc);

ZQ_BENCH_RATIO_COUNTER("part-sized type library: load from file / read its bytes", "BM_TlbLoadAlternating",
                       "load/read", 10);

}  // namespace
