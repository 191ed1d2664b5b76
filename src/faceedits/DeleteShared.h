// What the delete edits share (the delete face, hole, region and blend and
// their collections):
//
// - the items' common feature members: the usual block without the first and
//   second feature value (their IDL places the runs), where only the
//   application, GetStyle and the suppress variable report
//   (kDeleteItemFeature); the collections' members, where only the
//   application reports (kDeleteCollection);
// - the steps of every delete collection's Add: the output checked and nulled
//   first (StartDeleteAdd), the host object behind a client's object
//   (DeleteHostObjectOf), the collection's target (DeleteTargetOf), the
//   reference carried into the target's context (DeleteReferenceMapping), and
//   the new feature handed back (FinishDeleteAdd: none is E_FAIL).
#pragma once

#include <initializer_list>

#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "internal/collections.h"

inline constexpr FeatureOptions kDeleteItemFeature{.reports = kQuietLookups};
inline constexpr CollectionOptions kDeleteCollection{.applicationLine = kUnstatedLine};

namespace delete_edits {

// The start of every delete Add: a null output or a null object argument is
// E_INVALIDARG before any host call; the output is nulled.
HRESULT StartDeleteAdd(IDispatch** ppOut, std::initializer_list<IDispatch*> objects = {});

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
  DeleteReferenceMapping() = default;
  DeleteReferenceMapping(const DeleteReferenceMapping&) = delete;
  DeleteReferenceMapping& operator=(const DeleteReferenceMapping&) = delete;
  ~DeleteReferenceMapping() { Free(); }

  HRESULT CarryInto(IUnknown* target, ComPtr<IUnknown>* reference);

 private:
  void Free();
  void* mapping_ = nullptr;
};

// The end of every delete Add: the host's add failed, or its new feature
// reaches *ppOut as its IDispatch (no feature: E_FAIL). Nothing is reported.
HRESULT FinishDeleteAdd(HRESULT added, IUnknown* created, IDispatch** ppOut);

// A VARIANT of type VT_UNKNOWN lending the reference (no reference of its
// own: the caller neither clears it nor releases through it).
VARIANT LentReferenceVariant(IUnknown* reference);

}  // namespace delete_edits
