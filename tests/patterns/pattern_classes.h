// The pattern classes the typed pattern tests run over: each class's own
// internal interface (Internal), its automation interface and its row of
// identifiers, source path and implementation name (kRow).
#pragma once

#include "idl/patterns.h"
#include "idl/weldment.h"
#include "internal/weldment.h"
#include "suite_row.h"

namespace {

ZQ_SUITE_ROW(PatternClass, rig::ClassRow, Pattern, ".\\src\\Cdpattrn");
ZQ_SUITE_ROW(PatternPartClass, rig::ClassRow, PatternPart, ".\\src\\patternpart");
ZQ_SUITE_ROW(PatternCopyClass, rig::ClassRow, PatternCopyGeometry, ".\\src\\patterncopygeometry");
ZQ_SUITE_ROW(MirrorCopyClass, rig::ClassRow, MirrorCopyGeometry, ".\\src\\MirrorCopyGeometry");

// The weldment's pattern, whose host keeps the definition as its numbered
// attribute 377 (kDefinitionAttribute).
ZQ_SUITE_ROW(WeldPatternRow, rig::ClassRow, WeldPattern, ".\\src\\weldpattern");
struct WeldPatternClass : WeldPatternRow {
  static constexpr LONG kDefinitionAttribute = 377;
};

}  // namespace
