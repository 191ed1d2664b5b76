// Lexer and recursive-descent parser of the IDL subset (see docs/idl.md).
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "idl_groups.h"
#include "idl_model.h"

namespace zq::idl {
namespace {

// Turns IDL source text into the lists of a Program. The Lexer cuts one file's text into tokens
// with one token of lookahead, and the Parser descends over them, appending files, types, member
// groups and the library as it meets them. An import is parsed at the point where it stands, with
// its own lexer, so the types of an imported file land in Program::types ahead of those of its
// importer. The first syntax error is recorded in the Diagnostics and thrown as a ParseError; each
// ParseFile on the import chain catches it, restores the parser's state and returns -1, which ends
// the whole parse. Names of bases and exposed interfaces are stored as text here, with their
// indexes left at -1.
enum class Tok { kEnd, kIdent, kNumber, kString, kPunct, kError };

struct Token {
  Tok kind = Tok::kEnd;
  // For kError this is the message to report, which FailAt prefers over the caller's own. For
  // kPunct it is exactly one character, so the parser may look at text[0] without a length check.
  std::string text;  // identifier, number text, decoded string, punctuation char
  int line = 0;
  std::string doc;   // the // comment lines directly above the token (no blank line between)
};

// Keeps a view of the text, not a copy, so the string it was built from must outlive it; ParseFile
// holds that string in a local for as long as the lexer is in use.
class Lexer {
 public:
  Lexer(std::string_view text) : s_(text) {}

  // The reference points at the lookahead slot, which Next moves from and the following Scan
  // overwrites. Callers copy the line, text or doc they still need before they consume the token.
  const Token& Peek() {
    if (!peeked_) {
      next_ = Scan();
      peeked_ = true;
    }
    return next_;
  }
  Token Next() {
    Peek();
    peeked_ = false;
    return std::move(next_);
  }
  int Line() const { return peeked_ ? next_.line : line_; }

  // The raw text up to (not including) the next ')' on the current position;
  // for uuid(...) and version(...), whose contents are not ordinary tokens.
  std::optional<std::string> RawUntilParen() {
    // A buffered token would mean that pos_ already stands behind the start of the raw text.
    // ParseAttributes gets here right after consuming '(' through Next, which leaves nothing
    // buffered.
    if (peeked_) return std::nullopt;
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != ')') {
      // The argument has to close on its own line. This also means line_ needs no update in this
      // loop.
      if (s_[pos_] == '\n') return std::nullopt;
      out += s_[pos_++];
    }
    // The ')' itself is left in place for the caller's ExpectPunct.
    if (pos_ >= s_.size()) return std::nullopt;
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    std::size_t b = 0;
    while (b < out.size() && std::isspace(static_cast<unsigned char>(out[b]))) ++b;
    return out.substr(b);
  }

 private:
  Token Make(Tok kind, std::string text) {
    Token t{kind, std::move(text), line_, std::move(doc_)};
    doc_.clear();
    // Remembered so that Scan can tell a comment behind code on the same line from one that stands
    // above the next token.
    lastTokenLine_ = line_;
    return t;
  }

  Token Scan() {
    // The // comment lines directly above the next token become its doc; a
    // blank line, a /* */ comment or a comment behind code on its line do not.
    doc_.clear();
    // Counts line ends since the scan began or since the last comment. One is the end of the
    // comment's own line; a second one means there is a blank line.
    int newlines = 0;
    for (;;) {
      while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) {
        if (s_[pos_] == '\n') {
          ++line_;
          ++newlines;
        }
        ++pos_;
      }
      // For "// a", a line end and "interface" the count is 1 and the doc stays; with an empty
      // line between them it is 2 and the doc is dropped. The test runs before the next comment is
      // read, so a blank line above a comment block does not cost that block its text.
      if (newlines > 1) doc_.clear();
      if (pos_ + 1 < s_.size() && s_[pos_] == '/' && s_[pos_ + 1] == '/') {
        const std::size_t b = pos_ + 2;
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        // A comment on the line of the previous token describes that token and is left out.
        // lastTokenLine_ starts at 0 while lines start at 1, so a comment on the first line of the
        // file still counts as doc.
        if (line_ != lastTokenLine_) {
          std::string_view text = s_.substr(b, pos_ - b);
          // One leading space is removed, not all of them, so that deeper indentation inside the
          // comment survives in the doc text.
          if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
          while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
          doc_ += text;
          doc_ += '\n';
        }
        newlines = 0;
        continue;
      }
      if (pos_ + 1 < s_.size() && s_[pos_] == '/' && s_[pos_ + 1] == '*') {
        doc_.clear();
        newlines = 0;
        // Kept because line_ moves on inside the comment: an unterminated one is reported where it
        // opens, not at the end of the file.
        const int startLine = line_;
        pos_ += 2;
        for (;;) {
          if (pos_ + 1 >= s_.size()) {
            line_ = startLine;
            pos_ = s_.size();
            return Make(Tok::kError, "unterminated comment");
          }
          if (s_[pos_] == '*' && s_[pos_ + 1] == '/') {
            pos_ += 2;
            break;
          }
          if (s_[pos_] == '\n') ++line_;
          ++pos_;
        }
        continue;
      }
      break;
    }
    // pos_ stays at the end, so asking again yields kEnd again. The loops over members and library
    // contents rely on meeting it to report a missing '}'.
    if (pos_ >= s_.size()) return Make(Tok::kEnd, "");
    const char c = s_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t b = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
      return Make(Tok::kIdent, std::string(s_.substr(b, pos_ - b)));
    }
    // A '.' starts a number when a digit follows it. The ".." of a member run therefore comes out
    // as two punctuation tokens, even in "First..Last" without spaces.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
      std::size_t b = pos_;
      // In a hex literal 'e' is a digit, not an exponent, so a sign after it ends the token:
      // "1e-5" is one token, while "0x1E-5" stops after "0x1E".
      const bool hex = c == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X');
      while (pos_ < s_.size()) {
        const char d = s_[pos_];
        // Takes letters greedily without judging them: "12ab" becomes a single number token, which
        // ParseInteger and ParseFloat later reject as a whole.
        if (std::isalnum(static_cast<unsigned char>(d)) || d == '.' || d == '_') {
          ++pos_;
        } else if (!hex && (d == '+' || d == '-') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E')) {
          ++pos_;
        } else {
          break;
        }
      }
      return Make(Tok::kNumber, std::string(s_.substr(b, pos_ - b)));
    }
    if (c == '"') {
      ++pos_;
      std::string out;
      for (;;) {
        // A string cannot run over a line end, so line_ is still the line of its opening quote
        // when the token is made.
        if (pos_ >= s_.size() || s_[pos_] == '\n') return Make(Tok::kError, "unterminated string");
        char d = s_[pos_++];
        if (d == '"') break;
        if (d == '\\') {
          if (pos_ >= s_.size()) return Make(Tok::kError, "unterminated string");
          const char e = s_[pos_++];
          switch (e) {
            case 'n': d = '\n'; break;
            case 't': d = '\t'; break;
            case 'r': d = '\r'; break;
            case '\\': d = '\\'; break;
            case '"': d = '"'; break;
            case '\'': d = '\''; break;
            default: return Make(Tok::kError, std::string("unknown escape sequence \\") + e);
          }
        }
        out += d;
      }
      // The UTF-16 result is thrown away; the conversion serves as the validity test. It runs on
      // the decoded text, so every kString token handed out holds valid UTF-8.
      std::u16string check;
      if (!Utf8ToUtf16(out, &check)) return Make(Tok::kError, "string is not valid UTF-8");
      return Make(Tok::kString, std::move(out));
    }
    if (c == '#') return Make(Tok::kError, "preprocessor directives are not supported");
    // '-' is a token of its own: the sign of a negative attribute argument is read by the parser
    // and is not part of the number's text.
    if (std::string_view("[](){};,:*&=-.").find(c) != std::string_view::npos) {
      ++pos_;
      return Make(Tok::kPunct, std::string(1, c));
    }
    ++pos_;
    // Through unsigned char, so that a byte from 0x80 up prints as two hex digits instead of a
    // sign-extended value where char is signed.
    const unsigned char u = static_cast<unsigned char>(c);
    char buf[32];
    if (u >= 0x20 && u < 0x7F)
      std::snprintf(buf, sizeof buf, "unexpected character '%c'", c);
    else
      std::snprintf(buf, sizeof buf, "unexpected byte 0x%02X", u);
    return Make(Tok::kError, buf);
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int lastTokenLine_ = 0;
  std::string doc_;
  bool peeked_ = false;
  Token next_;
};

// An attribute as written: name, optional argument (raw text or tokens).
struct Attribute {
  std::string name;
  int line = 0;
  bool hasArg = false;
  Token arg;          // for number / string / identifier arguments
  // The '-' before a number. It is handed to ParseInteger or ParseFloat beside the unsigned text,
  // which lets the lowest 64-bit value be read without overflow.
  bool negative = false;
  // Filled for these two attributes alone, with surrounding blanks trimmed; arg then stays an
  // empty kEnd token.
  std::string raw;    // for uuid(...) and version(...)
};

// Carries no data, because Fail writes the diagnostic before it throws. Code that throws it
// directly does so after a failed call that was given the Diagnostics or had reported already.
struct ParseError {};

// Accepts the 36 characters of 8-4-4-4-12, bare or in double quotes. The output is written after
// the whole text has passed, so a malformed uuid leaves it untouched.
bool ParseGuid(std::string_view text, GUID* out) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.size() != 36) return false;
  for (int i = 0; i < 36; ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  // Reads n digits starting at offset `at`; it relies on the loop above having checked that every
  // non-dash position holds a hex digit.
  auto hex = [&](int at, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
      const char c = text[at + i];
      v = v * 16 + static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10));
    }
    return v;
  };
  out->Data1 = static_cast<ULONG>(hex(0, 8));
  out->Data2 = static_cast<USHORT>(hex(9, 4));
  out->Data3 = static_cast<USHORT>(hex(14, 4));
  out->Data4[0] = static_cast<BYTE>(hex(19, 2));
  out->Data4[1] = static_cast<BYTE>(hex(21, 2));
  // The last group starts at offset 24, two digits to a byte. For
  // 746ECB02-DC51-11D2-BDA5-08003641AB02, Data4 becomes BD A5 from the fourth group and then 08 00
  // 36 41 AB 02.
  for (int i = 0; i < 6; ++i) out->Data4[2 + i] = static_cast<BYTE>(hex(24 + 2 * i, 2));
  return true;
}

// Parses an integer literal (decimal or 0x hex); false if malformed or out of
// 64-bit range.
bool ParseInteger(const std::string& text, bool negative, std::int64_t* out) {
  if (text.empty()) return false;
  // Needs at least one digit after the prefix: a bare "0x" is taken as decimal and fails at the
  // 'x'. There is no octal form, so "010" is ten.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::size_t start = hex ? 2 : 0;
  std::uint64_t v = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && std::isxdigit(static_cast<unsigned char>(c)))
      d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    else
      return false;
    const std::uint64_t base = hex ? 16 : 10;
    // Tests before multiplying, since an unsigned wrap would go unnoticed afterwards. With v =
    // 1844674407370955161 in decimal, a next digit 5 just fits UINT64_MAX and passes; a 6 lowers
    // the limit to ...160 and is refused.
    if (v > (UINT64_MAX - static_cast<std::uint64_t>(d)) / base) return false;
    v = v * base + static_cast<std::uint64_t>(d);
  }
  // The magnitude 9223372036854775808 is allowed with a minus sign alone. It maps to INT64_MIN by
  // its own case, because it does not fit a positive int64_t that could then be negated.
  if (negative) {
    if (v > static_cast<std::uint64_t>(INT64_MAX) + 1) return false;
    *out = v == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(v);
  } else {
    // Hex literals are not reinterpreted as negative: 0xFFFFFFFFFFFFFFFF is out of range here, not
    // -1.
    if (v > static_cast<std::uint64_t>(INT64_MAX)) return false;
    *out = static_cast<std::int64_t>(v);
  }
  return true;
}

// The character filter comes first because strtod also accepts words such as "inf" and "nan" and
// hexadecimal floats, none of which is meant as an IDL literal.
bool ParseFloat(const std::string& text, bool negative, double* out) {
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
      return false;
  // strtod sets errno on a range error but does not clear it on success, so an earlier ERANGE
  // would otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be used up: "1.2.3" stops at the second point and fails.
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  *out = negative ? -v : v;
  return true;
}

// Scalar and object type names.
struct BaseType {
  const char* name;
  VARTYPE vt;
  const char* cpp;
};
// Searched in order by exact, case-sensitive name. ParseType takes all columns, ParseCppType the
// C++ spelling alone. No row may use VT_EMPTY, because ParseType reads that value as "name not
// found". The two object interfaces carry their '*' in the C++ spelling, since ParseType requires
// one pointer on them.
constexpr BaseType kBaseTypes[] = {
    {"short", VT_I2, "SHORT"},          {"SHORT", VT_I2, "SHORT"},
    {"long", VT_I4, "LONG"},            {"LONG", VT_I4, "LONG"},
    {"int", VT_INT, "INT"},             {"INT", VT_INT, "INT"},
    {"USHORT", VT_UI2, "USHORT"},       {"ULONG", VT_UI4, "ULONG"},
    {"UINT", VT_UINT, "UINT"},          {"float", VT_R4, "FLOAT"},
    {"FLOAT", VT_R4, "FLOAT"},          {"double", VT_R8, "DOUBLE"},
    {"DOUBLE", VT_R8, "DOUBLE"},        {"VARIANT_BOOL", VT_BOOL, "VARIANT_BOOL"},
    {"BSTR", VT_BSTR, "BSTR"},          {"DATE", VT_DATE, "DATE"},
    {"BYTE", VT_UI1, "BYTE"},           {"LONG_PTR", VT_I8, "LONG_PTR"},
    {"INT_PTR", VT_I8, "LONG_PTR"},     {"LONGLONG", VT_I8, "LONGLONG"},
    {"hyper", VT_I8, "LONGLONG"},       {"CURRENCY", VT_CY, "CY"},
    {"CY", VT_CY, "CY"},                {"SCODE", VT_ERROR, "SCODE"},
    {"VARIANT", VT_VARIANT, "VARIANT"}, {"HRESULT", VT_HRESULT, "HRESULT"},
    {"IDispatch", VT_DISPATCH, "IDispatch*"}, {"IUnknown", VT_UNKNOWN, "IUnknown*"},
};

class Parser {
 public:
  // Holds the ReadFileFn by reference, so the function object must live as long as the parser;
  // Parse keeps both within one call.
  Parser(Program* program, Diagnostics* diag, const ReadFileFn& read) : p_(program), diag_(diag), read_(read) {}

  // Parses one file (and, first, what it imports). Returns its index, or -1.
  int ParseFile(const std::string& path, Location importedFrom) {
    // A known path is either still being parsed, which is a cycle, or finished, which is a shared
    // import. If the main file imports a and b and both import c, the second request gets c's
    // index back and its types are not declared twice. Paths are compared as text, so callers must
    // pass them normalized.
    for (std::size_t i = 0; i < p_->files.size(); ++i) {
      if (p_->files[i].path == path) {
        if (active_.count(static_cast<int>(i))) {
          diag_->Error(*p_, importedFrom, "import cycle: '" + path + "' imports itself (directly or indirectly)");
          return -1;
        }
        return static_cast<int>(i);
      }
    }
    std::string text;
    if (!read_(path, &text)) {
      // The main file is requested with a default Location, whose file is -1: there is no import
      // line to point at, so the message goes out without one.
      if (importedFrom.file < 0)
        diag_->Error("cannot read '" + path + "'");
      else
        diag_->Error(*p_, importedFrom, "cannot read imported file '" + path + "'");
      return -1;
    }
    // The file is entered before its text is parsed, so the main file gets index 0, diagnostics
    // can find its path, and an import leading back to it is recognized.
    const int index = static_cast<int>(p_->files.size());
    SourceFile file;
    file.path = path;
    file.stem = std::filesystem::path(path).stem().string();
    p_->files.push_back(std::move(file));
    active_.insert(index);

    // ParseFile calls itself through the import statement. The importer's file index and lexer are
    // put back afterwards, so its parsing resumes right behind the imported name.
    const int savedFile = file_;
    Lexer* savedLex = lex_;
    Lexer lexer(text);
    file_ = index;
    lex_ = &lexer;
    bool ok = true;
    // Caught here rather than in Parse so that the restoring code below runs on failure as well,
    // before active_ gives up the file.
    try {
      ParseTopLevel();
    } catch (const ParseError&) {
      ok = false;
    }
    file_ = savedFile;
    lex_ = savedLex;
    active_.erase(index);
    return ok ? index : -1;
  }

 private:
  [[noreturn]] void Fail(int line, const std::string& message) {
    diag_->Error(*p_, Location{file_, line}, message);
    throw ParseError{};
  }
  [[noreturn]] void FailAt(const Token& t, const std::string& message) {
    // A lexer error explains itself better than "expected X, found Y", so its text wins. Callers
    // that have already seen a kError token therefore pass an empty message.
    if (t.kind == Tok::kError) Fail(t.line, t.text);
    Fail(t.line, message);
  }

  static std::string Describe(const Token& t) {
    switch (t.kind) {
      case Tok::kEnd: return "end of file";
      case Tok::kString: return "string \"" + t.text + "\"";
      default: return "'" + t.text + "'";
    }
  }

  Token Expect(Tok kind, const char* what) {
    Token t = lex_->Next();
    if (t.kind != kind) FailAt(t, std::string("expected ") + what + ", found " + Describe(t));
    return t;
  }
  void ExpectPunct(char c) {
    Token t = lex_->Next();
    if (t.kind != Tok::kPunct || t.text[0] != c)
      FailAt(t, std::string("expected '") + c + "', found " + Describe(t));
  }
  bool IsPunct(char c) {
    const Token& t = lex_->Peek();
    return t.kind == Tok::kPunct && t.text[0] == c;
  }
  bool AcceptPunct(char c) {
    if (!IsPunct(c)) return false;
    lex_->Next();
    return true;
  }
  bool IsIdent(const char* word) {
    const Token& t = lex_->Peek();
    return t.kind == Tok::kIdent && t.text == word;
  }

  // ------------------------------------------------------------ attributes
  std::vector<Attribute> ParseAttributes() {
    std::vector<Attribute> attrs;
    if (!AcceptPunct('[')) return attrs;
    if (AcceptPunct(']')) return attrs;
    for (;;) {
      Token name = Expect(Tok::kIdent, "an attribute name");
      Attribute a;
      a.name = name.text;
      a.line = name.line;
      // Refusing repeats here means that later code sees each attribute name at most once, so no
      // handler has to deal with a value being overwritten.
      for (const Attribute& other : attrs)
        if (other.name == a.name) Fail(name.line, "duplicate attribute '" + a.name + "'");
      if (AcceptPunct('(')) {
        a.hasArg = true;
        // These arguments do not survive tokenizing. In the uuid piece "115E-11D2" the number rule
        // would take "E-" for an exponent and swallow the dash, and a version such as 1.10 must
        // keep its digits as written.
        if (a.name == "uuid" || a.name == "version") {
          std::optional<std::string> raw = lex_->RawUntilParen();
          if (!raw) Fail(name.line, "expected ')' after " + a.name + "(...");
          a.raw = *raw;
        } else {
          if (AcceptPunct('-')) a.negative = true;
          a.arg = lex_->Next();
          if (a.arg.kind == Tok::kError) FailAt(a.arg, "");
          if (a.arg.kind != Tok::kNumber && a.arg.kind != Tok::kString && a.arg.kind != Tok::kIdent)
            FailAt(a.arg, "expected an argument for '" + a.name + "', found " + Describe(a.arg));
          if (a.negative && a.arg.kind != Tok::kNumber) Fail(name.line, "'-' must be followed by a number");
        }
        ExpectPunct(')');
      }
      attrs.push_back(std::move(a));
      if (AcceptPunct(']')) break;
      ExpectPunct(',');
    }
    return attrs;
  }

  void NoArg(const Attribute& a) {
    if (a.hasArg) Fail(a.line, "attribute '" + a.name + "' takes no argument");
  }
  void NeedArg(const Attribute& a) {
    if (!a.hasArg) Fail(a.line, "attribute '" + a.name + "' needs an argument");
  }
  std::string StringArg(const Attribute& a) {
    NeedArg(a);
    if (a.arg.kind != Tok::kString) Fail(a.line, "attribute '" + a.name + "' needs a string");
    return a.arg.text;
  }
  // Both bounds are inclusive and are checked on the 64-bit value, before the callers narrow it to
  // 32 bits.
  std::int64_t IntegerArg(const Attribute& a, std::int64_t lo, std::int64_t hi) {
    NeedArg(a);
    std::int64_t v = 0;
    if (a.arg.kind != Tok::kNumber || !ParseInteger(a.arg.text, a.negative, &v))
      Fail(a.line, "attribute '" + a.name + "' needs an integer");
    if (v < lo || v > hi) Fail(a.line, "value of '" + a.name + "' is out of range");
    return v;
  }
  GUID UuidArg(const Attribute& a) {
    NeedArg(a);
    GUID g{};
    if (!ParseGuid(a.raw, &g)) Fail(a.line, "malformed uuid '" + a.raw + "' (expected 8-4-4-4-12 hex digits)");
    return g;
  }
  void VersionArg(const Attribute& a, std::uint16_t* major, std::uint16_t* minor) {
    NeedArg(a);
    const std::string& t = a.raw;
    const std::size_t dot = t.find('.');
    // Without a dot the minor number is 0, so version(2) means 2.0. The split is at the first dot,
    // so "1.2.3" leaves "2.3" as minor, which the digit test refuses.
    const std::string ma = t.substr(0, dot), mi = dot == std::string::npos ? "0" : t.substr(dot + 1);
    std::int64_t vma = 0, vmi = 0;
    // Needed besides ParseInteger, which would also accept a hex form such as 0x10.
    auto digits = [](const std::string& d) {
      if (d.empty()) return false;
      for (char c : d)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      return true;
    };
    if (!digits(ma) || !digits(mi) || !ParseInteger(ma, false, &vma) || !ParseInteger(mi, false, &vmi) ||
        vma > 0xFFFF || vmi > 0xFFFF)
      Fail(a.line, "malformed version '" + t + "' (expected major.minor)");
    *major = static_cast<std::uint16_t>(vma);
    *minor = static_cast<std::uint16_t>(vmi);
  }

  // ------------------------------------------------------------ top level
  void ParseTopLevel() {
    // Local to one file, which is enough because a library is accepted in file 0 alone. It
    // enforces that imports precede the library, so that their types come first in library order.
    bool seenLibrary = false;
    for (;;) {
      const Token& t = lex_->Peek();
      if (t.kind == Tok::kEnd) return;
      if (t.kind == Tok::kError) FailAt(t, "");
      if (t.kind == Tok::kPunct && t.text == ";") {
        lex_->Next();
        continue;
      }
      if (t.kind == Tok::kIdent && t.text == "import") {
        // Copied now because t refers to the lookahead slot that the next call consumes.
        const int line = t.line;
        lex_->Next();
        if (seenLibrary) Fail(line, "import must come before the library");
        for (;;) {
          Token name = Expect(Tok::kString, "a file name in quotes");
          // Relative names are resolved against the importing file, not the working directory:
          // "../common/a.idl" inside idl/main.idl becomes common/a.idl. Normalizing makes
          // different spellings of one path compare equal in ParseFile.
          const std::filesystem::path base = std::filesystem::path(p_->files[file_].path).parent_path();
          const std::string target = (base / name.text).lexically_normal().string();
          const int child = ParseFile(target, Location{file_, name.line});
          // ParseFile has already reported the reason, so this just carries the failure up to the
          // importing file.
          if (child < 0) throw ParseError{};
          // Taken after ParseFile returns: parsing the child appends to files, which can move the
          // elements and would leave an earlier reference dangling.
          auto& imports = p_->files[file_].imports;
          bool already = false;
          for (int i : imports) already = already || i == child;
          if (!already) imports.push_back(child);
          if (AcceptPunct(',')) continue;
          ExpectPunct(';');
          break;
        }
        continue;
      }
      if (t.kind == Tok::kIdent && t.text == "importlib") Fail(t.line, "importlib belongs inside the library");
      if (t.kind == Tok::kIdent && t.text == "cpp_include") {
        ParseCppInclude();
        continue;
      }
      // The doc belongs to the first token of the declaration, which is '[' when there are
      // attributes and the keyword otherwise. It has to be copied before ParseAttributes consumes
      // that token.
      const std::string doc = t.doc;
      std::vector<Attribute> attrs = ParseAttributes();
      Token kw = Expect(Tok::kIdent, "'library', 'interface' or 'dispinterface'");
      if (kw.text == "library") {
        if (file_ != 0) Fail(kw.line, "a library may only be declared in the main file");
        if (p_->library.present) Fail(kw.line, "only one library may be declared");
        seenLibrary = true;
        ParseLibrary(attrs, kw.line);
      } else if (kw.text == "interface" || kw.text == "dispinterface") {
        ParseTypeOrReference(attrs, kw, /*insideLibrary=*/false, doc);
      } else if (kw.text == "members") {
        if (!attrs.empty()) Fail(kw.line, "a member group takes no attributes");
        ParseGroup(kw.line);
      } else if (kw.text == "coclass" || kw.text == "module" || kw.text == "typedef" || kw.text == "enum" ||
                 kw.text == "struct" || kw.text == "cpp_quote") {
        Fail(kw.line, "'" + kw.text + "' is not supported by this compiler");
      } else {
        FailAt(kw, "expected 'library', 'interface' or 'dispinterface', found " + Describe(kw));
      }
    }
  }

  // cpp_include("a/b.h"); : an #include line of the generated header.
  void ParseCppInclude() {
    const int line = lex_->Next().line;
    ExpectPunct('(');
    Token name = Expect(Tok::kString, "a header name in quotes");
    ExpectPunct(')');
    ExpectPunct(';');
    const std::string& h = name.text;
    bool ok = !h.empty();
    // The name is meant for an #include line, so quotes, backslashes and control characters, which
    // could end or break that line, are refused.
    for (char c : h) ok = ok && c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
    const bool angled = !h.empty() && h.front() == '<';
    // Angle brackets must come as one pair around the whole name. "<a/b.h>" has 7 characters and
    // its next bracket after the first at index 6, so it passes; "<>", "a.h>" and "<a>b>" do not.
    if (ok && (angled || (!h.empty() && h.back() == '>')))
      ok = angled && h.size() > 2 && h.back() == '>' && h.find_first_of("<>", 1) == h.size() - 1;
    if (!ok) Fail(name.line, "malformed header name '" + h + "' in cpp_include");
    p_->files[file_].cppIncludes.push_back({h, line});
  }

  void ParseLibrary(const std::vector<Attribute>& attrs, int line) {
    LibraryDecl& lib = p_->library;
    lib.present = true;
    lib.loc = Location{file_, line};
    for (const Attribute& a : attrs) {
      if (a.name == "uuid") {
        lib.uuid = UuidArg(a);
        lib.hasUuid = true;
      } else if (a.name == "version") {
        VersionArg(a, &lib.majorVersion, &lib.minorVersion);
      } else if (a.name == "lcid") {
        lib.lcid = static_cast<std::uint32_t>(IntegerArg(a, 0, 0xFFFFFFFFll));
      } else if (a.name == "helpstring") {
        lib.help = StringArg(a);
        lib.hasHelp = true;
      } else if (a.name == "helpfile") {
        lib.helpFile = StringArg(a);
        lib.hasHelpFile = true;
      } else if (a.name == "helpcontext") {
        lib.helpContext = static_cast<std::uint32_t>(IntegerArg(a, 0, 0xFFFFFFFFll));
      } else if (a.name == "hidden") {
        NoArg(a);
        lib.hidden = true;
      } else if (a.name == "restricted") {
        NoArg(a);
        lib.restricted = true;
      } else {
        Fail(a.line, "unknown library attribute '" + a.name + "'");
      }
    }
    lib.name = Expect(Tok::kIdent, "the library name").text;
    ExpectPunct('{');
    for (;;) {
      const Token& t = lex_->Peek();
      if (t.kind == Tok::kPunct && t.text == "}") {
        lex_->Next();
        break;
      }
      if (t.kind == Tok::kPunct && t.text == ";") {
        lex_->Next();
        continue;
      }
      if (t.kind == Tok::kIdent && t.text == "importlib") {
        lex_->Next();
        ExpectPunct('(');
        // The name must be present and quoted, but it is not stored: importlib has no effect on
        // the parsed program.
        Expect(Tok::kString, "a type library file name");
        ExpectPunct(')');
        ExpectPunct(';');
        continue;
      }
      if (t.kind == Tok::kIdent && t.text == "import") Fail(t.line, "import must come before the library");
      if (t.kind == Tok::kEnd) FailAt(t, "missing '}' at the end of library " + lib.name);
      std::vector<Attribute> inner = ParseAttributes();
      Token kw = Expect(Tok::kIdent, "'interface' or 'dispinterface'");
      if (kw.text == "interface" || kw.text == "dispinterface")
        ParseTypeOrReference(inner, kw, /*insideLibrary=*/true, "");
      else if (kw.text == "coclass" || kw.text == "module" || kw.text == "typedef" || kw.text == "enum" || kw.text == "struct")
        Fail(kw.line, "'" + kw.text + "' is not supported by this compiler");
      else
        FailAt(kw, "expected 'interface' or 'dispinterface', found " + Describe(kw));
    }
    AcceptPunct(';');
  }

  void ParseTypeOrReference(const std::vector<Attribute>& attrs, const Token& kw, bool insideLibrary,
                            const std::string& doc) {
    Token name = Expect(Tok::kIdent, "a name");
    if (IsPunct(';')) {
      // "interface X;" names a type declared elsewhere.
      lex_->Next();
      if (!attrs.empty()) Fail(kw.line, "a reference to '" + name.text + "' takes no attributes");
      // Outside the library the same line is accepted and leaves no trace. Inside it, the name and
      // its place are kept as text, without a lookup here.
      if (insideLibrary) p_->typeReferences.emplace_back(name.text, Location{file_, name.line});
      return;
    }
    TypeDecl type;
    type.kind = kw.text == "interface" ? TypeDecl::kInterface : TypeDecl::kDispinterface;
    type.loc = Location{file_, kw.line};
    type.name = name.text;
    type.doc = doc;
    // A pass of its own, because `internal` decides which other attributes are allowed and may be
    // written after them, as in [uuid(...), internal].
    for (const Attribute& a : attrs) {
      if (a.name != "internal") continue;
      NoArg(a);
      if (type.kind != TypeDecl::kInterface) Fail(a.line, "a dispinterface cannot be internal");
      type.internal = true;
    }
    for (const Attribute& a : attrs) {
      if (type.internal) {
        if (a.name == "uuid") {
          type.uuid = UuidArg(a);
          type.hasUuid = true;
        } else if (a.name == "helpstring") {
          type.help = StringArg(a);
          type.hasHelp = true;
        } else if (a.name != "internal") {
          Fail(a.line, "attribute '" + a.name + "' is not allowed on an internal interface");
        }
        continue;
      }
      if (a.name == "uuid") {
        type.uuid = UuidArg(a);
        type.hasUuid = true;
      } else if (a.name == "version") {
        VersionArg(a, &type.majorVersion, &type.minorVersion);
      } else if (a.name == "helpstring") {
        type.help = StringArg(a);
        type.hasHelp = true;
      } else if (a.name == "helpcontext") {
        type.helpContext = static_cast<std::uint32_t>(IntegerArg(a, 0, 0xFFFFFFFFll));
      } else if (a.name == "hidden") {
        NoArg(a);
        type.hidden = true;
      } else if (a.name == "restricted") {
        NoArg(a);
        type.restricted = true;
      } else if (a.name == "nonextensible") {
        NoArg(a);
        type.nonextensible = true;
      } else if (a.name == "oleautomation" && type.kind == TypeDecl::kInterface) {
        NoArg(a);
        type.oleautomation = true;
      } else if (a.name == "object" && type.kind == TypeDecl::kInterface) {
        // Accepted for interfaces and stored nowhere.
        NoArg(a);
      } else if (a.name == "dual") {
        Fail(a.line, "dual interfaces are not supported: declare a vtable interface and a dispinterface");
      } else {
        Fail(a.line, "unknown " + kw.text + " attribute '" + a.name + "'");
      }
    }
    if (type.kind == TypeDecl::kInterface) {
      ExpectPunct(':');
      type.baseName = Expect(Tok::kIdent, "the base interface").text;
      ExpectPunct('{');
      while (!AcceptPunct('}')) {
        if (lex_->Peek().kind == Tok::kEnd) FailAt(lex_->Peek(), "missing '}' at the end of interface " + type.name);
        // The two kinds of interface have different member grammars: internal ones take arbitrary
        // C++ types and slot(n), automation ones take automation types, id(n) and runs of member
        // groups.
        if (type.internal)
          type.members.push_back(ParseInternalMember());
        else
          ParseMemberOrRun(&type.members);
      }
    } else {
      ExpectPunct('{');
      if (IsIdent("properties") || IsIdent("methods"))
        Fail(lex_->Peek().line, "only the form 'dispinterface " + type.name + " { interface I; }' is supported");
      Token ikw = Expect(Tok::kIdent, "'interface'");
      if (ikw.text != "interface") FailAt(ikw, "expected 'interface', found " + Describe(ikw));
      Token iname = Expect(Tok::kIdent, "an interface name");
      // Recorded by name and place; the interface need not have been read yet, and interfaceIndex
      // keeps its -1.
      type.interfaceName = iname.text;
      type.interfaceLoc = Location{file_, iname.line};
      ExpectPunct(';');
      ExpectPunct('}');
    }
    AcceptPunct(';');
    // The size before the push is the index the type is about to get, so these two lines must stay
    // in this order.
    p_->files[file_].types.push_back(static_cast<int>(p_->types.size()));
    p_->types.push_back(std::move(type));
  }

  // ------------------------------------------------------------ members
  TypeRef ParseType() {
    TypeRef t;
    Token first = lex_->Next();
    if (first.kind != Tok::kIdent) FailAt(first, "expected a type, found " + Describe(first));
    t.idlText = first.text;
    if (first.text == "SAFEARRAY") {
      ExpectPunct('(');
      TypeRef elem = ParseType();
      ExpectPunct(')');
      // An element written IDispatch* passes, because its one required star does not set
      // `pointer`; SAFEARRAY(LONG*) and a nested SAFEARRAY are refused.
      if (elem.safeArray || elem.pointer || elem.base == VT_HRESULT)
        Fail(first.line, "SAFEARRAY(" + elem.idlText + ") is not supported: the element must be a scalar, BSTR, VARIANT, IDispatch* or IUnknown*");
      t.base = elem.base;
      t.cppBase = elem.cppBase;
      t.safeArray = true;
      t.idlText = "SAFEARRAY(" + elem.idlText + ")";
    } else {
      std::string name = first.text;
      if (name == "unsigned") {
        // "unsigned" alone means unsigned int. The following word is consumed when it is one of
        // the four integer names; anything else is left for the caller, usually as the parameter's
        // name.
        std::string second = "int";
        if (IsIdent("short") || IsIdent("long") || IsIdent("int") || IsIdent("char")) second = lex_->Next().text;
        if (second == "short") {
          t.base = VT_UI2;
          t.cppBase = "USHORT";
        } else if (second == "long") {
          t.base = VT_UI4;
          t.cppBase = "ULONG";
        } else if (second == "char") {
          t.base = VT_UI1;
          t.cppBase = "BYTE";
        } else {
          t.base = VT_UINT;
          t.cppBase = "UINT";
        }
        t.idlText = "unsigned " + second;
      } else {
        for (const BaseType& b : kBaseTypes) {
          if (name == b.name) {
            t.base = b.vt;
            t.cppBase = b.cpp;
            break;
          }
        }
        if (t.base == VT_EMPTY) Fail(first.line, "unknown type '" + name + "'");
      }
    }
    // Pointers: IDispatch / IUnknown are always used through one.
    int stars = 0;
    while (AcceptPunct('*')) ++stars;
    for (int i = 0; i < stars; ++i) t.idlText += "*";
    // Stars that belong to the base type itself. LONG* has 1 star and needs 0, so `pointer` is
    // set; IDispatch* has 1 and needs 1, so it is not; IDispatch** has 2 and needs 1, so it is.
    // LONG** is left with 2 and is refused.
    int needed = 0;
    if (!t.safeArray && (t.base == VT_DISPATCH || t.base == VT_UNKNOWN)) {
      if (stars == 0) Fail(first.line, t.idlText + " must be used through a pointer");
      needed = 1;
    }
    if (stars - needed > 1) Fail(first.line, "type '" + t.idlText + "' has too many levels of indirection");
    t.pointer = stars - needed == 1;
    return t;
  }

  // members G { member... };  (idl_groups.h)
  void ParseGroup(int line) {
    MemberGroup group;
    group.loc = Location{file_, line};
    group.name = Expect(Tok::kIdent, "the name of the member group").text;
    ExpectPunct('{');
    while (!AcceptPunct('}')) {
      if (lex_->Peek().kind == Tok::kEnd) FailAt(lex_->Peek(), "missing '}' at the end of member group " + group.name);
      group.members.push_back(ParseMember(ParseAttributes()));
    }
    AcceptPunct(';');
    // The finished group is handed over by move and must not be used after this call; a false
    // result ends the parse.
    if (!DeclareGroup(p_, file_, std::move(group), diag_)) throw ParseError{};
  }

  // A member, or a run of a member group: [id(n)] members G [ "(" First [ ".." Last ] ")" ] ";"
  void ParseMemberOrRun(std::vector<Member>* members) {
    // Attributes come before the word that tells a run from a member, so they are read first and
    // then interpreted by whichever branch applies.
    std::vector<Attribute> attrs = ParseAttributes();
    if (!IsIdent("members")) {
      members->push_back(ParseMember(attrs));
      return;
    }
    GroupRun run;
    run.loc = Location{file_, lex_->Next().line};
    for (const Attribute& a : attrs) {
      if (a.name == "noframe") {
        NoArg(a);
        run.noFrame = true;
        continue;
      }
      if (a.name != "id") Fail(a.line, "a run of a member group takes only id(n) and noframe, not '" + a.name + "'");
      // The same signed-or-unsigned id range as for a single member in ParseMember.
      run.id = static_cast<std::int32_t>(static_cast<std::uint32_t>(IntegerArg(a, INT32_MIN, 0xFFFFFFFFll)));
      run.hasId = true;
    }
    run.group = Expect(Tok::kIdent, "the name of a member group").text;
    if (AcceptPunct('(')) {
      // A single name stands for a run of one member: last equals first until a ".." replaces it.
      run.first = run.last = Expect(Tok::kIdent, "a member name").text;
      if (AcceptPunct('.')) {
        ExpectPunct('.');
        run.last = Expect(Tok::kIdent, "a member name").text;
      }
      ExpectPunct(')');
    }
    ExpectPunct(';');
    if (!ExpandRun(*p_, run, members, diag_)) throw ParseError{};
  }

  Member ParseMember(const std::vector<Attribute>& attrs) {
    Member m;
    const int line = lex_->Peek().line;
    m.loc = Location{file_, line};
    int propKinds = 0;
    for (const Attribute& a : attrs) {
      if (a.name == "id") {
        // An id may be written signed or as its unsigned 32-bit pattern, hence the lopsided range.
        // 0xFFFFFFFC and -4 both pass through the uint32_t cast as 0xFFFFFFFC and end up as -4.
        m.id = static_cast<std::int32_t>(static_cast<std::uint32_t>(IntegerArg(a, INT32_MIN, 0xFFFFFFFFll)));
        m.hasId = true;
      } else if (a.name == "propget" || a.name == "propput" || a.name == "propputref") {
        NoArg(a);
        // Repeated names were refused in ParseAttributes, so a count above 1 means that two
        // different kinds were given.
        ++propKinds;
        m.invkind = a.name == "propget" ? INVOKE_PROPERTYGET : a.name == "propput" ? INVOKE_PROPERTYPUT : INVOKE_PROPERTYPUTREF;
      } else if (a.name == "hidden") {
        NoArg(a);
        m.hidden = true;
      } else if (a.name == "restricted") {
        NoArg(a);
        m.restricted = true;
      } else if (a.name == "noframe") {
        NoArg(a);
        m.noFrame = true;
      } else if (a.name == "helpstring") {
        m.help = StringArg(a);
        m.hasHelp = true;
      } else if (a.name == "helpcontext") {
        m.helpContext = static_cast<std::uint32_t>(IntegerArg(a, 0, 0xFFFFFFFFll));
      } else if (a.name == "slot") {
        Fail(a.line, "slot(n) is only allowed in internal interfaces");
      } else {
        Fail(a.line, "unknown member attribute '" + a.name + "'");
      }
    }
    if (propKinds > 1) Fail(line, "a member can be only one of propget, propput and propputref");
    m.returnType = ParseType();
    m.name = Expect(Tok::kIdent, "a member name").text;
    // Checked after the name has been read so that the message can quote it. HRESULT* and
    // SAFEARRAY forms are refused as well.
    if (m.returnType.base != VT_HRESULT || m.returnType.pointer || m.returnType.safeArray)
      Fail(line, "member '" + m.name + "' must return HRESULT");
    ExpectPunct('(');
    // There is no automation type called void, so the word can mean nothing here but an empty
    // list. Internal members have to look one token further.
    if (IsIdent("void")) {
      lex_->Next();
      ExpectPunct(')');
    } else if (!AcceptPunct(')')) {
      for (;;) {
        m.params.push_back(ParseParam());
        if (AcceptPunct(')')) break;
        ExpectPunct(',');
      }
    }
    ExpectPunct(';');
    return m;
  }

  Param ParseParam() {
    Param p;
    std::vector<Attribute> attrs = ParseAttributes();
    p.loc = Location{file_, lex_->Peek().line};
    for (const Attribute& a : attrs) {
      if (a.name == "in") {
        NoArg(a);
        p.in = true;
      } else if (a.name == "out") {
        NoArg(a);
        p.out = true;
      } else if (a.name == "retval") {
        NoArg(a);
        p.retval = true;
      } else if (a.name == "optional") {
        NoArg(a);
        p.optional = true;
      } else if (a.name == "defaultvalue") {
        NeedArg(a);
        DefaultValue& d = p.defaultValue;
        if (a.arg.kind == Tok::kString) {
          d.kind = DefaultValue::kString;
          d.text = a.arg.text;
        } else if (a.arg.kind == Tok::kIdent) {
          if (a.arg.text == "true" || a.arg.text == "TRUE" || a.arg.text == "VARIANT_TRUE") {
            d.kind = DefaultValue::kBool;
            d.boolean = true;
          } else if (a.arg.text == "false" || a.arg.text == "FALSE" || a.arg.text == "VARIANT_FALSE") {
            d.kind = DefaultValue::kBool;
            d.boolean = false;
          } else {
            Fail(a.line, "unsupported default value '" + a.arg.text + "'");
          }
        } else if (ParseInteger(a.arg.text, a.negative, &d.integer)) {
          d.kind = DefaultValue::kInteger;
        } else if (ParseFloat(a.arg.text, a.negative, &d.real)) {
          // Integers are tried first, so 5 is kInteger while 5.0 and 1e3 become kFloat.
          // ParseInteger leaves its output alone on failure, so d.integer is still 0 in this case.
          d.kind = DefaultValue::kFloat;
        } else {
          Fail(a.line, "malformed default value '" + std::string(a.negative ? "-" : "") + a.arg.text + "'");
        }
      } else if (a.name == "lcid") {
        Fail(a.line, "[lcid] parameters are not supported");
      } else {
        Fail(a.line, "unknown parameter attribute '" + a.name + "'");
      }
    }
    // A parameter without a direction counts as input; one marked just [out] stays output-only.
    if (!p.in && !p.out) p.in = true;
    if (IsIdent("const")) Fail(lex_->Peek().line, "'const' is not supported");
    p.type = ParseType();
    Token name = lex_->Next();
    if (name.kind != Tok::kIdent) FailAt(name, "expected a parameter name, found " + Describe(name));
    p.name = name.text;
    if (IsPunct('[')) Fail(name.line, "array parameters are not supported; use SAFEARRAY(T)");
    return p;
  }

  // ------------------------------------------------------------ internal interfaces
  // A C++ type: [const] name { "*" [const] | "&" }, the name one of the IDL
  // base types (spelled as in automation headers), SAFEARRAY(T) (the element
  // is documentary) or any other identifier, passed through as written.
  // `first` is the type's first token when the caller has already read it.
  TypeRef ParseCppType(bool isReturn, const Token* first = nullptr, bool element = false) {
    // Builds the C++ spelling piece by piece as optional const, base name and declarator. The
    // parts are joined at the end, so a base translated from IDL keeps the pointers and consts
    // written around it.
    Token tok = first ? *first : lex_->Next();
    const int line = tok.line;
    std::string text;
    if (tok.kind == Tok::kIdent && tok.text == "const") {
      text = "const ";
      tok = lex_->Next();
    }
    if (tok.kind != Tok::kIdent) FailAt(tok, "expected a type, found " + Describe(tok));
    std::string base;
    if (tok.text == "SAFEARRAY") {
      if (element) Fail(line, "SAFEARRAY of SAFEARRAY is not supported");
      ExpectPunct('(');
      // Parsed so that its syntax is checked and its tokens are consumed; the result is dropped,
      // since the C++ type is the same for each element type.
      ParseCppType(false, nullptr, /*element=*/true);  // documentary
      ExpectPunct(')');
      // The star belongs to the array itself, so SAFEARRAY(BSTR)* comes out as SAFEARRAY**.
      base = "SAFEARRAY*";
    } else if (tok.text == "unsigned") {
      std::string second = "int";
      if (IsIdent("short") || IsIdent("long") || IsIdent("int") || IsIdent("char")) second = lex_->Next().text;
      base = second == "short" ? "USHORT" : second == "long" ? "ULONG" : second == "char" ? "BYTE" : "UINT";
    } else if (tok.text == "IDispatch" || tok.text == "IUnknown" || tok.text == "void") {
      base = tok.text;
    } else {
      for (const BaseType& b : kBaseTypes) {
        if (tok.text == b.name) {
          base = b.cpp;
          break;
        }
      }
      if (base.empty()) {
        // Built-in type names that may be used although IsReservedCppName can refuse them as
        // keywords. Other reserved words cannot name a type; an unreserved identifier passes
        // through unverified.
        static const std::set<std::string> kTypeKeywords = {"bool", "char", "wchar_t", "char8_t", "char16_t", "char32_t"};
        if (IsReservedCppName(tok.text) && !kTypeKeywords.count(tok.text))
          Fail(line, "'" + tok.text + "' is not a type name");
        base = tok.text;
      }
    }
    std::string declarator;
    bool reference = false;
    for (;;) {
      // Each star may carry its own const, so "T* const*" is kept as written. A '&' has to be
      // last: "T*&" is accepted, "T&*" and "T&&" are not.
      if (AcceptPunct('*')) {
        if (reference) Fail(line, "a pointer to a reference is not a C++ type");
        declarator += "*";
        if (IsIdent("const")) {
          lex_->Next();
          declarator += " const";
        }
      } else if (AcceptPunct('&')) {
        if (reference) Fail(line, "a reference to a reference is not a C++ type");
        reference = true;
        declarator += "&";
      } else {
        break;
      }
    }
    // Plain void is valid as a return type and void behind a pointer is valid everywhere; a void
    // parameter or a reference to void is not.
    if (base == "void" && (reference || (declarator.empty() && !isReturn)))
      Fail(line, std::string(reference ? "a reference to void" : "a parameter of type void") + " is not allowed");
    TypeRef t;
    // base stays VT_EMPTY for these types; the non-empty cppText is what marks them as C++ types.
    t.cppText = text + base + declarator;
    t.idlText = t.cppText;
    return t;
  }

  Member ParseInternalMember() {
    Member m;
    // Read before ParseAttributes, because the comment hangs on the member's first token, which
    // may be the '['.
    m.doc = lex_->Peek().doc;
    std::vector<Attribute> attrs = ParseAttributes();
    const int line = lex_->Peek().line;
    m.loc = Location{file_, line};
    for (const Attribute& a : attrs) {
      if (a.name == "slot") {
        m.slot = static_cast<int>(IntegerArg(a, 0, kMaxInternalSlot));
        m.hasSlot = true;
      } else if (a.name == "helpstring") {
        m.help = StringArg(a);
        m.hasHelp = true;
      } else {
        Fail(a.line, "attribute '" + a.name + "' is not allowed on a member of an internal interface");
      }
    }
    m.returnType = ParseCppType(/*isReturn=*/true);
    m.name = Expect(Tok::kIdent, "a member name").text;
    ExpectPunct('(');
    if (IsIdent("void")) {
      // "(void)" or a first parameter of type void*.
      const Token v = lex_->Next();
      // The word void alone does not decide the case. Followed by ')' it is an empty list;
      // otherwise, as in "(void* data, LONG n)", the token already taken is passed on as the start
      // of the first parameter's type, and the rest follow after commas.
      if (!AcceptPunct(')')) {
        m.params.push_back(ParseInternalParam(&v));
        while (!AcceptPunct(')')) {
          ExpectPunct(',');
          m.params.push_back(ParseInternalParam(nullptr));
        }
      }
    } else if (!AcceptPunct(')')) {
      for (;;) {
        m.params.push_back(ParseInternalParam(nullptr));
        if (AcceptPunct(')')) break;
        ExpectPunct(',');
      }
    }
    ExpectPunct(';');
    return m;
  }

  // A parameter of an internal member; [in], [out], [retval] and [optional]
  // are documentary. `first` is the type's first token when already read.
  Param ParseInternalParam(const Token* first) {
    Param p;
    std::vector<Attribute> attrs;
    // With a type token already consumed, the place for attributes has passed, so the list stays
    // empty and the parameter defaults to [in].
    if (!first) attrs = ParseAttributes();
    p.loc = Location{file_, first ? first->line : lex_->Peek().line};
    for (const Attribute& a : attrs) {
      if (a.name == "in" || a.name == "out" || a.name == "retval" || a.name == "optional") {
        NoArg(a);
        (a.name == "in" ? p.in : a.name == "out" ? p.out : a.name == "retval" ? p.retval : p.optional) = true;
      } else if (a.name == "defaultvalue" || a.name == "lcid") {
        Fail(a.line, "[" + a.name + "] is not allowed in an internal interface");
      } else {
        Fail(a.line, "unknown parameter attribute '" + a.name + "'");
      }
    }
    if (!p.in && !p.out) p.in = true;
    p.type = ParseCppType(/*isReturn=*/false, first);
    // Catches the "T const" order, which ParseCppType leaves unread; without this, const would be
    // taken as the parameter's name.
    if (IsIdent("const")) Fail(lex_->Peek().line, "'const' goes before the type name ('const T*')");
    Token name = lex_->Next();
    if (name.kind != Tok::kIdent) FailAt(name, "expected a parameter name, found " + Describe(name));
    p.name = name.text;
    if (IsPunct('[')) Fail(name.line, "array parameters are not supported; use a pointer");
    return p;
  }

  Program* p_;
  Diagnostics* diag_;
  const ReadFileFn& read_;
  // Indexes of the files on the current import chain, entered and removed by ParseFile. It
  // separates an import cycle from a file that was merely imported before.
  std::set<int> active_;
  int file_ = -1;
  Lexer* lex_ = nullptr;
};

}  // namespace

// Expects an empty Program, because the main file must become files[0]: the check for where a
// library may stand relies on that index.
bool Parse(const std::string& mainPath, const ReadFileFn& read, Program* program, Diagnostics* diag) {
  Parser parser(program, diag, read);
  // Normalized the same way as import targets, so that an import leading back to the main file is
  // found as a cycle instead of being read as a new file.
  const std::string path = std::filesystem::path(mainPath).lexically_normal().string();
  const int index = parser.ParseFile(path, Location{});
  if (index < 0) return false;
  // Errors that were already in the Diagnostics also make the result false, even if this parse
  // succeeded.
  return !diag->HasErrors();
}

}  // namespace zq::idl
