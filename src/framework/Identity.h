// The identity of an automation interface: its dispatch and vtable
// identifiers, the class of the object map that implements it and that
// class's implementation name in reports. They are stated once, in the IDL
// and the object-map table (idl/objectmap.txt); idlc writes one
// specialisation per interface into "idl/part_identity.h":
//
//   template <> struct AutomationIdentity<IThinAuto> {
//     static constexpr const IID& kDispIID = DIID_Thin;
//     static constexpr const IID& kVtblIID = IID_IThinAuto;
//     static constexpr const char* kClassName = "CDThin";
//     static constexpr const char* kImplementation = "CDThin::IThinAutoImp";
//     using Internal = IThinInternal;                         // where the row states it
//     static constexpr const char* kSourcePath = ".\\src\\CDTHIN";  // where the row states it
//   };
//
// The primary template has no members: an interface without a row (a test's
// own interface) has no identity, and its class states its identifiers.
#pragma once

#include "Frame.h"

template <class Itf>
struct AutomationIdentity {};

// Whether the interface has a generated identity.
template <class Itf>
inline constexpr bool kHasAutomationIdentity = requires { AutomationIdentity<Itf>::kVtblIID; };

namespace identity_detail {
constexpr bool SameGuid(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
}  // namespace identity_detail

// The class's identifiers: the ones it states (kDispIID, kVtblIID), else its
// interface's identity.
template <class Class, class Itf>
constexpr const IID& DispIIDOf() {
  if constexpr (requires { Class::kDispIID; })
    return Class::kDispIID;
  else
    return AutomationIdentity<Itf>::kDispIID;
}
template <class Class, class Itf>
constexpr const IID& VtblIIDOf() {
  if constexpr (requires { Class::kVtblIID; })
    return Class::kVtblIID;
  else
    return AutomationIdentity<Itf>::kVtblIID;
}

// The compile-time check of a class against its interface's identity: where
// the interface has one, the identifiers the class states (if any) are its.
// For the aggregate:
//   static_assert(IdentityAgrees<Class, Itf>(), "...");
template <class Class, class Itf>
consteval bool IdentityAgrees() {
  if constexpr (kHasAutomationIdentity<Itf>) {
    return identity_detail::SameGuid(DispIIDOf<Class, Itf>(), AutomationIdentity<Itf>::kDispIID) &&
           identity_detail::SameGuid(VtblIIDOf<Class, Itf>(), AutomationIdentity<Itf>::kVtblIID);
  } else {
    return true;
  }
}

// The report data of a class whose implementation name is its interface's
// ("<Class>::<Itf>Imp"): only the source path is stated.
//   static constexpr SourceFile kSource = SourceOf<IThinAuto>(".\\src\\CDTHIN");
template <class Itf>
constexpr SourceFile SourceOf(const char* path) {
  return SourceFile{path, AutomationIdentity<Itf>::kImplementation};
}

// What a class need not state because its row of the object map states it:
// `using Internal` (the internal interface its blocks and forms query) and
// kSource (its report data). The aggregate derives from StatedInObjectMap;
// what a class states itself hides it.
namespace identity_detail {
template <class Itf>
struct InternalStated {};
template <class Itf>
  requires requires { typename AutomationIdentity<Itf>::Internal; }
struct InternalStated<Itf> {
  using Internal = typename AutomationIdentity<Itf>::Internal;
};
template <class Itf>
struct SourceStated {};
template <class Itf>
  requires requires { AutomationIdentity<Itf>::kSourcePath; }
struct SourceStated<Itf> {
  static constexpr SourceFile kSource = SourceOf<Itf>(AutomationIdentity<Itf>::kSourcePath);
};
}  // namespace identity_detail

template <class Itf>
struct StatedInObjectMap : identity_detail::InternalStated<Itf>, identity_detail::SourceStated<Itf> {};
