// A model's mounting bosses: the common collection members (only the
// application reports) and Add, which reports nothing. Add does not hand its
// values to the host one by one: it makes a mounting boss definition, makes
// it persistent in the model's document, fills it through fifteen setters
// (the lengths and angles left out are defaults in the document's units) and
// hands the definition, the profiles and the kind to the host.
#include "framework/AutomationUtilities.h"
#include "framework/CollectionMembers.h"
#include "host/aututil.h"
#include "host/docengine.h"
#include "host/partmodelling.h"
#include "host/utility.h"
#include "idl/treatments.h"
#include "idl/treatments_face.h"
#include "internal/documents.h"
#include "internal/treatments.h"

namespace {

// The host's class of a definition, how it is made (in process, with the
// creation flag) and the identifier it is made persistent under.
constexpr CLSID kBossDefinitionClass = MakeGuid("{393C3EA9-BD88-4028-A196-F8160759BB04}");
constexpr DWORD kBossInProcess = 1;
constexpr LONG kBossCreationFlag = 1;
constexpr GUID kBossPersistence = MakeGuid("{ECB3A3D8-E86B-4A98-9E64-37163832AB0B}");

// The unit types of the defaults (1 lengths, 2 angles), the unit code the
// length defaults are stated in, and what the default length unit is taken
// to be until the document says.
constexpr LONG kBossLengthUnits = 1;
constexpr LONG kBossAngleUnits = 2;
constexpr LONG kBossDefaultsUnit = 64;
constexpr LONG kBossUnitPreset = 345;
// The defaults: two lengths (in kBossDefaultsUnit), the angle, the count and
// a truth value.
constexpr double kBossShortLength = 0.125;
constexpr double kBossLongLength = 0.5;
constexpr double kBossAngle = 0.0;
constexpr LONG kBossCount = 4;
constexpr LONG kBossFlag = 0;
// The kinds a boss may have.
constexpr LONG kBossFirstKind = 1;
constexpr LONG kBossSecondKind = 2;

// A length: supplied, as its conversion gives it; left out, the constant in
// the document's default length unit, in database units. Every conversion's
// failure is returned.
HRESULT BossLength(const VARIANT& value, double constant, LONG defaultUnit, double* out) {
  if (!IsVariantMissing(value)) return host::GetDoubleFromVariant(value, out);
  double inDefaultUnit = 0.0;
  RETURN_IF_FAILED(ConvertUnitToUnit(kBossLengthUnits, constant, kBossDefaultsUnit, defaultUnit, &inDefaultUnit));
  return ConvertUnitToDbu(kBossLengthUnits, inDefaultUnit, out);
}
// An angle: supplied, as converted; left out, 0 in database units.
HRESULT BossAngle(const VARIANT& value, double* out) {
  if (!IsVariantMissing(value)) return host::GetDoubleFromVariant(value, out);
  return ConvertUnitToDbu(kBossAngleUnits, kBossAngle, out);
}
// A truth value (1 or 0) and the count: supplied, as converted; left out, the
// default as it is.
HRESULT BossFlag(const VARIANT& value, LONG* out) {
  *out = kBossFlag;
  return IsVariantMissing(value) ? S_OK : host::GetBooleanFromVariant(value, out);
}
HRESULT BossCount(const VARIANT& value, LONG* out) {
  *out = kBossCount;
  return IsVariantMissing(value) ? S_OK : host::GetLongFromVariant(value, out);
}

// The fourteen optional values as the definition takes them.
struct BossValues {
  LONG flag1, flag4, count5, flag11, flag13;
  double length2, length3, length6, length7, length8, angle9, angle10, angle12, length14;
};

// Converts V1-V14 in argument order, asking for the default length unit
// between V1 and V2; the first failure is returned.
HRESULT ConvertBossValues(const VARIANT (&v)[14], BossValues* out) {
  RETURN_IF_FAILED(BossFlag(v[0], &out->flag1));
  LONG unit = kBossUnitPreset;
  RETURN_IF_FAILED(GetDefaultUnits(kBossLengthUnits, &unit));
  RETURN_IF_FAILED(BossLength(v[1], kBossShortLength, unit, &out->length2));
  RETURN_IF_FAILED(BossLength(v[2], kBossLongLength, unit, &out->length3));
  RETURN_IF_FAILED(BossFlag(v[3], &out->flag4));
  RETURN_IF_FAILED(BossCount(v[4], &out->count5));
  RETURN_IF_FAILED(BossLength(v[5], kBossShortLength, unit, &out->length6));
  RETURN_IF_FAILED(BossLength(v[6], kBossShortLength, unit, &out->length7));
  RETURN_IF_FAILED(BossLength(v[7], kBossShortLength, unit, &out->length8));
  RETURN_IF_FAILED(BossAngle(v[8], &out->angle9));
  RETURN_IF_FAILED(BossAngle(v[9], &out->angle10));
  RETURN_IF_FAILED(BossFlag(v[10], &out->flag11));
  RETURN_IF_FAILED(BossAngle(v[11], &out->angle12));
  RETURN_IF_FAILED(BossFlag(v[12], &out->flag13));
  return BossLength(v[13], kBossShortLength, unit, &out->length14);
}

// The fifteen setters in the definition's order; the first failure is
// returned.
HRESULT FillBossDefinition(IMountingBossDefinition* definition, double value, const BossValues& v) {
  RETURN_IF_FAILED(definition->SetBossValue3(value));
  RETURN_IF_FAILED(definition->SetBossFlag4(v.flag1));
  RETURN_IF_FAILED(definition->SetBossLength5(v.length2));
  RETURN_IF_FAILED(definition->SetBossLength6(v.length3));
  RETURN_IF_FAILED(definition->SetBossFlag7(v.flag4));
  RETURN_IF_FAILED(definition->SetBossLength8(v.length6));
  RETURN_IF_FAILED(definition->SetBossLength12(v.length8));
  RETURN_IF_FAILED(definition->SetBossLength10(v.length7));
  RETURN_IF_FAILED(definition->SetBossAngle11(v.angle9));
  RETURN_IF_FAILED(definition->SetBossAngle13(v.angle10));
  RETURN_IF_FAILED(definition->SetBossCount9(v.count5));
  RETURN_IF_FAILED(definition->SetBossFlag14(v.flag11));
  RETURN_IF_FAILED(definition->SetBossAngle15(v.angle12));
  RETURN_IF_FAILED(definition->SetBossFlag16(v.flag13));
  return definition->SetBossLength17(v.length14);
}

}  // namespace

class CDMountingBossCollection
    : public AutomationObject<CDMountingBossCollection, IMountingBossCollectionAuto, CollectionMembers> {
 public:
  static constexpr CollectionOptions kCollection{.applicationLine = kUnstatedLine};

  STDMETHODIMP Add(LONG count, VARIANT profiles, LONG kind, DOUBLE value, VARIANT v1, VARIANT v2, VARIANT v3,
                   VARIANT v4, VARIANT v5, VARIANT v6, VARIANT v7, VARIANT v8, VARIANT v9, VARIANT v10, VARIANT v11,
                   VARIANT v12, VARIANT v13, VARIANT v14, IDispatch** ppBoss) override {
    if (!ppBoss) return E_INVALIDARG;
    // The profiles: an array of objects, held or referenced, holding count,
    // checked before anything reaches the host.
    if (!(profiles.vt & VT_ARRAY)) return E_FAIL;
    if ((profiles.vt & VT_BYREF) && !profiles.pparray) return E_INVALIDARG;
    SAFEARRAY* array = (profiles.vt & VT_BYREF) ? *profiles.pparray : profiles.parray;
    RETURN_IF_FAILED(CheckClientArray(count, array, ClientElements::Objects));
    ComPtr<IMountingBossCollectionInternal> bosses;
    RETURN_IF_FAILED(QueryInternal(&bosses));
    // The owner of persistent objects: the named owner of the parent model.
    ComPtr<IUnknown> parent;
    RETURN_IF_FAILED(DropIfFailed(bosses->GetParent(parent.put()), parent));
    if (!parent) return E_FAIL;
    ComPtr<IModelInternal> model;
    RETURN_IF_FAILED(parent->QueryInterface(IID_IModelInternal, model.put_void()));
    if (!model) return E_FAIL;
    ComPtr<IUnknown> owner;
    RETURN_IF_FAILED(DropIfFailed(model->GetNamedOwner(owner.put()), owner));
    if (!owner) return E_FAIL;

    UnpackedArray unpacked(VT_UNKNOWN, count);
    RETURN_IF_FAILED(unpacked.Unpack(array));
    // Anything but a value above 0 (NaN too) is refused.
    if ((kind != kBossFirstKind && kind != kBossSecondKind) || !(value > 0.0)) return E_FAIL;

    BossValues values{};
    RETURN_IF_FAILED(ConvertBossValues({v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14}, &values));
    ComPtr<IMountingBossDefinition> definition;
    RETURN_IF_FAILED(
        DropIfFailed(JCoCreateInstance(kBossDefinitionClass, nullptr, kBossInProcess, IID_IMountingBossDefinition,
                                       definition.put_void(), kBossCreationFlag),
                     definition));
    if (!definition) return E_FAIL;
    RETURN_IF_FAILED(HMakePersistent(owner.Get(), definition.Get(), nullptr, nullptr, kBossPersistence));
    // From here a failure removes the persistent definition again, as long
    // as the host has made no boss of it: a boss the host made keeps its
    // definition, also when it cannot be handed out.
    ComPtr<IUnknown> created;
    const HRESULT hr = CreateBoss(bosses.Get(), count, unpacked, kind, value, values, definition.Get(), &created);
    if (FAILED(hr) && !created) host::DeleteHostObject(definition.Get());
    RETURN_IF_FAILED(hr);
    return ReturnNewObject(created.Get(), ppBoss, ZQ_SITE(0), NewObjectFailure::AllFail);
  }

 private:
  // The definition filled, then the host's boss made of it (none: E_FAIL).
  static HRESULT CreateBoss(IMountingBossCollectionInternal* bosses, LONG count, const UnpackedArray& profiles,
                            LONG kind, double value, const BossValues& values, IMountingBossDefinition* definition,
                            ComPtr<IUnknown>* created) {
    RETURN_IF_FAILED(FillBossDefinition(definition, value, values));
    RETURN_IF_FAILED(DropIfFailed(
        bosses->Add(count, reinterpret_cast<IUnknown**>(profiles.data()), kind, definition, created->put()), *created));
    return *created ? S_OK : E_FAIL;
  }
};
ZQ_OBJECT_MAP_ENTRY(CDMountingBossCollection)
