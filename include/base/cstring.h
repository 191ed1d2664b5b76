// The host's MFC string: text in the ANSI code page.
#pragma once

#include <string>

#include "base/hostapi.h"

class HOST_API CString {
 public:
  CString();
  CString(const char* text);
  CString(const char* text, int length);
  CString(const CString& other);
  CString& operator=(const CString& other);
  ~CString();

  const char* GetString() const;
  int GetLength() const;
  bool IsEmpty() const;
  operator const char*() const { return GetString(); }

 private:
  std::string m_text;
};
