// The host's document engine, as far as the library reaches it by ordinal.
#pragma once

#include <string>
#include <vector>

#include "host/ordinals.h"
#include "host/service.h"

namespace host {

// The document engine's "not found" answer.
constexpr HRESULT DOCENGINE_E_NOTFOUND = HRESULT_of(0x8004022Cu);

// 442: the attribute set of the given name on an object (object, set name,
// attribute-set output, flag).
ZQ_HOST_ORDINAL(DocumentEngine, 442, HRESULT, (IUnknown * object, LPCOLESTR setName, IUnknown** attributeSet, LONG flag),
                E_NOTIMPL);
// 488: the automation object of an object's attribute sets (object, output,
// 1).
ZQ_HOST_SERVICE(GetAttributeSets, DocumentEngine, 488, HRESULT, (IUnknown * object, IDispatch** attributeSets, LONG flag),
                (object, attributeSets, flag), E_NOTIMPL)

// 47: the application object (interface identifier, output).
ZQ_HOST_SERVICE(GetApplicationObject, DocumentEngine, 47, HRESULT, (REFIID riid, IUnknown** application),
                (riid, application), E_NOTIMPL)
// 215: deletes a host object. Also called the deletion.
ZQ_HOST_SERVICE(DeleteHostObject, DocumentEngine, 215, HRESULT, (IUnknown * object), (object), E_NOTIMPL)
// 216 and 217: announce a change of an object's data under an interface, and
// complete it. Also called announcing and completing a change.
ZQ_HOST_SERVICE(BeginInterfaceChange, DocumentEngine, 216, HRESULT, (IUnknown * object, const IID* riid),
                (object, riid), E_NOTIMPL)
ZQ_HOST_SERVICE(EndInterfaceChange, DocumentEngine, 217, HRESULT, (), (), E_NOTIMPL)
// 219 and 218: open and close the bracket of a change to a document's data
// made outside a persist manager (no arguments); 319: whether an object's
// change has settled (object; non-zero: yes, EndInterfaceChange not needed).
// The stand-in counts the open brackets.
ZQ_HOST_SERVICE(OpenDocumentChange, DocumentEngine, 219, HRESULT, (), (), E_NOTIMPL)
ZQ_HOST_SERVICE(CloseDocumentChange, DocumentEngine, 218, HRESULT, (), (), E_NOTIMPL)
ZQ_HOST_SERVICE(IsChangeSettled, DocumentEngine, 319, LONG, (IUnknown * object), (object), 0)
HOST_API long OpenDocumentChanges();
// 236: opens a named operation on a persist manager (persist manager, label,
// 1, address of the cookie); a cookie of 0 means none was opened. Also
// called opening a named operation (closed by 245, queried by 297).
ZQ_HOST_SERVICE(OpenNamedOperation, DocumentEngine, 236, HRESULT,
                (IUnknown * persistManager, LPCOLESTR label, LONG flag, LONG* cookie),
                (persistManager, label, flag, cookie), E_NOTIMPL)
// 245: closes the named operation of a cookie (persist manager, cookie, 1).
ZQ_HOST_SERVICE(CloseNamedOperation, DocumentEngine, 245, HRESULT, (IUnknown * persistManager, LONG cookie, LONG flag),
                (persistManager, cookie, flag), E_NOTIMPL)
// 297: the operation open on a persist manager (persist manager, open
// indicator, cookie, two further values).
ZQ_HOST_SERVICE(QueryOpenOperation, DocumentEngine, 297, HRESULT,
                (IUnknown * persistManager, LONG* open, LONG* cookie, LONG* value1, LONG* value2),
                (persistManager, open, cookie, value1, value2), E_NOTIMPL)
// 1004: the persist manager of the document that owns an object (object,
// output); success may still leave the output null. Also called the persist
// manager of an object, or the document engine's lookup.
ZQ_HOST_SERVICE(GetPersistManagerOfObject, DocumentEngine, 1004, HRESULT, (IUnknown * object, IUnknown** persistManager),
                (object, persistManager), E_NOTIMPL)

// 909: the owner of an object at a level of the object's ownership (object,
// level, interface identifier, output); level 2 of a profile is its profile
// set. Also called the owner lookup.
ZQ_HOST_SERVICE(FindOwnerObject, DocumentEngine, 909, HRESULT, (IUnknown * object, LONG level, REFIID riid, void** owner),
                (object, level, riid, owner), E_NOTIMPL)
// 1518: a service of the document that owns an object (object, service
// identifier, output): the style service, the automation-object map.
ZQ_HOST_SERVICE(GetDocumentService, DocumentEngine, 1518, HRESULT, (IUnknown * object, REFIID service, void** ppService),
                (object, service, ppService), E_NOTIMPL)

// The stand-in's ledger of named operations: those open now, in the order
// opened.
struct NamedOperationRecord {
  IUnknown* persistManager;  // not counted
  std::u16string label;
  LONG cookie;
};
HOST_API std::vector<NamedOperationRecord> OpenNamedOperations();


// ---------------------------------------------------------------- documents
// The document engine's services the part, sheet-metal and weldment documents
// use.

// 52: a document's flags (document, flags output); the bit of value 4 is set
// when the part sits in an assembly that contains it.
ZQ_HOST_SERVICE(GetDocumentFlags, DocumentEngine, 52, HRESULT, (IUnknown * document, LONG* flags), (document, flags),
                E_NOTIMPL)
// 139: prepares a document for saving (its IDocumentInternal).
ZQ_HOST_SERVICE(PrepareDocumentSave, DocumentEngine, 139, HRESULT, (IUnknown * document), (document), E_NOTIMPL)
// 153: an object of a document by interface (document, interface, output):
// the binding context in which stored references are bound.
ZQ_HOST_SERVICE(GetDocumentObject, DocumentEngine, 153, HRESULT, (IUnknown * document, REFIID riid, IUnknown** object),
                (document, riid, object), E_NOTIMPL)
// 321: a new list of count host objects (count, 0, 0, the list's interface,
// output).
ZQ_HOST_SERVICE(CreateObjectList, DocumentEngine, 321, HRESULT,
                (LONG count, LONG reserved1, LONG reserved2, REFIID riid, void** list),
                (count, reserved1, reserved2, riid, list), E_NOTIMPL)
// 626: an object of a document-engine class for a document (class,
// document, interface, output).
ZQ_HOST_SERVICE(CreateDocumentEngineObject, DocumentEngine, 626, HRESULT,
                (REFCLSID clsid, IUnknown* document, REFIID riid, void** object), (clsid, document, riid, object),
                E_NOTIMPL)
// 1514: a service of a document itself by interface (document, interface,
// output): its automation-object map, its style service. (1518 answers for
// the document that owns an object.)
ZQ_HOST_SERVICE(QueryDocumentService, DocumentEngine, 1514, HRESULT, (IUnknown * document, REFIID riid, void** service),
                (document, riid, service), E_NOTIMPL)

}  // namespace host

// Services of the document engine imported by name. The permission checks
// write their answer into the flag (true: allowed; the caller starts it
// true); the family check writes non-zero when the document has an immediate
// family container; the hardware-file property is read into a flag and
// written from one (document, flag, 0 / 1).
HOST_API HRESULT JIsSaveAllowed(IUnknown* document, bool* allowed);
HOST_API HRESULT JIsSaveAsAllowed(IUnknown* document, bool* allowed);
HOST_API HRESULT JDocumentHasImmediateFamilyContainer(IUnknown* document, LONG* hasContainer);
HOST_API HRESULT JGetHardwareFileProperty(IUnknown* document, LONG* hardware, LONG reserved);
HOST_API HRESULT JSetHardwareFileProperty(IUnknown* document, LONG hardware, LONG flag);

namespace host {
enum DocumentEngineExport : int {
  kJIsSaveAllowed = NamedExport(1),
  kJIsSaveAsAllowed,
  kJDocumentHasImmediateFamilyContainer,
  kJGetHardwareFileProperty,
  kJSetHardwareFileProperty,
};
ZQ_HOST_ORDINAL(DocumentEngine, kJIsSaveAllowed, HRESULT, (IUnknown*, bool*), E_NOTIMPL);
ZQ_HOST_ORDINAL(DocumentEngine, kJIsSaveAsAllowed, HRESULT, (IUnknown*, bool*), E_NOTIMPL);
ZQ_HOST_ORDINAL(DocumentEngine, kJDocumentHasImmediateFamilyContainer, HRESULT, (IUnknown*, LONG*), E_NOTIMPL);
ZQ_HOST_ORDINAL(DocumentEngine, kJGetHardwareFileProperty, HRESULT, (IUnknown*, LONG*, LONG), E_NOTIMPL);
ZQ_HOST_ORDINAL(DocumentEngine, kJSetHardwareFileProperty, HRESULT, (IUnknown*, LONG, LONG), E_NOTIMPL);

}  // namespace host

// 248: prepares a change of an object's display (object); the reference
// plane's display setter calls it before the change.
namespace host {
ZQ_HOST_SERVICE(PrepareDisplayChange, DocumentEngine, 248, HRESULT, (IUnknown * object), (object), E_NOTIMPL)
}  // namespace host

// The document engine's environment object: constructed for a call, it
// answers whether the host runs an assembly environment (through the named
// service below, which tests steer; unsteered: no assembly).
namespace host {
enum DocumentEngineEnvironmentExport : int {
  kJEnvironmentTypeIsAssembly = NamedExport(20),
};
ZQ_HOST_ORDINAL(DocumentEngine, kJEnvironmentTypeIsAssembly, bool, (), false);
}  // namespace host
class JEnvironmentType {
 public:
  bool IsAssembly() const { return host::CallOrdinal<host::Module::DocumentEngine, host::kJEnvironmentTypeIsAssembly>(); }
};

// The material link of a file, imported by name: whether the material of the
// file an object comes from is linked (object, address of the answer, nonzero
// when linked), and linking or unlinking it (object, 1 or 0). The setter's
// name is the host's own spelling.
HOST_API HRESULT JIsFileMaterialLinked(IUnknown* object, int* linked);
HOST_API HRESULT JSetLinkMaterailOnFile(IUnknown* object, int link);
namespace host {
enum DocumentEngineMaterialExport : int {
  kJIsFileMaterialLinked = NamedExport(21),
  kJSetLinkMaterailOnFile,
};
ZQ_HOST_ORDINAL(DocumentEngine, kJIsFileMaterialLinked, HRESULT, (IUnknown*, int*), E_NOTIMPL);
ZQ_HOST_ORDINAL(DocumentEngine, kJSetLinkMaterailOnFile, HRESULT, (IUnknown*, int), E_NOTIMPL);
}  // namespace host

// The bracket of the hole adders: opening and closing a change of a model
// around the one call that makes it, and the routine that follows a change
// that succeeded (no arguments each; the callers do not examine their
// results). None answered unless a test provides them. (The stand-in's
// numbers.)
namespace host {
ZQ_HOST_SERVICE(OpenModelChange, DocumentEngine, 2261, HRESULT, (), (), E_NOTIMPL)
ZQ_HOST_SERVICE(CloseModelChange, DocumentEngine, 2262, HRESULT, (), (), E_NOTIMPL)
ZQ_HOST_SERVICE(CompleteModelChange, DocumentEngine, 2263, HRESULT, (), (), E_NOTIMPL)
}  // namespace host

// The roadmap of an assembly occurrence (internal/roadmap.h), served by the
// document engine (the stand-in's numbers): 2311 loads a roadmap the library
// constructed from roadmap data (roadmap, data; the answer is not examined),
// 2312 destroys one (loaded or not), 2313 lets one write itself to a stream
// (roadmap, stream, 0). The stand-in's roadmap data are the two words, 8
// bytes; it keeps a ledger of the roadmaps loaded and not yet destroyed.
struct Roadmap;
struct IStream;
namespace host {
ZQ_HOST_SERVICE(LoadRoadmap, DocumentEngine, 2311, HRESULT, (Roadmap * roadmap, const BYTE* data), (roadmap, data),
                E_NOTIMPL)
ZQ_HOST_SERVICE(DestroyRoadmap, DocumentEngine, 2312, void, (Roadmap * roadmap), (roadmap), void())
ZQ_HOST_SERVICE(WriteRoadmap, DocumentEngine, 2313, HRESULT, (Roadmap * roadmap, IStream* stream, LONG flag),
                (roadmap, stream, flag), E_NOTIMPL)
// The stand-in's ledger: how many roadmaps are loaded and not destroyed.
HOST_API int LoadedRoadmapCount();
}  // namespace host
