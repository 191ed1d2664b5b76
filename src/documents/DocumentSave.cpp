// Saving the documents and their file operations: save, save as (with the
// kernel's transmit files), save a copy, write bodies, import styles, the
// assembly that contains a part, and the hardware-file flag. The library
// writes no file itself: the document engine says whether the operation is
// allowed, the file-management services prepare and register names, and the
// host's document, part-modelling services or style import do the work.
#include <algorithm>
#include <cstring>
#include <string>

#include "documents/DocumentMembers.h"
#include "documents/DocumentWorkers.h"
#include "framework/ObjectConversion.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/filemanagement.h"
#include "host/math.h"
#include "host/partmodelling.h"
#include "host/styleimport.h"
#include "host/utility.h"
#include "internal/sketches.h"

namespace {


// The command-utility module's export that finds the assembly containing a
// part document (document, container output, placement).
constexpr char kGetAssemblyContainer[] = "JAsmGetAssemblyContainer";
typedef HRESULT (*GetAssemblyContainerFunction)(IUnknown* document, IUnknown** container,
                                                ContainerPlacement* placement);

// The tags after a line feed in a save-as name that ask for a transmit file,
// in the order they are looked for.
constexpr const char16_t* kTransmitTags[] = {u"kvt", u"kvb", u"gxt_txt", u"gxt_bin"};

// The version of a transmit request: the decimal number the last three
// characters of the name begin with, 0 when they begin with none.
LONG TransmitVersion(std::u16string_view name) {
  const std::u16string_view last = name.substr(name.size() - std::min<std::size_t>(3, name.size()));
  LONG version = 0;
  for (char16_t c : last) {
    if (c < u'0' || c > u'9') break;
    version = version * 10 + (c - u'0');
  }
  return version;
}

// Whether a permission check of the document engine allows the operation: a
// failed check refuses it.
bool Allowed(HRESULT (*check)(IUnknown*, bool*), IUnknown* document) {
  bool allowed = true;
  return SUCCEEDED(check(document, &allowed)) && allowed;
}

// The styles flag from a client VARIANT (already dereferenced): integers and
// Booleans give 1 for non-zero, VT_EMPTY and a missing argument keep it.
HRESULT StylesFlag(const VARIANT& value, LONG* flag) {
  switch (value.vt) {
    case VT_EMPTY: return S_OK;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2: *flag = value.iVal != 0 ? 1 : 0; return S_OK;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: *flag = value.lVal != 0 ? 1 : 0; return S_OK;
    case VT_ERROR:
      if (value.scode == DISP_E_PARAMNOTFOUND) return S_OK;
      return DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace

HRESULT JMOvixDocumentSaveAs(IUnknown* document, BSTR fileName, const VARIANT (&values)[8]) {
  static constexpr Worker kWorker{&docs::kCdprtdocWorkers, "JMOvixDocumentSaveAs"};
  if (!document) return E_INVALIDARG;
  GUserText name;
  name.AssignBSTR(fileName);
  LONG inFamily = 0;
  RETURN_IF_FAILED_AT(kWorker.At(1141), JDocumentHasImmediateFamilyContainer(document, &inFamily));
  if (inFamily) return ReportFailure(E_FAIL, kWorker.At(1141));
  if (!Allowed(&JIsSaveAsAllowed, document)) return ReportFailure(E_FAIL, kWorker.At(1152));
  GUserText processed;
  RETURN_IF_FAILED_AT(kWorker.At(1159), JFile_ProcessFileForCreate(GUserText(name), &processed));
  name = processed;

  // "<path>\n<tag>...<version>": a transmit file of the kernel. The tag is
  // looked for only after the line feed, and the path keeps its case.
  const std::u16string_view text(name.GetText(), name.GetNumChars());
  const std::size_t lineFeed = text.find(u'\n');
  if (lineFeed != std::u16string_view::npos) {
    std::u16string request(text.substr(lineFeed + 1));
    std::transform(request.begin(), request.end(), request.begin(),
                   [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; });
    const bool tagged = std::any_of(std::begin(kTransmitTags), std::end(kTransmitTags),
                                    [&](const char16_t* tag) { return request.find(tag) != std::u16string::npos; });
    if (!tagged) return E_INVALIDARG;
    LONG version = TransmitVersion(text);
    if (!host::IsTransmitVersionAccepted(version)) version = host::GetTransmitVersion();
    const std::u16string path(text.substr(0, lineFeed));
    char* ansiPath = nullptr;
    RETURN_IF_FAILED(NewAnsiFromWide(path.c_str(), &ansiPath));
    const HRESULT hr = host::WriteTransmitFile(document, version, ansiPath);
    DeleteArrayAndNull(&ansiPath);
    return hr;
  }

  ComPtr<IDocumentInternal> generic;
  RETURN_IF_FAILED(QueryNonNull(document, &generic));
  BStr savedName;
  savedName.Attach(name.get_BSTR());
  if (!savedName.Get()) return E_OUTOFMEMORY;
  RETURN_IF_FAILED(generic->SaveAs(savedName.Get(), values[0], values[1], values[2], values[3], values[4], values[5],
                                   values[6], values[7]));
  return ReportIfFailed(JFile_ProcessFileForSave(name, 0, 0), kWorker.At(1230));
}

namespace docs {

HRESULT Save(const DocumentContext& doc, bool prepare) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  ComPtr<IDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  if (prepare) RETURN_IF_FAILED(host::PrepareDocumentSave(document.Get()));
  if (!Allowed(&JIsSaveAllowed, outer)) return ReportFailure(E_FAIL, doc.Site("Save", 1088));
  return document->Save(-1);
}

HRESULT SaveAs(const DocumentContext& doc, BSTR fileName, const VARIANT (&values)[8]) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  return JMOvixDocumentSaveAs(outer, fileName, values);
}

HRESULT SaveCopyAs(const DocumentContext& doc, LONG_PTR value) {
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED(doc.Outer(&outer));
  ComPtr<IDocumentInternal> document;
  RETURN_IF_FAILED(doc.Query(&document));
  if (!Allowed(&JIsSaveAsAllowed, outer)) return ReportFailure(E_FAIL, doc.Site("SaveCopyAs", 1307));
  return document->SaveCopyAs(value);
}

HRESULT SaveBody(const DocumentContext& doc, BSTR fileName, VARIANT format, VARIANT option, VARIANT count,
                 VARIANT bodies) {
  LONG formatValue = 2, optionValue = 0, countValue = 0;
  const ReportSite site = doc.Site("SaveBody", 3337);
  IUnknown* outer = nullptr;
  RETURN_IF_FAILED_AT(site, doc.Outer(&outer));
  const struct {
    const VARIANT* value;
    LONG* target;
  } numbers[] = {{&option, &optionValue}, {&format, &formatValue}, {&count, &countValue}};
  for (const auto& number : numbers)
    if (!IsVariantMissing(*number.value))
      RETURN_IF_FAILED_AT(site, host::GetLongFromVariant(*number.value, number.target));
  UnpackedArray list(VT_UNKNOWN, countValue);
  if (bodies.vt & VT_ARRAY) {
    SAFEARRAY* array = (bodies.vt & VT_BYREF) ? (bodies.pparray ? *bodies.pparray : nullptr) : bodies.parray;
    RETURN_IF_FAILED_AT(site, CheckClientArray(countValue, array, ClientElements::Objects));
    RETURN_IF_FAILED_AT(site, list.Unpack(array));
  }
  char* ansiName = nullptr;
  RETURN_IF_FAILED(NewAnsiFromWide(fileName ? fileName : u"", &ansiName));
  const HRESULT hr = host::SaveBodies(outer, formatValue, countValue, reinterpret_cast<IUnknown**>(list.data()),
                                      ansiName, optionValue);
  DeleteArrayAndNull(&ansiName);
  return hr;
}

HRESULT ImportStyles(const DocumentContext& doc, BSTR fileName, VARIANT flag) {
  static constexpr char kMember[] = "ImportStyles";
  if (!fileName) return E_INVALIDARG;
  LONG flagValue = 0;
  Variant copy;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 3578), VariantCopyInd(&copy, &flag));
  if (!IsVariantMissing(copy)) RETURN_IF_FAILED_AT(doc.Site(kMember, 3583), StylesFlag(copy, &flagValue));
  ComPtr<IUnknown> identity;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 3588), doc.Identity(identity.put()));
  ComPtr<IDocumentInternal> document;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 3591), QueryNonNull(identity.Get(), &document));
  ComPtr<IStyleService> styles;
  const HRESULT hr =
      DropIfFailed(host::QueryDocumentService(document.Get(), IID_IStyleService, styles.put_void()), styles);
  RETURN_IF_FAILED_AT(doc.Site(kMember, 3595), Delivered(hr, styles.Get()));
  return ReportIfFailed(JImportStyles(fileName, styles.Get(), flagValue), doc.Site(kMember, 3599));
}

HRESULT GetContainerDocumentAndMatrix(const DocumentContext& doc, IDispatch** container, SAFEARRAY** matrix) {
  static constexpr char kMember[] = "GetContainerDocumentAndMatrixOfIPADoc";
  ContainerPlacement placement;
  double values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  if (!container) return ReportFailure(E_INVALIDARG, doc.Site(kMember, 3700));
  if (!matrix) return ReportFailure(E_INVALIDARG, doc.Site(kMember, 3703));
  *container = nullptr;
  *matrix = nullptr;
  // Made in a local: an array a failed maker leaves is not handed out.
  SafeArrayPtr identity;
  RETURN_IF_FAILED(DropIfFailed(PutValuesInSafeArray(16, values, identity.put()), identity));
  *matrix = identity.Detach();
  ComPtr<IDocumentInternal> generic;
  RETURN_IF_FAILED(doc.Query(&generic));
  ComPtr<IUnknown> document;
  RETURN_IF_FAILED(QueryNonNull(generic.Get(), &document));
  LONG flags = 0;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 3727), host::GetDocumentFlags(document.Get(), &flags));
  if (!(flags & 4)) return S_FALSE;

  ComPtr<IUnknown> assembly;
  HMODULE module = JLoadLibrary(kCommandUtilityModule, 0);
  if (!module) return E_FAIL;
  auto find = reinterpret_cast<GetAssemblyContainerFunction>(GetProcAddress(module, kGetAssemblyContainer));
  const HRESULT hr = find ? DropIfFailed(find(document.Get(), assembly.put(), &placement), assembly) : E_FAIL;
  JFreeLibrary(module);
  RETURN_IF_FAILED(hr);
  RETURN_IF_FAILED(host::PlacementToMatrix(&placement, values));
  {
    SafeArrayAccess<double> data(*matrix);
    RETURN_IF_FAILED(data.Result());
    std::memcpy(data.Data(), values, sizeof values);
  }
  if (!assembly) return S_FALSE;
  return DispatchDirect(assembly.Get(), container, doc.Site(kMember, 0));
}

HRESULT GetHardwareFile(const DocumentContext& doc, VARIANT_BOOL* out) {
  static constexpr char kMember[] = "get_HardwareFile";
  if (!out) return ReportFailure(E_INVALIDARG, doc.Site(kMember, 4289));
  ComPtr<IUnknown> document;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4293), doc.Identity(document.put()));
  LONG hardware = 0;
  const HRESULT hr = JGetHardwareFileProperty(document.Get(), &hardware, 0);
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4296), hr);
  *out = hardware ? VARIANT_TRUE : VARIANT_FALSE;
  return hr;
}

HRESULT PutHardwareFile(const DocumentContext& doc, VARIANT_BOOL hardware) {
  static constexpr char kMember[] = "put_HardwareFile";
  ComPtr<IUnknown> document;
  RETURN_IF_FAILED_AT(doc.Site(kMember, 4328), doc.Identity(document.put()));
  return ReportIfFailed(JSetHardwareFileProperty(document.Get(), hardware == VARIANT_TRUE ? 1 : 0, 1),
                        doc.Site(kMember, 4331));
}

}  // namespace docs
