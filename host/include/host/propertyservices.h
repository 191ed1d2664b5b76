// The host's part-modelling services for attached property tables and
// terminals, reached by ordinal. The host's export table numbers them; the
// terminal, comparison and proxy services carry the numbers 37101-37111 in
// the stand-in.
#pragma once

#include "host/service.h"
#include "internal/properties_records.h"

class GUserText;

namespace host {

// 12387: an interface of a document's attached-property tables (document,
// interface identifier, output).
ZQ_HOST_SERVICE(GetAttachedPropertyTables, PartModelling, 12387, HRESULT,
                (IUnknown * document, REFIID riid, void** ppv), (document, riid, ppv), E_NOTIMPL)

// The terminal services. A terminal is an attached property table of the
// document whose first property holds the terminal's name.
// 37101: creates a terminal table named by the ANSI name (document, name, table output).
ZQ_HOST_SERVICE(CreateTerminal, PartModelling, 37101, HRESULT,
                (IUnknown * document, const char* name, IUnknown** ppTable), (document, name, ppTable), E_NOTIMPL)
// 37102: deletes a terminal (its table).
ZQ_HOST_SERVICE(DeleteTerminal, PartModelling, 37102, HRESULT, (IUnknown * table), (table), E_NOTIMPL)
// 37103: the status of a terminal table; 0: not placed.
ZQ_HOST_SERVICE(GetTerminalStatus, PartModelling, 37103, LONG, (IUnknown * table), (table), 0)
// 37104: the edge and the balloon of a terminal table (either may be null).
ZQ_HOST_SERVICE(GetTerminalPlacement, PartModelling, 37104, HRESULT,
                (IUnknown * table, IUnknown** ppEdge, IUnknown** ppBalloon), (table, ppEdge, ppBalloon), E_NOTIMPL)
// 37105: the number of terminals already on an edge of the document.
ZQ_HOST_SERVICE(CountTerminalsOnEdge, PartModelling, 37105, HRESULT,
                (IUnknown * document, IUnknown* edge, LONG* pCount), (document, edge, pCount), E_NOTIMPL)
// 37106: creates the balloon of a terminal table on an edge (table, edge, 0,
// 2, the name, balloon output).
ZQ_HOST_SERVICE(CreateTerminalBalloon, PartModelling, 37106, HRESULT,
                (IUnknown * table, IUnknown* edge, LONG reserved, LONG style, const GUserText* name,
                 IUnknown** ppBalloon),
                (table, edge, reserved, style, name, ppBalloon), E_NOTIMPL)
// 37107: moves a balloon by an offset.
ZQ_HOST_SERVICE(MoveBalloon, PartModelling, 37107, HRESULT, (IUnknown * balloon, DOUBLE dx, DOUBLE dy),
                (balloon, dx, dy), E_NOTIMPL)
// 37108: attaches the objects (an edge, then a balloon) to the named terminal
// (the object count 2, the objects, the ANSI name).
ZQ_HOST_SERVICE(AttachTerminal, PartModelling, 37108, HRESULT, (LONG count, JUnknownArray* objects, const char* name),
                (count, objects, name), E_NOTIMPL)

// 37110: compares two internal references; 0 when they stand for the same
// object. Also called the same-object test.
ZQ_HOST_SERVICE(CompareReferences, PartModelling, 37110, LONG, (IUnknown * first, IUnknown* second), (first, second),
                1)
// 37111: the proxies of objects, one per object in order (possibly null),
// each a reference the caller releases (objects, proxies output, 0, 0). Also
// called the proxy service of removed objects.
ZQ_HOST_SERVICE(GetProxiesOfObjects, PartModelling, 37111, HRESULT,
                (const JUnknownArray* objects, JUnknownArray* proxies, LONG reserved1, LONG reserved2),
                (objects, proxies, reserved1, reserved2), E_NOTIMPL)

}  // namespace host
