// The compiler driver: parse, check, emit, and the command line.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "idl_groups.h"
#include "idl_model.h"
#include "idl_objectmap.h"

namespace zq::idl {

// Takes a command line through to written files. Main reads the options and calls Compile, which
// parses and checks the program, rejects file names whose outputs would clash, and generates the
// texts in memory. Main then holds the result against the options and passes the texts to
// WriteIfChanged, so no output is written before compiling and these checks succeed. Whether the
// program is internal or automation decides which outputs exist. When Compile fails, *out stays as
// it was and only the diagnostics text is set.
bool Compile(const std::string& mainPath, const ReadFileFn& read, Outputs* out, std::string* diagnostics,
             const std::string& objectMapPath) {
  Program program;
  Diagnostics diag;
  // Each stage runs only if the one before it succeeded, and the object map only for a program
  // that passed all three.
  bool ok = Parse(mainPath, read, &program, &diag) && Check(&program, &diag) && CheckGroups(program, &diag);
  std::vector<Outputs::Header> objectMap;
  if (ok && !objectMapPath.empty()) ok = CompileObjectMap(program, objectMapPath, read, &objectMap, &diag);
  if (ok) {
    // Maps a stem to the first file that has it. The loop goes on after a bad name, so one run
    // reports them all.
    std::map<std::string, int> stems;
    for (std::size_t i = 0; i < program.files.size(); ++i) {
      const std::string& stem = program.files[i].stem;
      // The casts are needed because isdigit and isalnum are undefined for negative char values.
      // shape_2 passes; 2shape, my-shape and an empty stem do not.
      bool identifier = !stem.empty() && !std::isdigit(static_cast<unsigned char>(stem[0]));
      for (char c : stem) identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
      if (program.Internal() && !identifier) {
        // The file's slot table is named after it.
        diag.Error(program, Location{static_cast<int>(i), 1},
                   "the name of a file of internal interfaces must be a C++ identifier ('" + stem + "' is not)");
        ok = false;
      }
      const std::string_view suffix = kRecorderSuffix;
      // For example, the mock header of foo_rec.idl and the recorder header of foo.idl would both
      // be fakes/foo_rec.h. The name is refused whether or not foo.idl is in the program. A stem
      // that is nothing but the suffix is let through, as no base name would remain.
      if (program.Internal() && stem.size() > suffix.size() && stem.ends_with(suffix)) {
        // fakes/<stem>_rec.h is the recorder header of <stem>.idl.
        diag.Error(program, Location{static_cast<int>(i), 1},
                   "the name of a file of internal interfaces must not end in '" + std::string(suffix) + "' ('" +
                       stem + "': fakes/" + stem + ".h would be the recorder header of " +
                       stem.substr(0, stem.size() - suffix.size()) + ".idl)");
        ok = false;
      }
      const std::string_view anyHost = kAnyHostSuffix;
      if (program.Internal() && stem.size() > anyHost.size() && stem.ends_with(anyHost)) {
        // fakes/<stem>_any.h is the facet header of <stem>.idl.
        diag.Error(program, Location{static_cast<int>(i), 1},
                   "the name of a file of internal interfaces must not end in '" + std::string(anyHost) + "' ('" +
                       stem + "': fakes/" + stem + ".h would be the facet header of " +
                       stem.substr(0, stem.size() - anyHost.size()) + ".idl)");
        ok = false;
      }
      const std::string_view face = kFaceSuffix;
      // Face headers exist only for automation files and share a directory with the plain headers,
      // hence the opposite test of Internal().
      if (!program.Internal() && stem.size() > face.size() && stem.ends_with(face)) {
        // idl/<stem>_face.h is the face header of <stem>.idl.
        diag.Error(program, Location{static_cast<int>(i), 1},
                   "the name of an automation IDL file must not end in '" + std::string(face) + "' ('" + stem +
                       "': idl/" + stem + ".h would be the face header of " +
                       stem.substr(0, stem.size() - face.size()) + ".idl)");
        ok = false;
      }
      // Directories do not enter the header name, so a/shape.idl and b/shape.idl would both
      // produce shape.h. emplace keeps the first entry, and the message names that earlier file.
      auto [it, fresh] = stems.emplace(stem, static_cast<int>(i));
      if (!fresh) {
        diag.Error(program, Location{static_cast<int>(i), 1},
                   std::string("header name ") + (program.Internal() ? "internal/" : "idl/") + program.files[i].stem +
                       ".h is also produced by " +
                       program.files[it->second].path);
        ok = false;
      }
    }
  }
  // Filled on success as well as on failure.
  if (diagnostics) *diagnostics = diag.Text();
  if (!ok) return false;
  *out = Outputs{};
  out->internal = program.Internal();
  for (std::size_t i = 0; i < program.files.size(); ++i) {
    const int f = static_cast<int>(i);
    const std::string& stem = program.files[i].stem;
    if (out->internal) {
      out->headers.push_back({stem, EmitInternalHeader(program, f)});
      out->fakes.push_back({stem, EmitMockHeader(program, f)});
      out->recorders.push_back({stem + kRecorderSuffix, EmitRecorderHeader(program, f)});
      out->anyHosts.push_back({stem + kAnyHostSuffix, EmitAnyHostHeader(program, f)});
    } else {
      out->headers.push_back({stem, EmitHeader(program, f)});
      out->faces.push_back({stem + kFaceSuffix, EmitFaceHeader(program, f)});
      out->stubs.push_back({stem + kStubsSuffix, EmitStubSource(program, f)});
    }
    // Keep the order of program.files: Main takes the first entry as the main file and the rest as
    // imports.
    out->sources.push_back(program.files[i].path);
  }
  if (!out->internal) out->typeLib = EmitTypeLib(program);
  out->objectMap = std::move(objectMap);
  return true;
}

bool ReadDiskFile(const std::string& path, std::string* text) {
  // Binary mode stops Windows from turning CR LF into LF and from ending the text at a Ctrl-Z
  // byte.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A file that already holds these bytes is left alone, so its timestamp stays and a build that
// goes by timestamps does not redo what depends on it. On failure the result is false, and error,
// which may be null, gets the message.
bool WriteIfChanged(const std::string& path, std::string_view bytes, std::string* error) {
  {
    // The enclosing block closes this stream before the rename, since Windows normally refuses to
    // replace an open file.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::string existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.bad() && existing == bytes) return true;
    }
  }
  std::error_code ec;
  const std::filesystem::path target(path);
  // A bare file name has no parent to create. A failure here is not reported itself; it shows when
  // the temporary file cannot be opened.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Write beside the target and rename, so a reader never sees half a file.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      if (error) *error = "cannot write '" + temp + "'";
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only now. The stream must be tested
    // after this call.
    out.close();
    if (!out) {
      if (error) *error = "cannot write '" + temp + "'";
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    // The message is built before the temporary file is removed, because remove overwrites ec.
    if (error) *error = "cannot replace '" + path + "': " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

namespace {

const char kUsage[] =
    "usage: idlc [--header-dir DIR] [--fakes-dir DIR] [--tlb FILE] [--object-map TABLE] [--strict-imports]\n"
    "            [--import FILE]... MAIN.idl\n"
    "  --header-dir DIR   write one C++ header per IDL file: DIR/<stem>.h (and, for automation\n"
    "                     interfaces, the face header DIR/<stem>_face.h and the typed calls\n"
    "                     DIR/<stem>_stubs.cpp)\n"
    "  --fakes-dir DIR    internal interfaces: write the mock classes, the recording fakes and the\n"
    "                     universal host's facets of each IDL file: DIR/<stem>.h, DIR/<stem>_rec.h\n"
    "                     and DIR/<stem>_any.h\n"
    "  --tlb FILE         write the type library (a file with a library block)\n"
    "  --object-map TABLE check the object-map table against the library and write its rows and the\n"
    "                     interfaces' identities: DIR/<main>_objectmap.h, DIR/<main>_identity.h\n"
    "  --strict-imports   every file imported must be given with --import, and\n"
    "                     every --import must be imported\n";

// Gives paths one spelling so that the strict import check can compare them as strings: with /w as
// the current directory, x/../a.idl becomes /w/a.idl. Normalising works on the text alone and does
// not follow symbolic links.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : p).lexically_normal().string();
}

}  // namespace

// Returns 0 on success and for --help, 2 for a command line refused before compiling, and 1 for a
// failure from Compile onwards.
int Main(int argc, char** argv) {
  std::string headerDir, fakesDir, tlbPath, mainPath, objectMapPath;
  bool strictImports = false;
  std::set<std::string> declaredImports;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as an option or main file. Returns false when the option comes last.
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--header-dir") {
      if (!value(&headerDir)) break;
    } else if (arg == "--fakes-dir") {
      if (!value(&fakesDir)) break;
    } else if (arg == "--tlb") {
      if (!value(&tlbPath)) break;
    } else if (arg == "--object-map") {
      if (!value(&objectMapPath)) break;
    } else if (arg == "--import") {
      if (!value(&v)) break;
      declaredImports.insert(Absolute(v));
    } else if (arg == "--strict-imports") {
      strictImports = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "idlc: error: unknown option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (mainPath.empty()) {
      mainPath = arg;
    } else {
      std::fprintf(stderr, "idlc: error: more than one main file\n%s", kUsage);
      return 2;
    }
  }
  if (mainPath.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!objectMapPath.empty() && headerDir.empty()) {
    std::fputs("idlc: error: --object-map needs --header-dir (where its headers go)\n", stderr);
    return 2;
  }

  Outputs out;
  std::string diagnostics;
  // An empty table path tells Compile there is no object map, so Absolute is not applied to it:
  // that could make it non-empty.
  if (!Compile(Absolute(mainPath), ReadDiskFile, &out, &diagnostics,
               objectMapPath.empty() ? std::string() : Absolute(objectMapPath))) {
    std::fputs(diagnostics.c_str(), stderr);
    return 1;
  }
  if (strictImports) {
    bool ok = true;
    // Skips the main file, which is no import. sources must not be empty here.
    std::set<std::string> imported(out.sources.begin() + 1, out.sources.end());
    // Both directions are checked and every mismatch is printed before returning: if a and b are
    // declared but b and c imported, this loop reports c and the next one a.
    for (const std::string& s : imported) {
      if (!declaredImports.count(s)) {
        std::fprintf(stderr, "idlc: error: '%s' is imported but not listed in IMPORTS\n", s.c_str());
        ok = false;
      }
    }
    for (const std::string& s : declaredImports) {
      if (!imported.count(s)) {
        std::fprintf(stderr, "idlc: error: '%s' is listed in IMPORTS but never imported\n", s.c_str());
        ok = false;
      }
    }
    if (!ok) return 1;
  }
  // Whether the program is internal is known only after compiling, so --tlb and --fakes-dir are
  // checked here, still ahead of the first write.
  if (out.internal && !tlbPath.empty()) {
    std::fputs("idlc: error: --tlb: the main file declares no library (internal interfaces have no type library)\n",
               stderr);
    return 1;
  }
  if (!out.internal && !fakesDir.empty()) {
    std::fputs("idlc: error: --fakes-dir: mock classes are written for internal interfaces only\n", stderr);
    return 1;
  }

  std::string error;
  if (!headerDir.empty()) {
    // These stems are complete and share one directory and extension, so one loop can write them.
    // The first failed write ends the run, and files written before it stay.
    std::vector<Outputs::Header> headers = out.headers;
    headers.insert(headers.end(), out.objectMap.begin(), out.objectMap.end());
    headers.insert(headers.end(), out.faces.begin(), out.faces.end());
    for (const Outputs::Header& h : headers) {
      if (!WriteIfChanged(headerDir + "/" + h.stem + ".h", h.text, &error)) {
        std::fprintf(stderr, "idlc: error: %s\n", error.c_str());
        return 1;
      }
    }
    for (const Outputs::Header& h : out.stubs) {
      if (!WriteIfChanged(headerDir + "/" + h.stem + ".cpp", h.text, &error)) {
        std::fprintf(stderr, "idlc: error: %s\n", error.c_str());
        return 1;
      }
    }
  }
  if (!fakesDir.empty()) {
    // Compile has already added the suffixes to the recorder and any-host stems, which keeps them
    // apart from the mock header of the same IDL file.
    std::vector<Outputs::Header> fakes = out.fakes;
    fakes.insert(fakes.end(), out.recorders.begin(), out.recorders.end());
    fakes.insert(fakes.end(), out.anyHosts.begin(), out.anyHosts.end());
    for (const Outputs::Header& h : fakes) {
      if (!WriteIfChanged(fakesDir + "/" + h.stem + ".h", h.text, &error)) {
        std::fprintf(stderr, "idlc: error: %s\n", error.c_str());
        return 1;
      }
    }
  }
  if (!tlbPath.empty()) {
    // The size is given explicitly because the type library contains zero bytes, where a view
    // built from the pointer alone would end.
    const std::string_view bytes(reinterpret_cast<const char*>(out.typeLib.data()), out.typeLib.size());
    if (!WriteIfChanged(tlbPath, bytes, &error)) {
      std::fprintf(stderr, "idlc: error: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace zq::idl
