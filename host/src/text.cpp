// Host text classes.
#include "host/text.h"

namespace {
std::u16string FromOle(const OLECHAR* text) { return text ? std::u16string(text) : std::u16string(); }
}  // namespace

GUserText::GUserText() = default;
GUserText::GUserText(const OLECHAR* text) : m_text(FromOle(text)) {}
GUserText::GUserText(const OLECHAR* text, UINT length) : m_text(text ? std::u16string(text, length) : std::u16string()) {}
GUserText::GUserText(const GUserText& other) = default;
GUserText& GUserText::operator=(const GUserText& other) = default;
GUserText& GUserText::operator=(const OLECHAR* text) {
  m_text = FromOle(text);
  return *this;
}
GUserText::~GUserText() = default;

void GUserText::AssignBSTR(BSTR text) { m_text.assign(text ? text : u"", text ? SysStringLen(text) : 0); }
BSTR GUserText::get_BSTR() const { return SysAllocStringLen(m_text.data(), static_cast<UINT>(m_text.size())); }
UINT GUserText::GetNumChars() const { return static_cast<UINT>(m_text.size()); }
const OLECHAR* GUserText::GetText() const { return m_text.c_str(); }

std::string GUserText::GetAnsi() const {
  if (m_text.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, m_text.data(), static_cast<int>(m_text.size()), nullptr, 0, nullptr,
                                    nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, m_text.data(), static_cast<int>(m_text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

GUserFileName::GUserFileName() = default;
GUserFileName::GUserFileName(const OLECHAR* path) : m_path(FromOle(path)) {}
GUserFileName::GUserFileName(const GUserFileName& other) = default;
GUserFileName& GUserFileName::operator=(const GUserFileName& other) = default;
GUserFileName::~GUserFileName() = default;
const OLECHAR* GUserFileName::GetText() const { return m_path.c_str(); }
UINT GUserFileName::GetNumChars() const { return static_cast<UINT>(m_path.size()); }
