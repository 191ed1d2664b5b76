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

// The text of one output file (a header, or a mock header) by its stem.
const std::string& TextOf(const std::vector<zq::idl::Outputs::Header>& files, const std::string& stem) {
  for (const auto& h : files)
    if (h.stem == stem) return h.text;
  static const std::string none;
  return none;
}
const std::string& HeaderOf(const Result& r, const std::string& stem) { return TextOf(r.out.headers, stem); }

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
      {"file name of a recorder header", "import \"lists_rec.idl\";\n",
       "/t/lists_rec.idl:1: error: the name of a file of internal interfaces must not end in '_rec' ('lists_rec': "
       "fakes/lists_rec.h would be the recorder header of lists.idl)",
       {{"/t/lists_rec.idl", "[internal] interface B : IUnknown {};"}}},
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

// The faces: one header per automation file beside its interface header,
// with the face of every interface a dispinterface exposes (each member:
// checked to be implemented, noexcept, in the frame, the class's member called
// non-virtually, one catch) and the trait that names it; none for an
// interface no dispinterface exposes.
TEST(Idlc, FaceHeaders) {
  const Files files = {
      {"/t/main.idl",
       "import \"plain.idl\";\n"
       "[uuid(0a0a0a0a-0000-0000-0000-0000000000ff), version(1.0)] library Geo {\n"
       "  [uuid(0A0A0A0A-0000-0000-0000-000000000010)]\n"
       "  interface IMapAuto : IUnknown {\n"
       "    [propget, id(1)] HRESULT Scale([out, retval] double* Scale);\n"
       "    [propput, id(1)] HRESULT Scale([in] double Scale);\n"
       "    [id(2)] HRESULT Move([in] long dx, [in] BSTR name, [in, out] SAFEARRAY(VARIANT)* points);\n"
       "    [id(3)] HRESULT Clear();\n"
       "  };\n"
       "  [uuid(0A0A0A0A-0000-0000-0000-000000000011)] dispinterface Map { interface IMapAuto; };\n"
       "};\n"},
      {"/t/plain.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000020)] interface IPlainAuto : IUnknown {\n"
                       "  [id(1)] HRESULT Run();\n};\n"},
  };
  const Result r = CompileFiles(files);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  ASSERT_EQ(r.out.faces.size(), 2u);
  const std::string& main = TextOf(r.out.faces, "main_face");
  const std::string& plain = TextOf(r.out.faces, "plain_face");
  const std::string expected =
      "#pragma once\n\n#include \"framework/Frame.h\"\n#include \"idl/main.h\"\n\n"
      "template <class Impl>\n"
      "class IMapAutoFace final : public Impl {\n"
      "  static_assert(face_detail::kImplements<Impl, decltype(&Impl::get_Scale), HRESULT (STDMETHODCALLTYPE "
      "IMapAuto::*)(DOUBLE*)> != face_detail::ServedById<Impl, 1>(),\n"
      "                \"IMapAuto::get_Scale: no member block or class implements it with this signature "
      "(or it is both implemented and served by id)\");\n"
      "  static_assert(face_detail::kImplements<Impl, decltype(&Impl::put_Scale), HRESULT (STDMETHODCALLTYPE "
      "IMapAuto::*)(DOUBLE)> != face_detail::ServedById<Impl, 1>(),\n"
      "                \"IMapAuto::put_Scale: no member block or class implements it with this signature "
      "(or it is both implemented and served by id)\");\n"
      "  static_assert(face_detail::kImplements<Impl, decltype(&Impl::Move), HRESULT (STDMETHODCALLTYPE "
      "IMapAuto::*)(LONG, BSTR, SAFEARRAY**)> != face_detail::ServedById<Impl, 2>(),\n"
      "                \"IMapAuto::Move: no member block or class implements it with this signature "
      "(or it is both implemented and served by id)\");\n"
      "  static_assert(face_detail::kImplements<Impl, decltype(&Impl::Clear), HRESULT (STDMETHODCALLTYPE "
      "IMapAuto::*)()> != face_detail::ServedById<Impl, 3>(),\n"
      "                \"IMapAuto::Clear: no member block or class implements it with this signature "
      "(or it is both implemented and served by id)\");\n"
      "\n public:\n"
      "  STDMETHODIMP get_Scale(DOUBLE* Scale) noexcept override try {\n"
      "    ZQ_METHOD_FRAME();\n"
      "    if constexpr (face_detail::ServedById<Impl, 1>())\n"
      "      return Impl::template ServeMember<1>(\"get_Scale\", Scale);\n"
      "    else\n"
      "      return Impl::get_Scale(Scale);\n"
      "  } catch (...) {\n"
      "    return HResultOfCaughtException();\n"
      "  }\n"
      "  STDMETHODIMP put_Scale(DOUBLE Scale) noexcept override try {\n"
      "    ZQ_METHOD_FRAME();\n"
      "    if constexpr (face_detail::ServedById<Impl, 1>())\n"
      "      return Impl::template ServeMember<1>(\"put_Scale\", Scale);\n"
      "    else\n"
      "      return Impl::put_Scale(Scale);\n"
      "  } catch (...) {\n"
      "    return HResultOfCaughtException();\n"
      "  }\n"
      "  STDMETHODIMP Move(LONG dx, BSTR name, SAFEARRAY** points) noexcept override try {\n"
      "    ZQ_METHOD_FRAME();\n"
      "    if constexpr (face_detail::ServedById<Impl, 2>())\n"
      "      return Impl::template ServeMember<2>(\"Move\", dx, name, points);\n"
      "    else\n"
      "      return Impl::Move(dx, name, points);\n"
      "  } catch (...) {\n"
      "    return HResultOfCaughtException();\n"
      "  }\n"
      "  STDMETHODIMP Clear() noexcept override try {\n"
      "    ZQ_METHOD_FRAME();\n"
      "    if constexpr (face_detail::ServedById<Impl, 3>())\n"
      "      return Impl::template ServeMember<3>(\"Clear\");\n"
      "    else\n"
      "      return Impl::Clear();\n"
      "  } catch (...) {\n"
      "    return HResultOfCaughtException();\n"
      "  }\n"
      "};\n"
      "template <>\n"
      "struct AutomationFaceOf<IMapAuto> {\n"
      "  template <class C>\n"
      "  using type = IMapAutoFace<C>;\n"
      "};\n";
  EXPECT_NE(main.find(expected), std::string::npos) << main;
  EXPECT_TRUE(main.ends_with(expected)) << main;
  // An interface no dispinterface exposes has no face; its file's header only includes.
  EXPECT_EQ(plain.find("IPlainAuto"), std::string::npos) << plain;
  EXPECT_NE(plain.find("#include \"idl/plain.h\"\n"), std::string::npos) << plain;
  // Internal interfaces have none.
  const Result internal = CompileFiles(
      {{"/t/main.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000002), internal]\ninterface I : IUnknown {\n"
                       "[slot(3)] HRESULT F();\n};\n"}});
  ASSERT_TRUE(internal.ok) << internal.diagnostics;
  EXPECT_TRUE(internal.out.faces.empty());
  // A file whose header would be another file's faces is refused.
  const Result clash = CompileFiles({{"/t/main.idl", "import \"geo_face.idl\";\n" + Lib("")}, {"/t/geo_face.idl", ""}});
  EXPECT_FALSE(clash.ok);
  EXPECT_NE(clash.diagnostics.find("/t/geo_face.idl:1: error: the name of an automation IDL file must not end in "
                                   "'_face' ('geo_face': idl/geo_face.h would be the face header of geo.idl)"),
            std::string::npos)
      << clash.diagnostics;
}

// [noframe] on a member, or on a run of a group (each member of the run),
// leaves the method frame out of the member's face and keeps its boundary;
// the other members keep the frame. A group's own member cannot say it, and
// neither can a member of an internal interface.
TEST(Idlc, MembersWithoutTheFrame) {
  const Files files = {
      {"/t/main.idl",
       "members G {\n"
       "  [propget] HRESULT Name([out, retval] BSTR* Name);\n"
       "  [propput] HRESULT Name([in] BSTR Name);\n"
       "  HRESULT Run();\n"
       "};\n"
       "[uuid(0a0a0a0a-0000-0000-0000-0000000000ff), version(1.0)] library Geo {\n"
       "  [uuid(0A0A0A0A-0000-0000-0000-000000000010)]\n"
       "  interface IMapAuto : IUnknown {\n"
       "    [id(3), noframe] members G(Name);\n"
       "    [id(5)] members G(Run);\n"
       "    [id(6), noframe] HRESULT Clear();\n"
       "  };\n"
       "  [uuid(0A0A0A0A-0000-0000-0000-000000000011)] dispinterface Map { interface IMapAuto; };\n"
       "};\n"},
  };
  const Result r = CompileFiles(files);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  const std::string& face = TextOf(r.out.faces, "main_face");
  auto body = [&](const std::string& name) {
    const std::size_t at = face.find("STDMETHODIMP " + name + "(");
    if (at == std::string::npos) return std::string();
    return face.substr(at, face.find("  }\n", face.find("catch", at)) - at);
  };
  for (const char* name : {"get_Name", "put_Name", "Clear"}) {
    SCOPED_TRACE(name);
    const std::string member = body(name);
    ASSERT_FALSE(member.empty()) << face;
    EXPECT_EQ(member.find("ZQ_METHOD_FRAME"), std::string::npos) << member;
    EXPECT_NE(member.find("noexcept override try {"), std::string::npos) << member;
    EXPECT_NE(member.find("return HResultOfCaughtException();"), std::string::npos) << member;
  }
  EXPECT_NE(body("Run").find("    ZQ_METHOD_FRAME();\n"), std::string::npos) << face;

  struct Refused {
    const char* name;
    Files files;
    const char* expected;
  };
  const Refused refused[] = {
      {"in a group",
       {{"/t/main.idl", "members G {\n  [noframe] HRESULT Run();\n};\n" + Lib("")}},
       "main.idl:2: error: member 'Run' of member group G: whether it runs without the method frame is the run's to "
       "say"},
      {"in an internal interface",
       {{"/t/main.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000002), internal]\ninterface I : IUnknown {\n"
                        "[slot(3), noframe] HRESULT F();\n};\n"}},
       "main.idl:3: error:"},
      {"with an argument", {{"/t/main.idl", Itf("[id(1), noframe(1)] HRESULT F();")}}, "main.idl:5: error:"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    const Result bad = CompileFiles(c.files);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.diagnostics.find(c.expected), std::string::npos) << bad.diagnostics;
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

// ------------------------------------------------------------ internal interfaces
// An internal interface around the given members (the first member is on
// line 3 of the file).
std::string Internal(const std::string& members, const std::string& base = "IUnknown",
                     const std::string& attrs = "uuid(0A0A0A0A-0000-0000-0000-000000000002), internal") {
  return "[" + attrs + "]\ninterface I : " + base + " {\n" + members + "\n};\n";
}

// The text with every run of spaces made one (the slot comments are aligned).
std::string Squeeze(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

const std::string& FakesOf(const Result& r, const std::string& stem) { return TextOf(r.out.fakes, stem); }

TEST(IdlcInternal, RejectsWithLocation) {
  struct Case {
    const char* name;
    std::string main;
    std::string expected;  // a fragment of the diagnostics
    Files extra = {};
  };
  const std::string base = "[internal] interface B : IUnknown {\n[slot(3)] HRESULT GetCount(long* n);\n[slot(5)] HRESULT F();\n};\n";
  const std::vector<Case> cases = {
      // Slots.
      {"missing slot", Internal("HRESULT F();"), "main.idl:3: error: member 'F' of internal interface I needs a slot(n) attribute"},
      {"missing slot after others", Internal("[slot(3)] HRESULT F();\nHRESULT G();"), "main.idl:4: error: member 'G' of internal interface I needs a slot(n)"},
      {"duplicate slot", Internal("[slot(3)] HRESULT F();\n[slot(3)] HRESULT G();"),
       "main.idl:4: error: duplicate slot 3: also used by 'F' at /t/main.idl:3"},
      {"decreasing slot", Internal("[slot(5)] HRESULT F();\n[slot(4)] HRESULT G();"),
       "main.idl:4: error: slot 4 of 'G' comes after slot 5 of 'F': slots must increase in declaration order"},
      {"slot of IUnknown", Internal("[slot(2)] HRESULT F();"), "main.idl:3: error: slot 2 of 'F' is below 3, the first slot after IUnknown"},
      {"slot of the base", base + Internal("[slot(5)] HRESULT G();", "B").replace(0, 0, ""),
       "main.idl:7: error: slot 5 of 'G' is below 6, the first slot after B"},
      {"slot out of range", Internal("[slot(1024)] HRESULT F();"), "main.idl:3: error: value of 'slot' is out of range"},
      {"negative slot", Internal("[slot(-3)] HRESULT F();"), "value of 'slot' is out of range"},
      {"slot not a number", Internal("[slot(x)] HRESULT F();"), "attribute 'slot' needs an integer"},
      {"slot without a value", Internal("[slot] HRESULT F();"), "attribute 'slot' needs an argument"},
      {"slot in an automation interface", Itf("[id(1), slot(3)] HRESULT F();"), "main.idl:5: error: slot(n) is only allowed in internal interfaces"},
      // Attributes.
      {"id", Internal("[slot(3), id(1)] HRESULT F();"), "main.idl:3: error: attribute 'id' is not allowed on a member of an internal interface"},
      {"propget", Internal("[slot(3), propget] HRESULT F(long* v);"), "attribute 'propget' is not allowed on a member of an internal interface"},
      {"oleautomation", Internal("", "IUnknown", "uuid(0A0A0A0A-0000-0000-0000-000000000002), internal, oleautomation"),
       "main.idl:1: error: attribute 'oleautomation' is not allowed on an internal interface"},
      {"internal with an argument", Internal("", "IUnknown", "internal(1)"), "attribute 'internal' takes no argument"},
      {"internal dispinterface", "[uuid(0A0A0A0A-0000-0000-0000-000000000002), internal] dispinterface D { interface I; };",
       "main.idl:1: error: a dispinterface cannot be internal"},
      {"defaultvalue", Internal("[slot(3)] HRESULT F([in, defaultvalue(1)] long n);"), "main.idl:3: error: [defaultvalue] is not allowed in an internal interface"},
      {"lcid", Internal("[slot(3)] HRESULT F([lcid] long n);"), "[lcid] is not allowed in an internal interface"},
      {"unknown parameter attribute", Internal("[slot(3)] HRESULT F([ref] long n);"), "unknown parameter attribute 'ref'"},
      // Names.
      {"duplicate member", Internal("[slot(3)] HRESULT F();\n[slot(4)] HRESULT F(long n);"),
       "main.idl:4: error: duplicate member name 'F' (also declared at /t/main.idl:3)"},
      {"member of the base", base + Internal("[slot(6)] HRESULT GetCount(long* n);", "B"),
       "main.idl:7: error: duplicate member name 'GetCount' (also declared at /t/main.idl:2 in B)"},
      {"member of the base's base",
       base + "[internal] interface C : B {};\n" + Internal("[slot(9)] HRESULT F();", "C"),
       "duplicate member name 'F' (also declared at /t/main.idl:3 in B)"},
      {"gap name", Internal("[slot(3)] HRESULT Reserved6();"), "main.idl:3: error: member name 'Reserved6' is reserved for the slots an interface leaves out"},
      {"IUnknown member", Internal("[slot(3)] ULONG AddRef();"), "member name 'AddRef' hides a method of IUnknown"},
      {"C++ keyword member", Internal("[slot(3)] HRESULT delete();"), "member name 'delete' is reserved in C++"},
      {"C++ keyword parameter", Internal("[slot(3)] HRESULT F(long new);"), "parameter name 'new' is reserved in C++"},
      {"duplicate parameter", Internal("[slot(3)] HRESULT F(long a, double a);"), "main.idl:3: error: duplicate parameter name 'a' in 'F'"},
      {"predefined name", "[internal] interface IUnknown : IUnknown {};", "'IUnknown' is predefined"},
      {"duplicate type name", "[internal] interface B : IUnknown {};\n[internal] interface B : IUnknown {};",
       "main.idl:2: error: duplicate type name 'B' (also declared at /t/main.idl:1)"},
      {"duplicate uuid",
       Internal("") + "[uuid(0A0A0A0A-0000-0000-0000-000000000002), internal] interface J : IUnknown {};",
       "main.idl:5: error: duplicate uuid 0A0A0A0A-0000-0000-0000-000000000002 (also used at /t/main.idl:2)"},
      // Types.
      {"void parameter", Internal("[slot(3)] HRESULT F(void v);"), "main.idl:3: error: a parameter of type void is not allowed"},
      {"void second parameter", Internal("[slot(3)] HRESULT F(long n, void v);"), "a parameter of type void is not allowed"},
      {"reference to void", Internal("[slot(3)] HRESULT F(void& v);"), "a reference to void is not allowed"},
      {"reference to reference", Internal("[slot(3)] HRESULT F(long& & v);"), "a reference to a reference is not a C++ type"},
      {"pointer to reference", Internal("[slot(3)] HRESULT F(long&* v);"), "a pointer to a reference is not a C++ type"},
      {"keyword as type", Internal("[slot(3)] HRESULT F(struct S s);"), "main.idl:3: error: 'struct' is not a type name"},
      {"macro as type", Internal("[slot(3)] HRESULT F(TRUE t);"), "'TRUE' is not a type name"},
      {"no type", Internal("[slot(3)] HRESULT F(* p);"), "expected a type, found '*'"},
      {"no parameter name", Internal("[slot(3)] HRESULT F(long*);"), "expected a parameter name, found ')'"},
      {"const after the type", Internal("[slot(3)] HRESULT F(long const* p);"), "main.idl:3: error: 'const' goes before the type name ('const T*')"},
      {"array parameter", Internal("[slot(3)] HRESULT F(long v[3]);"), "array parameters are not supported; use a pointer"},
      {"SAFEARRAY of SAFEARRAY", Internal("[slot(3)] HRESULT F(SAFEARRAY(SAFEARRAY(long)) a);"), "main.idl:3: error: SAFEARRAY of SAFEARRAY is not supported"},
      {"template", Internal("[slot(3)] HRESULT F(vector<long> v);"), "unexpected character '<'"},
      {"missing return type", Internal("[slot(3)] F();"), "expected a member name, found '('"},
      // Bases.
      {"unknown base", Internal("", "INope"), "main.idl:2: error: unknown base interface 'INope' of I"},
      {"base declared later", Internal("", "B") + "[internal] interface B : IUnknown {};",
       "main.idl:2: error: base interface B of I must be declared before it"},
      {"itself as base", Internal("", "I"), "base interface I of I must be declared before it"},
      {"base from a file not imported", "import \"a.idl\";\nimport \"b.idl\";\n", "/t/b.idl:1: error: base interface A of B is declared in /t/a.idl, which /t/b.idl does not import",
       {{"/t/a.idl", "[internal] interface A : IUnknown {};"}, {"/t/b.idl", "[internal] interface B : A {};"}}},
      // Internal and automation declarations do not mix.
      {"automation interface beside internal ones", Internal("") + "[uuid(0A0A0A0A-0000-0000-0000-000000000003)] interface J : IUnknown {};",
       "main.idl:5: error: interface J is not internal: files of internal interfaces hold nothing else"},
      {"automation base", "[uuid(0A0A0A0A-0000-0000-0000-000000000003)] interface J : IUnknown {};\n" + Internal("", "J"), "main.idl:1: error: interface J is not internal"},
      {"dispinterface beside internal ones", "cpp_include(\"a.h\");\n[uuid(0A0A0A0A-0000-0000-0000-000000000003)] dispinterface D { interface I; };",
       "main.idl:2: error: dispinterface D is not internal"},
      {"automation file imported", "import \"a.idl\";\n" + Internal(""), "/t/a.idl:1: error: interface J is not internal",
       {{"/t/a.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000003)] interface J : IUnknown {};"}}},
      {"internal interface in a library", Lib("[internal] interface B : IUnknown {};"),
       "main.idl:3: error: internal interface B cannot be part of library L: compile files of internal interfaces on their own"},
      {"internal file imported by a library", "import \"a.idl\";\n" + Lib(""), "/t/a.idl:1: error: internal interface B cannot be part of library L",
       {{"/t/a.idl", "[internal] interface B : IUnknown {};"}}},
      {"cpp_include beside a library", "cpp_include(\"a.h\");\n" + Lib(""), "main.idl:1: error: cpp_include is only allowed in files of internal interfaces"},
      // cpp_include and file names.
      {"cpp_include without quotes", "cpp_include(a.h);", "main.idl:1: error: expected a header name in quotes, found 'a'"},
      {"cpp_include without semicolon", "cpp_include(\"a.h\")\n" + Internal(""), "main.idl:2: error: expected ';', found '['"},
      {"cpp_include with a quote", "cpp_include(\"a\\\"b.h\");", "malformed header name 'a\"b.h' in cpp_include"},
      {"cpp_include unbalanced", "cpp_include(\"<a.h\");", "malformed header name '<a.h' in cpp_include"},
      {"cpp_include empty", "cpp_include(\"\");", "malformed header name '' in cpp_include"},
      {"cpp_include inside an interface", "[internal] interface B : IUnknown {\ncpp_include(\"a.h\");\n};", "main.idl:2: error: expected a member name, found '('"},
      {"file name not an identifier", "import \"my-list.idl\";\n", "/t/my-list.idl:1: error: the name of a file of internal interfaces must be a C++ identifier ('my-list' is not)",
       {{"/t/my-list.idl", "[internal] interface B : IUnknown {};"}}},
      {"file name of a recorder header", "import \"lists_rec.idl\";\n",
       "/t/lists_rec.idl:1: error: the name of a file of internal interfaces must not end in '_rec' ('lists_rec': "
       "fakes/lists_rec.h would be the recorder header of lists.idl)",
       {{"/t/lists_rec.idl", "[internal] interface B : IUnknown {};"}}},
      {"file name of a facet header", "import \"lists_any.idl\";\n",
       "/t/lists_any.idl:1: error: the name of a file of internal interfaces must not end in '_any' ('lists_any': "
       "fakes/lists_any.h would be the facet header of lists.idl)",
       {{"/t/lists_any.idl", "[internal] interface B : IUnknown {};"}}},
      {"two headers of one name", "import \"a/x.idl\";\nimport \"b/x.idl\";\n", "header name internal/x.h is also produced by /t/a/x.idl",
       {{"/t/a/x.idl", "[internal] interface A : IUnknown {};"}, {"/t/b/x.idl", "[internal] interface B : IUnknown {};"}}},
      {"error inside an import", "import \"a.idl\";\n", "/t/a.idl:3: error: member 'F' of internal interface A needs a slot(n) attribute",
       {{"/t/a.idl", "[internal]\ninterface A : IUnknown {\nHRESULT F();\n};"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files files = c.extra;
    files["/t/main.idl"] = c.main;
    const Result r = CompileFiles(files);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.diagnostics.find(c.expected), std::string::npos) << r.diagnostics;
    EXPECT_TRUE(r.out.headers.empty());
    EXPECT_TRUE(r.out.fakes.empty());
    EXPECT_TRUE(r.out.recorders.empty());
  }
}

TEST(IdlcInternal, AcceptedDeclarations) {
  struct Case {
    const char* name;
    std::string main;
    std::vector<std::string> header;   // fragments of internal/main.h (spaces squeezed)
    std::vector<std::string> mock;     // fragments of fakes/main.h
    std::vector<std::string> absent = {};  // in neither
  };
  const std::vector<Case> cases = {
      {"slots from 3, no gaps",
       Internal("[slot(3)] HRESULT F();\n[slot(4)] HRESULT G(long n);"),
       {"struct I : public IUnknown {\n STDMETHOD(F)() PURE; // 3\n STDMETHOD(G)(LONG n) PURE; // 4\n};\nZQ_DECLARE_IID(I, IID_I);"},
       {"template <>\nstruct MockOf<I> {\n  template <class = void>\n  class Type : public I {\n   public:\n    using Interface = I;\n"
        "    MOCK_METHOD(HRESULT, F, (), (override));\n    MOCK_METHOD(HRESULT, G, (LONG), (override));\n  };\n};"},
       {"Reserved"}},
      {"gaps filled",
       Internal("[slot(5)] HRESULT F();\n[slot(8)] HRESULT G();"),
       {" STDMETHOD(Reserved3)() PURE; // 3\n STDMETHOD(Reserved4)() PURE; // 4\n STDMETHOD(F)() PURE; // 5\n"
        " STDMETHOD(Reserved6)() PURE; // 6\n STDMETHOD(Reserved7)() PURE; // 7\n STDMETHOD(G)() PURE; // 8\n};",
        "{\"I\", \"Reserved4\", 4, VtblSlotOf(&I::Reserved4)},", "{\"I\", \"G\", 8, VtblSlotOf(&I::G)},"},
       {"    STDMETHOD(Reserved3)() override { return ::rig::ReservedSlotCalled(\"I\", 3); }\n"
        "    STDMETHOD(Reserved4)() override { return ::rig::ReservedSlotCalled(\"I\", 4); }\n"
        "    MOCK_METHOD(HRESULT, F, (), (override));\n"}},
      {"base continued, gaps after the base's last slot",
       "[internal]\ninterface B : IUnknown {\n[slot(3)] HRESULT A();\n[slot(5)] HRESULT C();\n};\n" +
           Internal("[slot(8)] HRESULT D(IUnknown** out);", "B"),
       {"struct B : public IUnknown {\n STDMETHOD(A)() PURE; // 3\n STDMETHOD(Reserved4)() PURE; // 4\n STDMETHOD(C)() PURE; // 5\n};\n\n",
        "struct I : public B {\n STDMETHOD(Reserved6)() PURE; // 6\n STDMETHOD(Reserved7)() PURE; // 7\n"
        " STDMETHOD(D)(IUnknown** out) PURE; // 8\n};",
        "{\"I\", \"A\", 3, VtblSlotOf(&I::A)},\n    {\"I\", \"Reserved4\", 4, VtblSlotOf(&I::Reserved4)},",
        "{\"B\", \"C\", 5, VtblSlotOf(&B::C)},"},
       {"struct MockOf<I> {\n  template <class = void>\n  class Type : public I {\n   public:\n    using Interface = I;\n"
        "    MOCK_METHOD(HRESULT, A, (), (override));\n"
        "    STDMETHOD(Reserved4)() override { return ::rig::ReservedSlotCalled(\"I\", 4); }\n"
        "    MOCK_METHOD(HRESULT, C, (), (override));\n"
        "    STDMETHOD(Reserved6)() override { return ::rig::ReservedSlotCalled(\"I\", 6); }\n"
        "    STDMETHOD(Reserved7)() override { return ::rig::ReservedSlotCalled(\"I\", 7); }\n"
        "    MOCK_METHOD(HRESULT, D, (IUnknown**), (override));\n  };\n};"},
       // The abstract base has no identifier and no mock of its own.
       {"IID_B", "ZQ_DECLARE_IID(B", "MockOf<B>"}},
      {"a derived interface with nothing of its own",
       "[internal] interface B : IUnknown {\n[slot(4)] HRESULT A();\n};\n" + Internal("", "B"),
       {"struct I : public B {\n};\nZQ_DECLARE_IID(I, IID_I);", "{\"I\", \"Reserved3\", 3, VtblSlotOf(&I::Reserved3)},"},
       {"STDMETHOD(Reserved3)() override { return ::rig::ReservedSlotCalled(\"I\", 3); }\n"
        "    MOCK_METHOD(HRESULT, A, (), (override));\n  };\n};"}},
      {"C++ types passed through",
       Internal("[slot(3)] HRESULT F([in] const ExtentRecord* e, [in, out] GUserText& t, TAG_LIST* tags, [out] double* d,\n"
                "  [out] SAFEARRAY(VARIANT)* a, SAFEARRAY(ExtentRecord) b, REFIID riid, LPCOLESTR s, LONG_PTR p,\n"
                "  JUnknownArray* arr, char* const* argv, unsigned long n, long m, unsigned u, [out, retval] IUnknown** pp);\n"
                "[slot(4)] HRESULT G(void* raw, const void* source, const GUserText& const_ref, IDispatch* d, BSTR b,\n"
                "  VARIANT v, VARIANT* pv, bool flag, char16_t c, HRESULT* phr, unsigned char* bytes, int** pp, VARIANT_BOOL vb);\n"
                "[slot(5)] HRESULT H(void);"),
       {" STDMETHOD(F)(const ExtentRecord* e, GUserText& t, TAG_LIST* tags, DOUBLE* d, SAFEARRAY** a, SAFEARRAY* b, "
        "REFIID riid, LPCOLESTR s, LONG_PTR p, JUnknownArray* arr, char* const* argv, ULONG n, LONG m, UINT u, IUnknown** pp) PURE; // 3",
        " STDMETHOD(G)(void* raw, const void* source, const GUserText& const_ref, IDispatch* d, BSTR b, VARIANT v, "
        "VARIANT* pv, bool flag, char16_t c, HRESULT* phr, BYTE* bytes, INT** pp, VARIANT_BOOL vb) PURE; // 4",
        " STDMETHOD(H)() PURE; // 5"},
       {"MOCK_METHOD(HRESULT, F, (const ExtentRecord*, GUserText&, TAG_LIST*, DOUBLE*, SAFEARRAY**, SAFEARRAY*, REFIID, "
        "LPCOLESTR, LONG_PTR, JUnknownArray*, char* const*, ULONG, LONG, UINT, IUnknown**), (override));",
        "MOCK_METHOD(HRESULT, G, (void*, const void*, const GUserText&, IDispatch*, BSTR, VARIANT, VARIANT*, bool, "
        "char16_t, HRESULT*, BYTE*, INT**, VARIANT_BOOL), (override));",
        "MOCK_METHOD(HRESULT, H, (), (override));"}},
      {"returns other than HRESULT",
       Internal("[slot(3)] ULONG GetFlags();\n[slot(4)] void Touch(long n);\n[slot(5)] const char* Name();\n"
                "[slot(6)] ExtentRecord& Extent();\n[slot(7)] IUnknown* Peek();\n[slot(8)] double Length(double* scale);"),
       {" STDMETHOD_(ULONG, GetFlags)() PURE; // 3", " STDMETHOD_(void, Touch)(LONG n) PURE; // 4",
        " STDMETHOD_(const char*, Name)() PURE; // 5", " STDMETHOD_(ExtentRecord&, Extent)() PURE; // 6",
        " STDMETHOD_(IUnknown*, Peek)() PURE; // 7", " STDMETHOD_(DOUBLE, Length)(DOUBLE* scale) PURE; // 8"},
       {"MOCK_METHOD(ULONG, GetFlags, (), (override));", "MOCK_METHOD(void, Touch, (LONG), (override));",
        "MOCK_METHOD(const char*, Name, (), (override));", "MOCK_METHOD(ExtentRecord&, Extent, (), (override));",
        "MOCK_METHOD(IUnknown*, Peek, (), (override));", "MOCK_METHOD(DOUBLE, Length, (DOUBLE*), (override));"}},
      {"comments above declarations become the header's",
       "// File comment, not attached.\n\n// The interface,\n// in two lines.\n" +
           Internal("  // Counts.\n  [slot(3)] HRESULT Count(long* n);  // behind code: not copied\n"
                    "  /* a block comment is not copied */\n  [slot(4)] HRESULT Next();\n\n  // Separated by a blank line.\n\n"
                    "  [slot(5)] HRESULT Last();", "IUnknown", "uuid(0A0A0A0A-0000-0000-0000-000000000002), internal, helpstring(\"help\")"),
       {"\n// The interface,\n// in two lines.\nstruct I : public IUnknown {\n // Counts.\n STDMETHOD(Count)(LONG* n) PURE; // 3\n"
        " STDMETHOD(Next)() PURE; // 4\n STDMETHOD(Last)() PURE; // 5\n};"},
       {},
       {"File comment", "behind code", "block comment", "Separated", "help"}},
      {"helpstring when there is no comment",
       Internal("[slot(3), helpstring(\"Counts.\")] HRESULT Count(long* n);", "IUnknown",
                "uuid(0A0A0A0A-0000-0000-0000-000000000002), internal, helpstring(\"An interface.\")"),
       {"// An interface.\nstruct I : public IUnknown {\n // Counts.\n STDMETHOD(Count)(LONG* n) PURE; // 3\n};"},
       {}},
      {"includes and identifiers",
       "cpp_include(\"internal/records.h\");\ncpp_include(\"<stdint.h>\");\n" + Internal("") +
           "[internal] interface K : IUnknown {};\n",
       {"#pragma once\n\n#include \"ole/comptr.h\"\n#include \"internal/records.h\"\n#include <stdint.h>\n\n"
        "#ifdef ZQ_INTERNAL_METADATA\n#include \"ole/vtslot.h\"\n#endif\n\n"
        "inline constexpr IID IID_I = MakeGuid(\"0A0A0A0A-0000-0000-0000-000000000002\");\n\n",
        "inline const ZqInternalFile ZqInternalMetadata_main[] = {\n {\"main.idl\", nullptr, 0},\n};"},
       {"#include <gmock/gmock.h>\n\n#include <tuple>\n\n#include \"mock.h\"\n#include \"internal/main.h\"\n",
        "struct MockOf<I> {\n  template <class = void>\n  class Type : public I {\n   public:\n    using Interface = I;\n  };\n};"},
       {"IID_K", "MockOf<K>", "ZqInternalSlots_main"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = CompileFiles({{"/t/main.idl", c.main}});
    ASSERT_TRUE(r.ok) << r.diagnostics;
    EXPECT_TRUE(r.out.internal);
    EXPECT_TRUE(r.out.typeLib.empty());  // no type library
    const std::string header = Squeeze(HeaderOf(r, "main"));
    const std::string& mock = FakesOf(r, "main");
    for (const std::string& f : c.header) EXPECT_NE(header.find(Squeeze(f)), std::string::npos) << f << "\n---\n" << header;
    for (const std::string& f : c.mock) EXPECT_NE(mock.find(f), std::string::npos) << f << "\n---\n" << mock;
    for (const std::string& f : c.absent) {
      EXPECT_EQ(header.find(f), std::string::npos) << f << "\n---\n" << header;
      EXPECT_EQ(mock.find(f), std::string::npos) << f << "\n---\n" << mock;
    }
  }
}

TEST(IdlcInternal, ImportsAndTheMainFileTable) {
  const Files files = {
      {"/t/all.idl", "import \"shapes.idl\";\nimport \"lists.idl\";\n"},
      {"/t/shapes.idl", "import \"base.idl\";\n[uuid(0A0A0A0A-0000-0000-0000-000000000010), internal]\n"
                        "interface IShape : IBase {\n[slot(6)] HRESULT Move(long dx);\n};\n"},
      {"/t/base.idl", "cpp_include(\"records.h\");\n[internal]\ninterface IBase : IUnknown {\n[slot(4)] HRESULT Name(BSTR* name);\n};\n"},
      {"/t/lists.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000011), internal]\ninterface IList : IUnknown {\n"
                       "[slot(3)] HRESULT Count(long* n);\n};\n"},
  };
  const Result r = CompileFiles(files, "/t/all.idl");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.out.sources, (std::vector<std::string>{"/t/all.idl", "/t/shapes.idl", "/t/base.idl", "/t/lists.idl"}));
  ASSERT_EQ(r.out.headers.size(), 4u);
  ASSERT_EQ(r.out.fakes.size(), 4u);
  const std::string all = Squeeze(HeaderOf(r, "all"));
  const std::string shapes = Squeeze(HeaderOf(r, "shapes"));
  EXPECT_NE(all.find("#include \"internal/shapes.h\"\n#include \"internal/lists.h\"\n"), std::string::npos) << all;
  EXPECT_NE(all.find("inline const ZqInternalFile ZqInternalMetadata_all[] = {\n {\"all.idl\", nullptr, 0},\n"
                     " {\"shapes.idl\", ZqInternalSlots_shapes, 4},\n {\"base.idl\", ZqInternalSlots_base, 2},\n"
                     " {\"lists.idl\", ZqInternalSlots_lists, 1},\n};"),
            std::string::npos) << all;
  EXPECT_NE(shapes.find("#include \"internal/base.h\""), std::string::npos);
  EXPECT_EQ(shapes.find("records.h"), std::string::npos);  // the include belongs to base.h
  EXPECT_NE(shapes.find("struct IShape : public IBase {\n STDMETHOD(Reserved5)() PURE; // 5\n STDMETHOD(Move)(LONG dx) PURE; // 6\n};"),
            std::string::npos) << shapes;
  EXPECT_EQ(shapes.find("ZqInternalMetadata_"), std::string::npos);  // the main file's table only
  EXPECT_NE(HeaderOf(r, "base").find("#include \"records.h\""), std::string::npos);
  EXPECT_NE(FakesOf(r, "shapes").find("#include \"internal/shapes.h\"\n#include \"fakes/base.h\"\n"), std::string::npos);
  EXPECT_NE(FakesOf(r, "shapes").find("    MOCK_METHOD(HRESULT, Name, (BSTR*), (override));\n"
                                      "    STDMETHOD(Reserved5)() override { return ::rig::ReservedSlotCalled(\"IShape\", 5); }\n"),
            std::string::npos);
  EXPECT_EQ(FakesOf(r, "base").find("namespace rig"), std::string::npos);  // nothing to mock there
  EXPECT_NE(FakesOf(r, "all").find("#include \"fakes/shapes.h\"\n#include \"fakes/lists.h\"\n"), std::string::npos);
}

// The recording fakes: every slot of an interface with a uuid, inherited and
// reserved ones included, is one call into the rig with one description per
// parameter; the result is the answer's HRESULT, nothing for void, the
// answer's number converted otherwise.
TEST(IdlcInternal, Recorders) {
  const Files files = {
      {"/t/main.idl", "import \"base.idl\";\ncpp_include(\"records.h\");\n" +
                          Internal("[slot(6)] HRESULT Item(VARIANT index, IUnknown** item);\n"
                                   "[slot(7)] void Touch();\n[slot(8)] const char* Label(unsigned long n);\n"
                                   "[slot(9)] double Scale(const ExtentRecord& e, double* f);",
                                   "IBase")},
      {"/t/base.idl", "[internal]\ninterface IBase : IUnknown {\n[slot(4)] HRESULT Count(long* n);\n};\n"
                      "[uuid(0A0A0A0A-0000-0000-0000-000000000012), internal]\ninterface IOther : IUnknown {};\n"},
  };
  const Result r = CompileFiles(files);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  ASSERT_EQ(r.out.recorders.size(), 2u);
  const std::string& main = TextOf(r.out.recorders, "main_rec");
  const std::string& base = TextOf(r.out.recorders, "base_rec");
  for (const std::string& f : std::vector<std::string>{
           "#pragma once\n\n#include \"recorder.h\"\n#include \"internal/main.h\"\n#include \"fakes/base_rec.h\"\n\n"
           "namespace rig {\n\n",
           "template <>\nstruct RecorderOf<I> {\n  template <class = void>\n  class Type : public I, public virtual CallJournal {\n   public:\n    using Interface = I;\n"
           "    static constexpr RecorderSite kRecorderSite{\"I\", &IID_I};\n"
           "    STDMETHOD(Reserved3)() override { return ::rig::RecordCall(*this, kRecorderSite, 3, \"Reserved3\", {}).hr(); }\n"
           "    STDMETHOD(Count)(LONG* n) override { return ::rig::RecordCall(*this, kRecorderSite, 4, \"Count\", "
           "{::rig::Describe(n)}).hr(); }\n"
           "    STDMETHOD(Reserved5)() override { return ::rig::RecordCall(*this, kRecorderSite, 5, \"Reserved5\", {}).hr(); }\n"
           "    STDMETHOD(Item)(VARIANT index, IUnknown** item) override { return ::rig::RecordCall(*this, kRecorderSite, 6, "
           "\"Item\", {::rig::Describe(index), ::rig::Describe(item)}).hr(); }\n"
           "    STDMETHOD_(void, Touch)() override { ::rig::RecordCall(*this, kRecorderSite, 7, \"Touch\", {}); }\n"
           "    STDMETHOD_(const char*, Label)(ULONG n) override { return ::rig::AnswerAs<const char*>(::rig::RecordCall("
           "*this, kRecorderSite, 8, \"Label\", {::rig::Describe(n)})); }\n"
           "    STDMETHOD_(DOUBLE, Scale)(const ExtentRecord& e, DOUBLE* f) override { return ::rig::AnswerAs<DOUBLE>("
           "::rig::RecordCall(*this, kRecorderSite, 9, \"Scale\", {::rig::Describe(e), ::rig::Describe(f)})); }\n  };\n};\n\n"
           "}  // namespace rig\n"})
    EXPECT_NE(main.find(f), std::string::npos) << f << "\n---\n" << main;
  // The abstract base has no recorder of its own; the mocks stay in their own header.
  EXPECT_EQ(base.find("RecorderOf<IBase>"), std::string::npos) << base;
  EXPECT_NE(base.find("struct RecorderOf<IOther> {\n  template <class = void>\n  class Type : public IOther, public virtual CallJournal {"), std::string::npos);
  EXPECT_EQ(main.find("gmock"), std::string::npos);
  EXPECT_EQ(FakesOf(r, "main").find("Recorder"), std::string::npos);
}

// The facets of the universal fake host object: every interface, abstract
// bases included, is one facet whose slots, inherited and reserved ones
// included, call the object's script; outputs are told from inputs by their
// attributes or, without attributes, by their names; the main file lists
// every interface with a uuid.
TEST(IdlcInternal, UniversalHostFacets) {
  const Files files = {
      {"/t/main.idl", "import \"base.idl\";\n" +
                          Internal("[slot(6)] HRESULT Item(VARIANT index, IUnknown** ppItem);\n"
                                   "[slot(7)] HRESULT Fill([in, out] long* pCount, [out] IUnknown** objects);\n"
                                   "[slot(8)] long Flags(IUnknown** profiles, double* value, const double* point);\n"
                                   "[slot(9)] HRESULT Path([out] OLECHAR** ppPath, [out] BSTR* pName);",
                                   "IBase")},
      {"/t/base.idl", "[internal]\ninterface IBase : IUnknown {\n[slot(4)] HRESULT Count([out] long* n);\n};\n"
                      "[uuid(0A0A0A0A-0000-0000-0000-000000000012), internal]\ninterface IOther : IUnknown {};\n"},
  };
  const Result r = CompileFiles(files);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  ASSERT_EQ(r.out.anyHosts.size(), 2u);
  const std::string& main = TextOf(r.out.anyHosts, "main_any");
  const std::string& base = TextOf(r.out.anyHosts, "base_any");
  for (const std::string& f : std::vector<std::string>{
           "#pragma once\n\n#include \"anyhost.h\"\n#include \"internal/main.h\"\n#include \"fakes/base_any.h\"\n\n"
           "namespace anyhost {\n\n",
           "template <>\nclass Facet<I> final : public I, public FacetBase {\n public:\n"
           "  explicit Facet(Object& owner) : FacetBase(owner, \"I\") {}\n"
           "  void* FacetInterface() override { return static_cast<I*>(this); }\n",
           "  STDMETHOD(Reserved3)() override { return FacetBase::Reserved(3); }\n"
           "  STDMETHOD(Count)(LONG* n) override { return FacetBase::Answer(4, \"Count\", {::anyhost::Out(n)}); }\n"
           "  STDMETHOD(Reserved5)() override { return FacetBase::Reserved(5); }\n"
           "  STDMETHOD(Item)(VARIANT index, IUnknown** ppItem) override { return FacetBase::Answer(6, \"Item\", "
           "{::anyhost::In(index), ::anyhost::Out(ppItem)}); }\n"
           "  STDMETHOD(Fill)(LONG* pCount, IUnknown** objects) override { return FacetBase::Answer(7, \"Fill\", "
           "{::anyhost::InOut(pCount), ::anyhost::OutArray(objects)}); }\n"
           "  STDMETHOD_(LONG, Flags)(IUnknown** profiles, DOUBLE* value, const DOUBLE* point) override { return "
           "FacetBase::Number<LONG>(8, \"Flags\", {::anyhost::In(profiles), ::anyhost::In(value), ::anyhost::In(point)}); }\n"
           // A text in task memory is the same C++ type as a BSTR*: the facet tells them apart.
           "  STDMETHOD(Path)(OLECHAR** ppPath, BSTR* pName) override { return FacetBase::Answer(9, \"Path\", "
           "{::anyhost::OutTaskText(ppPath), ::anyhost::Out(pName)}); }\n};\n",
           "inline const FacetEntry kFacets_main[] = {\n    {&IID_IOther, &MakeFacet<IOther>},\n    {&IID_I, &MakeFacet<I>},\n};\n"})
    EXPECT_NE(main.find(f), std::string::npos) << f << "\n---\n" << main;
  // An abstract base has a facet (an output may name it) but no entry.
  EXPECT_NE(base.find("class Facet<IBase> final : public IBase, public FacetBase {"), std::string::npos) << base;
  EXPECT_EQ(base.find("kFacets_"), std::string::npos) << base;
  EXPECT_EQ(main.find("gmock"), std::string::npos);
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
  EXPECT_TRUE(fs::exists(gen + "/main_face.h"));
  EXPECT_TRUE(fs::exists(gen + "/more_face.h"));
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

TEST_F(IdlcFiles, CommandLineForInternalInterfaces) {
  Write("idl/all.idl", "import \"lists.idl\";\n");
  Write("idl/lists.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000002), internal]\ninterface IList : IUnknown {\n"
                         "[slot(4)] HRESULT Count(long* n);\n};\n");
  const std::string gen = (dir_ / "gen").string(), main = (dir_ / "idl" / "all.idl").string(),
                    lists = (dir_ / "idl" / "lists.idl").string();
  EXPECT_EQ(Run({"--header-dir", gen + "/internal", "--fakes-dir", gen + "/fakes", "--strict-imports", "--import", lists, main}), 0);
  for (const char* f : {"internal/all.h", "internal/lists.h", "fakes/all.h", "fakes/lists.h", "fakes/all_rec.h",
                        "fakes/lists_rec.h", "fakes/all_any.h", "fakes/lists_any.h"})
    EXPECT_TRUE(fs::exists(gen + "/" + f)) << f;
  std::ifstream in(gen + "/fakes/lists.h");
  const std::string mock((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(mock.find("ReservedSlotCalled(\"IList\", 3)"), std::string::npos);
  // No type library, and no mocks of automation interfaces.
  EXPECT_EQ(Run({"--tlb", (dir_ / "out" / "x.tlb").string(), main}), 1);
  EXPECT_FALSE(fs::exists(dir_ / "out" / "x.tlb"));
  Write("idl/auto.idl", Lib(""));
  EXPECT_EQ(Run({"--fakes-dir", gen + "/fakes", (dir_ / "idl" / "auto.idl").string()}), 1);
  EXPECT_FALSE(fs::exists(gen + "/fakes/auto.h"));
}

}  // namespace
