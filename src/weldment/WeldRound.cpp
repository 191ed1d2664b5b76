// A weld round (CDWeldRound): the machining form of the weldment feature run
// and values handed to the host's round, one or two at a time; a value given
// by its address reaches the host as the value (a null address:
// E_INVALIDARG). Its own members report nothing.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

class CDWeldRound : public AutomationObject<CDWeldRound, IWeldRoundAuto, WeldmentMachiningMembers> {
  using R = IWeldRoundInternal;

 public:
  STDMETHODIMP RoundEntryEight(LONG_PTR value) override { return Forward(&R::PassValue8, value); }
  STDMETHODIMP RoundEntrySeven(LONG_PTR value1, LONG_PTR value2) override {
    return Forward(&R::PassValues7, value1, value2);
  }
  STDMETHODIMP RoundEntryNine(LONG_PTR value1, LONG_PTR value2) override {
    return Forward(&R::PassValues9, value1, value2);
  }
  STDMETHODIMP RoundEntryTen(LONG_PTR value1, LONG* value2) override {
    if (!value2) return E_INVALIDARG;
    return Forward(&R::PassValues10, value1, *value2);
  }
  STDMETHODIMP RoundEntryEleven(LONG_PTR value1, LONG_PTR value2) override {
    return Forward(&R::PassValues11, value1, value2);
  }
  STDMETHODIMP RoundEntryTwelve(LONG_PTR value1, LONG* value2) override {
    if (!value2) return E_INVALIDARG;
    return Forward(&R::PassValues12, value1, *value2);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldRound)
