// Texts in the ANSI code page, as the host's property services take and give
// them (names, text values, table names).
#pragma once

#include <string>

#include "framework/Adapters.h"
#include "ole/oleauto.h"

// The wide text in the ANSI code page, up to its terminator (NewAnsiFromWide);
// a null text is the empty one. E_FAIL for a text the code page cannot take.
HRESULT AnsiFromWide(const OLECHAR* text, std::string* ansi);

// A new BSTR of the ANSI text; a null text gives a null BSTR.
HRESULT BstrFromAnsi(const char* text, BSTR* out);

// The argument adapter of a client's text that a host call takes in the ANSI
// code page (Adapters.h): converted by AnsiFromWide (its failure returned),
// passed as a const char*.
//
//   return GetDispatch(&Internal::Add, ppDefinition, ZQ_ON_SUCCESS(0), AnsiArgument(name), 0, 0);
class AnsiArgument : public adapt::Adapter {
 public:
  explicit AnsiArgument(const OLECHAR* text) : text_(text) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return AnsiFromWide(text_, &ansi_); }
  const char* Pass() const { return ansi_.c_str(); }

 private:
  const OLECHAR* text_;
  std::string ansi_;
};
