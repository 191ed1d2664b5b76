// Host text classes.
#include "base/text.h"

#include <algorithm>
#include <string_view>

namespace {
std::u16string FromOle(const OLECHAR* text) { return text ? std::u16string(text) : std::u16string(); }
long g_liveTexts = 0;
long g_liveFileNames = 0;
}  // namespace

long host::LiveTextCount() { return g_liveTexts; }
long host::LiveFileNameCount() { return g_liveFileNames; }

GUserText::GUserText() { ++g_liveTexts; }
GUserText::GUserText(const OLECHAR* text) : m_text(FromOle(text)) { ++g_liveTexts; }
GUserText::GUserText(const OLECHAR* text, UINT length) : m_text(text ? std::u16string(text, length) : std::u16string()) {
  ++g_liveTexts;
}
GUserText::GUserText(const GUserText& other) : m_text(other.m_text) { ++g_liveTexts; }
GUserText& GUserText::operator=(const GUserText& other) = default;
GUserText& GUserText::operator=(const OLECHAR* text) {
  m_text = FromOle(text);
  return *this;
}
GUserText::~GUserText() { --g_liveTexts; }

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

namespace {
char16_t LowerOf(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F))
    return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}
}  // namespace

void GUserText::ToLower(int length) {
  const std::size_t n = length < 0 ? m_text.size() : std::min(m_text.size(), static_cast<std::size_t>(length));
  for (std::size_t i = 0; i < n; ++i) m_text[i] = LowerOf(m_text[i]);
}

bool operator<(const GUserText& left, const GUserText& right) {
  const std::u16string_view a(left.GetText(), left.GetNumChars());
  const std::u16string_view b(right.GetText(), right.GetNumChars());
  return a < b;
}

GUserFileName::GUserFileName() { ++g_liveFileNames; }
GUserFileName::GUserFileName(const OLECHAR* path) : m_path(FromOle(path)) { ++g_liveFileNames; }
GUserFileName::GUserFileName(const GUserFileName& other) : m_path(other.m_path) { ++g_liveFileNames; }
GUserFileName& GUserFileName::operator=(const GUserFileName& other) = default;
GUserFileName::~GUserFileName() { --g_liveFileNames; }
const OLECHAR* GUserFileName::GetText() const { return m_path.c_str(); }
UINT GUserFileName::GetNumChars() const { return static_cast<UINT>(m_path.size()); }
