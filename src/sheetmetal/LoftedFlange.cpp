// A lofted flange (CDLoftedFlange): the common feature members with the
// profile pair and its cross sections (the section list of kind 51). The
// members of slots 3-20 run without the method frame (their IDL says so).
// The application, the parent, GetStyle and the suppress variable report,
// nothing else.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SectionMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDLoftedFlange : public AutomationObject<CDLoftedFlange, ILoftedFlangeAuto, FeatureMembers, ProfileMembers,
                                               SectionMembers> {
 public:
  static constexpr FeatureOptions kFeature{.reports = kLoftedFeatureReports};
};
ZQ_OBJECT_MAP_ENTRY(CDLoftedFlange)
