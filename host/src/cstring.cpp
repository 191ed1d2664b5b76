// The MFC string of the host.
#include "base/cstring.h"

CString::CString() = default;
CString::CString(const char* text) : m_text(text ? text : "") {}
CString::CString(const char* text, int length) : m_text(text && length > 0 ? std::string(text, length) : std::string()) {}
CString::CString(const CString& other) = default;
CString& CString::operator=(const CString& other) = default;
CString::~CString() = default;
const char* CString::GetString() const { return m_text.c_str(); }
int CString::GetLength() const { return static_cast<int>(m_text.size()); }
bool CString::IsEmpty() const { return m_text.empty(); }
