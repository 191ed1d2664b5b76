// The ordinal table of the host stand-in: one entry per (module, ordinal),
// created on first use at a stable address, and the call journal.
#include <map>
#include <memory>

#include "host/ordinals.h"

namespace host {
namespace {
std::map<std::pair<Module, int>, std::unique_ptr<OrdinalEntry>>& Entries() {
  static std::map<std::pair<Module, int>, std::unique_ptr<OrdinalEntry>> entries;
  return entries;
}
std::vector<OrdinalCall>& Journal() {
  static std::vector<OrdinalCall> journal;
  return journal;
}
bool g_journalEnabled = true;
}  // namespace

const char* ModuleName(Module module) {
  switch (module) {
    case Module::DocumentEngine: return "document engine";
    case Module::PartModelling: return "part-modelling services";
    case Module::PartMoniker: return "part monikers";
    case Module::PartReference: return "part references";
    case Module::FrameworkAutomation: return "framework automation";
    case Module::AutomationUtility: return "automation utilities";
    case Module::Math: return "math";
    case Module::ObjectBinding: return "object binding";
    case Module::PartBrep: return "part boundary representation";
    case Module::Geometry2d: return "two-dimensional geometry";
    case Module::ProfileHelper: return "profile helpers";
    case Module::Layer: return "layers";
    case Module::GeneralUtility: return "general utilities";
    case Module::Kernel: return "geometric kernel";
    case Module::PartUtility: return "part utilities";
    case Module::Preferences: return "preference helpers";
    case Module::FileManagement: return "file management";
    case Module::StyleImport: return "style import";
    case Module::PartFileInspection: return "part-file inspection";
  }
  return "unknown module";
}

OrdinalEntry& OrdinalEntryOf(Module module, int ordinal) {
  auto& slot = Entries()[{module, ordinal}];
  if (!slot) slot = std::make_unique<OrdinalEntry>();
  return *slot;
}

void RecordOrdinalCall(Module module, int ordinal, bool provided) {
  if (g_journalEnabled) Journal().push_back({module, ordinal, provided});
}
const std::vector<OrdinalCall>& OrdinalJournal() { return Journal(); }
void ClearOrdinalJournal() { Journal().clear(); }
void SetOrdinalJournalEnabled(bool enabled) { g_journalEnabled = enabled; }

}  // namespace host
