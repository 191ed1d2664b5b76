// The part boundary-representation stand-in: the grouping mode is a switch
// the stand-in keeps, so tests see whether it is on when the host is asked.
#include "host/partbrep.h"

#include "standin.h"

namespace host {
namespace {

bool& GroupingMode() {
  static bool on = false;
  return on;
}
void SetGroupingMode(LONG on) { GroupingMode() = on != 0; }

ZQ_STANDIN(PartBrep, 32044, SetGroupingMode);

}  // namespace

bool SurfaceGroupingModeOn() { return GroupingMode(); }

}  // namespace host
