// A weldment's weld labels: the collection members (the count and Item clear
// their outputs first) and one adder from objects and a weld label data
// object, into which the client's number is written first. Add reports every
// failure but an allocation's.
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldmentShared.h"

namespace {

// The label data of the adder: its IUnknown alone in the vector handed to the
// host, and the client's number (unless left out) written into its property
// 24 (ILabelWeldDataInternal slot 51). The value the property held is read
// first (slot 52) and written back when the host's adder makes no label; once
// it made one, the number stays, also when a later step fails.
class LabelDataWithValue : public ObjectInVector {
 public:
  LabelDataWithValue(IDispatch* data, const VARIANT& value) : ObjectInVector(data), value_(value) {}
  LabelDataWithValue(const LabelDataWithValue&) = delete;
  LabelDataWithValue& operator=(const LabelDataWithValue&) = delete;
  ~LabelDataWithValue() {
    if (written_ && !kept_) data_->SetValue51(previous_);
  }

  HRESULT Resolve() {
    RETURN_IF_FAILED(ObjectInVector::Resolve());
    if (IsVariantMissing(value_)) return S_OK;
    DOUBLE number = 0;
    RETURN_IF_FAILED(host::GetDoubleFromVariant(value_, &number));
    RETURN_IF_FAILED(QueryNonNull(*Pass()->begin(), &data_));
    RETURN_IF_FAILED(data_->GetValue51(&previous_));
    RETURN_IF_FAILED(data_->SetValue51(number));
    written_ = true;
    return S_OK;
  }
  void Made() { kept_ = true; }

 private:
  VARIANT value_;
  ComPtr<ILabelWeldDataInternal> data_;
  DOUBLE previous_ = 0;
  bool written_ = false;
  bool kept_ = false;
};

}  // namespace

class CDLabelWelds : public AutomationObject<CDLabelWelds, ILabelWeldsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine,
                                                 .itemClearsOutput = true,
                                                 .countClearsOutput = true,
                                                 .parent = ParentLookup::WithFallback};

  // At least one object and a data object.
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects, IDispatch* data, VARIANT value, IDispatch** ppLabel) override {
    LabelDataWithValue labelData(data, value);
    return AddNew(&ILabelWeldsInternal::Add, ppLabel, ZQ_NEW(kUnstatedLine).Reporting(AddReports::Every), count,
                  ClientObjectList(count, ppObjects, {.least = 1}), labelData);
  }
};
ZQ_OBJECT_MAP_ENTRY(CDLabelWelds)
