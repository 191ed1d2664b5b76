// A louver (CDLouver): the common feature members with the profile members,
// three values handed through to the host's louver and five kinds translated
// between the client's codes and the host's (sheetmetal/LouverKinds.h). The
// application, the profile pair, GetStyle and the suppress variable report;
// the parent, edges, faces and Reorder do not.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/LouverKinds.h"
#include "sheetmetal/SheetMetalShared.h"

class CDLouver : public AutomationObject<CDLouver, ILouverAuto, FeatureMembers, ProfileMembers, SettingsMembers> {
  using L = ILouverInternal;

 public:
  static constexpr const FeatureOptions& kFeature = sheetmetal::kProfiledSheetMetalFeature;

  static constexpr auto kSettings =
      SettingsTable(sheetmetal::StrictKind(25, &L::GetLouverKind8, &L::SetLouverKind8, louver::kKindA),
                    sheetmetal::StrictKind(29, &L::GetLouverKind12, &L::SetLouverKind12, louver::kKindB),
                    sheetmetal::StrictKind(33, &L::GetLouverKind16, &L::SetLouverKind16, louver::kKindC),
                    sheetmetal::StrictKind(35, &L::GetLouverKind18, &L::SetLouverKind18, louver::kKindD),
                    sheetmetal::StrictKind(37, &L::GetLouverKind20, &L::SetLouverKind20, louver::kKindE));

  // The values: read with one value handed through, written with a double.
  STDMETHODIMP LouverEntrySix(LONG_PTR value) override { return Forward(&L::GetLouverValue6, value); }
  STDMETHODIMP LouverEntrySeven(DOUBLE value) override { return Forward(&L::SetLouverValue6, value); }
  STDMETHODIMP LouverEntryTen(LONG_PTR value) override { return Forward(&L::GetLouverValue10, value); }
  STDMETHODIMP LouverEntryEleven(DOUBLE value) override { return Forward(&L::SetLouverValue10, value); }
  STDMETHODIMP LouverEntryFourteen(LONG_PTR value) override { return Forward(&L::GetLouverValue14, value); }
  STDMETHODIMP LouverEntryFifteen(DOUBLE value) override { return Forward(&L::SetLouverValue14, value); }
};
ZQ_OBJECT_MAP_ENTRY(CDLouver)
