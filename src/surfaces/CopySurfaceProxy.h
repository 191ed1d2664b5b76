// The single reference of a copy surface: everything a client selected
// (faces or other references, whole bodies, features) turned into one
// reference made by the owning model. The copy-surface item's face setter
// uses it, and so does the copy-surface collection's Add. Both routines
// report every failure they return under their own names with the source
// path ".\src\CopySurfaces".
#pragma once

#include "base/jarray.h"
#include "framework/Frame.h"
#include "framework/blocks/SettingsTable.h"
#include "host/kernel.h"
#include "ole/unknwn.h"

// The copy surface's two options: on is 1 for the client, 167 (the first) or
// 168 (the second) for the host; off is 2 and 44. The item and the
// collection's Add translate with them (a client value outside: 44).
inline constexpr auto kFirstCopyOption = setting::Codes({{1, 167}, {2, 44}});
inline constexpr auto kSecondCopyOption = setting::Codes({{1, 168}, {2, 44}});
inline constexpr LONG kCopyOptionOff = 44;

// Walks the selection (host objects; null elements skipped; the elements are
// neither released nor kept): each host object a reference stands for is
// collected, except that an object standing for exactly one body is replaced
// by the reference to that body's faces (nothing when the body has none);
// a feature contributes the object that stands for it. The model is the
// first one found (the first referenced object's owner, a feature's context).
// When something was collected, the model makes one reference over all of
// it into *ppReference (one reference for the caller); otherwise S_OK with
// *ppReference as it came. A null output or selection is E_POINTER.
HRESULT CreateSingleProxyForCopySurface(JArray<IUnknown*>* selection, IUnknown** ppReference);

// The reference to all faces of a body, made by the model that owns the body
// (found from the model object); a body without faces gives S_OK with
// *ppReference as it came. A null model object is E_POINTER.
HRESULT CreateBodyFacesProxy(IUnknown* model, KernelTag body, IUnknown** ppReference);

// The one reference over a client's selection (count objects as the client
// gave them, none null): each object's identity into the selection, then
// CreateSingleProxyForCopySurface, whose failure is reported again at the
// site. *ppReference stays null when nothing in the selection can be
// referenced.
HRESULT CopySurfaceReferenceOf(LONG count, IUnknown* const* objects, IUnknown** ppReference, const ReportSite& site);
