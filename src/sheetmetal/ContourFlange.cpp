// A contour flange (CDContourFlange): the common feature members and the
// profile members, every lookup reporting.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"

class CDContourFlange : public AutomationObject<CDContourFlange, IContourFlangeAuto, FeatureMembers, ProfileMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDContourFlange)
