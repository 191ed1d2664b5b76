#include "framework/blocks/ReferenceBracket.h"

#include "framework/CallOutputs.h"
#include "host/partmodelling.h"

ReferenceReplacementBracket::ReferenceReplacementBracket(IUnknown* feature)
    : m_modification(feature, PersistLookup::QueryFirst, PartModellingBracket::Close::Always) {
  if (!feature) return;
  if (FAILED(DropIfFailed(host::GetObjectContext(feature, m_context.put(), 1), m_context)) || !m_context) return;
  if (FAILED(DropIfFailed(host::QueryContextInterface(m_context.Get(), IID_IEditStateManager, m_manager.put_void()),
                          m_manager)) ||
      !m_manager) {
    m_manager = nullptr;
    return;
  }
  if (FAILED(DropIfFailed(m_manager->GetEditState(m_context.Get(), m_saved.put()), m_saved))) {
    m_saved = nullptr;
    return;
  }
  // Without the state the feature needs, nothing is switched (the saved
  // state is still set back at the end).
  if (FAILED(DropIfFailed(m_manager->GetObjectEditState(feature, m_target.put(), 0), m_target)) || !m_target) return;
  if (m_target.Get() == m_saved.Get()) {
    m_saved = nullptr;  // already current: nothing to restore
  } else if (m_manager->CanSetObjectEditState(feature) != 0) {
    m_manager->SetEditState(m_target.Get());
  } else {
    m_saved = nullptr;  // not switched: nothing to restore
  }
}

ReferenceReplacementBracket::~ReferenceReplacementBracket() {
  try {
    if (m_saved && m_manager) m_manager->SetEditState(m_saved.Get());
  } catch (...) {
    // Closing never throws out of a member's scope; the modification still ends.
  }
}
