// The host's part-file inspection module: what a part file on disk offers.
#pragma once

#include "host/service.h"

namespace host {

// 34003: inspects a part file (full path; a value and three flags out, the
// last set when the file's colours can be copied with its bodies). The
// stand-in clears every output, refuses a null or empty path (E_INVALIDARG),
// looks only at a regular file (anything else, a missing file among them:
// STG_E_FILENOTFOUND), never runs anything, and answers a value of 1 with
// the flags clear.
ZQ_HOST_SERVICE(InspectPartFile, PartFileInspection, 34003, HRESULT,
                (LPCOLESTR path, LONG* value, LONG* flag1, LONG* flag2, LONG* colourFlag),
                (path, value, flag1, flag2, colourFlag), E_NOTIMPL)

}  // namespace host
