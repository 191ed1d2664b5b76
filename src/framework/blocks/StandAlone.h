// The stand-alone objects of the attached-property classes: COM objects of
// the library's own, created directly (not by the dispatch-object factory)
// around host objects, each with an interface of its own and an automation
// face that it creates on the first request for IDispatch. Other subsystems
// reach them only through these creators.
#pragma once

#include "framework/ObjectConversion.h"
#include "ole/comptr.h"

// Each creator makes a new object without an outer object, holding the host
// object(s) given with one reference each, and hands out its inner IUnknown
// with one reference (the caller's is the only one). A null output is
// E_INVALIDARG; an allocation failure E_OUTOFMEMORY with the output null.

// CAttachedProperties: the properties of one attached property table.
HRESULT CreateAttachedPropertiesWrapper(IUnknown* table, IUnknown** ppObject);
// CPropertyDefinitions: the property definitions of one property-table definition.
HRESULT CreatePropertyDefinitionsWrapper(IUnknown* tableDefinition, IUnknown** ppObject);
// CTerminals: the terminals of one document (ITerminalsImp, also called
// ITerminalsInternal, slot 10 rebuilds them).
HRESULT CreateTerminalsWrapper(IUnknown* document, IUnknown** ppObject);
// CTerminal: one terminal over its terminal table, with the terminals
// collection that made it (the collection is the object's internal object,
// the table is held beside it, and so is the collection's document when the
// collection is a CTerminals).
HRESULT CreateTerminalWrapper(IUnknown* table, IUnknown* collection, IUnknown** ppObject);

// Whether the internal object held in *holder can be used: 1 when the holder
// holds one, else 0. The stand-alone objects hold their internal objects
// with counted references, so a held object cannot have died: the probe
// never touches the object (a reference taken and dropped on a freed object
// would be a use after free).
int IsPointerAlive(IUnknown* const* holder);

// Hands a new stand-alone object to a client, as the members that give one
// out do: made around the host object by its creator, rebuilt through its
// interface's rebuild slot (the interface Imp), then its IDispatch (the
// automation face, made now) stored on success, a failed query reported at
// the site. A null output is E_INVALIDARG; the other failures are returned
// unreported.
//
//   return HandOutStandAlone(&CreateAttachedPropertiesWrapper, outer,
//                            &IAttachedPropertiesImp::UpdateAttachedPropertiesArray, ppProperties, ZQ_SITE(kUnstatedLine));
template <class Imp>
HRESULT HandOutStandAlone(HRESULT (*create)(IUnknown*, IUnknown**), IUnknown* host,
                          HRESULT (STDMETHODCALLTYPE Imp::*rebuild)(), IDispatch** ppOut, const ReportSite& site) {
  if (!ppOut) return E_INVALIDARG;
  ComPtr<IUnknown> object;
  RETURN_IF_FAILED(create(host, object.put()));
  ComPtr<Imp> imp;
  RETURN_IF_FAILED(object.As(&imp));
  RETURN_IF_FAILED((imp.Get()->*rebuild)());
  return ReturnNewObject(object.Get(), ppOut, site);
}
