// A part's user coordinate systems (CDCoordinateSystems): the collection
// members and the four ways of adding a system (by values, by geometry,
// relative to another system, from a matrix), each one definition handed to
// the host.
#include "framework/CollectionMembers.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/math.h"
#include "host/utility.h"
#include "idl/refgeometry.h"
#include "idl/refgeometry_face.h"
#include "internal/refgeometry.h"
#include "refgeometry/RefGeometry.h"

namespace {

// The command-utility module's export that marks an object's path for
// rebuild in an assembly (object, object, 1).
constexpr char kMarkForRebuild[] = "JAsmMarkPathFinderForRebuild";
typedef HRESULT (*MarkForRebuildFunction)(IUnknown* object, IUnknown* path, LONG flag);

// The host's modes of adding.
constexpr LONG kModeRelative = 1;
constexpr LONG kModeDefault = 2;

// In an assembly environment a system added by values has its path marked
// for rebuild; a missing module or export skips the step. The module stays
// loaded.
void MarkForRebuildInAssembly(IUnknown* system) {
  const JEnvironmentType environment;
  if (!environment.IsAssembly()) return;
  HMODULE module = JLoadLibrary(kCommandUtilityModule, 0);
  if (!module) return;
  auto mark = reinterpret_cast<MarkForRebuildFunction>(GetProcAddress(module, kMarkForRebuild));
  if (mark) mark(system, system, 1);
}

// The mode of adding by values: missing is the default; 1 the default, 0
// the other mode; anything else, and a mode that does not convert, is
// refused.
HRESULT ModeOf(const VARIANT& given, LONG* mode) {
  if (IsVariantMissing(given)) {
    *mode = kModeDefault;
    return S_OK;
  }
  LONG value = 0;
  RETURN_IF_FAILED(host::GetIntegerFromVariant(given, &value));
  if (value == 1) {
    *mode = kModeDefault;
  } else if (value == 0) {
    *mode = kModeRelative;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

}  // namespace

class CDCoordinateSystems
    : public AutomationObject<CDCoordinateSystems, ICoordinateSystemsAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{
      .applicationLine = 130, .parentLine = 165, .itemLine = 249, .itemClearsOutput = true};

  STDMETHODIMP Add(VARIANT x, VARIANT y, VARIANT z, VARIANT r1, VARIANT r2, VARIANT r3, VARIANT mode,
                   IDispatch** ppSystem) override {
    if (!ppSystem) return E_INVALIDARG;
    LONG hostMode = kModeDefault;
    RETURN_IF_FAILED(ModeOf(mode, &hostMode));
    ComPtr<ICoordinateSystemsInternal> systems;
    RETURN_IF_FAILED(QueryInternal(&systems));
    CoordinateSystemDefinition definition;
    RETURN_IF_FAILED(ReadOptionalNumbers(x, y, z, &definition.x, &definition.y, &definition.z));
    RETURN_IF_FAILED(ReadOptionalNumbers(r1, r2, r3, &definition.r1, &definition.r2, &definition.r3));
    ComPtr<IUnknown> system;
    RETURN_IF_FAILED(AddCoordinateSystem(systems.Get(), definition, hostMode, system.put()));
    if (!system) return E_POINTER;
    MarkForRebuildInAssembly(system.Get());
    return DispatchDirect(system.Get(), ppSystem, ZQ_SITE(0));
  }

  STDMETHODIMP AddByGeometry(LONG firstAxis, IDispatch* firstGeometry, LONG firstValue, LONG secondAxis,
                             IDispatch* secondGeometry, LONG secondValue, IDispatch* origin, LONG kind, VARIANT x,
                             VARIANT y, VARIANT z, IDispatch** ppSystem) override {
    if (!ppSystem || !firstGeometry || !secondGeometry || firstAxis == secondAxis) return E_INVALIDARG;
    ComPtr<ICoordinateSystemsInternal> systems;
    RETURN_IF_FAILED(QueryInternal(&systems));
    HostObject first(firstGeometry), second(secondGeometry);
    RETURN_IF_FAILED_AT(ZQ_SITE(662), first.Resolve());
    RETURN_IF_FAILED_AT(ZQ_SITE(665), second.Resolve());
    CoordinateSystemDefinition definition;
    RETURN_IF_FAILED_AT(ZQ_SITE(669), AxisIndexOf(firstAxis, &definition.firstAxis));
    RETURN_IF_FAILED_AT(ZQ_SITE(672), AxisIndexOf(secondAxis, &definition.secondAxis));
    ComPtr<IUnknown> keyPoint;
    if (origin) {
      HostObject originObject(origin);
      RETURN_IF_FAILED_AT(ZQ_SITE(680), originObject.Resolve());
      RETURN_IF_FAILED(KeyPointReferenceOf(originObject.Pass(), kind, &keyPoint));
      definition.type = kByGeometryAtKeyPoint;
    } else {
      RETURN_IF_FAILED(ReadOptionalNumbers(x, y, z, &definition.x, &definition.y, &definition.z));
      definition.type = kByGeometry;
    }
    definition.keyPoint = keyPoint.Get();
    definition.firstAxisObject = first.Pass();
    definition.firstAxisValue = firstValue;
    definition.secondAxisObject = second.Pass();
    definition.secondAxisValue = secondValue;
    ComPtr<IUnknown> system;
    RETURN_IF_FAILED(AddCoordinateSystem(systems.Get(), definition, kModeDefault, system.put()));
    return DispatchDirect(system.Get(), ppSystem, ZQ_SITE(0));
  }

  STDMETHODIMP AddRelativeToCoordinateSystem(IDispatch* reference, IDispatch* origin, LONG kind, VARIANT x, VARIANT y,
                                             VARIANT z, VARIANT r1, VARIANT r2, VARIANT r3,
                                             IDispatch** ppSystem) override {
    if (!ppSystem) return E_INVALIDARG;
    ComPtr<ICoordinateSystemsInternal> systems;
    RETURN_IF_FAILED(QueryInternal(&systems));
    CoordinateSystemDefinition definition;
    ComPtr<IUnknown> keyPoint;
    if (origin) {
      HostObject originObject(origin);
      RETURN_IF_FAILED_AT(ZQ_SITE(485), originObject.Resolve());
      RETURN_IF_FAILED_AT(ZQ_SITE(488), KeyPointReferenceOf(originObject.Pass(), kind, &keyPoint));
    } else {
      RETURN_IF_FAILED(ReadOptionalNumbers(x, y, z, &definition.x, &definition.y, &definition.z));
    }
    RETURN_IF_FAILED(ReadOptionalNumbers(r1, r2, r3, &definition.r1, &definition.r2, &definition.r3));
    ComPtr<IUnknown> relativeTo;
    if (reference) {
      RETURN_IF_FAILED(IdentityOf(reference, &relativeTo, ZQ_SITE(554)));
      definition.type = kRelative;
    } else {
      definition.type = origin ? kByValuesAtKeyPoint : kByValues;
    }
    definition.keyPoint = keyPoint.Get();
    definition.reference = relativeTo.Get();
    ComPtr<IUnknown> system;
    RETURN_IF_FAILED_AT(ZQ_SITE(575), AddCoordinateSystem(systems.Get(), definition, kModeRelative, system.put()));
    return DispatchDirect(system.Get(), ppSystem, ZQ_SITE(0));
  }

  // Sixteen doubles by rows: three direction rows and the origin row, the
  // last column 0, 0, 0, 1.
  STDMETHODIMP AddByMatrix(SAFEARRAY** ppMatrix, IDispatch** ppSystem) override {
    if (!ppSystem || !ppMatrix) return E_INVALIDARG;
    IUnknown* outer = nullptr;
    RETURN_IF_FAILED(GetControllingUnknown(&outer));
    RETURN_IF_FAILED(CheckClientArray(16, *ppMatrix, ClientElements::Doubles));
    double m[16] = {};
    RETURN_IF_FAILED(GetValuesFromSafeArray(*ppMatrix, 16, m));
    if (m[3] != 0.0 || m[7] != 0.0 || m[11] != 0.0 || m[15] != 1.0) return E_INVALIDARG;
    double xAxis[3], yAxis[3], zAxis[3], point[3], transform[16], copy[16], origin[3];
    RETURN_IF_FAILED(host::MakeVector(m[0], m[1], m[2], xAxis));
    RETURN_IF_FAILED(host::MakeVector(m[4], m[5], m[6], yAxis));
    RETURN_IF_FAILED(host::MakeVector(m[8], m[9], m[10], zAxis));
    RETURN_IF_FAILED(host::MakePoint(m[12], m[13], m[14], point));
    RETURN_IF_FAILED(host::BuildTransform(xAxis, yAxis, zAxis, point, transform));
    RETURN_IF_FAILED(host::CopyTransform(transform, copy));
    CoordinateSystemDefinition definition;
    RETURN_IF_FAILED(host::DecomposeTransform(copy, &definition.r1, &definition.r2, &definition.r3, origin));
    definition.x = m[12];
    definition.y = m[13];
    definition.z = m[14];
    ComPtr<ICoordinateSystemsInternal> systems;
    RETURN_IF_FAILED(QueryInternal(&systems));
    ComPtr<IUnknown> system;
    RETURN_IF_FAILED(AddCoordinateSystem(systems.Get(), definition, kModeDefault, system.put()));
    return DispatchDirect(system.Get(), ppSystem, ZQ_SITE(0));
  }
};
ZQ_OBJECT_MAP_ENTRY(CDCoordinateSystems)
