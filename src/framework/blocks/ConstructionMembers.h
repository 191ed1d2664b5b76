// The construction feature members: the block that every construction feature
// (construction curves and points, constructed and edited surfaces, split
// faces, parting splits and surfaces, copied and inter-part constructions,
// pattern and mirror copies of geometry, the resize features, the wrap
// sketch) carries beside the common feature members. Each member asks the
// outer object for IConstructionFeatureInternal, hands its one argument on
// unchanged to one slot and returns that call's result; nothing is reported:
//
//   get_ConstructionOption(LONG_PTR*)  slot 3 (a null output: E_INVALIDARG first)
//   put_ConstructionOption(LONG_PTR)   slot 4
//   RunConstructionCommand()           slot 5
//   ConstructionEntrySix(LONG_PTR)     slot 6 (the construction curves)
//   ConstructionEntrySeven(LONG_PTR)   slot 7 (the construction curves)
//
// A class stacks it (AutomationObject<C, I, FeatureMembers, ConstructionMembers>)
// and its IDL places the runs of the member group ConstructionMembers
// (idl/members.idl) at its slots; a class that lacks a member does not
// declare it. The construction form of get_Edges (edge type 2 refused) is the
// feature block's (FeatureOptions::edges = EdgesSource::Construction).
//
// kConstructionFeature is the common feature members' form that the
// constructed surfaces and the construction curves share: the parent falls
// back on the part-modelling services' lookup (nothing reported), get_Edges
// is the construction form, the name is the feature's own text (renamed with
// the docked pane); every other member reports where the canonical block
// does. A class whose form differs in one field derives its constant from it.
#pragma once

#include "framework/Aggregate.h"
#include "framework/blocks/FeatureMembers.h"
#include "internal/features.h"

inline constexpr FeatureOptions kConstructionFeature{
    .parent = ParentLookup::WithFallback, .edges = EdgesSource::Construction, .reports = {.parent = 0}};

template <class Class, class Base>
class ConstructionMembers : public Base {
  using C = IConstructionFeatureInternal;

 public:
  STDMETHODIMP get_ConstructionOption(LONG_PTR* pOption) {
    return this->Forward(&C::GetConstructionOption, Output(pOption));
  }
  STDMETHODIMP put_ConstructionOption(LONG_PTR option) { return this->Forward(&C::SetConstructionOption, option); }
  STDMETHODIMP RunConstructionCommand() { return this->Forward(&C::RunConstructionCommand); }
  STDMETHODIMP ConstructionEntrySix(LONG_PTR value) { return this->Forward(&C::ConstructionEntrySix, value); }
  STDMETHODIMP ConstructionEntrySeven(LONG_PTR value) { return this->Forward(&C::ConstructionEntrySeven, value); }
};
