#include "framework/blocks/TextCase.h"

#include <cwctype>

namespace {

GUserText Lowered(const OLECHAR* text, UINT length) {
  GUserText lowered(text, length);
  lowered.ToLower(-1);
  return lowered;
}

}  // namespace

LowerCasedText::LowerCasedText(const OLECHAR* text, UINT length) : lowered_(Lowered(text, length)) {}

bool LowerCasedText::Matches(const OLECHAR* text, UINT length) const {
  const GUserText other = Lowered(text, length);
  return !(other < lowered_) && !(lowered_ < other);
}

bool SameIgnoringCaseToNull(const OLECHAR* a, const OLECHAR* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}
