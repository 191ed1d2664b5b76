// Variables of adjustable parts: a feature's suppress variable (found or made
// by GetOrCreateSuppressVariable, faced by CDSuppressVariable), measure
// variables (CDMeasureVariable) and the definition of an adjustable part with
// its list of adjustable objects under names (CDAdjustableDefinition).
#include <utility>
#include <vector>

#include "documents/DocumentWorkers.h"
#include "framework/Aggregate.h"
#include "framework/AutomationUtilities.h"
#include "framework/InterfaceChange.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ObjectMembers.h"
#include "framework/blocks/Persist.h"
#include "framework/blocks/SuppressVariable.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "idl/documents.h"
#include "idl/documents_face.h"
#include "internal/variables.h"

namespace {

constexpr char kVariablesPath[] = ".\\src\\AdjustPart";

// The host class of a new suppress variable, the identifier it is made
// persistent under, and the arguments its creation passes as they are.
constexpr CLSID kSuppressVariableClass = MakeGuid("05E3BFDB-C186-4D71-A715-8A01E616ED12");
constexpr GUID kSuppressVariablePersistence = MakeGuid("5F3C3AE2-DC18-11CF-A1A4-080036F1DB02");
constexpr DWORD kInProcessServer = 1;
constexpr LONG kCreationFlag = 1;
// What the related-object walk passes: one object at a time, and the query
// that asks a variable whether it is its feature's suppress variable.
constexpr ULONG kOneObject = 1;
constexpr LONG kSuppressVariableQuery = 1;

// Completes a change of a host object's data (the document engine's 217): a
// failure is returned, any success is S_OK.
HRESULT CompleteChange() {
  const HRESULT hr = host::EndInterfaceChange();
  return FAILED(hr) ? hr : S_OK;
}

// Deletes a host object (the document engine's 215) and completes the
// change; both run, the first failure is returned.
HRESULT DeleteAndComplete(IUnknown* object) {
  const HRESULT deleted = host::DeleteHostObject(object);
  const HRESULT completed = CompleteChange();
  return FAILED(deleted) ? deleted : completed;
}

// ---------------------------------------------------------------- the suppress variable of a feature

// Where GetOrCreateSuppressVariable reports, under its own name.
constexpr SourceFile kVariablesWorkers{kVariablesPath, nullptr};
constexpr Worker kSuppressVariableWorker{&kVariablesWorkers, "GetOrCreateSuppressVariable"};

// The feature's suppress variable among its related objects; null when it
// has none. Objects that are not variables are passed over. Failures of the
// enumeration are returned unreported.
HRESULT FindSuppressVariable(IUnknown* feature, ComPtr<IVariableInternal>* found) {
  ComPtr<IRelatedObjectsSource> source;
  RETURN_IF_FAILED(QueryNonNull(feature, &source));
  ComPtr<IEnumUnknown> related;
  RETURN_IF_FAILED(DropIfFailed(source->GetRelatedObjects(related.put(), 0), related));
  if (!related) return E_POINTER;
  for (;;) {
    ComPtr<IUnknown> object;
    if (DropIfFailed(related->Next(kOneObject, object.put(), nullptr), object) != S_OK) return S_OK;
    ComPtr<IVariableInternal> variable;
    if (FAILED(QueryNonNull(object.Get(), &variable))) continue;
    BYTE isSuppressVariable = 0;
    if (SUCCEEDED(variable->IsSuppressVariable(kSuppressVariableQuery, &isSuppressVariable)) && isSuppressVariable) {
      *found = std::move(variable);
      return S_OK;
    }
  }
}

// A new variable, made persistent with the feature's document (not yet
// attached to the feature).
HRESULT CreatePersistentVariable(IUnknown* feature, ComPtr<IVariableInternal>* created) {
  ComPtr<IVariableInternal> variable;
  const HRESULT hr = DropIfFailed(JCoCreateInstance(kSuppressVariableClass, nullptr, kInProcessServer,
                                                    IID_IVariableInternal, variable.put_void(), kCreationFlag),
                                  variable);
  RETURN_IF_FAILED_AT(kSuppressVariableWorker.At(644), Delivered(hr, variable.Get()));
  RETURN_IF_FAILED_AT(kSuppressVariableWorker.At(647),
                      HMakePersistent(feature, variable.Get(), nullptr, nullptr, kSuppressVariablePersistence));
  *created = std::move(variable);
  return S_OK;
}

}  // namespace

HRESULT GetOrCreateSuppressVariable(IUnknown* feature, IDispatch** ppVariable) {
  if (!feature || !ppVariable) return ReportFailure(E_INVALIDARG, kSuppressVariableWorker.At(620));
  *ppVariable = nullptr;
  PartModellingBracket bracket(feature);
  ComPtr<IVariableInternal> variable;
  RETURN_IF_FAILED(FindSuppressVariable(feature, &variable));
  const bool created = !variable;
  if (created) RETURN_IF_FAILED(CreatePersistentVariable(feature, &variable));
  HRESULT hr = created ? variable->AttachToFeature(feature) : S_OK;
  int line = 650;
  if (SUCCEEDED(hr)) {
    hr = variable->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppVariable));
    if (SUCCEEDED(hr) && !*ppVariable) hr = E_POINTER;
    line = 654;
  }
  if (SUCCEEDED(hr)) return hr;
  ReportFailure(hr, kSuppressVariableWorker.At(line));
  if (*ppVariable) {
    (*ppVariable)->Release();
    *ppVariable = nullptr;
  }
  // A variable this call made does not stay in the document after the failure.
  if (created) DeleteAndComplete(variable.Get());
  return hr;
}

namespace {

// ---------------------------------------------------------------- members the three classes share

// The application, the parent, the deletion and the attribute sets of the
// outer object (the host's variable or definition). The class states the
// report lines of its parent and its deletion (kParentLine, kDeleteLine).
template <class Class, class Base>
class VariableMembers : public Base {
 public:
  // The application object, from the document engine.
  STDMETHODIMP get_Application(IDispatch** ppApplication) {
    if (!ppApplication) return E_INVALIDARG;
    *ppApplication = nullptr;
    return DropIfFailed(host::GetApplicationObject(IID_IDispatch, reinterpret_cast<IUnknown**>(ppApplication)),
                        *ppApplication);
  }

  // The owner of the outer object, from the part-modelling services.
  STDMETHODIMP get_Parent(IDispatch** ppParent) {
    if (!ppParent) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED_AT(ZQ_SITE(Class::kParentLine), this->Self().GetControllingUnknown(&outer));
    *ppParent = nullptr;
    return DropIfFailed(host::GetParentObject(outer, IID_IDispatch, reinterpret_cast<void**>(ppParent)), *ppParent);
  }

  // Removes the outer object from its document, in the part-modelling bracket.
  STDMETHODIMP Delete() {
    IUnknown* outer = Outer();
    if (!outer) return ReportFailure(E_INVALIDARG, ZQ_SITE(Class::kDeleteLine));
    PartModellingBracket bracket(outer);
    return DeleteAndComplete(outer);
  }

  // The outer object's attribute sets and the presence test (a null output
  // is E_INVALIDARG before any host call, unreported).
  STDMETHODIMP get_AttributeSets(IDispatch** ppAttributeSets) {
    if (!ppAttributeSets) return E_INVALIDARG;
    return AttributeSetsOf(this->Self(), ppAttributeSets);
  }
  STDMETHODIMP IsAttributeSetPresent(BSTR name, VARIANT_BOOL* pPresent) {
    return IsAttributeSetPresentOn(this->Self(), name, pPresent);
  }

 protected:
  // The outer object, or null when the object has none.
  IUnknown* Outer() const {
    IUnknown* outer = nullptr;
    return SUCCEEDED(this->Self().GetControllingUnknown(&outer)) ? outer : nullptr;
  }

  // The outer object's interface I for a member that reports: missing
  // arguments (argumentsGiven false) or no outer object are E_INVALIDARG
  // reported at argumentLine, a failed query is reported at queryLine.
  template <class I>
  HRESULT ReportedInternal(bool argumentsGiven, ComPtr<I>* out, const char* member, int argumentLine,
                           int queryLine) const {
    if (!argumentsGiven || !Outer()) return ReportFailure(E_INVALIDARG, this->Site(member, argumentLine));
    return ReportIfFailed(this->QueryInternal(out), this->Site(member, queryLine));
  }
};

// ---------------------------------------------------------------- CDSuppressVariable

class CDSuppressVariable
    : public AutomationObject<CDSuppressVariable, ISuppressVariableAuto, VariableMembers> {
 public:
  static constexpr int kParentLine = 496;
  static constexpr int kDeleteLine = 598;

  // VARIANT_FALSE for a value of exactly 0.0, VARIANT_TRUE for any other.
  STDMETHODIMP get_Suppress(VARIANT_BOOL* pSuppress) override {
    ComPtr<IVariableValue> variable;
    RETURN_IF_FAILED(ReportedInternal(pSuppress != nullptr, &variable, __func__, 516, 519));
    DOUBLE value = 0.0;
    RETURN_IF_FAILED_AT(ZQ_SITE(522), variable->GetValue(&value));
    *pSuppress = value == 0.0 ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
  }

  // Sets 1.0 for any non-zero input and 0.0 for zero, announced (216) and
  // completed (217), in the part-modelling bracket; a refused value still
  // completes the announced change.
  STDMETHODIMP put_Suppress(VARIANT_BOOL suppress) override {
    ComPtr<IVariableValue> variable;
    RETURN_IF_FAILED(ReportedInternal(true, &variable, __func__, 543, 546));
    IUnknown* outer = Outer();
    PartModellingBracket bracket(outer);
    InterfaceChange change;
    RETURN_IF_FAILED(change.Announce(outer, IID_IVariableValue));
    RETURN_IF_FAILED_AT(ZQ_SITE(550), variable->SetValue(suppress != 0 ? 1.0 : 0.0));
    const HRESULT completed = change.Complete();
    return FAILED(completed) ? completed : S_OK;
  }

  // The feature the variable belongs to; null (S_OK) when it has none.
  STDMETHODIMP GetFeature(IDispatch** ppFeature) override {
    if (ppFeature) *ppFeature = nullptr;
    ComPtr<IVariableInternal> variable;
    RETURN_IF_FAILED(ReportedInternal(ppFeature != nullptr, &variable, __func__, 571, 574));
    ComPtr<IUnknown> feature;
    RETURN_IF_FAILED_AT(ZQ_SITE(576), DropIfFailed(variable->GetFeature(feature.put()), feature));
    if (!feature) return S_OK;
    return DispatchDirect(feature.Get(), ppFeature, ZQ_SITE(581));
  }
};

// ---------------------------------------------------------------- CDAdjustableDefinition

// Replaces the definition's list with the entries (clear, then set). When
// either step fails, the list read beforehand is put back and the failure
// returned.
HRESULT ReplaceAdjustables(IAdjustablesInternal* adjustables, const AdjustableEntrySequence* entries) {
  OwnedEntrySequence previous;
  RETURN_IF_FAILED(adjustables->GetAdjustables(previous.get()));
  HRESULT hr = adjustables->RemoveAllAdjustables();
  if (SUCCEEDED(hr)) hr = adjustables->SetAdjustables(entries);
  if (FAILED(hr)) {
    adjustables->RemoveAllAdjustables();
    adjustables->SetAdjustables(previous.get());
  }
  return hr;
}

class CDAdjustableDefinition
    : public AutomationObject<CDAdjustableDefinition, IAdjustableDefinitionAuto, VariableMembers> {
 public:
  static constexpr int kParentLine = 53;
  static constexpr int kDeleteLine = 232;

  // The adjustable objects (entries without an object are skipped) as a new
  // array of IDispatch, their names as a new array of texts when a holder for
  // them is given, and their count, written once both arrays are made.
  STDMETHODIMP GetAdjustables(LONG* pCount, SAFEARRAY** ppObjects, SAFEARRAY** ppNames) override {
    ComPtr<IAdjustablesInternal> adjustables;
    RETURN_IF_FAILED(ReportedInternal(pCount && ppObjects, &adjustables, __func__, 81, 84));
    OwnedEntrySequence entries;
    RETURN_IF_FAILED_AT(ZQ_SITE(87), adjustables->GetAdjustables(entries.get()));
    std::vector<ComPtr<IDispatch>> objects;
    std::vector<BStr> names;
    for (const AdjustableEntry* entry = entries.get()->first; entry != entries.get()->last; ++entry) {
      if (!entry->object) continue;
      ComPtr<IDispatch> object;
      const HRESULT hr = entry->object->QueryInterface(IID_IDispatch, object.put_void());
      RETURN_IF_FAILED_AT(ZQ_SITE(95), Delivered(hr, object.Get()));
      objects.push_back(std::move(object));
      names.emplace_back(std::u16string_view(entry->name.GetText(), entry->name.GetNumChars()));
      if (!names.back().Get()) return E_OUTOFMEMORY;
    }
    const LONG count = static_cast<LONG>(objects.size());
    std::vector<IDispatch*> objectPointers;
    for (const ComPtr<IDispatch>& object : objects) objectPointers.push_back(object.Get());
    // Both arrays made in locals and handed out together: an array a failed
    // maker leaves is not handed out, and the objects' array made for this
    // call does not outlive a failure of the names'.
    SafeArrayPtr objectArray, nameArray;
    RETURN_IF_FAILED_AT(ZQ_SITE(105), DropIfFailed(PutValuesInSafeArray(count, objectPointers.data(),
                                                                        objectArray.put()),
                                                   objectArray));
    if (ppNames) {
      std::vector<BSTR> namePointers;
      for (const BStr& name : names) namePointers.push_back(name.Get());
      RETURN_IF_FAILED_AT(ZQ_SITE(110),
                          DropIfFailed(PutValuesInSafeArray(count, namePointers.data(), nameArray.put()), nameArray));
      *ppNames = nameArray.Detach();
    }
    *ppObjects = objectArray.Detach();
    *pCount = count;
    return S_OK;
  }

  // Replaces the list with the first count objects of the array, each under
  // the name at its index when names are given, in the part-modelling
  // bracket. When the host cannot take the new list the old one stays.
  STDMETHODIMP SetAdjustables(LONG count, SAFEARRAY** ppObjects, SAFEARRAY** ppNames) override {
    const bool arraysSound = ppObjects && SUCCEEDED(CheckClientArray(count, *ppObjects, ClientElements::Objects)) &&
                             (!ppNames || SUCCEEDED(CheckClientArray(count, *ppNames, ClientElements::Texts)));
    ComPtr<IAdjustablesInternal> adjustables;
    RETURN_IF_FAILED(ReportedInternal(arraysSound, &adjustables, __func__, 143, 146));
    PartModellingBracket bracket(Outer());
    UnpackedArray objects(VT_DISPATCH, count);
    RETURN_IF_FAILED(objects.Unpack(*ppObjects));
    UnpackedArray names(VT_BSTR, count);
    if (ppNames) RETURN_IF_FAILED(names.Unpack(*ppNames));
    OwnedEntrySequence entries;
    for (LONG i = 0; i < count; ++i) {
      auto* object = static_cast<IUnknown*>(objects[i]);
      AdjustableEntry entry;
      const HRESULT hr =
          object ? object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&entry.object)) : E_INVALIDARG;
      RETURN_IF_FAILED_AT(ZQ_SITE(170), Delivered(hr, entry.object));
      if (ppNames) entry.name.AssignBSTR(static_cast<BSTR>(names[i]));
      RETURN_IF_FAILED(AppendAdjustableEntry(entries.get(), entry));
    }
    RETURN_IF_FAILED_AT(ZQ_SITE(183), ReplaceAdjustables(adjustables.Get(), entries.get()));
    return CompleteChange();
  }

  // Empties the list, in the part-modelling bracket.
  STDMETHODIMP RemoveAllAdjustables() override {
    ComPtr<IAdjustablesInternal> adjustables;
    RETURN_IF_FAILED(ReportedInternal(true, &adjustables, __func__, 207, 210));
    PartModellingBracket bracket(Outer());
    RETURN_IF_FAILED_AT(ZQ_SITE(213), adjustables->RemoveAllAdjustables());
    return CompleteChange();
  }
};

// ---------------------------------------------------------------- CDMeasureVariable

// The low byte of a measure variable's flags: the measure type is that of the
// first of these bits that is set; the value type 1 is that of its bit.
struct FlagMeaning {
  LONG bit;
  LONG type;
};
constexpr FlagMeaning kMeasureTypes[] = {{0x02, 1}, {0x04, 2}, {0x08, 3}, {0x10, 4}};
constexpr FlagMeaning kValueTypes[] = {{0x20, 1}};

// The type the flags mean, or 0 when none of the bits is set.
template <std::size_t N>
LONG TypeOfFlags(LONG flags, const FlagMeaning (&meanings)[N]) {
  for (const FlagMeaning& meaning : meanings)
    if (flags & 0xFF & meaning.bit) return meaning.type;
  return 0;
}

// Where a member that reads the variable reports: a null output or no outer
// object, the query, the host call, and flags that mean nothing.
struct ReadLines {
  int argument;
  int query;
  int call;
  int meaningless = 0;
};

// The geometry's automation object: through its reference proxy where it is
// one, else its own IDispatch (a failed query reported at the site).
HRESULT GeometryDispatch(IUnknown* geometry, IDispatch** ppOut, const ReportSite& site) {
  ComPtr<IDispatch> fromProxy;
  if (SUCCEEDED(GetDispatchFromProxy(geometry, fromProxy.put())) && fromProxy) {
    *ppOut = fromProxy.Detach();
    return S_OK;
  }
  return DispatchDirect(geometry, ppOut, site);
}

class CDMeasureVariable : public AutomationObject<CDMeasureVariable, IMeasureVariableAuto, VariableMembers> {
 public:
  static constexpr int kParentLine = 275;
  static constexpr int kDeleteLine = 452;

  STDMETHODIMP get_MeasureType(LONG* pType) override {
    return TypeFromFlags(pType, kMeasureTypes, "get_MeasureType", {295, 298, 301, 323});
  }

  STDMETHODIMP get_ValueType(LONG* pType) override {
    return TypeFromFlags(pType, kValueTypes, "get_ValueType", {341, 344, 346, 353});
  }

  STDMETHODIMP get_Value(DOUBLE* pValue) override {
    ComPtr<IVariableValue> variable;
    RETURN_IF_FAILED(ReportedInternal(pValue != nullptr, &variable, __func__, 370, 373));
    return ReportIfFailed(variable->GetValue(pValue), ZQ_SITE(376));
  }

  // The geometries measured between, each into its output where both are
  // there (the third as a VT_DISPATCH VARIANT); every output given is
  // emptied first.
  STDMETHODIMP GetGeometries(IDispatch** ppFirst, IDispatch** ppSecond, VARIANT* pThird) override {
    if (ppFirst) *ppFirst = nullptr;
    if (ppSecond) *ppSecond = nullptr;
    if (pThird) VariantInit(pThird);
    ComPtr<IVariableInternal> variable;
    RETURN_IF_FAILED(ReportedInternal(true, &variable, __func__, 399, 402));
    LONG flags = 0;
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    ComPtr<IUnknown> third;
    RETURN_IF_FAILED_AT(
        ZQ_SITE(404),
        DropIfFailed(variable->GetMeasurement(&flags, first.put(), second.put(), third.put()), first, second, third));
    if (first && ppFirst) RETURN_IF_FAILED(GeometryDispatch(first.Get(), ppFirst, ZQ_SITE(413)));
    if (second && ppSecond) RETURN_IF_FAILED(GeometryDispatch(second.Get(), ppSecond, ZQ_SITE(423)));
    if (third && pThird) {
      IDispatch* dispatch = nullptr;
      RETURN_IF_FAILED(GeometryDispatch(third.Get(), &dispatch, ZQ_SITE(435)));
      pThird->vt = VT_DISPATCH;
      pThird->pdispVal = dispatch;
    }
    return S_OK;
  }

 private:
  // The type the variable's flags mean (IVariableInternal slot 8), reported
  // under the member at its lines; flags that mean none are E_FAIL.
  template <std::size_t N>
  HRESULT TypeFromFlags(LONG* pType, const FlagMeaning (&meanings)[N], const char* member, ReadLines lines) {
    ComPtr<IVariableInternal> variable;
    RETURN_IF_FAILED(ReportedInternal(pType != nullptr, &variable, member, lines.argument, lines.query));
    LONG flags = 0;
    RETURN_IF_FAILED_AT(Site(member, lines.call), variable->GetMeasurement(&flags, nullptr, nullptr, nullptr));
    const LONG type = TypeOfFlags(flags, meanings);
    if (type == 0) return ReportFailure(E_FAIL, Site(member, lines.meaningless));
    *pType = type;
    return S_OK;
  }
};

}  // namespace

ZQ_OBJECT_MAP_ENTRY(CDAdjustableDefinition)
ZQ_OBJECT_MAP_ENTRY(CDMeasureVariable)
ZQ_OBJECT_MAP_ENTRY(CDSuppressVariable)
