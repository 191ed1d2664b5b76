// The reference-replacement bracket: the frame in which a setter replaces an
// object a feature refers to (a bounding plane or face, a lock axis, a
// chamfer's reference, a numbered attribute's reference). Opening it starts a
// modification of the feature's document (the part-modelling bracket, the
// persist manager found QueryFirst) and makes the feature's own edit state
// the current one; closing it restores the saved edit state and ends the
// modification. Nothing in it is reported and it never changes the setter's
// result: a document without a persist manager gets no modification, a
// feature without context or edit-state manager no switch, and the change is
// made either way.
//
//   ComPtr<IExtentFeatureInternal> feature;            // obtained first: its failure opens nothing
//   ... reset the new reference (TXResetOrTransmigrateProxy(1, &proxy, 1)) ...
//   {
//     ReferenceReplacementBracket bracket(outer);
//     hr = feature->SetFromFace(proxy);                 // the change
//     ... transmigrate as the setter's rules say ...
//   }                                                   // closed on every path
//
// Resetting and transmigrating stay with each setter: when they run and what
// their results mean differ between setters.
#pragma once

#include "internal/features.h"
#include "framework/blocks/Persist.h"

class ReferenceReplacementBracket {
 public:
  // A null feature opens nothing.
  explicit ReferenceReplacementBracket(IUnknown* feature);
  ReferenceReplacementBracket(const ReferenceReplacementBracket&) = delete;
  ReferenceReplacementBracket& operator=(const ReferenceReplacementBracket&) = delete;
  ~ReferenceReplacementBracket();

 private:
  // Released after the modification ends (members go in reverse order).
  ComPtr<IUnknown> m_context;
  ComPtr<IEditStateManager> m_manager;
  ComPtr<IUnknown> m_saved;  // restored at the end when held
  ComPtr<IUnknown> m_target;
  PartModellingBracket m_modification;
};
