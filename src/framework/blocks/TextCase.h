// Names compared with letter case aside. Two rules, each written once here;
// the member that compares names says which it follows:
//
// - LowerCasedText: both texts lower-cased as host texts over their whole
//   length (GUserText::ToLower with -1: the host's own lowering, which takes
//   the capitals of ASCII, Latin-1, Greek and Cyrillic, every character
//   counted, a null inside the text too), then the same characters in the
//   host's order of texts. The inter-part pair's document names and the walk
//   of the open documents by name.
// - SameIgnoringCaseToNull: the C run-time's wide comparison: character by
//   character up to the first null of either text, each lowered by the C
//   library (towlower in the process's locale: the "C" locale lowers A-Z
//   only). The coordinate systems a curve by table is found by.
#pragma once

#include "base/text.h"

class LowerCasedText {
 public:
  // A null text is the empty text.
  LowerCasedText(const OLECHAR* text, UINT length);
  // Whether the other text, lowered the same way, holds the same characters.
  bool Matches(const OLECHAR* text, UINT length) const;

 private:
  GUserText lowered_;
};

// Whether two null-terminated texts are the same ignoring case as the C
// run-time's wide comparison has it.
bool SameIgnoringCaseToNull(const OLECHAR* a, const OLECHAR* b);
