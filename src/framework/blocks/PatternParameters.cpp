#include "framework/blocks/PatternParameters.h"

#include "framework/AutomationUtilities.h"
#include "framework/InterfaceChange.h"
#include "framework/NonCopyable.h"
#include "framework/ObjectConversion.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ReferenceBracket.h"
#include "host/partmodelling.h"
#include "internal/patterns.h"

namespace pattern_parameters {

namespace {

// The reference kinds the parameters are made from: a curve's reference and
// an inserted occurrence's object (7), the transform object (1).
constexpr LONG kCurveReferenceKind = 7;
constexpr LONG kTransformKind = 1;
// TXResetOrTransmigrateProxy's flag.
constexpr BYTE kReset = 1;
constexpr BYTE kTransmigrate = 0;

// The 21 parameters of the definition's read (slot 17) and write (slot 18),
// each by address; a null address leaves the parameter out.
struct ParameterSet {
  // One curve set: its curves, its reference and its five data values.
  struct CurveSet {
    JUnknownList* curves = nullptr;
    IUnknown** reference = nullptr;
    LONG* v1 = nullptr;
    DOUBLE* v2 = nullptr;
    LONG* v3 = nullptr;
    LONG* v4 = nullptr;
    DOUBLE* v5 = nullptr;
  };
  JUnknownList* features = nullptr;
  CurveSet sets[2];
  LONG* referenceOccurrence = nullptr;
  JLongList* suppressed = nullptr;
  JInsertedOccurrenceList* inserted = nullptr;
  LONG* transform1 = nullptr;
  LONG* transform2 = nullptr;
  IUnknown** transform = nullptr;

  CurveSet& Of(Curve curve) { return sets[curve == Curve::First ? 0 : 1]; }
  void Curves(Curve curve, JUnknownList* curves, IUnknown** reference) {
    Of(curve).curves = curves;
    Of(curve).reference = reference;
  }
  void Data(Curve curve, LONG* v1, DOUBLE* v2, LONG* v3, LONG* v4, DOUBLE* v5) {
    CurveSet& set = Of(curve);
    set.v1 = v1, set.v2 = v2, set.v3 = v3, set.v4 = v4, set.v5 = v5;
  }
};

// The definition's read (slot 17) or write (slot 18), which take the same
// parameters.
using ParameterSlot = decltype(&IPatternParameters::GetParameters);
HRESULT Exchange(IPatternParameters* parameters, ParameterSlot slot, const ParameterSet& p) {
  const ParameterSet::CurveSet& a = p.sets[0];
  const ParameterSet::CurveSet& b = p.sets[1];
  return (parameters->*slot)(p.features, a.curves, a.reference, a.v1, a.v2, a.v3, a.v4, a.v5, b.curves, b.reference,
                             b.v1, b.v2, b.v3, b.v4, b.v5, p.referenceOccurrence, p.suppressed, p.inserted,
                             p.transform1, p.transform2, p.transform);
}
HRESULT Read(IPatternParameters* parameters, const ParameterSet& p) {
  return Exchange(parameters, &IPatternParameters::GetParameters, p);
}
HRESULT Write(IPatternParameters* parameters, const ParameterSet& p) {
  return Exchange(parameters, &IPatternParameters::SetParameters, p);
}

// The definition of the outer object (its lookup's failure, and a success
// without a definition as E_POINTER, reported).
HRESULT Definition(IUnknown* outer, DefinitionLookup lookup, ComPtr<IUnknown>* definition, const ReportSite& site) {
  RETURN_IF_FAILED_AT(site, lookup(outer, definition->put()));
  if (!*definition) return ReportFailure(E_POINTER, site);
  return S_OK;
}

// The definition's IPatternParameters (a failed query reported).
HRESULT Parameters(IUnknown* outer, DefinitionLookup lookup, ComPtr<IPatternParameters>* parameters,
                   const ReportSite& site) {
  ComPtr<IUnknown> definition;
  RETURN_IF_FAILED(Definition(outer, lookup, &definition, site));
  RETURN_IF_FAILED_AT(site, QueryNonNull(definition.Get(), parameters));
  return S_OK;
}

// The occurrence members' interfaces: each one the definition answers.
struct OccurrenceInterfaces {
  ComPtr<IOccurrenceSuppression> suppression;
  ComPtr<IPatternParameters> parameters;
};
HRESULT OccurrenceForm(IUnknown* outer, DefinitionLookup lookup, OccurrenceInterfaces* found, const ReportSite& site) {
  ComPtr<IUnknown> definition;
  RETURN_IF_FAILED(Definition(outer, lookup, &definition, site));
  if (FAILED(QueryNonNull(definition.Get(), &found->suppression))) found->suppression = nullptr;
  if (FAILED(QueryNonNull(definition.Get(), &found->parameters))) found->parameters = nullptr;
  return S_OK;
}

// The reference made from a client's object by kind; a failure or a success
// without a reference reported.
HRESULT ReferenceOf(IDispatch* object, LONG kind, ComPtr<IUnknown>* reference, const ReportSite& site) {
  RETURN_IF_FAILED_AT(site, GetInternalReferenceByKind(object, kind, reference->put()));
  if (!*reference) return ReportFailure(E_POINTER, site);
  return S_OK;
}

// The records of an inserted-occurrence list, whose references it releases
// when it goes. Indexed, it gives each record's reference, so that what a
// failed read appended is dropped unreleased (DropIfFailed nulls each).
class InsertedRecords : NonCopyable {
 public:
  InsertedRecords() = default;
  ~InsertedRecords() {
    for (LONG i = 0; i < records_.GetSize(); ++i)
      if (IUnknown* reference = records_[i].reference) {
        records_[i].reference = nullptr;
        reference->Release();
      }
  }
  JInsertedOccurrenceList* get() { return &records_; }
  std::size_t size() const { return static_cast<std::size_t>(records_.GetSize()); }
  IUnknown*& operator[](std::size_t index) { return records_[static_cast<LONG>(index)].reference; }

 private:
  JInsertedOccurrenceList records_;
};

}  // namespace

HRESULT FindDefinition(IUnknown* outer, IUnknown** ppDefinition) {
  return DropIfFailed(host::GetPatternDefinition(outer, 0, ppDefinition, 0, 0, 0, 0, 0), *ppDefinition);
}

HRESULT GetCurves(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG* pCount, SAFEARRAY** ppCurves,
                  IDispatch** ppReference, const ReportSite& site) {
  // The reference is an output only: null until the read has succeeded.
  *ppReference = nullptr;
  ComPtr<IPatternParameters> parameters;
  RETURN_IF_FAILED(Parameters(outer, lookup, &parameters, site));
  OwnedList curves;
  ComPtr<IUnknown> reference;
  ParameterSet read;
  read.Curves(curve, curves.get(), reference.put());
  RETURN_IF_FAILED_AT(site, DropIfFailed(Read(parameters.Get(), read), curves, reference));
  LONG count = 0;
  SafeArrayPtr made;
  RETURN_IF_FAILED(TXSetProxiesToSafeArray(curves.get(), &count, made.put()));
  // A curve without a reference is a curve like any other: its reference is
  // Nothing. The reference's object is had before any output is written, so
  // that a failure leaves the caller's array as it was.
  ComPtr<IDispatch> object;
  if (reference) RETURN_IF_FAILED(DropIfFailed(GetDispatchFromProxy(reference.Get(), object.put()), object));
  // The array the caller's holder held is replaced, not lost.
  if (*ppCurves) SafeArrayDestroy(*ppCurves);
  *ppCurves = made.Detach();
  *pCount = count;
  *ppReference = object.Detach();
  return S_OK;
}

HRESULT SetCurves(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG count, SAFEARRAY** ppCurves,
                  IDispatch* reference, const ReportSite& site) {
  // A count of 0 or no array sets no curves; otherwise the array holds them.
  const bool given = count != 0 && ppCurves != nullptr;
  if (given) RETURN_IF_FAILED_AT(site, CheckClientArray(count, *ppCurves, ClientElements::Objects));
  ComPtr<IPatternParameters> parameters;
  RETURN_IF_FAILED(Parameters(outer, lookup, &parameters, site));
  OwnedList curves;
  if (given) {
    RETURN_IF_FAILED(TXGetProxiesFromSafeArray(count, ppCurves, curves.get()));
    RETURN_IF_FAILED(TXResetOrTransmigrateProxy(static_cast<LONG>(curves.size()), curves.data(), kReset));
  }
  ComPtr<IUnknown> proxy;
  if (reference) {
    RETURN_IF_FAILED(ReferenceOf(reference, kCurveReferenceKind, &proxy, site));
    IUnknown* one = proxy.Get();
    RETURN_IF_FAILED(TXResetOrTransmigrateProxy(1, &one, kReset));
  }
  IUnknown* written = proxy.Get();
  ParameterSet write;
  write.Curves(curve, curves.get(), &written);
  ReferenceReplacementBracket bracket(outer);
  RETURN_IF_FAILED(Write(parameters.Get(), write));
  RETURN_IF_FAILED(TXResetOrTransmigrateProxy(static_cast<LONG>(curves.size()), curves.data(), kTransmigrate));
  if (!written) return S_OK;
  return TXResetOrTransmigrateProxy(1, &written, kTransmigrate);
}

HRESULT GetData(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG* v1, DOUBLE* v2, LONG* v3, LONG* v4,
                DOUBLE* v5, const ReportSite& site) {
  ComPtr<IPatternParameters> parameters;
  RETURN_IF_FAILED(Parameters(outer, lookup, &parameters, site));
  ParameterSet read;
  read.Data(curve, v1, v2, v3, v4, v5);
  RETURN_IF_FAILED_AT(site, Read(parameters.Get(), read));
  return S_OK;
}

HRESULT SetData(IUnknown* outer, DefinitionLookup lookup, Curve curve, LONG v1, DOUBLE v2, LONG v3, LONG v4,
                DOUBLE v5, const ReportSite& site) {
  ComPtr<IPatternParameters> parameters;
  RETURN_IF_FAILED(Parameters(outer, lookup, &parameters, site));
  ParameterSet write;
  write.Data(curve, &v1, &v2, &v3, &v4, &v5);
  RETURN_IF_FAILED_AT(site, Write(parameters.Get(), write));
  return S_OK;
}

HRESULT GetTransform(IUnknown* outer, DefinitionLookup lookup, LONG* pFirst, LONG* pSecond, IDispatch** ppObject,
                     const ReportSite& site) {
  ComPtr<IPatternParameters> parameters;
  RETURN_IF_FAILED(Parameters(outer, lookup, &parameters, site));
  ComPtr<IUnknown> transform;
  ParameterSet read;
  read.transform1 = pFirst;
  read.transform2 = pSecond;
  read.transform = transform.put();
  RETURN_IF_FAILED_AT(site, DropIfFailed(Read(parameters.Get(), read), transform));
  if (!ppObject) return S_OK;
  // No transform object is Nothing.
  *ppObject = nullptr;
  if (!transform) return S_OK;
  const HRESULT fromProxy = GetDispatchFromProxy(transform.Get(), ppObject);
  if (SUCCEEDED(fromProxy) && *ppObject) return fromProxy;
  if (*ppObject) {
    (*ppObject)->Release();
    *ppObject = nullptr;
  }
  // A transform object that is no reference is handed out as itself.
  return transform->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppObject));
}

HRESULT SetTransform(IUnknown* outer, DefinitionLookup lookup, LONG first, LONG second, IDispatch* object,
                     const ReportSite& site) {
  ComPtr<IPatternParameters> parameters;
  RETURN_IF_FAILED(Parameters(outer, lookup, &parameters, site));
  ComPtr<IUnknown> value;
  if (object) {
    // A reference proxy's object, else the object itself.
    if (FAILED(GetInternalReferenceByKind(object, kTransformKind, value.put())) || !value)
      RETURN_IF_FAILED(IdentityOf(object, &value, site));
  }
  IUnknown* written = value.Get();
  ParameterSet write;
  write.transform1 = &first;
  write.transform2 = &second;
  write.transform = &written;
  RETURN_IF_FAILED_AT(site, Write(parameters.Get(), write));
  return S_OK;
}

HRESULT SetReferenceOccurrence(IUnknown* outer, DefinitionLookup lookup, LONG occurrence, const ReportSite& site) {
  OccurrenceInterfaces found;
  RETURN_IF_FAILED(OccurrenceForm(outer, lookup, &found, site));
  if (found.suppression) {
    ComPtr<IReferenceOccurrence> referenceOccurrence;
    RETURN_IF_FAILED_AT(site, QueryNonNull(found.suppression.Get(), &referenceOccurrence));
    InterfaceChange change;
    // A refused announcement ends the change, unreported.
    RETURN_IF_FAILED(change.Announce(referenceOccurrence.Get(), IID_IReferenceOccurrence));
    RETURN_IF_FAILED_AT(site, referenceOccurrence->SetReferenceOccurrence(occurrence));
    const HRESULT completed = change.Complete();
    return FAILED(completed) ? completed : S_OK;
  }
  if (found.parameters) {
    RETURN_IF_FAILED_AT(site, found.parameters->SetReferenceOccurrence(occurrence));
    return S_OK;
  }
  return ReportFailure(E_FAIL, site);
}

HRESULT GetReferenceOccurrence(IUnknown* outer, DefinitionLookup lookup, LONG* pOccurrence, const ReportSite& site) {
  OccurrenceInterfaces found;
  RETURN_IF_FAILED(OccurrenceForm(outer, lookup, &found, site));
  if (found.suppression) {
    ComPtr<IReferenceOccurrence> referenceOccurrence;
    RETURN_IF_FAILED_AT(site, QueryNonNull(found.suppression.Get(), &referenceOccurrence));
    RETURN_IF_FAILED_AT(site, referenceOccurrence->GetReferenceOccurrence(pOccurrence));
    return S_OK;
  }
  if (found.parameters) {
    ParameterSet read;
    read.referenceOccurrence = pOccurrence;
    RETURN_IF_FAILED_AT(site, Read(found.parameters.Get(), read));
    return S_OK;
  }
  return ReportFailure(E_FAIL, site);
}

HRESULT GetSuppressed(IUnknown* outer, DefinitionLookup lookup, LONG occurrence, VARIANT_BOOL* pSuppressed,
                      const ReportSite& site) {
  *pSuppressed = VARIANT_FALSE;
  OccurrenceInterfaces found;
  RETURN_IF_FAILED(OccurrenceForm(outer, lookup, &found, site));
  if (found.suppression) {
    JOccurrenceSuppressionList entries;
    RETURN_IF_FAILED_AT(site, found.suppression->GetEntries(&entries, 0));
    for (LONG i = 0; i < entries.GetSize(); ++i)
      if (entries[i].occurrence == occurrence) {
        *pSuppressed = entries[i].suppressed != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      }
    return S_OK;
  }
  if (found.parameters) {
    JLongList suppressed;
    ParameterSet read;
    read.suppressed = &suppressed;
    RETURN_IF_FAILED_AT(site, Read(found.parameters.Get(), read));
    for (LONG i = 0; i < suppressed.GetSize(); ++i)
      if (suppressed[i] == occurrence) {
        *pSuppressed = VARIANT_TRUE;
        break;
      }
    return S_OK;
  }
  return ReportFailure(E_FAIL, site);
}

HRESULT SetSuppressed(IUnknown* outer, DefinitionLookup lookup, LONG occurrence, VARIANT_BOOL suppressed,
                      const ReportSite& site) {
  const LONG flag = suppressed != 0 ? 1 : 0;
  OccurrenceInterfaces found;
  RETURN_IF_FAILED(OccurrenceForm(outer, lookup, &found, site));
  if (found.suppression) {
    // The change is announced on the interface it changes.
    InterfaceChange change;
    RETURN_IF_FAILED(change.Announce(found.suppression.Get(), IID_IOccurrenceSuppression));  // unreported
    RETURN_IF_FAILED_AT(site, found.suppression->SetSuppressed(occurrence, flag));
    const HRESULT completed = change.Complete();
    return FAILED(completed) ? completed : S_OK;
  }
  if (found.parameters) {
    RETURN_IF_FAILED_AT(site, found.parameters->SetOccurrenceSuppressed(occurrence, flag));
    return S_OK;
  }
  return ReportFailure(E_FAIL, site);
}

HRESULT InsertOccurrence(IUnknown* outer, DefinitionLookup lookup, IDispatch* object, DOUBLE value,
                         const ReportSite& site) {
  ComPtr<IUnknown> reference;
  RETURN_IF_FAILED(ReferenceOf(object, kCurveReferenceKind, &reference, site));
  IUnknown* one = reference.Get();
  RETURN_IF_FAILED(TXResetOrTransmigrateProxy(1, &one, kReset));
  ComPtr<IPatternParameters> parameters;
  RETURN_IF_FAILED(Parameters(outer, lookup, &parameters, site));
  InsertedRecords records;
  ParameterSet read;
  read.inserted = records.get();
  RETURN_IF_FAILED_AT(site, DropIfFailed(Read(parameters.Get(), read), records));
  // The new record holds a reference of its own, released with the others.
  RETURN_IF_FAILED(records.get()->Add(PatternInsertedOccurrence{reference.Get(), value}));
  reference->AddRef();
  ParameterSet write;
  write.inserted = records.get();
  ReferenceReplacementBracket bracket(outer);
  RETURN_IF_FAILED(Write(parameters.Get(), write));
  return TXResetOrTransmigrateProxy(1, &one, kTransmigrate);
}

}  // namespace pattern_parameters
