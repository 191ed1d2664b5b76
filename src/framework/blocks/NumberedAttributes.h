// Numbered attributes: the newer features (face moves, offsets and rotates,
// some surfaces, pattern parameters, ...) keep their parameters as numbered
// attributes of the host feature object, an integer identifier the host
// defines holding either a reference or a number (always a double inside the
// host). A class states a table of its attribute properties, one row a
// property: the property's slot (its getter's, which is its dispatch id; its
// setter shares it), the attribute identifier and the shape; the
// NumberedAttributeMembers block serves every member of those properties
// (the generated face hands it each member whose dispatch id the table
// names), so the class writes none of them:
//
//   class CDFaceMove : public AutomationObject<CDFaceMove, IFaceMoveAuto, FeatureMembers, NumberedAttributeMembers> {
//    public:
//     static constexpr NumberedAttribute kAttributes[] = {
//         {22, 462, AttributeShape::Double},    // get_Distance / put_Distance
//         {24, 443, AttributeShape::Long},      // get_FaceMoveType / put_FaceMoveType
//         {31, 435, AttributeShape::Object}};   // get_FacesToMove / put_FacesToMove
//     ...
//   };
//
// The shapes (the getter by its output, the setter by its value):
// - Object: get_X(IDispatch**) reads the attribute's reference and hands out
//   the automation object of what it references (GetDispatchFromProxy,
//   unreported); put_X(IDispatch*) makes a reference from the object in the
//   feature's context, resets it, writes it inside the reference-setting
//   sequence (ReferenceReplacementBracket) and transmigrates it after a
//   successful write (the write's and the transmigration's failures are
//   returned unreported).
// - AxisObject: the same, the setter storing the axis reference derived from
//   the reference it made (DeriveAxisReference).
// - HostObject: the getter as Object's; put_X(IDispatch*) stores the host
//   object behind the client's object as it is (no reference made), inside
//   the reference-setting sequence: reset, written, transmigrated. Nothing
//   is reported.
// - Double: get_X(DOUBLE*) / put_X(DOUBLE), the double unchanged.
// - Long: get_X(LONG*) / put_X(LONG), written as a double, read back
//   truncated toward zero; a stored value that is no number or lies outside
//   the 32-bit range reads as E_FAIL.
// A row may state the flag its setter hands the host with the value (0
// unless stated), and that its getter's null output goes unreported.
// A null output is E_INVALIDARG before any host call (reported by the scalar
// getters), a null object of a setter E_INVALIDARG, reported; every other
// failure before the write is reported at the member (the class's source and
// the member's name, no line stated).
//
// A member of another signature than its row's shape stops the build here
// (a static_assert naming the shape).
#pragma once

#include <type_traits>

#include "framework/Aggregate.h"

enum class AttributeShape { Object, AxisObject, HostObject, Double, Long };

struct NumberedAttribute {
  long slot;  // the property's slot: its getter's, its dispatch id
  LONG id;    // the host's attribute identifier
  AttributeShape shape;
  LONG setterFlag = 0;            // what the setter hands the host with the value
  bool reportsNullOutput = true;  // a scalar getter's null output is reported
};

// The members' work once they have the outer object (for the block and for a
// class that writes a member of its own around one); each reports at site.
namespace numbered_attributes {

// The object get after its output was checked (and nulled).
HRESULT GetReference(IUnknown* outer, LONG id, IDispatch** ppValue, const ReportSite& site);
// The object put after its object was checked; axis: store the derived axis
// reference.
HRESULT SetReference(IUnknown* outer, LONG id, IDispatch* value, bool axis, const ReportSite& site, LONG flag = 0);
// The host object behind the checked object, stored as it is (unreported).
HRESULT SetHostObject(IUnknown* outer, LONG id, IDispatch* value, LONG flag = 0);
HRESULT GetDouble(IUnknown* outer, LONG id, DOUBLE* pValue, const ReportSite& site);
HRESULT SetDouble(IUnknown* outer, LONG id, DOUBLE value, const ReportSite& site, LONG flag = 0);
HRESULT GetLong(IUnknown* outer, LONG id, LONG* pValue, const ReportSite& site);
HRESULT SetLong(IUnknown* outer, LONG id, LONG value, const ReportSite& site, LONG flag = 0);

}  // namespace numbered_attributes

template <class Class, class Base>
class NumberedAttributeMembers : public Base {
 public:
  // Whether the class's table has the property of that dispatch id (asked by
  // the generated face).
  static constexpr bool ServesMember(long dispid) {
    for (const NumberedAttribute& attribute : Class::kAttributes)
      if (attribute.slot == dispid) return true;
    return false;
  }

  // The member of dispatch id Id, named member, with the client's argument.
  template <long Id, class... A>
  HRESULT ServeMember(const char* member, A... args) {
    static_assert(sizeof...(A) == 1, "a numbered attribute's members take one argument");
    static_assert(RowsOf(Id) == 1, "the attribute table names a property once");
    return Serve<Row(Id)>(member, args...);
  }

 private:
  static constexpr int RowsOf(long dispid) {
    int rows = 0;
    for (const NumberedAttribute& attribute : Class::kAttributes) rows += attribute.slot == dispid ? 1 : 0;
    return rows;
  }
  static constexpr NumberedAttribute Row(long dispid) {
    for (const NumberedAttribute& attribute : Class::kAttributes)
      if (attribute.slot == dispid) return attribute;
    return NumberedAttribute{dispid, 0, AttributeShape::Double};  // never asked: the face asks ServesMember first
  }

  template <NumberedAttribute attribute, class A>
  HRESULT Serve(const char* member, A arg) {
    namespace n = numbered_attributes;
    const ReportSite site = this->Site(member, kUnstatedLine);
    constexpr bool hostObject = attribute.shape == AttributeShape::HostObject;
    constexpr bool object = attribute.shape == AttributeShape::Object || attribute.shape == AttributeShape::AxisObject ||
                            hostObject;
    constexpr bool isDouble = attribute.shape == AttributeShape::Double;
    using Value = std::conditional_t<object, IDispatch*, std::conditional_t<isDouble, DOUBLE, LONG>>;
    static_assert(std::is_same_v<A, Value*> || std::is_same_v<A, Value>,
                  "the members of an Object, AxisObject or HostObject attribute are get_X(IDispatch**) and "
                  "put_X(IDispatch*), of a Double attribute get_X(DOUBLE*) and put_X(DOUBLE), of a Long attribute "
                  "get_X(LONG*) and put_X(LONG)");
    if constexpr (std::is_same_v<A, Value*>) {
      // The getter.
      if (!arg) return object || !attribute.reportsNullOutput ? E_INVALIDARG : ReportFailure(E_INVALIDARG, site);
      if constexpr (object) *arg = nullptr;
      IUnknown* outer = nullptr;
      RETURN_IF_FAILED_AT(site, this->Self().GetControllingUnknown(&outer));
      if constexpr (object) return n::GetReference(outer, attribute.id, arg, site);
      else if constexpr (isDouble) return n::GetDouble(outer, attribute.id, arg, site);
      else return n::GetLong(outer, attribute.id, arg, site);
    } else {
      // The setter.
      if constexpr (object) {
        if (!arg) return hostObject ? E_INVALIDARG : ReportFailure(E_INVALIDARG, site);
      }
      IUnknown* outer = nullptr;
      RETURN_IF_FAILED_AT(site, this->Self().GetControllingUnknown(&outer));
      constexpr LONG flag = attribute.setterFlag;
      if constexpr (hostObject) return n::SetHostObject(outer, attribute.id, arg, flag);
      else if constexpr (object)
        return n::SetReference(outer, attribute.id, arg, attribute.shape == AttributeShape::AxisObject, site, flag);
      else if constexpr (isDouble) return n::SetDouble(outer, attribute.id, arg, site, flag);
      else return n::SetLong(outer, attribute.id, arg, site, flag);
    }
  }
};
