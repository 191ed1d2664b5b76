// The IDL compiler: what it rejects (with file:line), what it generates, and
// the command line's file handling.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "idl_model.h"
#include "ole/comptr.h"
#include "typeinfo_internal.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

struct Result {
  bool ok = false;
  zq::idl::Outputs out;
  std::string diagnostics;
};

Result CompileFiles(const Files& files, const std::string& main = "/t/main.idl") {
  Result r;
  r.ok = zq::idl::Compile(
      main,
      [&](const std::string& path, std::string* text) {
        auto it = files.find(path);
        if (it == files.end()) return false;
        *text = it->second;
        return true;
      },
      &r.out, &r.diagnostics);
  return r;
}

// A library around the given declarations.
std::string Lib(const std::string& body) {
  return "[uuid(0A0A0A0A-0000-0000-0000-000000000001), version(1.0)]\nlibrary L {\n" + body + "\n};\n";
}

// An interface around the given members (the first member is on line 5 of the file).
std::string Itf(const std::string& members) {
  return Lib("[uuid(0A0A0A0A-0000-0000-0000-000000000002)]\ninterface I : IUnknown {\n" + members + "\n};");
}

const std::string& HeaderOf(const Result& r, const std::string& stem) {
  for (const auto& h : r.out.headers)
    if (h.stem == stem) return h.text;
  static const std::string none;
  return none;
}

TEST(Idlc, RejectsWithLocation) {
  struct Case {
    const char* name;
    std::string main;
    std::string expected;  // a fragment of the diagnostics
    Files extra = {};
  };
  const std::string uuid2 = "0A0A0A0A-0000-0000-0000-000000000002";
  const std::vector<Case> cases = {
      {"unknown type", Itf("[id(1)] HRESULT F([in] widget w);"), "main.idl:5: error: unknown type 'widget'"},
      {"unknown type in SAFEARRAY", Itf("[id(1)] HRESULT F([in] SAFEARRAY(widget) w);"), "unknown type 'widget'"},
      {"duplicate uuid", Lib("[uuid(" + uuid2 + ")] interface I : IUnknown {};\n[uuid(" + uuid2 + ")] interface J : IUnknown {};"),
       "main.idl:4: error: duplicate uuid 0A0A0A0A-0000-0000-0000-000000000002 (also used at /t/main.idl:3)"},
      {"uuid of the library", Lib("[uuid(0A0A0A0A-0000-0000-0000-000000000001)] interface I : IUnknown {};"), "duplicate uuid"},
      {"duplicate method", Itf("[id(1)] HRESULT F();\n[id(2)] HRESULT F();"), "main.idl:6: error: duplicate member name 'F' (also declared at /t/main.idl:5)"},
      {"method and property", Itf("[id(1)] HRESULT F();\n[propget, id(1)] HRESULT F([out, retval] long* v);"), "duplicate member name 'F'"},
      {"names differ in case only", Itf("[id(1)] HRESULT F();\n[id(2)] HRESULT f();"), "duplicate member name 'f'"},
      {"two getters", Itf("[propget, id(1)] HRESULT P([out, retval] long* v);\n[propget, id(1)] HRESULT P([out, retval] long* w);"), "duplicate member name 'P'"},
      {"accessors with different ids", Itf("[propget, id(1)] HRESULT P([out, retval] long* v);\n[propput, id(2)] HRESULT P([in] long v);"),
       "main.idl:6: error: propput 'P' must have the same id as its propget (1)"},
      {"duplicate id", Itf("[id(1)] HRESULT F();\n[id(1)] HRESULT G();"), "main.idl:6: error: duplicate id 1: also used by 'F' at /t/main.idl:5"},
      {"duplicate negative id", Itf("[id(-4)] HRESULT F();\n[id(0xFFFFFFFC)] HRESULT G();"), "duplicate id -4"},
      {"retval not last", Itf("[id(1)] HRESULT F([out, retval] long* a, [in] long b);"), "retval is only allowed on the last parameter ('a')"},
      {"retval not out", Itf("[id(1)] HRESULT F([in, retval] long* a);"), "retval parameter 'a' must be [out]"},
      {"out by value", Itf("[id(1)] HRESULT F([out] long a);"), "[out] parameter 'a' must be a pointer"},
      {"optional long", Itf("[id(1)] HRESULT F([in, optional] long a);"), "optional parameter 'a' must be a VARIANT"},
      {"optional in the middle", Itf("[id(1)] HRESULT F([in, optional] VARIANT a, [in] long b);"),
       "optional parameter 'a' must be followed only by optional parameters ('b' is not)"},
      {"default in the middle", Itf("[id(1)] HRESULT F([in, defaultvalue(1)] long a, [in] long b);"), "defaultvalue parameter 'a' must be followed only by optional"},
      {"unknown interface", Lib("[uuid(" + uuid2 + ")] dispinterface D { interface INope; };"),
       "main.idl:3: error: dispinterface D names unknown interface 'INope'"},
      {"dispinterface of a dispinterface", Lib("[uuid(" + uuid2 + ")] dispinterface D { interface D; };"), "names unknown interface 'D'"},
      {"unknown reference", Lib("interface INope;"), "main.idl:3: error: unknown interface 'INope'"},
      {"exposed twice",
       Lib("[uuid(" + uuid2 + ")] interface I : IUnknown {};\n[uuid(0A0A0A0A-0000-0000-0000-000000000003)] dispinterface D { interface I; };\n"
           "[uuid(0A0A0A0A-0000-0000-0000-000000000004)] dispinterface E { interface I; };"),
       "interface I is already exposed by dispinterface D"},
      {"missing uuid", Lib("interface I : IUnknown {};"), "main.idl:3: error: interface I needs a uuid"},
      {"library without uuid", "library L {};", "library L needs a uuid"},
      {"missing id", Itf("HRESULT F();"), "main.idl:5: error: member 'F' needs an id(n) attribute"},
      {"base not IUnknown", Lib("[uuid(" + uuid2 + ")] interface I : IDispatch {};"), "interface I must derive from IUnknown (found 'IDispatch')"},
      {"not HRESULT", Itf("[id(1)] long F();"), "member 'F' must return HRESULT"},
      {"malformed uuid", Lib("[uuid(0A0A0A0A-0000-0000-0000-00000000000)] interface I : IUnknown {};"), "malformed uuid"},
      {"uuid with bad digit", Lib("[uuid(0A0A0A0A-0000-0000-0000-00000000000G)] interface I : IUnknown {};"), "malformed uuid"},
      {"unknown member attribute", Itf("[id(1), bogus] HRESULT F();"), "main.idl:5: error: unknown member attribute 'bogus'"},
      {"unknown parameter attribute", Itf("[id(1)] HRESULT F([in, ref] long a);"), "unknown parameter attribute 'ref'"},
      {"lcid parameter", Itf("[id(1)] HRESULT F([lcid] long a);"), "[lcid] parameters are not supported"},
      {"duplicate attribute", Itf("[id(1), id(2)] HRESULT F();"), "duplicate attribute 'id'"},
      {"two accessor kinds", Itf("[propget, propput, id(1)] HRESULT F([out, retval] long* a);"), "only one of propget, propput and propputref"},
      {"id out of range", Itf("[id(0x100000000)] HRESULT F();"), "value of 'id' is out of range"},
      {"id not a number", Itf("[id(one)] HRESULT F();"), "attribute 'id' needs an integer"},
      {"unterminated comment", "/* no end\n\n" + Lib(""), "main.idl:1: error: unterminated comment"},
      {"unterminated string", Lib("[uuid(" + uuid2 + "), helpstring(\"open)] interface I : IUnknown {};"), "unterminated string"},
      {"invalid UTF-8", Lib("[uuid(" + uuid2 + "), helpstring(\"\xC3\x28\")] interface I : IUnknown {};"), "string is not valid UTF-8"},
      {"missing semicolon", Itf("[id(1)] HRESULT F()\n[id(2)] HRESULT G();"), "main.idl:6: error: expected ';', found '['"},
      {"unexpected character", Itf("[id(1)] HRESULT F(@);"), "unexpected character '@'"},
      {"truncated file", "[uuid(0A0A0A0A-0000-0000-0000-000000000001)] library L {", "missing '}' at the end of library L"},
      {"no library", "[uuid(" + uuid2 + ")] interface I : IUnknown {};", "the main file declares no library"},
      {"two libraries", Lib("") + Lib(""), "only one library may be declared"},
      {"IDispatch by value", Itf("[id(1)] HRESULT F([in] IDispatch d);"), "IDispatch must be used through a pointer"},
      {"pointer to pointer", Itf("[id(1)] HRESULT F([out] long** a);"), "type 'long**' has too many levels of indirection"},
      {"IDispatch***", Itf("[id(1)] HRESULT F([out] IDispatch*** a);"), "too many levels of indirection"},
      {"SAFEARRAY of pointers", Itf("[id(1)] HRESULT F([in] SAFEARRAY(long*) a);"), "SAFEARRAY(long*) is not supported"},
      {"SAFEARRAY of SAFEARRAY", Itf("[id(1)] HRESULT F([in] SAFEARRAY(SAFEARRAY(long)) a);"), "is not supported"},
      {"HRESULT parameter", Itf("[id(1)] HRESULT F([in] HRESULT a);"), "HRESULT can only be a return type"},
      {"text default for long", Itf("[id(1)] HRESULT F([in, defaultvalue(\"x\")] long a);"), "default value of 'a' must be an integer"},
      {"default too big", Itf("[id(1)] HRESULT F([in, defaultvalue(70000)] short a);"), "default value of 'a' (70000) does not fit in short"},
      {"negative default unsigned", Itf("[id(1)] HRESULT F([in, defaultvalue(-1)] unsigned long a);"), "does not fit in unsigned long"},
      {"default for an object", Itf("[id(1)] HRESULT F([in, defaultvalue(0)] IDispatch* a);"), "parameters of type IDispatch* cannot have a default value"},
      {"default for out", Itf("[id(1)] HRESULT F([out, defaultvalue(0)] long* a);"), "[out] parameter 'a' cannot have a default value"},
      {"bool default 2", Itf("[id(1)] HRESULT F([in, defaultvalue(2)] VARIANT_BOOL a);"), "must be true, false, 0 or -1"},
      {"malformed number", Itf("[id(1)] HRESULT F([in, defaultvalue(1x2)] long a);"), "malformed default value '1x2'"},
      {"C++ keyword member", Itf("[id(1)] HRESULT delete();"), "member name 'delete' is reserved in C++"},
      {"C++ keyword parameter", Itf("[id(1)] HRESULT F([in] long new);"), "parameter name 'new' is reserved in C++"},
      {"macro name", Itf("[id(1)] HRESULT F([in] long TRUE);"), "parameter name 'TRUE' is reserved in C++"},
      {"IUnknown member", Itf("[id(1)] HRESULT Release();"), "member name 'Release' hides a method of IUnknown"},
      {"duplicate parameter", Itf("[id(1)] HRESULT F([in] long a, [in] long A);"), "duplicate parameter name 'A' in 'F'"},
      {"getter without retval", Itf("[propget, id(1)] HRESULT P([out] long* v);"), "propget 'P' must end with an [out, retval] parameter"},
      {"setter without value", Itf("[propput, id(1)] HRESULT P();"), "propput 'P' needs an [in] value as its last parameter"},
      {"setter with out", Itf("[propputref, id(1)] HRESULT P([out] IDispatch** v);"), "propputref 'P' needs an [in] value"},
      {"C++ name clash", Itf("[id(1)] HRESULT get_X();\n[propget, id(2)] HRESULT X([out, retval] long* v);"),
       "member 'X' produces the C++ method name 'get_X' of another member"},
      {"predefined name", Lib("[uuid(" + uuid2 + ")] interface IDispatch : IUnknown {};"), "'IDispatch' is predefined"},
      {"dual", Lib("[uuid(" + uuid2 + "), dual] interface I : IUnknown {};"), "dual interfaces are not supported"},
      {"duplicate type name", Lib("[uuid(" + uuid2 + ")] interface I : IUnknown {};\n[uuid(0A0A0A0A-0000-0000-0000-000000000003)] dispinterface i { interface I; };"),
       "duplicate type name 'i'"},
      {"coclass", Lib("[uuid(" + uuid2 + ")] coclass K { interface I; };"), "'coclass' is not supported"},
      {"dispinterface with members", Lib("[uuid(" + uuid2 + ")] dispinterface D { properties: };"), "only the form 'dispinterface D { interface I; }'"},
      {"preprocessor", "#include \"x.h\"\n" + Lib(""), "main.idl:1: error: preprocessor directives are not supported"},
      {"malformed version", "[uuid(0A0A0A0A-0000-0000-0000-000000000001), version(1.x)] library L {};", "malformed version '1.x'"},
      {"version too large", "[uuid(0A0A0A0A-0000-0000-0000-000000000001), version(70000.0)] library L {};", "malformed version"},
      {"unknown library attribute", "[uuid(0A0A0A0A-0000-0000-0000-000000000001), oleautomation] library L {};", "unknown library attribute 'oleautomation'"},
      {"import after library", Lib("") + "import \"x.idl\";", "import must come before the library"},
      {"missing import", "import \"nope.idl\";\n" + Lib(""), "main.idl:1: error: cannot read imported file '/t/nope.idl'"},
      {"import cycle", "import \"a.idl\";\n" + Lib(""), "import cycle", {{"/t/a.idl", "import \"main.idl\";"}}},
      {"library in an import", "import \"a.idl\";\n" + Lib(""), "a.idl:1: error: a library may only be declared in the main file",
       {{"/t/a.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000009)] library M {};"}}},
      {"error inside an import", "import \"a.idl\";\n" + Lib(""), "/t/a.idl:2: error: unknown type 'widget'",
       {{"/t/a.idl", "[uuid(" + uuid2 + ")] interface I : IUnknown {\n[id(1)] HRESULT F([in] widget w); };"}}},
      {"two headers of one name", "import \"a/x.idl\";\nimport \"b/x.idl\";\n" + Lib(""), "header name idl/x.h is also produced by /t/a/x.idl",
       {{"/t/a/x.idl", ""}, {"/t/b/x.idl", ""}}},
      {"importlib outside the library", "importlib(\"stdole2.tlb\");\n" + Lib(""), "importlib belongs inside the library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files files = c.extra;
    files["/t/main.idl"] = c.main;
    const Result r = CompileFiles(files);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.diagnostics.find(c.expected), std::string::npos) << r.diagnostics;
    EXPECT_TRUE(r.out.headers.empty());
    EXPECT_TRUE(r.out.typeLib.empty());
  }
}

TEST(Idlc, AcceptsTheSubset) {
  const std::vector<std::string> members = {
      "",
      "[id(1)] HRESULT F(void);",
      "[id(1)] HRESULT F([in, optional, defaultvalue(1)] long n);",
      "[id(1)] HRESULT F([in, optional] VARIANT a, [in, optional] VARIANT* b, [out, retval] long* r);",
      "[id(1)] HRESULT F([in, defaultvalue(-2.5e3)] double d, [in, defaultvalue(0x10)] long h, [in, defaultvalue(FALSE)] VARIANT_BOOL b);",
      "[propget, id(0)] HRESULT Item([in] VARIANT i, [out, retval] VARIANT* v);\n[propput, id(0)] HRESULT Item([in] VARIANT i, [in] VARIANT v);\n"
      "[propputref, id(0)] HRESULT Item([in] VARIANT i, [in] IDispatch* v);",
      "[id(-4), restricted, hidden, helpstring(\"enum\"), helpcontext(3)] HRESULT _NewEnum([out, retval] IUnknown** e);",
      "/* comment */ [id(1)] // trailing\n HRESULT F();",
      "[id(2147483647)] HRESULT F();\n[id(-2147483648)] HRESULT G();",
  };
  for (const std::string& m : members) {
    SCOPED_TRACE(m);
    const Result r = CompileFiles({{"/t/main.idl", Itf(m)}});
    EXPECT_TRUE(r.ok) << r.diagnostics;
    // Whatever the compiler writes, the runtime loads.
    ComPtr<ITypeLib> lib;
    EXPECT_EQ(ZqLoadTypeLibFromMemory(r.out.typeLib.data(), r.out.typeLib.size(), lib.put()), S_OK);
  }
}

TEST(Idlc, CppTypesOfEveryParameterKind) {
  struct Row {
    const char* idl;
    const char* cpp;
    const char* attrs;
  };
  const Row rows[] = {
      {"short", "SHORT", "in"},           {"long", "LONG", "in"},
      {"int", "INT", "in"},               {"unsigned short", "USHORT", "in"},
      {"unsigned long", "ULONG", "in"},   {"unsigned int", "UINT", "in"},
      {"float", "FLOAT", "in"},           {"double", "DOUBLE", "in"},
      {"VARIANT_BOOL", "VARIANT_BOOL", "in"}, {"BSTR", "BSTR", "in"},
      {"DATE", "DATE", "in"},             {"unsigned char", "BYTE", "in"},
      {"BYTE", "BYTE", "in"},             {"LONG_PTR", "LONG_PTR", "in"},
      {"INT_PTR", "LONG_PTR", "in"},      {"CURRENCY", "CY", "in"},
      {"VARIANT", "VARIANT", "in"},       {"VARIANT*", "VARIANT*", "in, out"},
      {"IDispatch*", "IDispatch*", "in"}, {"IDispatch**", "IDispatch**", "out"},
      {"IUnknown*", "IUnknown*", "in"},   {"IUnknown**", "IUnknown**", "in, out"},
      {"SAFEARRAY(long)", "SAFEARRAY*", "in"}, {"SAFEARRAY(BSTR)*", "SAFEARRAY**", "in, out"},
      {"SAFEARRAY(IDispatch*)", "SAFEARRAY*", "in"}, {"SAFEARRAY(VARIANT)*", "SAFEARRAY**", "out"},
      {"long*", "LONG*", "out"},          {"double*", "DOUBLE*", "out"},
      {"VARIANT_BOOL*", "VARIANT_BOOL*", "out"}, {"BSTR*", "BSTR*", "out"},
      {"short*", "SHORT*", "out"},        {"LONG_PTR*", "LONG_PTR*", "out"},
      {"DATE*", "DATE*", "in, out"},      {"unsigned char*", "BYTE*", "out"},
  };
  std::string members;
  for (std::size_t i = 0; i < std::size(rows); ++i)
    members += "[id(" + std::to_string(i + 1) + ")] HRESULT M" + std::to_string(i) + "([" + rows[i].attrs + "] " +
               rows[i].idl + " p);\n";
  const Result r = CompileFiles({{"/t/main.idl", Itf(members)}});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  const std::string& h = HeaderOf(r, "main");
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const std::string line = "STDMETHOD(M" + std::to_string(i) + ")(" + rows[i].cpp + " p) PURE;";
    EXPECT_NE(h.find(line), std::string::npos) << line;
  }
}

TEST(Idlc, HeaderContents) {
  const Files files = {
      {"/t/main.idl",
       "import \"sub/shapes.idl\";\n"
       "[uuid(0a0a0a0a-0000-0000-0000-0000000000ff), version(3.1)] library Geo {\n"
       "  [uuid(0A0A0A0A-0000-0000-0000-000000000010), helpstring(\"ends in a backslash \\\\\")]\n"
       "  interface IMapAuto : IUnknown {\n"
       "    [propget, id(1)] HRESULT Scale([out, retval] double* Scale);\n"
       "    [propput, id(1)] HRESULT Scale([in] double Scale);\n"
       "  };\n"
       "  [uuid(0A0A0A0A-0000-0000-0000-000000000011)] dispinterface Map { interface IMapAuto; };\n"
       "};\n"},
      {"/t/sub/shapes.idl", "import \"base.idl\";\n"
                            "[uuid(0A0A0A0A-0000-0000-0000-000000000020)] interface IShapeAuto : IUnknown {\n"
                            "  [id(1)] HRESULT Move([in] long dx);\n};\n"},
      {"/t/sub/base.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000030)] interface IBaseAuto : IUnknown {};\n"},
  };
  const Result r = CompileFiles(files);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  ASSERT_EQ(r.out.headers.size(), 3u);
  EXPECT_EQ(r.out.sources, (std::vector<std::string>{"/t/main.idl", "/t/sub/shapes.idl", "/t/sub/base.idl"}));
  const std::string& main = HeaderOf(r, "main");
  const std::string& shapes = HeaderOf(r, "shapes");
  const std::string& base = HeaderOf(r, "base");
  for (const char* fragment : {"#pragma once", "#include \"ole/comptr.h\"", "#include \"idl/shapes.h\"",
                               "inline constexpr GUID LIBID_Geo = MakeGuid(\"0A0A0A0A-0000-0000-0000-0000000000FF\");",
                               "inline constexpr IID IID_IMapAuto = MakeGuid(\"0A0A0A0A-0000-0000-0000-000000000010\");",
                               "inline constexpr IID DIID_Map = MakeGuid(\"0A0A0A0A-0000-0000-0000-000000000011\");",
                               "// ends in a backslash\n",
                               "struct IMapAuto : public IUnknown {\n"
                               "  STDMETHOD(get_Scale)(DOUBLE* Scale) PURE;\n"
                               "  STDMETHOD(put_Scale)(DOUBLE Scale) PURE;\n"
                               "};\n"
                               "ZQ_DECLARE_IID(IMapAuto, IID_IMapAuto);",
                               "#ifdef ZQ_IDL_METADATA",
                               "{\"get_Scale\", \"Scale\", VtblSlotOf(&IMapAuto::get_Scale), 1, INVOKE_PROPERTYGET}",
                               "{\"IBaseAuto\", IID_IBaseAuto, false, nullptr, GUID_NULL, nullptr, 0}",
                               "inline const ZqIdlLibrary ZqIdlMetadata_Geo = {\"Geo\", LIBID_Geo, 3, 1, ZqIdlInterfaces_Geo, 3};"}) {
    EXPECT_NE(main.find(fragment), std::string::npos) << fragment << "\n---\n" << main;
  }
  EXPECT_NE(shapes.find("#include \"idl/base.h\""), std::string::npos);
  EXPECT_NE(shapes.find("STDMETHOD(Move)(LONG dx) PURE;"), std::string::npos);
  EXPECT_EQ(shapes.find("ZQ_IDL_METADATA"), std::string::npos);  // the table lives in the main header only
  EXPECT_EQ(shapes.find("LIBID_"), std::string::npos);
  EXPECT_NE(base.find("struct IBaseAuto : public IUnknown {\n};"), std::string::npos);

  // The library holds the imported types first, in import order.
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(ZqLoadTypeLibFromMemory(r.out.typeLib.data(), r.out.typeLib.size(), lib.put()), S_OK);
  const char* order[] = {"IBaseAuto", "IShapeAuto", "IMapAuto", "Map"};
  ASSERT_EQ(lib->GetTypeInfoCount(), std::size(order));
  for (UINT i = 0; i < std::size(order); ++i) {
    BStr name;
    ASSERT_EQ(lib->GetDocumentation(static_cast<INT>(i), name.put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name.View()), std::u16string(order[i], order[i] + std::strlen(order[i])));
  }
}

TEST(Idlc, OutputIsDeterministic) {
  const Files files = {{"/t/main.idl", Itf("[id(1)] HRESULT F([in] BSTR a, [in, defaultvalue(\"\\u\")] BSTR b);")}};
  Files ok = {{"/t/main.idl", Itf("[id(1)] HRESULT F([in] BSTR a, [in, defaultvalue(\"q\\\"\\\\\")] BSTR b);")}};
  const Result a = CompileFiles(ok), b = CompileFiles(ok);
  ASSERT_TRUE(a.ok) << a.diagnostics;
  EXPECT_EQ(a.out.typeLib, b.out.typeLib);
  EXPECT_EQ(a.out.headers[0].text, b.out.headers[0].text);
  EXPECT_FALSE(CompileFiles(files).ok);  // unknown escape
}

// ------------------------------------------------------------ files and the command line
class IdlcFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zq_idlc_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "idlc");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return zq::idl::Main(static_cast<int>(argv.size()), argv.data());
  }
  fs::path dir_;
};

TEST_F(IdlcFiles, WriteIfChangedKeepsUnchangedFiles) {
  const std::string path = (dir_ / "out" / "a.h").string();
  std::string error;
  ASSERT_TRUE(zq::idl::WriteIfChanged(path, "one", &error)) << error;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(path, old);
  ASSERT_TRUE(zq::idl::WriteIfChanged(path, "one", &error));
  EXPECT_EQ(fs::last_write_time(path), old);  // same content: not touched
  ASSERT_TRUE(zq::idl::WriteIfChanged(path, "two", &error));
  EXPECT_NE(fs::last_write_time(path), old);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "two");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_FALSE(zq::idl::WriteIfChanged("/proc/zq_no_such_dir/x.h", "x", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(IdlcFiles, CommandLine) {
  Write("idl/main.idl", "import \"more.idl\";\n" + Lib(""));
  Write("idl/more.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000002)] interface IMore : IUnknown {};\n");
  const std::string gen = (dir_ / "gen").string(), tlb = (dir_ / "out" / "L.tlb").string();
  const std::string main = (dir_ / "idl" / "main.idl").string(), more = (dir_ / "idl" / "more.idl").string();

  EXPECT_EQ(Run({"--header-dir", gen, "--tlb", tlb, "--strict-imports", "--import", more, main}), 0);
  EXPECT_TRUE(fs::exists(gen + "/main.h"));
  EXPECT_TRUE(fs::exists(gen + "/more.h"));
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLibFromPath(tlb.c_str(), lib.put()), S_OK);
  EXPECT_EQ(lib->GetTypeInfoCount(), 1u);

  // Imports must be declared exactly when asked to check them.
  EXPECT_EQ(Run({"--header-dir", gen, "--strict-imports", main}), 1);
  EXPECT_EQ(Run({"--header-dir", gen, "--strict-imports", "--import", more, "--import", main, main}), 1);
  EXPECT_EQ(Run({"--header-dir", gen, main}), 0);
  // Usage errors and compile errors.
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"--frobnicate", main}), 2);
  EXPECT_EQ(Run({main, main}), 2);
  EXPECT_EQ(Run({"--tlb"}), 2);
  EXPECT_EQ(Run({(dir_ / "idl" / "none.idl").string()}), 1);
  Write("idl/bad.idl", Itf("[id(1)] HRESULT F([in] widget w);"));
  const std::string badTlb = (dir_ / "out" / "bad.tlb").string();
  EXPECT_EQ(Run({"--tlb", badTlb, (dir_ / "idl" / "bad.idl").string()}), 1);
  EXPECT_FALSE(fs::exists(badTlb));  // nothing written on errors
}

}  // namespace
