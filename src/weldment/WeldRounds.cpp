// A weldment's weld rounds (CDWeldRounds): the collection members and three
// adders. Add and AddVariable reach the host's adder (8) with their lists,
// one set kind per object of the first list (1 and 2), the four options
// converted as given (no default for one left out), 154 and five zeros;
// AddBlend reaches the blend adder (9) with its list, its doubles, the
// optional third list (as many objects as the main list), the optional
// fourth list (its own length) and the optional flag. The argument checks,
// the unpacking, the option conversions and the new round's failed IDispatch
// query are reported; the host's failures are not.
#include <algorithm>
#include <memory>
#include <new>

#include "host/aututil.h"
#include "idl/weldment.h"
#include "idl/weldment_face.h"
#include "internal/weldment.h"
#include "weldment/WeldPostShared.h"
#include "weldment/WeldmentShared.h"

namespace {

// The set kinds of the first list's objects.
constexpr LONG kRoundSet = 1;
constexpr LONG kVariableSet = 2;
// The host adder's constant and the five zeros after it.
constexpr LONG kRoundConstant = 154;
constexpr LONG kNoCount = 0;
constexpr IUnknown** kNoList = nullptr;
constexpr DOUBLE* kNoValues = nullptr;

// A client's list of count objects (VT_UNKNOWN) or doubles (VT_R8), checked
// (a count of 0 or a missing array refused), unpacked by the part-modelling
// services (a failure reported at the site) and handed back to them.
template <VARTYPE kType>
class HostList : public adapt::Adapter {
 public:
  HostList(LONG count, SAFEARRAY** holder, const ReportSite& site)
      : count_(count), holder_(holder), site_(site), list_(kType, count) {}
  HRESULT Check() const {
    if (count_ == 0 || !holder_) return E_INVALIDARG;
    return CheckClientArray(count_, *holder_, kType == VT_R8 ? ClientElements::Doubles : ClientElements::Objects);
  }
  HRESULT Resolve() { return ReportIfFailed(list_.Unpack(*holder_), site_); }
  auto Pass() const {
    if constexpr (kType == VT_R8) return list_.Doubles();
    else return list_.Objects();
  }

 private:
  LONG count_;
  SAFEARRAY** holder_;
  ReportSite site_;
  UnpackedArray list_;
};
using ObjectList = HostList<VT_UNKNOWN>;
using DoubleList = HostList<VT_R8>;

// One set kind per object of the first list, made for the call; a failed
// allocation is E_POINTER, reported.
class SetKinds : public adapt::Adapter {
 public:
  SetKinds(LONG count, LONG kind, const ReportSite& site) : count_(count), kind_(kind), site_(site) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() {
    kinds_.reset(new (std::nothrow) LONG[static_cast<std::size_t>(count_)]);
    if (!kinds_) return ReportFailure(E_POINTER, site_);
    std::fill_n(kinds_.get(), count_, kind_);
    return S_OK;
  }
  LONG* Pass() const { return kinds_.get(); }

 private:
  LONG count_;
  LONG kind_;
  ReportSite site_;
  std::unique_ptr<LONG[]> kinds_;
};

// An option as the automation utilities convert it (104), left out or not;
// a failure reported.
class ConvertedOption : public adapt::Adapter {
 public:
  ConvertedOption(const VARIANT& value, const ReportSite& site) : value_(value), site_(site) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return ReportIfFailed(host::GetLongFromVariant(value_, &result_), site_); }
  LONG Pass() const { return result_; }

 private:
  VARIANT value_;
  ReportSite site_;
  LONG result_ = 0;
};

// An optional list of objects of the blend: left out, none (and a length of
// 0); given, it must hold an array (anything else is E_FAIL, unreported),
// of `count` objects (the main list's count), or, with kOwnLength, of as
// many as its first dimension holds. The array is checked before any host
// call; the unpacking's failure is reported.
constexpr LONG kOwnLength = -1;
class OptionalObjects : public adapt::Adapter {
 public:
  OptionalObjects(const VARIANT& value, LONG count, const ReportSite& site)
      : value_(value), count_(count), site_(site) {}
  HRESULT Check() const {
    if (IsVariantMissing(value_)) return S_OK;
    if (FAILED(weldment::ArrayInVariant(value_, &array_))) {
      notArray_ = true;
      return S_OK;
    }
    if (count_ == kOwnLength) {
      if (!array_) return E_INVALIDARG;
      LONG lower = 0;
      LONG upper = 0;
      RETURN_IF_FAILED(SafeArrayGetLBound(array_, 1, &lower));
      RETURN_IF_FAILED(SafeArrayGetUBound(array_, 1, &upper));
      const long long length = static_cast<long long>(upper) - lower + 1;
      if (length < 0 || length > 0x7FFFFFFF) return E_INVALIDARG;
      count_ = static_cast<LONG>(length);
    }
    return CheckClientArray(count_, array_, ClientElements::Objects);
  }
  HRESULT Resolve() {
    if (notArray_) return E_FAIL;
    if (!array_) return S_OK;
    list_ = std::make_unique<UnpackedArray>(VT_UNKNOWN, count_);
    return ReportIfFailed(list_->Unpack(array_), site_);
  }
  IUnknown** Pass() const { return list_ ? list_->Objects() : nullptr; }
  // The list with its length first (0 when left out).
  std::tuple<LONG, IUnknown**> WithLength() const { return {list_ ? count_ : 0, Pass()}; }

 private:
  VARIANT value_;
  mutable LONG count_;
  ReportSite site_;
  mutable SAFEARRAY* array_ = nullptr;
  mutable bool notArray_ = false;
  std::unique_ptr<UnpackedArray> list_;
};
class OwnLengthObjects : public OptionalObjects {
 public:
  OwnLengthObjects(const VARIANT& value, const ReportSite& site) : OptionalObjects(value, kOwnLength, site) {}
  std::tuple<LONG, IUnknown**> PassAll() const { return WithLength(); }
};

// The blend's flag: 0 when left out, else the automation utilities' second
// conversion (103), whose failure is returned unreported.
class BlendFlag : public adapt::Adapter {
 public:
  explicit BlendFlag(const VARIANT& value) : value_(value) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return IsVariantMissing(value_) ? S_OK : host::GetIntegerFromVariant(value_, &flag_); }
  LONG Pass() const { return flag_; }

 private:
  VARIANT value_;
  LONG flag_ = 0;
};

}  // namespace

class CDWeldRounds : public AutomationObject<CDWeldRounds, IWeldRoundsAuto, WeldmentCollectionMembers> {
  using Rounds = IWeldRoundsInternal;
  static constexpr NewObject Adding(const ReportSite& site) {
    return NewObject{site}.Reporting(AddReports::ChecksAndNewObject).MissingIsFail();
  }

 public:
  STDMETHODIMP Add(LONG count, SAFEARRAY** ppObjects, SAFEARRAY** ppValues, VARIANT option1, VARIANT option2,
                   VARIANT option3, VARIANT option4, IDispatch** ppRound) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddNew(&Rounds::Add, ppRound, Adding(site), count, ObjectList(count, ppObjects, site),
                  SetKinds(count, kRoundSet, site), DoubleList(count, ppValues, site), kNoCount, kNoList, kNoValues,
                  ConvertedOption(option1, site), ConvertedOption(option2, site), ConvertedOption(option3, site),
                  ConvertedOption(option4, site), kRoundConstant, 0, 0, 0, 0, 0);
  }
  STDMETHODIMP AddVariable(LONG count1, SAFEARRAY** ppObjects1, LONG count2, SAFEARRAY** ppObjects2,
                           SAFEARRAY** ppValues2, VARIANT option1, VARIANT option2, VARIANT option3,
                           VARIANT option4, IDispatch** ppRound) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddNew(&Rounds::Add, ppRound, Adding(site), count1, ObjectList(count1, ppObjects1, site),
                  SetKinds(count1, kVariableSet, site), kNoValues, count2, ObjectList(count2, ppObjects2, site),
                  DoubleList(count2, ppValues2, site), ConvertedOption(option1, site), ConvertedOption(option2, site),
                  ConvertedOption(option3, site), ConvertedOption(option4, site), kRoundConstant, 0, 0, 0, 0, 0);
  }
  STDMETHODIMP AddBlend(LONG count, SAFEARRAY** ppObjects, SAFEARRAY** ppValues, VARIANT objects3, VARIANT objects4,
                        VARIANT flag, IDispatch** ppRound) override {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    return AddNew(&Rounds::AddBlend, ppRound, Adding(site), count, ObjectList(count, ppObjects, site),
                  DoubleList(count, ppValues, site), OptionalObjects(objects3, count, site),
                  OwnLengthObjects(objects4, site), BlendFlag(flag));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDWeldRounds)
