/*
 * Turns a client's curve pattern arguments into the lists and references the pattern builder
 * takes, then has it create the definition. The work is split so that array checks come first,
 * conversions second and creation last; the converted objects are held in members between the
 * steps. Create does not verify that Convert ran: without it the builder would get empty curve
 * lists and null references.
 */
#include "framework/blocks/PatternDefinition.h"

#include "framework/AutomationUtilities.h"
#include "framework/ReferenceProxies.h"
#include "host/aututil.h"

namespace patterns {

namespace {

// The reference kinds the curves' references and the transform object are
// made by.
constexpr LONG kCurveReferenceKind = 7;
constexpr LONG kTransformKind = 1;

// The reference occurrence of a new definition.
constexpr LONG kNoReferenceOccurrence = 0;

HRESULT CheckCurve(const CurveArguments& curve, const ReportSite& site) {
  if (curve.count == 0 || !curve.curves) return S_OK;
  RETURN_IF_FAILED_AT(site, CheckClientArray(curve.count, *curve.curves, ClientElements::Objects));
  return S_OK;
}

// A curve's proxies and reference (a failed reference reported).
HRESULT ConvertCurve(const CurveArguments& curve, OwnedList* curves, ComPtr<IUnknown>* reference,
                     const ReportSite& site) {
  // This is the negation of the test with which CheckCurve skips an array, so an array read here
  // is one that was checked, provided Check ran first.
  if (curve.count != 0 && curve.curves)
    RETURN_IF_FAILED(TXGetProxiesFromSafeArray(curve.count, curve.curves, curves->get()));
  // The reference is converted independently of the curves, so a set with a count of 0 can still
  // supply one.
  if (curve.reference)
    RETURN_IF_FAILED_AT(site, GetInternalReferenceByKind(curve.reference, kCurveReferenceKind, reference->put()));
  return S_OK;
}

}  // namespace

// For an unknown type the output is left unwritten, so the caller may use it only after a success.
HRESULT InternalPatternType(LONG type, LONG* internal) {
  switch (type) {
    case 0:
      *internal = 1;
      return S_OK;
    case 1:
      *internal = 2;
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

HRESULT CurveFeatures::Check() const {
  return given_ ? CheckClientArray(count_, *holder_, ClientElements::Objects) : S_OK;
}

HRESULT CurveFeatures::Read() {
  if (!given_) return S_OK;
  // Swapping in a fresh list gives the read one slot per feature, for example three for a count of
  // 3, and a repeated call does not append to earlier contents.
  OwnedList(static_cast<std::size_t>(count_)).Swap(list_);
  return DropIfFailed(GetValuesFromSafeArray(*holder_, count_, list_.data()), list_);
}

HRESULT CurveDefinition::Check(const ReportSite& site) const {
  RETURN_IF_FAILED(CheckCurve(curve1_, site));
  return CheckCurve(curve2_, site);
}

HRESULT CurveDefinition::Convert(const ReportSite& site) {
  RETURN_IF_FAILED(ConvertCurve(curve1_, &curves1_, &reference1_, site));
  RETURN_IF_FAILED(ConvertCurve(curve2_, &curves2_, &reference2_, site));
  if (!transform_.object) return S_OK;
  // A reference proxy's object, else the object itself.
  if (SUCCEEDED(GetInternalReferenceByKind(transform_.object, kTransformKind, transformObject_.put())) &&
      transformObject_)
    return S_OK;
  // Reached when the conversion failed or succeeded without an object. The failed conversion is
  // deliberately not reported, since an object that is no reference is accepted as itself.
  return IdentityOf(transform_.object, &transformObject_, site);
}

HRESULT CurveDefinition::Create(IPatternsInternal* builder, JUnknownList* features, IUnknown** ppDefinition) {
  // Both lists are passed empty, so the new definition is given no suppressed and no inserted
  // occurrences.
  JLongList suppressed;
  JInsertedOccurrenceList inserted;
  return DropIfFailed(
      builder->CreateDefinition(ppDefinition, features, curves1_.get(), reference1_.Get(), curve1_.v1, curve1_.v2,
                                curve1_.v3, curve1_.v4, curve1_.v5, curves2_.get(), reference2_.Get(), curve2_.v1,
                                curve2_.v2, curve2_.v3, curve2_.v4, curve2_.v5, kNoReferenceOccurrence, &suppressed,
                                &inserted, transform_.first, transform_.second, transformObject_.Get()),
      *ppDefinition);
}

}  // namespace patterns
