// What the sheet-metal classes share: the object an adder builds on, the
// kinds whose client codes differ from the host's (an item's settings and its
// collection's Add translate with the same tables), and the adapters that
// turn an Add's kind or optional kind into the host's code.
#pragma once

#include <cstddef>

#include "framework/Adapters.h"
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"
#include "framework/blocks/SettingsTable.h"
#include "host/aututil.h"
#include "internal/proxies.h"

namespace sheetmetal {

// The object an adder builds on: a null object is E_FAIL before any host
// call; otherwise its identity (IUnknown), a failed query reported at the site.
class BaseObject : public adapt::Identity {
 public:
  using Identity::Identity;
  HRESULT Check() const { return object_ ? S_OK : E_FAIL; }
};

// The bend's kinds, client code : host code. A code outside its table is
// E_FAIL in the item's members.
inline constexpr auto kBendKind8 = setting::Codes({{7, 7}, {8, 8}});
inline constexpr auto kBendKind10 = setting::Codes({{9, 57}, {10, 58}});
inline constexpr auto kBendKind12 = setting::Codes({{11, 4}, {12, 5}, {13, 1}, {14, 2}, {15, 3}});
inline constexpr auto kBendKind16 = setting::Codes({{16, 51}, {17, 52}});
inline constexpr auto kBendKind18 = setting::Codes({{18, 73}, {19, 100}});
inline constexpr auto kBendKind20 = setting::Codes({{3, 9}, {4, 10}});
inline constexpr auto kBendKind22 = setting::Codes({{5, 2}, {6, 1}});
// An option of the bend collection's Add that belongs to no setting.
inline constexpr auto kBendAddOption12 = setting::Codes({{1, 54}, {2, 55}});

// The profile-based features (bends, beads, louvers, drawn cutouts): the
// parent, the edges, the faces, the faces by ray and the reorder report
// nothing.
inline constexpr FeatureOptions kProfiledSheetMetalFeature{
    .reports = {.parent = 0, .edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0}};

// ---------------------------------------------------------------------------
// What the corner, bend-angle, deleted-face and conversion classes share.

// The newer features (bend-angle changes, deleted faces, conversions): the
// parent with the part-modelling fallback, the name through the
// part-modelling services; only the application and GetStyle report.
inline constexpr FeatureOptions kNewerSheetMetalFeature{.parent = ParentLookup::WithFallback,
                                                        .name = NameSource::PartServices,
                                                        .rename = Renaming::PartServices,
                                                        .reports = kQuietLookups};

// The automation object of an object a feature holds (read by `get` of its
// own interface; a flat pattern's related object) into *ppObject, which the
// member has cleared: the object's IAutomationObjectSource hands it out (slot
// 3), else its set form with the selector (slot 4). No object held is S_OK
// with the output null. What a failed call left in an output is dropped.
template <class I, HRESULT (STDMETHODCALLTYPE I::*get)(IUnknown**), LONG selector>
HRESULT HeldObjectOf(I* own, IDispatch** ppObject) {
  ComPtr<IUnknown> held;
  RETURN_IF_FAILED(DropIfFailed((own->*get)(held.put()), held));
  if (!held) return S_OK;
  ComPtr<IAutomationObjectSource> source;
  RETURN_IF_FAILED(QueryNonNull(held.Get(), &source));
  void** out = reinterpret_cast<void**>(ppObject);
  if (SUCCEEDED(DropIfFailed(source->GetAutomationObject(IID_IDispatch, out), *ppObject))) return S_OK;
  return DropIfFailed(source->GetAutomationObjectOfSet(selector, IID_IDispatch, out), *ppObject);
}

// The jog's kinds, client code : host code, named after the jog's host slot
// that reads each (kJogKind7: read at 7, written at 8; kind 5 is read only).
// The client codes of the eight kinds are one numbering (1-17); the host
// codes overlap between kinds (4, 5 and 9 each in two), so a translation is
// always that of one kind. The jog collection's adders take their kinds and
// options in the same codes.
inline constexpr auto kJogKind5 = setting::Codes({{1, 57}, {2, 58}});
inline constexpr auto kJogKind7 = setting::Codes({{3, 51}, {4, 52}});
inline constexpr auto kJogKind9 = setting::Codes({{5, 54}, {6, 55}});
inline constexpr auto kJogKind11 = setting::Codes({{7, 4}, {8, 5}});
inline constexpr auto kJogKind13 = setting::Codes({{9, 9}, {10, 10}});
inline constexpr auto kJogKind15 = setting::Codes({{16, 7}, {17, 8}});
inline constexpr auto kJogKind17 = setting::Codes({{13, 4}, {14, 5}, {15, 9}});
inline constexpr auto kJogKind19 = setting::Codes({{11, 1}, {12, 2}});

// A long as the host takes a kind or option of the bend and jog adders
// (framework/AutomationUtilities.h).
using ::HostLong;

// An adder's option read as a long: left out (VT_EMPTY, VT_ERROR), it passes
// as the client gave it; given, it is converted by the automation utilities
// (the conversion's failure is the Add's) and passes as a new VT_I4 of the
// host's code when the table lists it, else of the long itself. The client's
// VARIANT is left as it is (a text in it stays the client's).
template <std::size_t N>
HRESULT OptionInHostCodes(const VARIANT& option, const setting::CodeTable<N>& codes, VARIANT* out) {
  *out = option;
  if (IsVariantMissing(option)) return S_OK;
  LONG value = 0;
  RETURN_IF_FAILED(host::GetLongFromVariant(option, &value));
  codes.ToHost(value, &value);
  *out = HostLong(value);
  return S_OK;
}
// The forming features' kinds, named after the item's host slot that reads
// each; their collections' Adds take some of them in the same codes (the
// dimple's kind 10 is the exception: its Add translates it the other way).
inline constexpr auto kDimpleKind8 = setting::Codes({{3, 97}, {4, 98}});
inline constexpr auto kDimpleKind10 = setting::Codes({{8, 111}, {7, 112}});
inline constexpr auto kDimpleKind12 = setting::Codes({{10, 101}, {9, 102}});
inline constexpr auto kDimpleKind14 = setting::Codes({{1, 1}, {2, 2}});
inline constexpr auto kDrawnCutoutKind10 = setting::Codes({{3, 4}, {4, 5}});
inline constexpr auto kDrawnCutoutKind14 = setting::Codes({{5, 1}, {6, 2}});
inline constexpr auto kDrawnCutoutKind16 = setting::Codes({{9, 111}, {10, 112}});
inline constexpr auto kDrawnCutoutKind18 = setting::Codes({{7, 101}, {8, 102}});

// A kind setting whose codes outside its table are E_FAIL both ways (the
// host not called; the caller's long untouched): the bend's, the dimple's,
// the louver's.
template <std::size_t N, class G, class P>
constexpr auto StrictKind(long id, G get, P put, const setting::CodeTable<N>& codes) {
  return setting::Coded(id, get, put, codes, setting::Refuse(E_FAIL), setting::Refuse(E_FAIL));
}

// A client's kind as the host's code (an adapter of the one-line forms): a
// code outside the table is refused before any host call with the unknown's
// failure, or stands for the unknown's host code.
template <std::size_t N>
class Kind : public adapt::Adapter {
 public:
  Kind(const setting::CodeTable<N>& codes, LONG client, setting::Unknown unknown) : refusal_(S_OK) {
    if (codes.ToHost(client, &host_)) return;
    refusal_ = unknown.refusal;
    host_ = unknown.value;
  }
  HRESULT Check() const { return refusal_; }
  HRESULT Resolve() const { return S_OK; }
  LONG Pass() const { return host_; }

 private:
  LONG host_ = 0;
  HRESULT refusal_;
};

// The host's code of an optional VARIANT kind into *host, left as it is when
// the kind is left out (VT_EMPTY, VT_ERROR); given, the automation utilities'
// conversion to a long (its failure returned, reported at the site), then
// translated as Kind does (a refusal is returned unreported).
template <std::size_t N>
HRESULT OptionalHostCode(const VARIANT& given, const setting::CodeTable<N>& codes, setting::Unknown unknown,
                         LONG* host, const ReportSite& site = ReportSite{}) {
  if (IsVariantMissing(given)) return S_OK;
  adapt::OptionalLong number(given, 0, site);
  RETURN_IF_FAILED(number.Resolve());
  Kind<N> kind(codes, number.Pass(), unknown);
  RETURN_IF_FAILED(kind.Check());
  *host = kind.Pass();
  return S_OK;
}

// An optional VARIANT kind as the host's code: left out (VT_EMPTY, VT_ERROR)
// the host code `missing`; given, converted to a long by the automation
// utilities (its failure returned, reported at the site) and translated as
// Kind does (a refusal is returned unreported).
template <std::size_t N>
class OptionalKind : public adapt::Adapter {
 public:
  OptionalKind(const VARIANT& given, LONG missing, const setting::CodeTable<N>& codes, setting::Unknown unknown,
               const ReportSite& site = ReportSite{})
      : given_(given), host_(missing), codes_(codes), unknown_(unknown), site_(site) {}
  HRESULT Check() const { return S_OK; }
  HRESULT Resolve() { return OptionalHostCode(given_, codes_, unknown_, &host_, site_); }
  LONG Pass() const { return host_; }

 private:
  VARIANT given_;
  LONG host_;
  setting::CodeTable<N> codes_;
  setting::Unknown unknown_;
  ReportSite site_;
};

// An optional VARIANT of an Add that the host takes as a code of the table:
// left out (VT_EMPTY, VT_ERROR), the host's code `missing`; given, the
// automation utilities' conversion to a long (its failure is the Add's), then
// the table; a value outside it answers `unknown` (Refuse(hr): hr, no host
// call; Default(code): that host code). Worked out before any host call.
template <std::size_t N>
class CodedOption : public adapt::Adapter {
 public:
  CodedOption(const VARIANT& option, const setting::CodeTable<N>& codes, LONG missing, setting::Unknown unknown)
      : option_(option), codes_(codes), host_(missing), unknown_(unknown) {}
  HRESULT Check() const { return OptionalHostCode(option_, codes_, unknown_, &host_); }
  HRESULT Resolve() const { return S_OK; }
  LONG Pass() const { return host_; }

 private:
  VARIANT option_;
  const setting::CodeTable<N>& codes_;
  mutable LONG host_;
  setting::Unknown unknown_;
};

}  // namespace sheetmetal
