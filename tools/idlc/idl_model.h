// The IDL compiler: the parsed interface declarations, the checked library
// model and the entry points (a library, so that the tests and the benchmark
// can compile IDL text in memory; main.cpp is a thin command line over it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ole/unknwn.h"

namespace zq::idl {

// ---------------------------------------------------------------- parsed form
struct Location {
  int file = -1;  // index into Program::files
  int line = 0;
};

// A parameter or element type: base VARTYPE, optionally wrapped in a
// SAFEARRAY, optionally behind one pointer.
struct TypeRef {
  VARTYPE base = VT_EMPTY;  // VT_I4, VT_BSTR, VT_VARIANT, VT_DISPATCH, VT_HRESULT, ...
  bool safeArray = false;   // SAFEARRAY(base)
  bool pointer = false;     // one level of indirection over the above
  std::string cppBase;      // C++ spelling of base: LONG, BSTR, IDispatch*, ...
  std::string idlText;      // as written, for messages
  // Internal interfaces: the whole C++ type, passed through as written
  // ("const ExtentRecord*", "REFIID", "IUnknown**"); empty for automation types.
  std::string cppText;
};

struct DefaultValue {
  enum Kind { kNone, kInteger, kFloat, kString, kBool } kind = kNone;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string text;  // UTF-8 for kString
  bool boolean = false;
};

struct Param {
  Location loc;
  std::string name;
  TypeRef type;
  bool in = false, out = false, retval = false, optional = false;
  DefaultValue defaultValue;
};

struct Member {
  Location loc;
  std::string name;
  bool hasId = false;
  std::int32_t id = 0;
  INVOKEKIND invkind = INVOKE_FUNC;
  bool hidden = false, restricted = false;
  // Served without the method frame: its face keeps the exception boundary
  // but leaves the module state and the floating-point precision alone.
  bool noFrame = false;
  bool hasHelp = false;
  std::string help;
  std::uint32_t helpContext = 0;
  TypeRef returnType;
  std::vector<Param> params;
  // Internal interfaces: the declared vtable slot, and the comment written
  // directly above the member (copied into the generated header).
  bool hasSlot = false;
  int slot = 0;
  std::string doc;
};

struct TypeDecl {
  enum Kind { kInterface, kDispinterface } kind = kInterface;
  Location loc;
  std::string name;
  bool hasUuid = false;
  GUID uuid{};
  std::uint16_t majorVersion = 0, minorVersion = 0;
  bool oleautomation = false, hidden = false, restricted = false, nonextensible = false;
  bool hasHelp = false;
  std::string help;
  std::uint32_t helpContext = 0;
  // interface
  std::string baseName;
  std::vector<Member> members;
  // internal interface: a host interface declared by slot, outside any type
  // library. Without a uuid it is abstract (a base of others only).
  bool internal = false;
  int baseIndex = -1;   // resolved: index into Program::types, -1 for IUnknown
  int lastSlot = 2;     // resolved: the last slot, inherited ones included
  std::string doc;      // the comment written directly above the declaration
  // dispinterface
  std::string interfaceName;
  Location interfaceLoc;
  int interfaceIndex = -1;   // resolved: index into Program::types
  int dispinterfaceIndex = -1;  // for an interface: the dispinterface exposing it
};

struct LibraryDecl {
  bool present = false;
  Location loc;
  std::string name;
  bool hasUuid = false;
  GUID uuid{};
  std::uint16_t majorVersion = 0, minorVersion = 0;
  std::uint32_t lcid = 0;
  bool hidden = false, restricted = false;
  bool hasHelp = false, hasHelpFile = false;
  std::string help, helpFile;
  std::uint32_t helpContext = 0;
};

struct SourceFile {
  std::string path;  // normalized absolute (or as given) path
  std::string stem;  // file name without extension: header idl/<stem>.h (internal/<stem>.h)
  std::vector<int> imports;  // files imported directly, in order
  std::vector<int> types;    // types declared in this file, in order
  struct CppInclude {
    std::string path;  // as written: "a/b.h" or <a/b.h>
    int line = 0;
  };
  std::vector<CppInclude> cppIncludes;  // cpp_include("..."), internal files only
  std::vector<int> groups;   // member groups declared in this file (Program::groups)
  // A file of member groups only has no C++ of its own: the headers of the
  // files importing it do not include its (empty) header.
  bool OnlyGroups() const { return types.empty() && !groups.empty(); }
};

// A named group of members declared once (`members G { ... };`, without ids)
// and used by interfaces as runs (`[id(n)] members G(First .. Last);`): the
// parser copies a run's members into the interface with their ids
// (idl_groups.h).
struct MemberGroup {
  Location loc;
  std::string name;
  std::vector<Member> members;
};

struct Program {
  std::vector<SourceFile> files;  // [0] is the main file
  std::vector<TypeDecl> types;    // library order: imported files first
  LibraryDecl library;
  std::vector<std::pair<std::string, Location>> typeReferences;  // "interface X;" inside library
  std::vector<MemberGroup> groups;  // every member group, in the order read
  // A program without a library holds only internal interfaces: it produces
  // interface headers and mock classes, no type library.
  bool Internal() const { return !library.present; }
};

// The highest slot an internal interface may declare.
inline constexpr int kMaxInternalSlot = 1023;

// ---------------------------------------------------------------- compiling
// Reads a source file; returns false when it cannot be read.
using ReadFileFn = std::function<bool(const std::string& path, std::string* text)>;

struct Outputs {
  struct Header {
    std::string stem;
    std::string text;
  };
  bool internal = false;                // a program of internal interfaces
  std::vector<Header> headers;          // one per source file, main first
  std::vector<Header> fakes;            // internal programs: one mock header per source file
  std::vector<Header> recorders;        // internal programs: one recorder header per source file
  std::vector<Header> anyHosts;         // internal programs: one header of universal-host facets per source file
  std::vector<Header> faces;            // automation programs: one face header per source file
  std::vector<Header> stubs;            // automation programs: one source of typed calls per source file
  std::vector<unsigned char> typeLib;   // the type library file (automation programs)
  std::vector<std::string> sources;     // every file read, main first
  std::vector<Header> objectMap;        // with an object-map table: its rows and the interfaces' identities
};

// Diagnostics are lines "file:line: error: message".
class Diagnostics {
 public:
  void Error(const Program& program, Location loc, std::string_view message);
  void Error(std::string_view message);
  void Error(const std::string& path, int line, std::string_view message);  // a file outside the program
  bool HasErrors() const { return count_ > 0; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int count_ = 0;
};

// Parsing: reads the main file and everything it imports.
bool Parse(const std::string& mainPath, const ReadFileFn& read, Program* program, Diagnostics* diag);
// The semantic checks; resolves dispinterfaces to their interfaces.
bool Check(Program* program, Diagnostics* diag);
std::string EmitHeader(const Program& program, int file);
// Internal programs: the interface header (internal/<stem>.h) and the header
// of GoogleMock classes (fakes/<stem>.h) of one file...
std::string EmitInternalHeader(const Program& program, int file);
std::string EmitMockHeader(const Program& program, int file);
// ... and the header of its recording fakes (fakes/<stem>_rec.h).
std::string EmitRecorderHeader(const Program& program, int file);
// The suffix of a recorder header's stem; no internal file's own stem ends in it.
inline constexpr char kRecorderSuffix[] = "_rec";
// ... and the header of the facets of the universal fake host object
// (fakes/<stem>_any.h, for the fuzzers): every slot answers a script.
std::string EmitAnyHostHeader(const Program& program, int file);
// The suffix of a facet header's stem; no internal file's own stem ends in it.
inline constexpr char kAnyHostSuffix[] = "_any";
std::vector<unsigned char> EmitTypeLib(const Program& program);
// Automation programs: the faces of one file's interfaces (idl/<stem>_face.h),
// the exception boundary the aggregate creates over each class.
std::string EmitFaceHeader(const Program& program, int file);
// The suffix of a face header's stem; no automation file's own stem ends in it.
inline constexpr char kFaceSuffix[] = "_face";
// ... and the typed calls of its interfaces' members for Invoke
// (idl/<stem>_stubs.cpp, ole/invokestub.h).
std::string EmitStubSource(const Program& program, int file);
inline constexpr char kStubsSuffix[] = "_stubs";

// Everything: parse, check, emit. Returns false with diagnostics on errors.
// With an object-map table (idl_objectmap.h) the table is read with `read`,
// checked against the library and emitted into Outputs::objectMap.
bool Compile(const std::string& mainPath, const ReadFileFn& read, Outputs* out, std::string* diagnostics,
             const std::string& objectMapPath = {});

// Reads a file from disk (the ReadFileFn of the command line).
bool ReadDiskFile(const std::string& path, std::string* text);
// Writes the file only when its content differs from what is there, so that
// unchanged outputs keep their time stamps. Returns false on I/O errors.
bool WriteIfChanged(const std::string& path, std::string_view bytes, std::string* error);

// The command line: idlc [--header-dir DIR] [--fakes-dir DIR] [--tlb FILE]
// [--object-map TABLE] [--strict-imports] [--import FILE]... MAIN.idl. Returns
// the process exit code.
int Main(int argc, char** argv);

// Helpers shared by the parts of the compiler.
std::string GuidText(const GUID& guid);  // 8-4-4-4-12, upper case
// C++ keywords and the object-like macros of the platform headers.
bool IsReservedCppName(const std::string& name);
bool Utf8ToUtf16(std::string_view in, std::u16string* out);

}  // namespace zq::idl
