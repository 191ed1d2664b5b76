// Texts in the ANSI code page, as the host's property services take and give
// them (names, text values, table names).
#pragma once

#include <string>

#include "ole/oleauto.h"

// The wide text in the ANSI code page, up to its terminator (NewAnsiFromWide);
// a null text is the empty one. E_FAIL for a text the code page cannot take.
HRESULT AnsiFromWide(const OLECHAR* text, std::string* ansi);

// A new BSTR of the ANSI text; a null text gives a null BSTR.
HRESULT BstrFromAnsi(const char* text, BSTR* out);
