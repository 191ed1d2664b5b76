/*
 * Checks that two objects may serve together as a source, and builds the source reference handed
 * to the host. The check keeps no state and builds nothing, so callers run it before making a
 * pair's reference. Both reference classes end in Make and differ in the owner they give it; until
 * Make succeeds, Pass yields null.
 */
#include "curves/InterpartSource.h"

#include "base/text.h"
#include "framework/blocks/OpenDocuments.h"
#include "host/partmodelling.h"
#include "internal/documents.h"

namespace curves {

namespace {

constexpr SourceFile kCdipcs{".\\src\\Cdipcs", nullptr};
constexpr Worker kVerification{&kCdipcs, "ReverseMembassyVerification"};
constexpr Worker kTopDocument{&kCdipcs, "JCheckToSeeIfItsATopDoc"};

// The name of the document that owns the object.
HRESULT OwningDocumentName(IDispatch* object, BStr* name) {
  const ReportSite site = kVerification.At(kUnstatedLine);
  ComPtr<IDocumentInternal> document;
  RETURN_IF_FAILED_AT(
      site, DropIfFailed(host::GetParentObject(object, IID_IDocumentInternal, document.put_void()), document));
  // The lookup can succeed without giving a document, so null is tested before GetName is called
  // through it.
  if (!document) return ReportFailure(E_POINTER, site);
  RETURN_IF_FAILED_AT(site, DropIfFailed(document->GetName(name->put(), 0), *name));
  return S_OK;
}

// A host text lower-cased over its whole length.
GUserText LowerCased(const BStr& text) {
  GUserText lowered(text.Get(), text.Length());
  lowered.ToLower(-1);
  return lowered;
}

}  // namespace

HRESULT ReverseMembassyVerification(IDispatch* first, IDispatch* second) {
  if (!first || !second) return E_FAIL;
  BStr firstName;
  BStr secondName;
  RETURN_IF_FAILED(OwningDocumentName(first, &firstName));
  RETURN_IF_FAILED(OwningDocumentName(second, &secondName));
  const GUserText lowered = LowerCased(firstName);
  const GUserText other = LowerCased(secondName);
  // Neither name ordering before the other means they are equal: "Part1" and "PART1" both become
  // "part1" and pass.
  if (lowered < other || other < lowered) return E_FAIL;
  // Whether a document of that name is open at the top: any failure of the
  // search (reported there) counts as not.
  ComPtr<IUnknown> open;
  const HRESULT found =
      FindOpenDocument(firstName.Get() ? firstName.Get() : u"", OpenDocumentMatch::ByNameIgnoringCase, &open,
                       kTopDocument.At(kUnstatedLine));
  // A search that succeeds but finds nothing leaves open null, which also refuses the pair.
  return SUCCEEDED(found) && open ? S_OK : E_FAIL;
}

HRESULT SourceReference::Make(IUnknown* owner) {
  // Dropping the earlier reference first means a failed Make cannot leave a stale one for Pass.
  reference_.Reset();
  if (pair_) {
    return DropIfFailed(host::CreatePairSourceReference(owner, first_, second_, IID_IUnknown, reference_.put_void()),
                        reference_);
  }
  ComPtr<IUnknown> identity;
  // identity holds its interface until the host call below returns, since object is only a
  // borrowed pointer.
  if (identity_) RETURN_IF_FAILED(IdentityOf(first_, &identity, ReportSite{}));
  IUnknown* const object = identity_ ? identity.Get() : first_;
  return DropIfFailed(host::CreateSourceReference(owner, object, IID_IUnknown, reference_.put_void()), reference_);
}

HRESULT ParentSourceReference::ResolveWith(IInterpartConstructionsInternal* constructions) {
  ComPtr<IUnknown> parent;
  RETURN_IF_FAILED(DropIfFailed(constructions->GetParent(parent.put()), parent));
  if (!parent) return E_POINTER;
  return Make(parent.Get());
}

}  // namespace curves
