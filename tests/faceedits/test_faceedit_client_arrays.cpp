// The resizes' faces (the in-out array of GetFaces of the resizes of rounds
// and of bends) as client_arrays.h checks them: a failed call, at any step,
// leaves the client's array and count as they came.
#include <vector>

#include "client_arrays.h"
#include "fakes/faceedits.h"
#include "idl/faceedits.h"

namespace faceedit_client_arrays {

using client_arrays::ArrayMember;
using client_arrays::LateGet;
using testing::_;

class FaceEditClientArrays : public client_arrays::ClientArrayTest {
 protected:
  // The resize's faces: the host's list of the one reference.
  template <class Internal, class Automation>
  void AddResize(const char* name, const IID& dispatchIID, const IID& vtableIID, std::vector<ArrayMember>* members) {
    auto* host = Make<rig::FacedHost<Internal>>(name, dispatchIID, factory_.Get());
    ON_CALL(*host, GetFaces(_)).WillByDefault([this](JUnknownList* list) { return List(list); });
    ComPtr<IDispatch> late;
    ComPtr<Automation> early = Face<Automation>(host, vtableIID, &late);
    members->push_back({std::string(name) + " GetFaces",
                        [early](LONG* count, SAFEARRAY** held) { return early->GetFaces(count, held); },
                        [late](LONG* count, SAFEARRAY** held) { return LateGet(late.Get(), u"GetFaces", count, held); },
                        true});
  }
};

TEST_F(FaceEditClientArrays, AFailedCallKeepsTheClientsArray) {
  std::vector<ArrayMember> members;
  AddResize<IResizeRoundInternal, IResizeRoundAuto>("resize round", DIID_ResizeRound, IID_IResizeRoundAuto, &members);
  AddResize<IResizeBendInternal, IResizeBendAuto>("resize bend", DIID_ResizeBend, IID_IResizeBendAuto, &members);
  for (const ArrayMember& member : members) ExpectTheClientsArrayKept(member);
}

}  // namespace faceedit_client_arrays
