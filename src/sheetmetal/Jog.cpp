// A jog (CDJog): the common feature members with the profile members, eight
// kinds translated between the client's codes and the host's (a host code
// outside a kind's table is E_FAIL, the caller's long untouched; a client
// code outside it E_INVALIDARG without a host call; kind 5 is read only),
// four doubles passed unchanged, and twelve slots without work of their own:
// four fetch the outer object (one of them writes 0 into its output), eight
// answer S_OK at once. The application, the parent, GetStyle and the suppress
// variable report; nothing else does.
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/ProfileMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "idl/sheetmetal.h"
#include "idl/sheetmetal_face.h"
#include "internal/sheetmetal.h"
#include "sheetmetal/SheetMetalShared.h"

namespace {

template <std::size_t N, class G, class P>
constexpr auto JogKind(long id, G get, P put, const setting::CodeTable<N>& codes) {
  return setting::Coded(id, get, put, codes, setting::Refuse(E_FAIL), setting::Refuse(E_INVALIDARG));
}
constexpr auto JogFetch(long id) { return setting::Placeholder(id, setting::Fetch::OuterObject); }
constexpr auto JogNothing(long id) { return setting::Placeholder(id, setting::Fetch::Nothing); }

}  // namespace

class CDJog : public AutomationObject<CDJog, IJogAuto, FeatureMembers, ProfileMembers, SettingsMembers> {
  using J = IJogInternal;

 public:
  static constexpr FeatureOptions kFeature{.reports = {.edges = 0,
                                                       .faces = 0,
                                                       .facesByRay = 0,
                                                       .reorder = 0,
                                                       .profile = 0,
                                                       .profileArgument = 0}};

  static constexpr auto kSettings = SettingsTable(
      JogKind(23, &J::GetJogKind5, nullptr, sheetmetal::kJogKind5),
      JogKind(24, &J::GetJogKind7, &J::SetJogKind7, sheetmetal::kJogKind7),
      JogKind(26, &J::GetJogKind9, &J::SetJogKind9, sheetmetal::kJogKind9),
      JogKind(28, &J::GetJogKind11, &J::SetJogKind11, sheetmetal::kJogKind11),
      JogKind(30, &J::GetJogKind13, &J::SetJogKind13, sheetmetal::kJogKind13),
      JogKind(32, &J::GetJogKind15, &J::SetJogKind15, sheetmetal::kJogKind15),
      JogKind(34, &J::GetJogKind17, &J::SetJogKind17, sheetmetal::kJogKind17),
      JogKind(36, &J::GetJogKind19, &J::SetJogKind19, sheetmetal::kJogKind19),
      setting::Double(38, &J::GetJogValue21, &J::SetJogValue21),
      setting::Double(40, &J::GetJogValue25, &J::SetJogValue25),
      JogFetch(42).ZeroingOutput(), JogFetch(43),
      setting::Double(44, &J::GetJogValue27, &J::SetJogValue27),
      JogFetch(46), JogFetch(47),
      setting::Double(48, &J::GetJogValue29, &J::SetJogValue29),
      JogNothing(50), JogNothing(51), JogNothing(52), JogNothing(53), JogNothing(54), JogNothing(55), JogNothing(56),
      JogNothing(57));
};
ZQ_OBJECT_MAP_ENTRY(CDJog)
