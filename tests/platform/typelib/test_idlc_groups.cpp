// The IDL compiler's member groups: a run of a group gives exactly the
// members written out by hand (header and type library), and what it rejects.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "idl_model.h"

namespace {
namespace groups {

using Files = std::map<std::string, std::string>;

struct Result {
  bool ok = false;
  zq::idl::Outputs out;
  std::string diagnostics;
};

Result CompileFiles(const Files& files) {
  Result r;
  r.ok = zq::idl::Compile(
      "/t/main.idl",
      [&](const std::string& path, std::string* text) {
        auto it = files.find(path);
        if (it == files.end()) return false;
        *text = it->second;
        return true;
      },
      &r.out, &r.diagnostics);
  return r;
}

// A library with one interface I of the given members (the first member on line 4).
std::string Main(const std::string& members, const std::string& imports = "import \"groups.idl\";\n") {
  return imports + "[uuid(0A0A0A0A-0000-0000-0000-000000000001)] library L {\n"
                   "[uuid(0A0A0A0A-0000-0000-0000-000000000002)] interface I : IUnknown {\n" +
         members + "\n};\n};\n";
}

// Two groups: a property pair in the middle of the first, a setter-only tail.
const char kGroups[] =
    "members Common {\n"                                                  // line 1
    "  [propget] HRESULT Application([out, retval] IDispatch** App);\n"   // 2
    "  HRESULT First([in] long Value);\n"                                  // 3
    "  [propget, helpstring(\"the name\")] HRESULT Name([out, retval] BSTR* Name);\n"
    "  [propput] HRESULT Name([in] BSTR Name);\n"                          // 5
    "  [hidden] HRESULT Last([in] IDispatch* Target, [in, optional] VARIANT Option);\n"
    "};\n"
    "members Extra {\n"
    "  HRESULT Get([out] long* Kind);\n"
    "  [propput] HRESULT Value([in] double Value);\n"
    "};\n";

// The same members written out, with the ids the runs give them.
std::string WrittenOut(int firstId, const std::vector<std::string>& names) {
  const std::map<std::string, std::vector<std::string>> text = {
      {"Application", {"[propget, id(@)] HRESULT Application([out, retval] IDispatch** App);"}},
      {"First", {"[id(@)] HRESULT First([in] long Value);"}},
      {"Name", {"[propget, helpstring(\"the name\"), id(@)] HRESULT Name([out, retval] BSTR* Name);",
                "[propput, id(@)] HRESULT Name([in] BSTR Name);"}},
      {"Last", {"[hidden, id(@)] HRESULT Last([in] IDispatch* Target, [in, optional] VARIANT Option);"}},
      {"Get", {"[id(@)] HRESULT Get([out] long* Kind);"}},
      {"Value", {"[propput, id(@)] HRESULT Value([in] double Value);"}},
  };
  std::string out;
  int slot = firstId;
  for (const std::string& name : names) {
    const int id = slot;
    for (std::string line : text.at(name)) {
      line.replace(line.find('@'), 1, std::to_string(id));
      out += line + "\n";
      ++slot;
    }
  }
  return out;
}

TEST(IdlcGroups, RunsGiveTheMembersWrittenOut) {
  struct Case {
    const char* name;
    std::string runs;      // the interface's members with runs
    std::string expanded;  // the same written out
  };
  const std::vector<Case> cases = {
      {"the whole group", "[id(3)] members Common;", WrittenOut(3, {"Application", "First", "Name", "Last"})},
      {"a run", "[id(3)] members Common(Application .. Last);", WrittenOut(3, {"Application", "First", "Name", "Last"})},
      {"partial runs around own members, a property pair taking two slots",
       "[id(3)] members Common(Application .. First);\n[id(5)] HRESULT Own();\n"
       "[id(6)] members Common(Name .. Last);\n[id(9)] members Extra;",
       WrittenOut(3, {"Application", "First"}) + "[id(5)] HRESULT Own();\n" + WrittenOut(6, {"Name", "Last"}) +
           WrittenOut(9, {"Get", "Value"})},
      {"one member, both accessors", "[id(20)] members Common(Name);\n[id(7)] members Common(Application);",
       WrittenOut(20, {"Name"}) + WrittenOut(7, {"Application"})},
      {"a run ending at a property", "[id(-10)] members Common(First .. Name);", WrittenOut(-10, {"First", "Name"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result runs = CompileFiles({{"/t/main.idl", Main(c.runs)}, {"/t/groups.idl", kGroups}});
    const Result plain = CompileFiles({{"/t/main.idl", Main(c.expanded, "")}});
    ASSERT_TRUE(runs.ok) << runs.diagnostics;
    ASSERT_TRUE(plain.ok) << plain.diagnostics;
    EXPECT_EQ(runs.out.typeLib, plain.out.typeLib);
    ASSERT_FALSE(runs.out.headers.empty());
    EXPECT_EQ(runs.out.headers[0].text, plain.out.headers[0].text);
  }
}

TEST(IdlcGroups, AFileOfGroupsOnlyIsNotIncluded) {
  const Result r = CompileFiles({{"/t/main.idl", Main("[id(3)] members Extra;")}, {"/t/groups.idl", kGroups}});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  ASSERT_EQ(r.out.headers.size(), 2u);
  EXPECT_EQ(r.out.headers[0].text.find("idl/groups.h"), std::string::npos);
  EXPECT_EQ(r.out.headers[1].stem, "groups");  // its own header is written, and empty
  EXPECT_EQ(r.out.headers[1].text.find("struct"), std::string::npos);
  // A file with types besides its groups is included as before.
  const Result mixed = CompileFiles(
      {{"/t/main.idl", Main("[id(3)] members Extra;")},
       {"/t/groups.idl", std::string(kGroups) + "[uuid(0A0A0A0A-0000-0000-0000-000000000009)] interface J : IUnknown {};"}});
  ASSERT_TRUE(mixed.ok) << mixed.diagnostics;
  EXPECT_NE(mixed.out.headers[0].text.find("#include \"idl/groups.h\""), std::string::npos);
}

TEST(IdlcGroups, RejectsWithLocation) {
  struct Case {
    const char* name;
    std::string members;          // of interface I, from line 5 of main.idl
    std::string expected;         // a fragment of the diagnostics
    std::string groups = kGroups;  // groups.idl
  };
  const std::vector<Case> cases = {
      {"unknown group", "[id(3)] members Nope;", "main.idl:5: error: unknown member group 'Nope'"},
      {"unknown member", "[id(3)] members Common(Application .. Nope);",
       "main.idl:5: error: member group Common has no member 'Nope'"},
      {"a member of another group", "[id(3)] members Common(Get);", "member group Common has no member 'Get'"},
      {"run backwards", "[id(3)] members Common(Last .. First);",
       "main.idl:5: error: run Common(Last .. First): 'First' comes before 'Last' in the group"},
      {"run without id", "members Common;", "main.idl:5: error: a run of member group Common needs id(n)"},
      {"run with another attribute", "[id(3), hidden] members Common;",
       "main.idl:5: error: a run of a member group takes only id(n) and noframe, not 'hidden'"},
      {"ids of the run overlap a member", "[id(4)] HRESULT Own();\n[id(3)] members Common(Application .. First);",
       "main.idl:6: error: duplicate id 4: also used by 'Own'"},
      {"a member twice", "[id(3)] members Extra;\n[id(5)] members Extra(Get);", "main.idl:6: error: duplicate member name 'Get'"},
      {"group member with an id", "[id(3)] members Bad;",
       "groups.idl:2: error: member 'F' of member group Bad takes its id from the run that uses it",
       "members Bad {\n[id(1)] HRESULT F(); };"},
      {"accessors apart", "[id(3)] members Bad;",
       "groups.idl:4: error: the accessors of 'P' in member group Bad must be declared together",
       "members Bad {\n[propget] HRESULT P([out, retval] long* v);\nHRESULT F();\n[propput] HRESULT P([in] long v);\n};"},
      {"empty group", "", "groups.idl:1: error: member group Bad declares no members", "members Bad { };"},
      {"duplicate group", "", "groups.idl:2: error: duplicate member group 'Bad' (also declared at /t/groups.idl:1)",
       "members Bad { HRESULT F(); };\nmembers Bad { HRESULT G(); };"},
      {"group with attributes", "", "groups.idl:1: error: a member group takes no attributes",
       "[hidden] members Bad { HRESULT F(); };"},
      {"bad signature, reported where the group declares it", "[id(3)] members Bad;",
       "groups.idl:2: error: [out] parameter 'a' must be a pointer", "members Bad {\nHRESULT F([out] long a);\n};"},
      {"ids past the last", "[id(2147483647)] members Extra;", "the ids of the run of member group Extra pass 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = CompileFiles({{"/t/main.idl", "\n" + Main(c.members)}, {"/t/groups.idl", c.groups}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.diagnostics.find(c.expected), std::string::npos) << r.diagnostics;
    EXPECT_TRUE(r.out.typeLib.empty());
  }
}

TEST(IdlcGroups, AGroupIsSeenWhereItsFileIsImported) {
  // b.idl uses the group of groups.idl without importing it (main imports both).
  const Files files = {
      {"/t/main.idl", Main("", "import \"groups.idl\";\nimport \"b.idl\";\n")},
      {"/t/groups.idl", kGroups},
      {"/t/b.idl", "[uuid(0A0A0A0A-0000-0000-0000-000000000005)] interface J : IUnknown {\n[id(3)] members Extra;\n};\n"}};
  const Result r = CompileFiles(files);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("b.idl:2: error: member group Extra is declared in /t/groups.idl, which this file does not import"),
            std::string::npos)
      << r.diagnostics;
  // Imported through another file is enough.
  Files through = files;
  through["/t/b.idl"] = "import \"c.idl\";\n" + through["/t/b.idl"];
  through["/t/c.idl"] = "import \"groups.idl\";\n";
  const Result ok = CompileFiles(through);
  EXPECT_TRUE(ok.ok) << ok.diagnostics;
}

TEST(IdlcGroups, NotInInternalPrograms) {
  const Result r = CompileFiles({{"/t/main.idl", "import \"groups.idl\";\n"}, {"/t/groups.idl", kGroups}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.diagnostics.find("groups.idl:1: error: member group Common: member groups are for automation interfaces only"),
            std::string::npos)
      << r.diagnostics;
}

}  // namespace groups
}  // namespace
