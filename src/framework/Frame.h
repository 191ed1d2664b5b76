// The method frame every entry point runs in, the exception boundary, and
// failure reporting.
#pragma once

#include <type_traits>

#include "CallOutputs.h"
#include "host/utility.h"
#include "ole/afx.h"
#include "ole/comptr.h"

// Enters the application's module state for the rest of the scope (restored on
// every exit) and sets the floating-point unit to 53-bit precision.
class MethodFrame {
 public:
  MethodFrame() noexcept : m_state(AfxGetAppModuleState()) { Jsetdefaultprecision53(); }
  MethodFrame(const MethodFrame&) = delete;
  MethodFrame& operator=(const MethodFrame&) = delete;

 private:
  AFX_MAINTAIN_STATE2 m_state;
};
#define ZQ_METHOD_FRAME() MethodFrame zq_method_frame_

// The exception boundary. Failures travel as HRESULTs; an exception thrown
// below a member (by a host call, or an allocation) must not reach the
// client: it becomes E_OUTOFMEMORY for std::bad_alloc and E_UNEXPECTED for
// anything else. The members of a served class get it from their generated
// face (AutomationFaceOf below); an entry point outside a face (IUnknown, the
// objects that stand alone or enumerate) is written as a function-try-block
// whose body opens the frame, so the module state is restored before the
// handler runs:
//
//   STDMETHODIMP get_Name(BSTR* pName) override try {
//     ZQ_METHOD_FRAME();
//     ...
//   } ZQ_MEMBER_CATCH
//
// Call only inside a catch handler.
HRESULT HResultOfCaughtException() noexcept;
#define ZQ_MEMBER_CATCH \
  catch (...) {         \
    return HResultOfCaughtException(); \
  }

// The generated face of an automation interface (idl/<stem>_face.h): for
// IXAuto, `template <class C> using type = IXAutoFace<C>`, a final class over
// the class C that implements IXAuto whose override of every member of IXAuto
// is noexcept, opens the frame, calls C's member non-virtually and catches
// once as above. The aggregate's creator makes the face over each class
// (aggregate.h), so a member a class or a block writes needs neither the
// frame nor the catch. A member nobody implements stops the build at the face
// (a static_assert naming it). A member a block serves from a table by its
// dispatch id (face_detail::ServedById) is called that way instead.
template <class Itf>
struct AutomationFaceOf;

namespace face_detail {
// Whether the member that lookup in Impl finds (Found: the type of its address)
// implements the interface's member Pure (HRESULT (Itf::*)(A...)): it is not
// the interface's own pure member, and it has the interface's signature.
template <class Impl, class Found, class Pure>
inline constexpr bool kImplements = false;
template <class Impl, class Found, class Itf, class... A>
inline constexpr bool kImplements<Impl, Found, HRESULT (STDMETHODCALLTYPE Itf::*)(A...)> =
    !std::is_same_v<Found, HRESULT (STDMETHODCALLTYPE Itf::*)(A...)> &&
    std::is_convertible_v<Found, HRESULT (STDMETHODCALLTYPE Impl::*)(A...)>;

// Whether a block of Impl serves the member of dispatch id Id from a table
// (Impl::ServesMember(Id), constant): the face then calls
// Impl::template ServeMember<Id>(name, args...) in place of a member by name
// (the numbered attributes, blocks/NumberedAttributes.h).
template <class Impl, long Id>
consteval bool ServedById() {
  if constexpr (requires { Impl::ServesMember(Id); }) {
    return Impl::ServesMember(Id);
  } else {
    return false;
  }
}
}  // namespace face_detail

// Runs work in the frame behind the boundary: for the entry points outside a
// face (the stand-alone objects, the enumerators). The one-line member forms
// still use it too, a frame nested in their face's.
template <class Work>
inline HRESULT RunInFrame(Work&& work) noexcept {
  try {
    ZQ_METHOD_FRAME();
    return work();
  } catch (...) {
    return HResultOfCaughtException();
  }
}

// Where a member reports its failures: the source path of its file (".\src\Cdrib")
// and the name of the class's interface implementation ("CDRib::IRibAutoImp");
// a shared function that reports under its own bare name has a source file
// without an implementation name.
struct SourceFile {
  const char* path;
  const char* implementation;
};

// One report site of one member; a line of 0 means the member does not report
// (kUnstatedLine below: it reports, its class states no line).
struct ReportSite {
  const SourceFile* file;
  const char* member;
  int line;
};

// The line of a site that reports although its class states no line for it:
// HRerrEx receives line 0.
inline constexpr int kUnstatedLine = -1;

// The report sites of a shared function that reports under its own bare
// name (its file has no implementation name):
//   static constexpr SourceFile kPautoutl{".\\src\\Pautoutl", nullptr};
//   static constexpr Worker kWorker{&kPautoutl, "GetProxyUnksFromSafeArray"};
//   RETURN_IF_FAILED_AT(kWorker.At(812), ...);
struct Worker {
  const SourceFile* file;
  const char* name;
  constexpr ReportSite At(int line) const { return ReportSite{file, name, line}; }
};

// Reports hr through HRerrEx under "<implementation>::<member>" (the bare
// member where the file has no implementation name) and returns hr.
HRESULT ReportFailure(HRESULT hr, const ReportSite& site);

// Reports hr when it is a failure and the site reports; returns hr either way.
inline HRESULT ReportIfFailed(HRESULT hr, const ReportSite& site) {
  return (FAILED(hr) && site.line != 0) ? ReportFailure(hr, site) : hr;
}

// The one reporting form: returns the failure of expr, reported at site (a
// site of line 0 does not report). In a member the site is ZQ_SITE(line):
//
//   RETURN_IF_FAILED_AT(ZQ_SITE(197), get_Standing(&standing));
#define RETURN_IF_FAILED_AT(site, expr)                       \
  do {                                                        \
    const HRESULT zq_hr_ = (expr);                            \
    if (FAILED(zq_hr_)) return ReportIfFailed(zq_hr_, site); \
  } while (0)

