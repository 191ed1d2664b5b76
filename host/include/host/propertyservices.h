// The host's part-modelling services for attached property tables and
// terminals, reached by ordinal. The host's export table numbers them; the
// terminal, comparison and proxy services carry the numbers 37101-37111 in
// the stand-in.
#pragma once

#include "host/ordinals.h"
#include "internal/properties_records.h"

class GUserText;

namespace host {

// 12387: an interface of a document's attached-property tables (document,
// interface identifier, output).
ZQ_HOST_ORDINAL(PartModelling, 12387, HRESULT, (IUnknown * document, REFIID riid, void** ppv), E_NOTIMPL);
inline HRESULT GetAttachedPropertyTables(IUnknown* document, REFIID riid, void** ppv) {
  return CallOrdinal<Module::PartModelling, 12387>(document, riid, ppv);
}

// The terminal services. A terminal is an attached property table of the
// document whose first property holds the terminal's name.
// 37101: creates a terminal table named by the ANSI name (document, name, table output).
ZQ_HOST_ORDINAL(PartModelling, 37101, HRESULT, (IUnknown * document, const char* name, IUnknown** ppTable),
                E_NOTIMPL);
inline HRESULT CreateTerminal(IUnknown* document, const char* name, IUnknown** ppTable) {
  return CallOrdinal<Module::PartModelling, 37101>(document, name, ppTable);
}
// 37102: deletes a terminal (its table).
ZQ_HOST_ORDINAL(PartModelling, 37102, HRESULT, (IUnknown * table), E_NOTIMPL);
inline HRESULT DeleteTerminal(IUnknown* table) { return CallOrdinal<Module::PartModelling, 37102>(table); }
// 37103: the status of a terminal table; 0: not placed.
ZQ_HOST_ORDINAL(PartModelling, 37103, LONG, (IUnknown * table), 0);
inline LONG GetTerminalStatus(IUnknown* table) { return CallOrdinal<Module::PartModelling, 37103>(table); }
// 37104: the edge and the balloon of a terminal table (either may be null).
ZQ_HOST_ORDINAL(PartModelling, 37104, HRESULT, (IUnknown * table, IUnknown** ppEdge, IUnknown** ppBalloon),
                E_NOTIMPL);
inline HRESULT GetTerminalPlacement(IUnknown* table, IUnknown** ppEdge, IUnknown** ppBalloon) {
  return CallOrdinal<Module::PartModelling, 37104>(table, ppEdge, ppBalloon);
}
// 37105: the number of terminals already on an edge of the document.
ZQ_HOST_ORDINAL(PartModelling, 37105, HRESULT, (IUnknown * document, IUnknown* edge, LONG* pCount), E_NOTIMPL);
inline HRESULT CountTerminalsOnEdge(IUnknown* document, IUnknown* edge, LONG* pCount) {
  return CallOrdinal<Module::PartModelling, 37105>(document, edge, pCount);
}
// 37106: creates the balloon of a terminal table on an edge (table, edge, 0,
// 2, the name, balloon output).
ZQ_HOST_ORDINAL(PartModelling, 37106, HRESULT,
                (IUnknown * table, IUnknown* edge, LONG reserved, LONG style, const GUserText* name,
                 IUnknown** ppBalloon),
                E_NOTIMPL);
inline HRESULT CreateTerminalBalloon(IUnknown* table, IUnknown* edge, LONG reserved, LONG style,
                                     const GUserText* name, IUnknown** ppBalloon) {
  return CallOrdinal<Module::PartModelling, 37106>(table, edge, reserved, style, name, ppBalloon);
}
// 37107: moves a balloon by an offset.
ZQ_HOST_ORDINAL(PartModelling, 37107, HRESULT, (IUnknown * balloon, DOUBLE dx, DOUBLE dy), E_NOTIMPL);
inline HRESULT MoveBalloon(IUnknown* balloon, DOUBLE dx, DOUBLE dy) {
  return CallOrdinal<Module::PartModelling, 37107>(balloon, dx, dy);
}
// 37108: attaches the objects (an edge, then a balloon) to the named terminal
// (the object count 2, the objects, the ANSI name).
ZQ_HOST_ORDINAL(PartModelling, 37108, HRESULT, (LONG count, JUnknownArray* objects, const char* name), E_NOTIMPL);
inline HRESULT AttachTerminal(LONG count, JUnknownArray* objects, const char* name) {
  return CallOrdinal<Module::PartModelling, 37108>(count, objects, name);
}

// 37110: compares two internal references; 0 when they stand for the same
// object. Also called the same-object test.
ZQ_HOST_ORDINAL(PartModelling, 37110, LONG, (IUnknown * first, IUnknown* second), 1);
inline LONG CompareReferences(IUnknown* first, IUnknown* second) {
  return CallOrdinal<Module::PartModelling, 37110>(first, second);
}
// 37111: the proxies of objects, one per object in order (possibly null),
// each a reference the caller releases (objects, proxies output, 0, 0). Also
// called the proxy service of removed objects.
ZQ_HOST_ORDINAL(PartModelling, 37111, HRESULT,
                (const JUnknownArray* objects, JUnknownArray* proxies, LONG reserved1, LONG reserved2), E_NOTIMPL);
inline HRESULT GetProxiesOfObjects(const JUnknownArray* objects, JUnknownArray* proxies, LONG reserved1,
                                   LONG reserved2) {
  return CallOrdinal<Module::PartModelling, 37111>(objects, proxies, reserved1, reserved2);
}

}  // namespace host
