// A weldment's groove welds: the collection members and one adder from the
// objects A, B and up to five C (each the host object behind it, else its own
// IUnknown), four longs, two doubles and the object M (handed over alone in
// an object vector). The adder reports every failure but a failed
// resolution of A, B or a C object; M's identity is taken before them.
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

// A C object: Nothing stays null, any other as HostObjectOrSelf resolves it.
class OptionalHostObjectOrSelf : public adapt::Adapter {
 public:
  explicit OptionalHostObjectOrSelf(IDispatch* object) : object_(object) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return object_ ? HostObjectOrSelfOf(object_, value_.put()) : S_OK; }
  IUnknown* Pass() const { return value_.Get(); }

 private:
  IDispatch* object_;
  ComPtr<IUnknown> value_;
};

}  // namespace

class CDGrooveWelds : public AutomationObject<CDGrooveWelds, IGrooveWeldsAuto, WeldmentCollectionMembers> {
 public:
  // A, B and M are needed; the C objects may be Nothing.
  STDMETHODIMP Add(IDispatch* a, IDispatch* b, IDispatch* c1, IDispatch* c2, IDispatch* c3, IDispatch* c4,
                   IDispatch* c5, LONG l1, LONG l2, LONG l3, LONG l4, DOUBLE d1, DOUBLE d2, IDispatch* m,
                   IDispatch** ppWeld) override {
    using C = OptionalHostObjectOrSelf;
    return AddNew(&IGrooveWeldsInternal::Add, ppWeld,
                  ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every.Without(AddStep::Resolving)), HostObjectOrSelf(a),
                  HostObjectOrSelf(b), C(c1), C(c2), C(c3), C(c4), C(c5), l1, l2, l3, l4, d1, d2,
                  ResolvedFirst(ObjectInVector(m, ZQ_SITE(kUnstatedLine))));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDGrooveWelds)
