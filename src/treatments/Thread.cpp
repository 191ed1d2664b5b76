// A thread: the common feature members (every one that can report does) and
// its hole data.
#include "framework/blocks/FeatureMembers.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/treatments.h"
#include "treatments/HoleDataMembers.h"

class CDThread : public AutomationObject<CDThread, IThreadAuto, FeatureMembers, HoleDataMembers> {};
ZQ_OBJECT_MAP_ENTRY(CDThread)
