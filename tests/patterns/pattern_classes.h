// The pattern classes the typed pattern tests run over: each class's own
// internal interface, its automation interface and identifiers, and the
// source path and implementation name its reports carry.
#pragma once

#include "idl/patterns.h"
#include "idl/weldment.h"
#include "internal/weldment.h"

namespace {

struct PatternClass {
  using Own = IPatternInternal;
  using Automation = IPatternAuto;
  static constexpr const IID& kDispatch = DIID_Pattern;
  static constexpr const IID& kVtable = IID_IPatternAuto;
  static constexpr const char* kPath = ".\\src\\Cdpattrn";
  static constexpr const char* kImplementation = "CDPattern::IPatternAutoImp";
};
struct PatternPartClass {
  using Own = IPatternPartInternal;
  using Automation = IPatternPartAuto;
  static constexpr const IID& kDispatch = DIID_PatternPart;
  static constexpr const IID& kVtable = IID_IPatternPartAuto;
  static constexpr const char* kPath = ".\\src\\patternpart";
  static constexpr const char* kImplementation = "CDPatternPart::IPatternPartAutoImp";
};
struct PatternCopyClass {
  using Own = IPatternCopyGeometryInternal;
  using Automation = IPatternCopyGeometryAuto;
  static constexpr const IID& kDispatch = DIID_PatternCopyGeometry;
  static constexpr const IID& kVtable = IID_IPatternCopyGeometryAuto;
  static constexpr const char* kPath = ".\\src\\patterncopygeometry";
  static constexpr const char* kImplementation = "CDPatternCopyGeometry::IPatternCopyGeometryAutoImp";
};
struct MirrorCopyClass {
  using Own = IMirrorCopyGeometryInternal;
  using Automation = IMirrorCopyGeometryAuto;
  static constexpr const IID& kDispatch = DIID_MirrorCopyGeometry;
  static constexpr const IID& kVtable = IID_IMirrorCopyGeometryAuto;
  static constexpr const char* kPath = ".\\src\\MirrorCopyGeometry";
  static constexpr const char* kImplementation = "CDMirrorCopyGeometry::IMirrorCopyGeometryAutoImp";
};

// The weldment's pattern, whose host keeps the definition as its numbered
// attribute 377 (kDefinitionAttribute).
struct WeldPatternClass {
  using Own = IWeldPatternInternal;
  using Automation = IWeldPatternAuto;
  static constexpr const IID& kDispatch = DIID_WeldPattern;
  static constexpr const IID& kVtable = IID_IWeldPatternAuto;
  static constexpr const char* kPath = ".\\src\\weldpattern";
  static constexpr const char* kImplementation = "CDWeldPattern::IWeldPatternAutoImp";
  static constexpr LONG kDefinitionAttribute = 377;
};

}  // namespace
