// The documents' shared workers that report under names of their own (with
// the part document's source path, whichever document calls them), and the
// helpers the shared members use.
#pragma once

#include "framework/Frame.h"
#include "internal/documents.h"
#include "internal/features.h"

namespace docs {
// The part document's source, without an implementation name: the shared
// workers with names of their own report under those bare names there
// (Frame.h's Worker):
//
//   static constexpr Worker kWorker{&docs::kCdprtdocWorkers, "JMGetPredefinedRelationshipManager"};
//   RETURN_IF_FAILED_AT(kWorker.At(82), QueryNonNull(document, &persistManager));
inline constexpr SourceFile kCdprtdocWorkers{".\\src\\Cdprtdoc", nullptr};
}  // namespace docs

// The document's predefined relationship manager, asked for riid: the one
// object of its type the document's persist manager lists. E_FAIL, unreported,
// when there is none.
HRESULT JMGetPredefinedRelationshipManager(IUnknown* document, REFIID riid, void** ppManager);

// Per captured relationship of the document: its type, its state (0, 1, or 2
// for any other) and its value, each in a new SAFEARRAY; the related objects
// as a VARIANT array of objects in the same order, null where the stored
// reference no longer binds (the VARIANT is left as it was when none binds).
// A document without relationships writes nothing.
HRESULT JMGetCapturedRelationshipInformation(IUnknown* document, SAFEARRAY** types, SAFEARRAY** states,
                                             SAFEARRAY** values, VARIANT* objects);

// Adds a measure variable between two objects (and a third, when the
// VARIANT holds one) to the document: kind 1 to 4; the value is not read.
// The new variable's IDispatch goes to the output. Runs in the
// part-modelling bracket; a variable made persistent whose measurement
// cannot be set is deleted again.
HRESULT AddMeasureVariable(IUnknown* document, LONG kind, LONG value, IDispatch* object1, IDispatch* object2,
                           VARIANT object3, IDispatch** ppVariable);

// Saves the document under a name with the eight values its save-as takes;
// a name holding a line feed with a transmit tag after it writes a transmit
// file of the kernel instead (DocumentSave.cpp).
HRESULT JMOvixDocumentSaveAs(IUnknown* document, BSTR fileName, const VARIANT (&values)[8]);

namespace docs {
// The document's map of host objects to automation objects.
HRESULT DocumentAutomationObjectMap(IUnknown* document, ComPtr<IAutomationObjectMap>* map);
}  // namespace docs
