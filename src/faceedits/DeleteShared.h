// What the delete edits share (the delete face, hole, region and blend and
// their collections):
//
// - the items' common feature members: the usual block without the first and
//   second feature value (their IDL places the runs), where only the
//   application, GetStyle and the suppress variable report
//   (kDeleteItemFeature); the collections' members, where only the
//   application reports (kDeleteCollection);
// - the steps of every delete collection's Add: the host object behind a
//   client's object (DeleteHostObjectOf), the collection's target
//   (DeleteTargetOf), the reference carried into the target's context
//   (DeleteReferenceMapping), as adapters of the Add form (DeleteHostObject,
//   CarriedReference, TargetAndCarriedReference, TargetAndCarriedPair,
//   ModelPatternSource).
#pragma once

#include <tuple>

#include "framework/CollectionMembers.h"
#include "framework/HostHandle.h"
#include "framework/blocks/FeatureMembers.h"
#include "host/partreference.h"
#include "internal/collections.h"

inline constexpr FeatureOptions kDeleteItemFeature{.reports = kQuietLookups};
inline constexpr CollectionOptions kDeleteCollection{.applicationLine = kUnstatedLine};

namespace delete_edits {

// The host object behind a client's object: an object that stands for
// geometry (it answers IReferenceProxy) gives the framework-automation
// module's host object, any other object its own IUnknown (a failed query
// reported at the site). Success without a host object is E_FAIL.
HRESULT DeleteHostObjectOf(IDispatch* object, ComPtr<IUnknown>* hostObject, const ReportSite& identitySite);

// Where the collection's features are made: the collection's parent, or when
// the parent is a model, the model's context object (IModelInternal slot 80).
// No parent or no context object is E_FAIL.
HRESULT DeleteTargetOf(ICollectionInternal* collection, ComPtr<IUnknown>* target);

// Carries a reference into the target's context. A reference whose owner's
// context is the target stays as it is; any other is replaced by a new
// reference over its kernel entities mapped onto the target's first body.
// The entity mapping a carry makes is held until the next carry makes one or
// the object goes, and freed then on every path. A step that gives nothing
// (an interface, the owner, its context, the target's bodies, the
// reference's entities, the mapped entities, the new reference) is E_FAIL.
class DeleteReferenceMapping {
 public:
  HRESULT CarryInto(IUnknown* target, ComPtr<IUnknown>* reference);

 private:
  UniqueHostHandle<void*, &host::FreeEntityMapping> mapping_;
};

// A VARIANT of type VT_UNKNOWN lending the reference (no reference of its
// own: the caller neither clears it nor releases through it).
VARIANT LentReferenceVariant(IUnknown* reference);

// The delete Adds' arguments, adapters of the Add form (AddNew) written
// with ZQ_NEW(line).MissingIsFail().Cleared(): the output checked and nulled,
// each object checked (null: E_INVALIDARG) before any host call, the host's
// new feature handed back (none: E_FAIL), nothing else reported.
//
// A client's object as its host object (DeleteHostObjectOf, a failed query
// reported at the site).
class DeleteHostObject : public adapt::ObjectAdapter<IDispatch> {
 public:
  DeleteHostObject(IDispatch* object, const ReportSite& site) : ObjectAdapter(object, site) {}
  HRESULT Resolve() { return DeleteHostObjectOf(object_, &value_, site_); }
};

// The same host object carried into the collection's target: the host
// object, the target (DeleteTargetOf), the carry; passed as the reference.
class CarriedReference : public DeleteHostObject {
 public:
  using DeleteHostObject::DeleteHostObject;
  HRESULT ResolveWith(ICollectionInternal* collection);

 protected:
  ComPtr<IUnknown> target_;
  DeleteReferenceMapping mapping_;
};

// The same, passed as the target and the reference lent in a VARIANT.
class TargetAndCarriedReference : public CarriedReference {
 public:
  using CarriedReference::CarriedReference;
  std::tuple<IUnknown*, VARIANT> PassAll() const { return {target_.Get(), LentReferenceVariant(value_.Get())}; }
};

// The object the collection's model gives (IModelInternal slot 82) for the
// holes' Add: the collection's parent (a failure returned, none: E_FAIL);
// a parent that is no model, or a model whose slot fails, gives no object.
class ModelPatternSource : public adapt::Adapter {
 public:
  HRESULT Check() const { return S_OK; }
  HRESULT ResolveWith(ICollectionInternal* collection);
  IUnknown* Pass() const { return object_.Get(); }

 private:
  ComPtr<IUnknown> object_;
};

// Two objects carried into the target, which is found first, the second
// object before the first, through one mapping; passed as the target and the
// two references lent in VARIANTs.
class TargetAndCarriedPair : public adapt::Adapter {
 public:
  TargetAndCarriedPair(IDispatch* first, IDispatch* second, const ReportSite& site)
      : first_(first), second_(second), site_(site) {}
  HRESULT Check() const { return first_ && second_ ? S_OK : E_INVALIDARG; }
  HRESULT ResolveWith(ICollectionInternal* collection);
  std::tuple<IUnknown*, VARIANT, VARIANT> PassAll() const {
    return {target_.Get(), LentReferenceVariant(firstReference_.Get()), LentReferenceVariant(secondReference_.Get())};
  }

 private:
  IDispatch* first_;
  IDispatch* second_;
  ReportSite site_;
  ComPtr<IUnknown> target_;
  DeleteReferenceMapping mapping_;
  ComPtr<IUnknown> firstReference_;
  ComPtr<IUnknown> secondReference_;
};

}  // namespace delete_edits
