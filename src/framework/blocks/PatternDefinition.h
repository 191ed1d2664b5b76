// What the classes that make patterns share: the pattern type of their Adds
// and the new pattern definition an AddByCurve builds from curves and a
// transform (the patterns, pattern parts and pattern copies of geometry, and
// the weldment's patterns), and the AddByCurve member of the collections that
// repeat features along curves.
#pragma once

#include "framework/Aggregate.h"
#include "framework/Frame.h"
#include "framework/ObjectConversion.h"
#include "internal/patterns.h"

namespace patterns {

// The automation pattern type (0, 1) as the host's (1, 2); any other value is
// E_INVALIDARG.
HRESULT InternalPatternType(LONG type, LONG* internal);

// The features an AddByCurve repeats: none for a count of 0 or no array,
// else the client's array, checked by Check() before any host call and read
// by Read() (their IUnknown, one reference each, released when it goes).
class CurveFeatures {
 public:
  CurveFeatures(LONG count, SAFEARRAY** holder)
      : given_(count != 0 && holder != nullptr), count_(count), holder_(holder) {}
  HRESULT Check() const;
  HRESULT Read();
  OwnedList& List() { return list_; }

 private:
  bool given_;
  LONG count_;
  SAFEARRAY** holder_;
  OwnedList list_;
};

// One curve set of an AddByCurve: its curves (count and client array), its
// reference object and its five data values.
struct CurveArguments {
  LONG count;
  SAFEARRAY** curves;
  IDispatch* reference;
  LONG v1;
  DOUBLE v2;
  LONG v3;
  LONG v4;
  DOUBLE v5;
};
// The transform of an AddByCurve: two values and an object.
struct TransformArguments {
  LONG first;
  LONG second;
  IDispatch* object;
};

// The parameters of a new pattern definition made from the client's
// arguments. Check() looks at the client's arrays before any host call;
// Convert() makes the curves' references and the transform object (each
// failed conversion reported at the site); Create() has the builder make the
// definition from the features list and them (an empty curve list and a
// null reference where a curve set gives none). Everything it holds is
// released when it goes.
class CurveDefinition {
 public:
  CurveDefinition(const CurveArguments& curve1, const CurveArguments& curve2, const TransformArguments& transform)
      : curve1_(curve1), curve2_(curve2), transform_(transform) {}
  HRESULT Check(const ReportSite& site) const;
  HRESULT Convert(const ReportSite& site);
  HRESULT Create(IPatternsInternal* builder, JUnknownList* features, IUnknown** ppDefinition);
  // Create() into *made; a success without a definition is E_POINTER.
  HRESULT Make(IPatternsInternal* builder, JUnknownList* features, ComPtr<IUnknown>* made) {
    RETURN_IF_FAILED(Create(builder, features, made->put()));
    return *made ? S_OK : E_POINTER;
  }

 private:
  CurveArguments curve1_;
  CurveArguments curve2_;
  TransformArguments transform_;
  OwnedList curves1_;
  OwnedList curves2_;
  ComPtr<IUnknown> reference1_;
  ComPtr<IUnknown> reference2_;
  ComPtr<IUnknown> transformObject_;
};

// The features and the definition of an AddByCurve that repeats the client's
// features, taken in three steps between the member's own: Check() (the
// client's arrays, before any host call), Read(site) (the features read, the
// definition's conversions reported at the site) and Make(builder, &made).
class CurveAdd {
 public:
  CurveAdd(LONG featureCount, SAFEARRAY** ppFeatures, const CurveArguments& curve1, const CurveArguments& curve2,
           const TransformArguments& transform)
      : features_(featureCount, ppFeatures), definition_(curve1, curve2, transform) {}
  HRESULT Check() const {
    RETURN_IF_FAILED(features_.Check());
    return definition_.Check(ReportSite{});
  }
  HRESULT Read(const ReportSite& site) {
    RETURN_IF_FAILED(features_.Read());
    return definition_.Convert(site);
  }
  HRESULT Make(IPatternsInternal* builder, ComPtr<IUnknown>* made) {
    return definition_.Make(builder, features_.List().get(), made);
  }
  OwnedList& Features() { return features_.List(); }

 private:
  CurveFeatures features_;
  CurveDefinition definition_;
};

}  // namespace patterns

// AddByCurve of the collections that repeat the client's features along
// curves and a transform (the patterns, the weldment's patterns): the output
// nulled first, the arguments gathered into a CurveAdd, and the rest the
// class's own, reporting at the member's site:
//   HRESULT AddCurvePattern(patterns::CurveAdd& add, LONG kind, IDispatch** ppPattern, const ReportSite& site);
// The six doubles after the transform are not read.
template <class Class, class Base>
class CurvePatternAdd : public Base {
 public:
  STDMETHODIMP AddByCurve(LONG featureCount, SAFEARRAY** ppFeatures, LONG kind, LONG curve1Count,
                          SAFEARRAY** ppCurve1Curves, IDispatch* curve1Reference, LONG c1v1, DOUBLE c1v2, LONG c1v3,
                          LONG c1v4, DOUBLE c1v5, LONG curve2Count, SAFEARRAY** ppCurve2Curves,
                          IDispatch* curve2Reference, LONG c2v1, DOUBLE c2v2, LONG c2v3, LONG c2v4, DOUBLE c2v5,
                          LONG transform1, LONG transform2, IDispatch* transformObject, DOUBLE, DOUBLE, DOUBLE,
                          DOUBLE, DOUBLE, DOUBLE, IDispatch** ppPattern) {
    const ReportSite site = ZQ_SITE(kUnstatedLine);
    if (!ppPattern) return E_INVALIDARG;
    *ppPattern = nullptr;
    patterns::CurveAdd add(featureCount, ppFeatures,
                           {curve1Count, ppCurve1Curves, curve1Reference, c1v1, c1v2, c1v3, c1v4, c1v5},
                           {curve2Count, ppCurve2Curves, curve2Reference, c2v1, c2v2, c2v3, c2v4, c2v5},
                           {transform1, transform2, transformObject});
    return static_cast<Class*>(this)->AddCurvePattern(add, kind, ppPattern, site);
  }
};
