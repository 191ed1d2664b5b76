// What the model classes and the models collections share: the model a new
// feature belongs to (GetHModelDispatch) and the adders' two ways of handing
// it out, the body export behind every model's SaveBody, the activation test
// behind every model's get_IsModelActive, and the named owner a model's
// attribute sets live on.
#pragma once

#include "framework/Frame.h"
#include "framework/blocks/ModelBody.h"
#include "ole/comptr.h"

struct IModelInternal;

// The answer of the host model's physical-properties getter that carries a
// status of the computation.
inline constexpr HRESULT kPhysicalPropertiesStatus = static_cast<HRESULT>(0x807B0078u);

// GetHModelDispatch: the IDispatch of the model that the object's
// IModelInternal slot 81 gives (with 0) for the object's reference object
// (IReferenceBinding slot 5; when that fails or gives none, ITagListHolder
// slot 5), queried straight into *ppModel. Failures are reported under its
// own name (".\src\Cdmodels"): a null object or output (E_INVALIDARG, line
// 252), the object's IModelInternal (255), IReferenceBinding (258),
// ITagListHolder (265). A lookup that finds no reference object or no model
// answers its last HRESULT (a success) and leaves *ppModel as it was.
HRESULT GetHModelDispatch(IUnknown* object, IDispatch** ppModel);

// The model result of the pass-through adders (and the lofted protrusion's):
// no new object is E_FAIL; else the model GetHModelDispatch finds for it, or,
// where that fails or finds none, the new object's own IDispatch (its failed
// query returned). *ppModel is written on success only.
HRESULT HandOutModelOf(IUnknown* created, IDispatch** ppModel);

// The result of the adders whose new object the host resolves first: the
// object part-modelling services 12077 give for it (a failure reported at
// resolveSite), then GetHModelDispatch on that (a failure reported at
// modelSite); where it finds no model, the resolved object's own IDispatch.
// A new object missing after a successful add is E_POINTER. *ppModel is
// written on success only.
HRESULT HandOutResolvedModel(IUnknown* created, IDispatch** ppModel, const ReportSite& resolveSite,
                             const ReportSite& modelSite);


// get_IsModelActive of the model classes once the member fetched its outer
// object (outerResult): the named owner's IModelActivation slot 8 with
// selector 2; a flag of 0 is VARIANT_TRUE, any other VARIANT_FALSE. A failed
// or missing outer object, a failed or missing IModelActivation and a failed
// slot 8 are reported at the site and returned (missing ones as E_POINTER).
HRESULT GetIsModelActive(HRESULT outerResult, IUnknown* outer, VARIANT_BOOL* pActive, const ReportSite& site);

// The owner of a model's attribute sets: the named owner IModelInternal slot
// 80 gives (no falling back to the model); a failure is returned, an owner
// missing after success is E_POINTER.
HRESULT AttributeOwnerOfModel(IUnknown* outer, ComPtr<IUnknown>* owner);

// Slot 48 of the host model with the object a VARIANT holds (also by
// reference) as its IUnknown; a left-out argument, anything that is not an
// object, and an object VARIANT holding null all pass null.
HRESULT PassVariantObjectToModel(IModelInternal* model, VARIANT object);
