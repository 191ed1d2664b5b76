// The references a face-offset or face-rotate collection's Add makes before
// the host's add: the context object of the collection's model (the parent's
// IModelInternal, slot 80), in which each client object becomes a reference
// (the part-modelling services' CreateReferenceFromObjects with one object),
// and, for a line axis, the axis reference derived from it. Every failure is
// reported at the caller's site; a step that succeeds without its object is
// E_POINTER, reported.
#pragma once

#include "framework/Aggregate.h"
#include "internal/collections.h"

namespace model_context_references {

// The context object of the model that owns the collection.
HRESULT ModelContext(ICollectionInternal* collection, ComPtr<IUnknown>* context, const ReportSite& site);

// A reference to the client's object (its IUnknown) made in the context.
HRESULT MakeReference(IUnknown* context, IDispatch* object, ComPtr<IUnknown>* reference, const ReportSite& site);

// The first steps of both Adds: the context, then a reference to the client's
// object (the faces) made in it.
HRESULT ContextAndReference(ICollectionInternal* collection, IDispatch* object, ComPtr<IUnknown>* context,
                            ComPtr<IUnknown>* reference, const ReportSite& site);

// The axis reference derived from the reference made to the client's object.
HRESULT MakeAxisReference(IUnknown* context, IDispatch* object, ComPtr<IUnknown>* axis, const ReportSite& site);

}  // namespace model_context_references
