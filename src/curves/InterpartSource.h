// What the inter-part constructions' collection and item share: the source
// reference the part-modelling services make over one object (12495) or a
// pair of objects (37173), and the check a pair must pass first.
#pragma once

#include "framework/Adapters.h"
#include "framework/Frame.h"
#include "internal/curves.h"

namespace curves {

// The pair's owning documents (the part-modelling services' owner lookup,
// 12045, asked for IDocumentInternal; the name through its slot 6 with the
// flag 0) must bear one name, letter case aside, and a document of that name
// must be open in the application. A null object, two names, or a name no
// open document bears is E_FAIL, unreported (the caller reports it); a failed
// lookup or name read is reported under "ReverseMembassyVerification" and
// returned, a failed search of the open documents under
// "JCheckToSeeIfItsATopDoc" (its answer E_FAIL).
HRESULT ReverseMembassyVerification(IDispatch* first, IDispatch* second);

// The source reference over the client's object (12495), or over the pair
// (37173), owned by the construction itself: the item's setters. A null
// object is E_INVALIDARG before any host call; the one object goes to the
// host as its IUnknown (a failed query is returned unreported, an answer
// without an interface is E_POINTER), the pair as the client gave it.
class SourceReference : public adapt::Adapter {
 public:
  explicit SourceReference(IDispatch* object) : first_(object), identity_(true) {}
  SourceReference(IDispatch* first, IDispatch* second) : first_(first), second_(second), pair_(true) {}
  HRESULT Check() const { return first_ && (!pair_ || second_) ? S_OK : E_INVALIDARG; }
  HRESULT Resolve(IUnknown* outer) { return Make(outer); }
  IUnknown* Pass() const { return reference_.Get(); }

 protected:
  // One object as the client gave it.
  struct AsGiven {};
  SourceReference(IDispatch* object, AsGiven) : first_(object) {}
  HRESULT Make(IUnknown* owner);

 private:
  IDispatch* first_;
  IDispatch* second_ = nullptr;
  bool pair_ = false;
  bool identity_ = false;
  ComPtr<IUnknown> reference_;
};

// The same owned by the collection's parent (its slot 4; a parent the host
// does not give is E_POINTER): the collection's Add and Add2, whose one
// object goes to the host as the client gave it.
class ParentSourceReference : public SourceReference {
 public:
  explicit ParentSourceReference(IDispatch* object) : SourceReference(object, AsGiven{}) {}
  ParentSourceReference(IDispatch* first, IDispatch* second) : SourceReference(first, second) {}
  HRESULT ResolveWith(IInterpartConstructionsInternal* constructions);
};

}  // namespace curves
