// The row a suite reads (the common suites of feature_suite.h and
// collection_suite.h, the folders' own typed suites), for a class named by the
// house rule: CD<Name> over I<Name>Internal, served as the dispatch interface
// <Name> with I<Name>Auto, reporting as "CD<Name>::I<Name>AutoImp" from
// `path`. What follows the path are the row's further fields (variants,
// lines), as the row type orders them.
//
//   ZQ_SUITE_ROW(ThinRow, rig::FeatureRow, Thin, ".\\src\\CDTHIN", {.valueOnSuccess = true}, rig::kQuietFeatureLines);
//   namespace rig {
//   ZQ_FEATURE_SUITE(Thin, ThinRow);
//   }
//
// A class whose names differ from the rule states its row as a struct of
// these three members.
#pragma once

#include "ole/wtypes.h"

namespace rig {

// A row of the identifiers alone: the weldment suites' and the typed tests'
// that open a class and check its reports.
struct ClassRow {
  const IID& dispatchIID;
  const IID& vtableIID;
  const char* path;
  const char* implementation;
};

}  // namespace rig

#define ZQ_SUITE_ROW(Row, RowType, Name, path, ...)                                                       \
  struct Row {                                                                                            \
    using Internal = I##Name##Internal;                                                                   \
    using Automation = I##Name##Auto;                                                                     \
    static constexpr RowType kRow{DIID_##Name, IID_I##Name##Auto, path,                                   \
                                  "CD" #Name "::I" #Name "AutoImp" __VA_OPT__(, ) __VA_ARGS__};           \
  }

// Inside the struct of a class a typed test runs over: its own interface, its
// automation interface and its identifiers (Own, Automation, kDispatch,
// kVtable); ZQ_TWIN_TYPES adds its collection's (Collection, Collections,
// kCollectionDispatch, kCollectionVtable). A class without an internal
// interface of its own states ZQ_AUTOMATION_TYPES (all but Own), and
// ZQ_COLLECTION_TYPES where its collection's are wanted.
//   struct HelixCutout {
//     ZQ_TWIN_TYPES(HelixCutout, HelixCutouts);
//   };
#define ZQ_AUTOMATION_TYPES(Name)                      \
  using Automation = I##Name##Auto;                    \
  static constexpr const IID& kDispatch = DIID_##Name; \
  static constexpr const IID& kVtable = IID_I##Name##Auto
#define ZQ_CLASS_TYPES(Name)          \
  using Own = I##Name##Internal;      \
  ZQ_AUTOMATION_TYPES(Name)
#define ZQ_COLLECTION_TYPES(Names)                                \
  using Collection = I##Names##Internal;                          \
  using Collections = I##Names##Auto;                             \
  static constexpr const IID& kCollectionDispatch = DIID_##Names; \
  static constexpr const IID& kCollectionVtable = IID_I##Names##Auto
#define ZQ_TWIN_TYPES(Name, Names) \
  ZQ_CLASS_TYPES(Name);            \
  ZQ_COLLECTION_TYPES(Names)
