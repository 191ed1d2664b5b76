// Reading and writing the documents' numbered global parameters.
#include "documents/DocumentParameters.h"

#include <cmath>

#include "documents/DocumentMembers.h"
#include "host/partmodelling.h"
#include "host/preferences.h"
#include "internal/variables.h"

namespace {

constexpr OLECHAR kPreferenceSection[] = u"";
constexpr LONG kUserStorage = 2;
constexpr LONG kWriteFlag = 8;

// The part properties' texts, by PartText.
struct TextAccess {
  HRESULT (JSecPrefsPartProperties::*get)(OLECHAR*, LONG, IUnknown*);
  HRESULT (JSecPrefsPartProperties::*set)(const OLECHAR*, IUnknown*);
};
// The order must follow PartText, because a parameter's index picks its row here without a range
// check.
constexpr TextAccess kTexts[] = {
    {&JSecPrefsPartProperties::GetMaterialType, &JSecPrefsPartProperties::SetMaterialType},
    {&JSecPrefsPartProperties::GetBendEquationProgId, &JSecPrefsPartProperties::SetBendEquationProgId},
    {&JSecPrefsPartProperties::GetBeadMaterialName, &JSecPrefsPartProperties::SetBeadMaterialName},
};
constexpr std::size_t kTextBuffer = 256;

// Anything but kVariable takes the document lookup, so call this for the two variable stores only.
// Both callers turn a zero handle into E_FAIL.
LONG_PTR VariableHandle(const GlobalParameter& p) {
  return p.store == ParameterStore::kVariable ? host::GetParameterVariable(p.index)
                                              : host::GetDocumentParameterVariable(p.index);
}

// A stored value as the client reads it, of the parameter's type (a code
// parameter of type VT_I2 read into a VT_I4 VARIANT: VT_I4).
void DecodeVariable(const GlobalParameter& p, double stored, VARTYPE clientType, VARIANT* out) {
  // Only the code comparisons use the truncated number, so a stored 57.9 matches code 57. A VT_R8
  // parameter gets the stored double with its fraction.
  const double code = std::trunc(stored);
  switch (p.type) {
    case VT_BOOL:
      out->vt = VT_BOOL;
      out->boolVal = code == p.codes[0] ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case VT_I2: {
      SHORT value = 0;
      // Zero entries are skipped so that a stored 0 cannot match an unused slot. With codes {57,
      // 58}, a stored 58.0 gives 2, while 0.0 or 60.0 leaves 0.
      for (SHORT i = 0; i < 3; ++i)
        if (p.codes[i] != 0 && code == p.codes[i]) value = static_cast<SHORT>(i + 1);
      // The by-reference bit is masked out, so a client holding a LONG or a reference to one gets
      // VT_I4. StoreGlobalParameter then finds matching types and needs no conversion.
      if ((clientType & ~VT_BYREF) == VT_I4) {
        out->vt = VT_I4;
        out->lVal = value;
      } else {
        out->vt = VT_I2;
        out->iVal = value;
      }
      return;
    }
    default:
      out->vt = VT_R8;
      out->dblVal = stored;
      return;
  }
}

// The value to store for the client's value (of the parameter's type); false
// when the client's value stands for no code and nothing is written.
bool EncodeVariable(const GlobalParameter& p, const VARIANT& given, double* stored) {
  switch (p.type) {
    case VT_BOOL: *stored = given.boolVal != VARIANT_FALSE ? p.codes[0] : p.codes[1]; return true;
    case VT_I2:
      // The range test must come first, since it guards the index into codes. With codes {57, 58},
      // the client's 2 stores 58, while 3 meets the zero third code and is refused.
      if (given.iVal < 1 || given.iVal > 3 || p.codes[given.iVal - 1] == 0) return false;
      *stored = p.codes[given.iVal - 1];
      return true;
    default: *stored = given.dblVal; return true;
  }
}

// Writes a variable with its object's flag 8 set around the write. The flag
// is cleared again whenever it was set; the write's failure comes first.
HRESULT WriteFlaggedVariable(IUnknown* document, LONG_PTR handle, double stored, const ReportSite& site) {
  ComPtr<IUnknown> object;
  const HRESULT found = DropIfFailed(host::GetParameterVariableObject(document, handle, object.put()), object);
  RETURN_IF_FAILED_AT(site, Delivered(found, object.Get()));
  ComPtr<IVariableValue> variable;
  RETURN_IF_FAILED_AT(site, QueryNonNull(object.Get(), &variable));
  // A failure here returns before the value is written, so the flag is cleared only after it was
  // set successfully.
  RETURN_IF_FAILED_AT(site, variable->SetFlags(kWriteFlag, kWriteFlag));
  const HRESULT written = host::SetParameterValue(document, handle, stored, 1);
  // This runs before the write's result is examined, which is what clears the flag after a failed
  // write. Only a failure to clear is reported here; a failed write is just returned.
  const HRESULT cleared = ReportIfFailed(variable->SetFlags(kWriteFlag, 0), site);
  return FAILED(written) ? written : cleared;
}

// VT_I4 is read as an integer and every other type as a double, so a preference entry should be
// VT_I4 or VT_R8. The storage association has to succeed before a value can be requested.
HRESULT ReadPreference(const GlobalParameter& p, VARIANT* out) {
  JPrefHelper preferences;
  RETURN_IF_FAILED(preferences.InitStorageAssociation(kUserStorage, nullptr));
  out->vt = p.type;
  return p.type == VT_I4 ? preferences.GetPrefInteger(kPreferenceSection, p.key, &out->lVal)
                         : preferences.GetPrefDouble(kPreferenceSection, p.key, &out->dblVal);
}

HRESULT WritePreference(const GlobalParameter& p, const VARIANT& value) {
  JPrefHelper preferences;
  RETURN_IF_FAILED(preferences.InitStorageAssociation(kUserStorage, nullptr));
  return p.type == VT_I4 ? preferences.SetPrefInteger(kPreferenceSection, p.key, value.lVal)
                         : preferences.SetPrefDouble(kPreferenceSection, p.key, value.dblVal);
}

// The host document a parameter member works on and the number's entry
// (null: a number the table lacks). The document must answer its
// part-document interface whatever the number.
struct ParameterTarget {
  // The context is borrowed, so a target must not outlive the call that filled it. Only the
  // part-document interface is held by a ComPtr.
  const DocumentContext* doc = nullptr;
  const char* member = nullptr;
  IUnknown* outer = nullptr;
  ComPtr<IPartDocumentInternal> document;
  const GlobalParameter* parameter = nullptr;
  ReportSite Site(int line) const { return doc->Site(member, line); }
};
// Success does not mean the number was found: callers must test parameter for null before using
// it. The interface queries come before the lookup, so their failures are returned even for an
// unknown number.
HRESULT FindTarget(const DocumentContext& doc, const char* member, GlobalParameterTable table, LONG number,
                   ParameterTarget* target) {
  target->doc = &doc;
  target->member = member;
  RETURN_IF_FAILED(doc.Outer(&target->outer));
  RETURN_IF_FAILED(doc.Query(&target->document));
  target->parameter = table.Find(number);
  return S_OK;
}

}  // namespace

const GlobalParameter* GlobalParameterTable::Find(LONG number) const {
  // The first match wins, so a repeated number would hide the later entry.
  for (std::size_t i = 0; i < count; ++i)
    if (entries[i].number == number) return &entries[i];
  return nullptr;
}

namespace docs {

HRESULT GetGlobalParameter(const DocumentContext& doc, GlobalParameterTable table, LONG number, VARIANT* value) {
  if (!value) return E_INVALIDARG;
  ParameterTarget t;
  RETURN_IF_FAILED(FindTarget(doc, "GetGlobalParameter", table, number, &t));
  const GlobalParameter* p = t.parameter;
  if (!p) return S_OK;
  // The value is gathered in a local, so a failed read leaves the client's VARIANT as it was.
  Variant read;
  switch (p->store) {
    case ParameterStore::kDocumentValue: {
      double stored = 0.0;
      RETURN_IF_FAILED(p->index == 1 ? t.document->GetGlobalValue1(&stored) : t.document->GetGlobalValue2(&stored));
      read.vt = VT_R8;
      read.dblVal = stored;
      break;
    }
    case ParameterStore::kVariable:
    case ParameterStore::kDocumentVariable: {
      const LONG_PTR handle = VariableHandle(*p);
      if (!handle) return E_FAIL;
      double stored = 0.0;
      RETURN_IF_FAILED(host::GetParameterValue(t.outer, handle, &stored, 1));
      // The client's type is passed in while its VARIANT is still unchanged, because it decides
      // between VT_I2 and VT_I4 for a code.
      DecodeVariable(*p, stored, value->vt, &read);
      break;
    }
    case ParameterStore::kPartText: {
      OLECHAR text[kTextBuffer] = {};
      JSecPrefsPartProperties properties(t.outer);
      RETURN_IF_FAILED_AT(t.Site(p->lines.read), (properties.*kTexts[p->index].get)(text, kTextBuffer, t.outer));
      // The last element is forced to zero so that SysAllocString finds an end even if the getter
      // filled all 256 characters.
      text[kTextBuffer - 1] = 0;
      read.bstrVal = SysAllocString(text);
      if (!read.bstrVal) return ReportIfFailed(E_OUTOFMEMORY, t.Site(p->lines.allocate));
      // The type is set only once the allocation has succeeded, so read never claims to hold a
      // text it lacks.
      read.vt = VT_BSTR;
      break;
    }
    case ParameterStore::kPreference:
      RETURN_IF_FAILED_AT(t.Site(p->lines.read), ReadPreference(*p, &read));
      break;
  }
  return StoreGlobalParameter(value, &read, t.Site(p->lines.store));
}

HRESULT SetGlobalParameter(const DocumentContext& doc, GlobalParameterTable table, LONG number, VARIANT value) {
  ParameterTarget t;
  RETURN_IF_FAILED(FindTarget(doc, "SetGlobalParameter", table, number, &t));
  const GlobalParameter* p = t.parameter;
  if (!p) return S_OK;
  Variant given;
  // Conversion follows the null test, so an unknown number returns S_OK even with a value that
  // could not be converted. From here on, given holds exactly the parameter's type.
  RETURN_IF_FAILED(ReadGlobalParameter(value, p->type, &given, t.Site(p->lines.convert)));
  switch (p->store) {
    case ParameterStore::kDocumentValue:
      return p->index == 1 ? t.document->SetGlobalValue1(given.dblVal) : t.document->SetGlobalValue2(given.dblVal);
    case ParameterStore::kVariable:
    case ParameterStore::kDocumentVariable: {
      double stored = 0.0;
      // Encoding precedes the handle lookup, so a value without a code returns S_OK even when the
      // variable has no handle.
      if (!EncodeVariable(*p, given, &stored)) return S_OK;
      const LONG_PTR handle = VariableHandle(*p);
      if (!handle) return E_FAIL;
      if (p->flaggedWrite) return WriteFlaggedVariable(t.outer, handle, stored, t.Site(p->lines.write));
      return host::SetParameterValue(t.outer, handle, stored, 1);
    }
    case ParameterStore::kPartText: {
      JSecPrefsPartProperties properties(t.outer);
      // A null BSTR conventionally means an empty text, so the setter is given an empty string
      // instead of a null pointer.
      return (properties.*kTexts[p->index].set)(given.bstrVal ? given.bstrVal : u"", t.outer);
    }
    case ParameterStore::kPreference: {
      // The check precedes any preference access: -1 returns E_INVALIDARG unreported, while 0 is
      // written.
      if (p->type == VT_I4 ? given.lVal < 0 : given.dblVal < 0.0) return E_INVALIDARG;
      return ReportIfFailed(WritePreference(*p, given), t.Site(p->lines.write));
    }
  }
  return S_OK;
}

}  // namespace docs

HRESULT StoreGlobalParameter(VARIANT* client, VARIANT* value, const ReportSite& site) {
  // The value moves into owned, which frees it unless it reaches the client.
  Variant owned;
  *static_cast<VARIANT*>(&owned) = *value;
  // VariantInit empties the source without freeing it. VariantClear would free the text that owned
  // now points to.
  VariantInit(value);
  const VARTYPE type = owned.vt;
  if (!client) return E_INVALIDARG;
  if (client->vt == (type | VT_BYREF)) {
    if (!client->byref) return E_INVALIDARG;
    switch (type) {
      case VT_R8: *client->pdblVal = owned.dblVal; break;
      case VT_I4: *client->plVal = owned.lVal; break;
      case VT_I2: *client->piVal = owned.iVal; break;
      case VT_BOOL: *client->pboolVal = owned.boolVal; break;
      case VT_BSTR:
        SysFreeString(*client->pbstrVal);
        *client->pbstrVal = owned.bstrVal;
        // The client's reference now holds the text, so owned is emptied without freeing it.
        VariantInit(&owned);
        break;
      default: return E_INVALIDARG;
    }
    return S_OK;
  }
  // The converted result is discarded; only success matters. For a VT_R8 parameter, a client
  // holding the text "abc" gets the conversion error and keeps its text, while an empty VARIANT
  // passes and receives the number.
  if (client->vt != type) {
    // Whether the client's value converts to the type, asked of a copy: the
    // client's VARIANT is written only with the value.
    Variant converted;
    RETURN_IF_FAILED_AT(site, VariantChangeType(&converted, client, 0, type));
  }
  VariantClear(client);
  owned.Detach(client);
  return S_OK;
}

HRESULT ReadGlobalParameter(const VARIANT& client, VARTYPE type, Variant* out, const ReportSite& site) {
  out->Clear();
  // VariantCopy duplicates a text, so out owns its own string and the client's stays untouched.
  if (client.vt == type) return VariantCopy(out, &client);
  if (client.vt == (type | VT_BYREF)) return client.byref ? VariantCopyInd(out, &client) : E_INVALIDARG;
  // Range errors surface here too: a VT_I4 of 70000 does not fit VT_I2 and fails with an overflow,
  // while the text "2" becomes 2.
  const HRESULT hr = VariantChangeType(out, &client, 0, type);
  return ReportIfFailed(hr, site);
}
