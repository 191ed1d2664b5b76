// The host's text classes: GUserText (a general text) and GUserFileName (a file
// name). Both hold UTF-16 text and convert to the ANSI code page (UTF-8 here).
#pragma once

#include <string>

#include "base/hostapi.h"
#include "ole/oleauto.h"

class HOST_API GUserText {
 public:
  GUserText();
  GUserText(const OLECHAR* text);
  GUserText(const OLECHAR* text, UINT length);
  GUserText(const GUserText& other);
  GUserText& operator=(const GUserText& other);
  GUserText& operator=(const OLECHAR* text);
  ~GUserText();

  // Assigns a BSTR (its whole length; a null BSTR is the empty text).
  void AssignBSTR(BSTR text);
  // A new BSTR holding a copy of the text; the caller frees it.
  BSTR get_BSTR() const;
  UINT GetNumChars() const;
  const OLECHAR* GetText() const;
  // The text in the ANSI code page.
  std::string GetAnsi() const;
  // Lower-cases the first `length` characters (-1, or more than the text
  // holds: all of them). The stand-in lowers the capitals of ASCII, Latin-1,
  // Greek and Cyrillic.
  void ToLower(int length);

 private:
  std::u16string m_text;
};

// The host's order of texts (by UTF-16 code unit, a text before every longer
// text it begins): what the host's maps of texts are ordered by.
HOST_API bool operator<(const GUserText& left, const GUserText& right);

class HOST_API GUserFileName {
 public:
  GUserFileName();
  GUserFileName(const OLECHAR* path);
  GUserFileName(const GUserFileName& other);
  GUserFileName& operator=(const GUserFileName& other);
  ~GUserFileName();

  const OLECHAR* GetText() const;
  UINT GetNumChars() const;

 private:
  std::u16string m_path;
};

namespace host {
// How many texts and file names are alive (tests see what a record's
// destructor destroyed).
HOST_API long LiveTextCount();
HOST_API long LiveFileNameCount();
}  // namespace host
