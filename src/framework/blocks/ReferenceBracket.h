// The reference-setting sequence (also called the reference-replacement
// bracket): the frame in which a setter replaces an object a feature refers
// to (a bounding plane or face, a lock axis, a chamfer's reference, a numbered
// attribute's reference). It is the one implementation of that sequence; every
// setter that replaces a reference opens it around its change.
//
// Opening it, in this order: finds the persist manager of the feature's
// document (the feature asked for IPersistManager, then the document engine,
// then the feature's reference proxy: PersistLookup::QueryFirst) and opens the
// part-modelling bracket on it (BeginPersistEdit, one cookie); then asks the
// part-modelling services for the feature's context (GetObjectContext, 1) and
// the context's edit-state manager, saves the current edit state, asks for
// the state the feature is edited in and, when that differs from the saved
// one and may be made current, makes it current. Closing it, on every path:
// sets the saved state back (when one is held: also when the feature's state
// could not be had), closes the bracket with the same cookie, and releases
// the feature's state, the saved state, the context and the manager.
//
// Nothing in it is reported and it never changes the setter's result: a
// document without a persist manager gets no bracket, a feature without
// context or edit-state manager no switch, and the change is made either way.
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
// their results mean differ between setters (the numbered attributes' object
// put, blocks/NumberedAttributes.h, is one such setter).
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
  // Members go in reverse order: the bracket closes first, then the feature's
  // state, the saved state, the context and the manager are released.
  ComPtr<IEditStateManager> m_manager;
  ComPtr<IUnknown> m_context;
  ComPtr<IUnknown> m_saved;  // set back at the end when held
  ComPtr<IUnknown> m_target;
  PartModellingBracket m_modification;  // opened first
};
