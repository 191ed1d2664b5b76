// The split features' two object lists (the split curves' curves and
// splitting elements, the split faces' targets and tools): how a client's
// lists reach the host, the items' Edit that replaces both lists of a
// feature inside the reference-setting sequence, and the collections' tests
// of lists with the host.
//
// The first list holds host objects: each client object becomes the host
// object behind it (framework-automation ordinal 6); a null object or one
// the host has none for (the conversion fails or gives none) is
// E_INVALIDARG. The second list holds host objects or, for an object the
// host has none for, the object's own IUnknown (adapt::HostObjectList, which
// reports a refused IUnknown at the member's site); its host objects are
// flagged, and only they are reset and transmigrated, one by one (the
// reference edit's one-by-one list, blocks/ReferenceEdit.h). For both
// lists a count of 0 passes the count and a null array whatever the holder
// holds; any other count needs an array that holds that many objects
// (CheckClientArray), else E_INVALIDARG before any host call.
//
// Edit (ObjectListMembers), in order: both lists checked; the own interface
// (Class::Internal) queried, unreported; the feature's input records of
// kind 1 (part-modelling services 12096, its failure reported), the first
// record's object being the current input (null without records); the first
// list converted, then the second; then the reference edit
// (blocks/ReferenceEdit.h) with the first list checked and the second one by
// one: a non-empty first list reset (TXResetOrTransmigrateProxy, flag 1; its
// failure returned, nothing changed), then each flagged object of the second
// reset on its own (results not examined); inside a
// ReferenceReplacementBracket the change (Class::kListEdit: the own
// interface's slot with the outer object, the current input where the slot
// takes one, and both lists), then the first list transmigrated (its failure
// replaces the change's success) and each flagged object transmigrated on its
// own; a failure of the change or the transmigration reported at Edit; the
// records freed (12097).
//
//   class CDSplitCurve : public AutomationObject<CDSplitCurve, ISplitCurveAuto, FeatureMembers,
//                                                ConstructionMembers, ObjectListMembers> {
//     static constexpr auto kListEdit = &ISplitCurveInternal::Edit;  // (outer, input, count, list, count, list)
//   };
//
// The collections' Add is the block's too; their tests of lists are AskHost.
#pragma once

#include <tuple>
#include <type_traits>

#include "framework/Adapters.h"
#include "framework/NonCopyable.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/ReferenceProxies.h"
#include "framework/blocks/ReferenceEdit.h"
#include "internal/sectionrecords.h"

// The split features' form of the common feature members: the newer
// features' (parent with fallback, both name members through the
// part-modelling services), only the application and the suppress variable
// reporting.
inline constexpr FeatureOptions kSplitFeature = WithField(kNewerFeature, &FeatureOptions::reports, kQuietLookups);

namespace object_lists {

// A count of 0 needs nothing; any other count an array holding that many
// objects: E_INVALIDARG otherwise.
HRESULT CheckList(LONG count, SAFEARRAY** holder);

// The first list: the host objects behind the client's objects, passed on as
// the count and the objects (null for a count of 0).
class HostObjects : public adapt::Adapter {
 public:
  HostObjects(LONG count, SAFEARRAY** holder) : count_(count), holder_(holder) {}
  HRESULT Check() const { return CheckList(count_, holder_); }
  HRESULT Resolve();
  std::tuple<LONG, IUnknown**> PassAll() { return {count_, Objects()}; }
  IUnknown** Objects() { return list_.size() ? list_.data() : nullptr; }

 private:
  LONG count_;
  SAFEARRAY** holder_;
  OwnedList list_;
};

// The second list: host objects, else the objects' own IUnknown (a refusal
// reported at the site), passed on as the count and the objects.
class FlaggedObjects : public adapt::Adapter {
 public:
  FlaggedObjects(LONG count, SAFEARRAY** holder, const ReportSite& site)
      : count_(count), holder_(holder), site_(site) {}
  HRESULT Check() const { return CheckList(count_, holder_); }
  HRESULT Resolve() { return list_.Resolve(count_, count_ ? *holder_ : nullptr, site_); }
  std::tuple<LONG, IUnknown**> PassAll() { return {count_, list_.Objects()}; }
  // The list, its host objects flagged: the reference edit's one-by-one list.
  adapt::HostObjectList* Flagged() { return &list_; }

 private:
  LONG count_;
  SAFEARRAY** holder_;
  ReportSite site_;
  adapt::HostObjectList list_;
};

// A feature's input records of one kind (12096), given back (12097) when
// this goes.
class InputRecords : NonCopyable {
 public:
  ~InputRecords();
  HRESULT Read(IUnknown* feature, LONG kind);
  // The first record's object, or null without records.
  IUnknown* First() const { return records_ && count_ > 0 ? records_[0].object : nullptr; }

 private:
  SectionRecord* records_ = nullptr;
  LONG count_ = 0;
};

// The kind of the records whose first object is the current input.
inline constexpr LONG kCurrentInputKind = 1;

}  // namespace object_lists

template <class Class, class Base>
class ObjectListMembers : public Base {
 public:
  // The collections' Add: the host's add (Class::Internal slot 8) with both
  // lists and the new object's output; the new object's failed IDispatch
  // query, like a refused IUnknown of the second list, reported at Add.
  STDMETHODIMP Add(LONG firstCount, SAFEARRAY** ppFirst, LONG secondCount, SAFEARRAY** ppSecond, IDispatch** ppNew) {
    const ReportSite site = Class::Site("Add", kUnstatedLine);
    return this->AddNew(&Class::Internal::Add, ppNew, NewObject{site}, object_lists::HostObjects(firstCount, ppFirst),
                        object_lists::FlaggedObjects(secondCount, ppSecond, site));
  }

  STDMETHODIMP Edit(LONG firstCount, SAFEARRAY** ppFirst, LONG secondCount, SAFEARRAY** ppSecond) {
    using Own = typename Class::Internal;
    const ReportSite site = Class::Site("Edit", kUnstatedLine);
    object_lists::HostObjects first(firstCount, ppFirst);
    object_lists::FlaggedObjects second(secondCount, ppSecond, site);
    RETURN_IF_FAILED(adapt::CheckAll(first, second));
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(this->Self().GetControllingUnknown(&outer));
    ComPtr<Own> own;
    RETURN_IF_FAILED(this->QueryInternal(&own));
    object_lists::InputRecords inputs;
    RETURN_IF_FAILED_AT(site, inputs.Read(own.Get(), object_lists::kCurrentInputKind));
    RETURN_IF_FAILED(adapt::ResolveAll(first, second));
    const auto lists = std::tuple_cat(first.PassAll(), second.PassAll());
    const auto change = [&] {
      constexpr auto edit = Class::kListEdit;
      if constexpr (std::is_invocable_v<decltype(edit), Own*, IUnknown*, IUnknown*, LONG, IUnknown**, LONG,
                                        IUnknown**>) {
        return std::apply([&](auto... list) { return (own.Get()->*edit)(outer, inputs.First(), list...); }, lists);
      } else {
        return std::apply([&](auto... list) { return (own.Get()->*edit)(outer, list...); }, lists);
      }
    };
    return EditReferences(outer, {firstCount, first.Objects(), second.Flagged()}, change, site);
  }

 protected:
  // A test of the host's over the client's arguments (adapters): a null
  // output is E_INVALIDARG, reported at the site, and the output is
  // VARIANT_FALSE before anything else; the arguments are checked; a failure
  // to reach the own interface (E_POINTER for none) is reported; the
  // arguments are converted (failures returned unreported); the host's answer
  // is the result, unreported, and only exactly S_OK makes the output
  // VARIANT_TRUE.
  template <class I, class... P, class... A>
  HRESULT AskHost(HRESULT (STDMETHODCALLTYPE I::*test)(P...), VARIANT_BOOL* pValid, const ReportSite& site,
                  A&&... args) const {
    if (!pValid) return ReportFailure(E_INVALIDARG, site);
    *pValid = VARIANT_FALSE;
    RETURN_IF_FAILED(adapt::CheckAll(args...));
    ComPtr<I> own;
    RETURN_IF_FAILED_AT(site, this->QueryInternal(&own));
    RETURN_IF_FAILED(adapt::ResolveAll(args...));
    const HRESULT hr = std::apply([&](auto&&... p) { return (own.Get()->*test)(p...); },
                                  std::tuple_cat(adapt::PassTuple(args, nullptr)...));
    if (hr == S_OK) *pValid = VARIANT_TRUE;
    return hr;
  }
};
