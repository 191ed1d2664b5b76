// Compiled by the tests framework_face_missing_member and
// framework_face_other_signature, which expect the build to stop: a class that
// leaves a member of its interface to nobody (ZQ_FACE_CASE 1), or implements
// it with another signature (ZQ_FACE_CASE 2), gets no face.
#include "idl/facetest_face.h"

class Partial : public IGaugeAuto {
 public:
  STDMETHODIMP get_Level(LONG* level) override {
    *level = 0;
    return S_OK;
  }
#if ZQ_FACE_CASE == 2
  HRESULT STDMETHODCALLTYPE put_Level(SHORT) { return S_OK; }
#endif
  STDMETHODIMP Apply(LONG, BSTR) override { return S_OK; }
};

static_assert(sizeof(AutomationFaceOf<IGaugeAuto>::type<Partial>) > 0);
