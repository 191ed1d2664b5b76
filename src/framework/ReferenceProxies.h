// Reference proxies: converting automation objects (and arrays of them) into
// the host's reference proxies and internal references, and back; making one
// multi-proxy from several; resetting or transmigrating proxies; key-point
// references and the cleaning of key-point lists. Shared functions reporting
// under their own names with the source path ".\src\Pautoutl".
//
// A proxy list is a JArray<IUnknown*> whose appended elements each carry one
// reference that the list's owner releases; a proxy array is a new[] array of
// referenced IUnknown pointers that its owner releases and deletes
// (DeleteArrayAndNull).
#pragma once

#include <vector>

#include "base/jarray.h"
#include "host/kernel.h"
#include "host/partmoniker.h"
#include "ole/oleauto.h"

#include "HostHandle.h"

class TAG_LIST;
struct IModelEntity;
struct IReferenceBinding;

// The internal reference of an automation object by kind: 1, 5 and 7 the one
// host object its proxy references; 2 and 6 a part reference of that object;
// 3 and 4 a part reference of the automation object's own IModelEntity; any
// other kind E_INVALIDARG. The output is nulled first (a null output or
// object is E_FAIL) and receives the object's IUnknown with one reference; a
// step that succeeds without an object leaves it null with that success.
HRESULT GetInternalReferenceByKind(IUnknown* object, LONG kind, IUnknown** ppReference);

// The one host object the automation object's reference proxy references, as
// IModelEntity: E_FAIL unless the proxy references exactly one; an object
// that answers no proxy gives that query's failure, a null proxy S_OK with a
// null output.
HRESULT GetSingleReferencedObject(IUnknown* object, IModelEntity** ppEntity);

// The automation object of what a proxy references: one entity through the
// proxy's automation-object source, several by the kernel class of the first
// (faces, edges); for other classes, or a class the kernel cannot give, S_OK
// with the output untouched, so callers null it first.
HRESULT GetDispatchFromProxy(IUnknown* proxy, IDispatch** ppDispatch);

// The automation objects of a proxy list as a new SAFEARRAY of VT_UNKNOWN
// (nulls included) and their count, both written on success only.
HRESULT TXSetProxiesToSafeArray(const JArray<IUnknown*>* proxies, LONG* pCount, SAFEARRAY** ppArray);

// Appends to the list every host object that the reference proxies among the
// client's first count objects reference; other objects are skipped. A count
// of 0 or a null holder does nothing. What was appended before a failure
// stays in the list.
HRESULT TXGetProxiesFromSafeArray(LONG count, SAFEARRAY** ppArray, JArray<IUnknown*>* proxies);

// One proxy over the kernel entities of a tag list (at least one) of the owner
// (*owner, ownerObject), made by the binding from their moniker. S_OK without
// a proxy when the moniker resolves to nothing.
HRESULT JMCreateProxyFromEntityList(TAG_LIST* entities, const KernelTag* owner, IReferenceBinding* binding,
                                    IUnknown* ownerObject, IUnknown** ppProxy);

// One multi-proxy over the entities of the given multi-proxies (one object:
// that object itself), made in the placement of the first one's context.
HRESULT API_CreateMultiProxy(LONG count, IDispatch** objects, IUnknown** ppProxy);

// One proxy over the host objects behind a client's array of count automation
// objects.
HRESULT CreateMultiProxyFromVariant(LONG count, SAFEARRAY* objects, IUnknown** ppProxy);

// Resets (reset non-zero) or transmigrates every proxy of the array that can
// migrate; the first failure ends it. A null array is S_OK.
HRESULT TXResetOrTransmigrateProxy(LONG count, IUnknown** proxies, BYTE reset);

// The host objects behind a client's first count automation objects as a new
// proxy array the caller owns. The first failure is returned, with nothing
// left in the output.
HRESULT GetProxyUnksFromSafeArray(LONG count, SAFEARRAY* objects, IUnknown*** ppProxies);
// The same from a VARIANT holding (or referencing) an array of VT_UNKNOWN or
// VT_DISPATCH; any other VARIANT is E_INVALIDARG.
HRESULT GetProxyUnksFromDispVariants(LONG count, const VARIANT* objects, IUnknown*** ppProxies);
// The same packed into *out as VT_ARRAY | VT_UNKNOWN (zero-based); on failure
// *out keeps that type with a null array.
HRESULT GetProxyVariantFromDispVariant(LONG count, const VARIANT* objects, VARIANT* out);

// Appends one key-point reference per object (a null object appends a null
// element) by kind: 1 and 2, 4, 32. Another kind is E_INVALIDARG and ends the
// list there; a failing host call ends it with its failure (what it left in
// its output is neither appended nor released).
HRESULT BuildKeyPointReferences(LONG count, IUnknown** objects, const LONG* kinds, JArray<IUnknown*>* list);

// Clean a list of point objects in place (removed points are released). A
// null point takes its position from the coordinates, three doubles per place
// in the list (coordinateCount doubles in all; none: null and 0).
// RemoveCoincidentPoints removes each point within the tolerance of its
// predecessor (the predecessor where the pair is the last one);
// RemoveRedundantContourPoints removes a last point that closes on the first
// and every later point that coincides with an earlier one.
// RemoveCoincidentPoints writes into *kept, when given, the coordinates of
// the places that remain, in step with the shortened list (for the second
// clean-up, which reads them by place).
HRESULT RemoveCoincidentPoints(JArray<IUnknown*>* points, const double* coordinates, LONG coordinateCount,
                               std::vector<double>* kept = nullptr);
HRESULT RemoveRedundantContourPoints(JArray<IUnknown*>* points, const double* coordinates, LONG coordinateCount);

// A moniker handle freed with the part-moniker module when it goes.
using OwnedMoniker = UniqueHostHandle<PartMoniker, &host::FreeMoniker>;

// The two values a moniker resolves to (the first handed on unread,
// pointer-sized); the second freed when it goes.
struct ResolvedMonikerValues {
  LONG_PTR first = 0;
  UniqueHostHandle<ResolvedMoniker, &host::FreeResolvedMoniker> second;
};
