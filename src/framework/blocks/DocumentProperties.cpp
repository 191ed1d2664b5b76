/*
 * Moves physical properties between a part document's record and client SAFEARRAYs, and turns
 * client arrays into value records for the attached property tables. Reading fetches one record
 * and spreads it over the outputs; writing gathers up to six arrays and passes null for those not
 * given. For tables, ApplyPropertyTableArrays has the count checked against each array given,
 * BuildRecords then fills a RecordList through FillAttributeValueRecord, and the list keeps the
 * records until the host call has returned. Client arrays are checked before their elements are
 * read, so check, read and host call must stay in that order.
 */
#include "framework/blocks/DocumentProperties.h"

#include <vector>

#include "framework/ObjectConversion.h"
#include "framework/Frame.h"
#include "framework/NonCopyable.h"
#include "framework/AutomationUtilities.h"
#include "host/aututil.h"
#include "host/propertyservices.h"
#include "internal/documents.h"
#include "internal/properties.h"
#include "framework/blocks/PropertyValue.h"

namespace {

constexpr Worker kGet{&kPautoutl, "JMGetUserDefinedPhysicalProperties"};
constexpr Worker kPut{&kPautoutl, "JMPutUserDefinedPhysicalProperties"};

// A value record's name takes at most 131 ANSI bytes (132 with the terminator).
constexpr std::size_t kRecordNameBytes = AttributeValueRecord::kNameSize - 1;

HRESULT PartDocumentOf(IUnknown* document, ComPtr<IPartDocumentInternal>* partDocument) {
  if (!document) return E_INVALIDARG;
  return QueryNonNull(document, partDocument);
}

// count doubles of a holder that may be null or empty: false when it gives
// none. A client's array is checked before it is read.
HRESULT ReadArray(SAFEARRAY** holder, LONG count, DOUBLE* values, bool* given) {
  *given = holder && *holder;
  // Not an error: values stays untouched, and the caller uses the flag to pass null instead of a
  // buffer of zeros.
  if (!*given) return S_OK;
  RETURN_IF_FAILED(CheckClientArray(count, *holder, ClientElements::Doubles));
  return GetValuesFromSafeArray(*holder, count, values);
}

bool IsArray(const VARIANT& v) { return (v.vt & VT_ARRAY) != 0; }
// Call this only after IsArray, since it reads the union as an array. The result can still be
// null, for a by-reference VARIANT without a target or for an empty holder.
SAFEARRAY* ArrayOf(const VARIANT& v) { return (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray; }

// The records of a record list, destroyed (texts freed) with the list.
struct RecordList : NonCopyable {
  JRecordArray array;
  // The list holds bare pointers, so the records are deleted here, before the array member itself
  // goes away.
  ~RecordList() {
    for (LONG i = 0; i < array.GetSize(); ++i) DeleteAttributeValueRecord(array[i]);
  }
  // A new record filled and appended.
  HRESULT Add(LONG typeCode, const VARIANT& value, const OLECHAR* name) {
    AttributeValueRecord* record = NewAttributeValueRecord();
    if (!record) return E_OUTOFMEMORY;
    HRESULT hr = FillAttributeValueRecord(record, typeCode, value, name);
    if (SUCCEEDED(hr)) hr = array.Add(record);
    // Until the array has taken the record, this function owns it. A record that failed to fill or
    // to append is not in the list, so the destructor would miss it.
    if (FAILED(hr)) DeleteAttributeValueRecord(record);
    return hr;
  }
};

// The name of a single-entry table: a VT_BSTR, or the BSTR a VT_BSTR |
// VT_BYREF refers to; none when the VARIANT is missing.
HRESULT SingleName(const VARIANT& names, const OLECHAR** name) {
  *name = nullptr;
  // A missing name stays null, which leaves the record's name unset, while a null BSTR becomes the
  // empty text. The pointer given out is borrowed from the VARIANT and lives no longer than its
  // string.
  if (IsVariantMissing(names)) return S_OK;
  if (names.vt == VT_BSTR) {
    *name = names.bstrVal ? names.bstrVal : u"";
    return S_OK;
  }
  if (names.vt == (VT_BSTR | VT_BYREF)) {
    if (!names.pbstrVal) return E_INVALIDARG;
    *name = *names.pbstrVal ? *names.pbstrVal : u"";
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

// Mode 3's count: converted (left out or below 0: E_INVALIDARG), and held by
// every array given (types, values, names), checked before anything is sized
// by it or reaches the host.
HRESULT RecordCount(const VARIANT& countValue, const VARIANT& names, const VARIANT& types, const VARIANT& values,
                    LONG* count) {
  if (IsVariantMissing(countValue)) return E_INVALIDARG;
  RETURN_IF_FAILED(host::GetLongFromVariant(countValue, count));
  // Zero is accepted and leads to an empty record list.
  if (*count < 0) return E_INVALIDARG;
  // Only arrays are held to the count. A single value passes here and later serves the first entry
  // alone.
  if (IsArray(types)) RETURN_IF_FAILED(CheckClientArray(*count, ArrayOf(types), ClientElements::Longs));
  if (IsArray(values)) RETURN_IF_FAILED(CheckClientArray(*count, ArrayOf(values), ClientElements::Variants));
  if (IsArray(names)) RETURN_IF_FAILED(CheckClientArray(*count, ArrayOf(names), ClientElements::Texts));
  return S_OK;
}

// Mode 3: the value records of count named entries (the count checked by
// RecordCount). Without an array only the first entry is read, so nothing
// is sized beyond what the arrays hold.
HRESULT BuildRecords(LONG count, const VARIANT& names, const VARIANT& types, const VARIANT& values,
                     RecordList* list) {
  const bool anyArray = IsArray(types) || IsArray(values) || IsArray(names);
  // At least one slot is kept, because the single-value branches below write to index 0 even when
  // the count is 0. A count of 1000 with no array also sizes just one slot.
  const std::size_t n = anyArray && count > 0 ? static_cast<std::size_t>(count) : 1;

  // Code 0 means a record without a value. With a count of 3, an array of names and a single type
  // 2, the codes are 2, 0, 0, so the second and third records carry a name only.
  std::vector<LONG> typeCodes(n, 0);
  if (!IsVariantMissing(types)) {
    if (IsArray(types)) {
      RETURN_IF_FAILED(GetValuesFromSafeArray(ArrayOf(types), count, typeCodes.data()));
    } else if (types.vt == VT_I4) {
      typeCodes[0] = types.lVal;
    } else if (types.vt == (VT_I4 | VT_BYREF) && types.plVal) {
      typeCodes[0] = *types.plVal;
    }
  }

  std::vector<Variant> valueList(n);
  if (!IsVariantMissing(values)) {
    if (IsArray(values)) {
      // The reader wants an array of VARIANT pointers, so each one is aimed at its slot in
      // valueList, which must not be resized while they are in use.
      std::vector<VARIANT*> targets;
      for (auto& v : valueList) targets.push_back(&v);
      const HRESULT read = GetValuesFromSafeArray(ArrayOf(values), count, targets.data());
      // What a failed read left in the VARIANTs is not theirs to clear.
      for (VARIANT* target : targets) (void)DropIfFailed(read, *target);
      // Returned only after the loop above has dealt with each target, because leaving earlier
      // would let valueList's destructors run on whatever the failed read left.
      RETURN_IF_FAILED(read);
    } else if (values.vt == (VT_VARIANT | VT_BYREF)) {
      // The VARIANT referred to is copied, not the reference, so the conversion by type code sees
      // the client's actual value.
      if (!values.pvarVal) return E_INVALIDARG;
      RETURN_IF_FAILED(VariantCopy(&valueList[0], values.pvarVal));
    } else {
      RETURN_IF_FAILED(VariantCopy(&valueList[0], &values));
    }
  } else {
    std::fill(typeCodes.begin(), typeCodes.end(), 0);  // without values no record holds one
  }

  SAFEARRAY* nameArray = nullptr;
  LONG lower = 0;
  if (IsArray(names)) {
    nameArray = ArrayOf(names);
    // Names are fetched one by one with real indices, so the client's lower bound counts: with a
    // bound of 1, the entry for i = 0 is element 1.
    RETURN_IF_FAILED(SafeArrayGetLBound(nameArray, 1, &lower));
  }

  // A count of 1 is the only case that accepts a name outside an array. It also makes a record
  // when the name is empty or missing, whereas the loop below skips a null name.
  if (count == 1) {
    BStr element;
    const OLECHAR* name = nullptr;
    if (nameArray) {
      LONG index = lower;
      RETURN_IF_FAILED(DropIfFailed(SafeArrayGetElement(nameArray, &index, element.put()), element));
      name = element.Get() ? element.Get() : u"";
    } else {
      RETURN_IF_FAILED(SingleName(names, &name));
    }
    return list->Add(typeCodes[0], valueList[0], name);
  }
  // Without an array of names, a count above 1 yields no records and still succeeds.
  for (LONG i = 0; i < count && nameArray; ++i) {
    BStr element;
    LONG index = lower + i;
    RETURN_IF_FAILED(DropIfFailed(SafeArrayGetElement(nameArray, &index, element.put()), element));
    if (!element.Get()) continue;  // an entry without a name makes no record
    // Types and values are taken at the name's own position, so a skipped name does not shift the
    // later ones. If this fails, the records already added are freed by the list's owner.
    RETURN_IF_FAILED(list->Add(typeCodes[static_cast<std::size_t>(i)], valueList[static_cast<std::size_t>(i)],
                               element.Get()));
  }
  return S_OK;
}

}  // namespace

HRESULT JMGetUserDefinedPhysicalProperties(IUnknown* document, DOUBLE* scalar1, DOUBLE* scalar2, DOUBLE* scalar3,
                                           SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric,
                                           SAFEARRAY** vector3, SAFEARRAY** matrix, SAFEARRAY** vector4) {
  ComPtr<IPartDocumentInternal> partDocument;
  RETURN_IF_FAILED_AT(kGet.At(3131), PartDocumentOf(document, &partDocument));
  PhysicalPropertiesRecord record;
  record.Prepare();
  RETURN_IF_FAILED_AT(kGet.At(3134), partDocument->GetUserPhysicalProperties(nullptr, &record));
  // The sites are matched by position with the arrays table in PutPhysicalProperties: first
  // vector, second vector, symmetric, third vector, matrix, fourth vector. Reordering one means
  // reordering the other.
  static constexpr ReportSite kArraySites[6] = {kGet.At(3154), kGet.At(3160), kGet.At(3178),
                                                kGet.At(3184), kGet.At(3190), kGet.At(3196)};
  // The fourth scalar and the count are not among the outputs named here, so they default to null
  // and are skipped.
  return PutPhysicalProperties(record, {scalar1, scalar2, scalar3, vector1, vector2, symmetric, vector3, matrix, vector4},
                               kArraySites);
}

HRESULT PutPhysicalProperties(const PhysicalPropertiesRecord& record, const PhysicalPropertiesOutputs& out,
                              const ReportSite* arraySites) {
  // The scalars are written before any array is made, and they keep their values if an array fails
  // later.
  if (out.scalar1) *out.scalar1 = record.scalar1;
  if (out.scalar2) *out.scalar2 = record.scalar2;
  if (out.scalar3) *out.scalar3 = record.scalar3;
  // The diagonal comes first, then the upper triangle. A record with rows 1 4 5, 4 2 6, 5 6 3
  // gives 1, 2, 3, 4, 5, 6; the elements below the diagonal are not read.
  const DOUBLE six[6] = {record.symmetric[0], record.symmetric[4], record.symmetric[8],
                         record.symmetric[1], record.symmetric[2], record.symmetric[5]};
  struct Array {
    const DOUBLE* values;
    LONG count;
    SAFEARRAY** holder;
  };
  const Array arrays[6] = {{record.vector1, 3, out.vector1}, {record.vector2, 3, out.vector2}, {six, 6, out.symmetric},
                           {record.vector3, 3, out.vector3}, {record.matrix, 9, out.matrix},   {record.vector4, 3, out.vector4}};
  for (int i = 0; i < 6; ++i) {
    if (!arrays[i].holder) continue;
    // A failed call's array is not handed out: the holder is null.
    const HRESULT hr =
        DropIfFailed(PutValuesInSafeArray(arrays[i].count, arrays[i].values, arrays[i].holder), *arrays[i].holder);
    if (FAILED(hr)) {
      // What was handed out before the failure is taken back.
      for (int j = 0; j < i; ++j) {
        // Outputs the caller left out were skipped and have nothing to destroy.
        if (!arrays[j].holder || !*arrays[j].holder) continue;
        SafeArrayDestroy(*arrays[j].holder);
        *arrays[j].holder = nullptr;
      }
      return arraySites ? ReportIfFailed(hr, arraySites[i]) : hr;
    }
  }
  if (out.scalar4) *out.scalar4 = record.scalar4;
  if (out.count) *out.count = record.count312;
  return S_OK;
}

HRESULT JMPutUserDefinedPhysicalProperties(IUnknown* document, LONG scalar1, LONG scalar2, LONG scalar3,
                                           SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric,
                                           SAFEARRAY** vector3, SAFEARRAY** matrix, SAFEARRAY** vector4) {
  ComPtr<IPartDocumentInternal> partDocument;
  RETURN_IF_FAILED_AT(kPut.At(3238), PartDocumentOf(document, &partDocument));
  // The flags, not the contents, tell whether a part was given, because an array of zeros is a
  // legitimate value.
  DOUBLE v1[3] = {}, v2[3] = {}, six[6] = {}, v3[3] = {}, m[9] = {}, v4[3] = {};
  bool has1 = false, has2 = false, hasSix = false, has3 = false, hasM = false, has4 = false;
  // All six arrays are read before the host is called, so a bad one leaves the document unchanged.
  RETURN_IF_FAILED(ReadArray(vector1, 3, v1, &has1));
  RETURN_IF_FAILED(ReadArray(vector2, 3, v2, &has2));
  RETURN_IF_FAILED(ReadArray(symmetric, 6, six, &hasSix));
  RETURN_IF_FAILED(ReadArray(vector3, 3, v3, &has3));
  RETURN_IF_FAILED(ReadArray(matrix, 9, m, &hasM));
  RETURN_IF_FAILED(ReadArray(vector4, 3, v4, &has4));
  // Undoes the getter's packing by mirroring the last three values across the diagonal: 1, 2, 3,
  // 4, 5, 6 becomes rows 1 4 5, 4 2 6, 5 6 3.
  const DOUBLE full[9] = {six[0], six[3], six[4],  //
                          six[3], six[1], six[5],  //
                          six[4], six[5], six[2]};
  return partDocument->SetUserPhysicalProperties(0, 0, scalar1, scalar2, scalar3, has1 ? v1 : nullptr,
                                                 has2 ? v2 : nullptr, hasSix ? full : nullptr, has3 ? v3 : nullptr,
                                                 hasM ? m : nullptr, has4 ? v4 : nullptr, 0);
}

HRESULT ApplyPropertyTableArrays(IUnknown* document, LONG mode, VARIANT tableName, VARIANT count, VARIANT names,
                                 VARIANT types, VARIANT values, IUnknown** ppResult) {
  if (!ppResult || !document) return E_INVALIDARG;
  if (mode < 1 || mode > 3) return E_INVALIDARG;
  LONG entries = 0;
  // Mode 3 is checked before the tables are asked for, so a bad count or array fails without
  // reaching them. The other modes ignore the count and the arrays.
  if (mode == 3) RETURN_IF_FAILED(RecordCount(count, names, types, values, &entries));
  ComPtr<IAttachedPropertyTablesInternal> tables;
  const HRESULT hr = DropIfFailed(
      host::GetAttachedPropertyTables(document, IID_IAttachedPropertyTablesInternal, tables.put_void()), tables);
  RETURN_IF_FAILED(hr);
  // A successful lookup may still give no tables.
  if (!tables) return E_POINTER;
  switch (mode) {
    case 1:
      return DropIfFailed(tables->Apply(1, nullptr, nullptr, 0, ppResult), *ppResult);
    case 2: {
      if (IsVariantMissing(tableName)) return E_INVALIDARG;
      std::string name;
      RETURN_IF_FAILED(AnsiTextOfVariant(tableName, &name));
      return DropIfFailed(tables->Apply(2, name.c_str(), nullptr, 0, ppResult), *ppResult);
    }
    default: {
      // The list is declared outside the return expression so that its records outlive Apply; they
      // are deleted when this block is left.
      RecordList list;
      RETURN_IF_FAILED(BuildRecords(entries, names, types, values, &list));
      return DropIfFailed(tables->Apply(3, nullptr, &list.array, 0, ppResult), *ppResult);
    }
  }
}

// The value is stored before the name, and a failed conversion returns at once with the name
// untouched. RecordList::Add relies on the failure result to discard the half-filled record.
HRESULT FillAttributeValueRecord(AttributeValueRecord* record, LONG typeCode, VARIANT value, const OLECHAR* name) {
  if (!record) return E_INVALIDARG;
  switch (typeCode) {
    case 1: {
      DOUBLE number = 0.0;
      RETURN_IF_FAILED(host::GetDoubleFromVariant(value, &number));
      record->kind = AttributeValueRecord::kDouble;
      record->value.doubleValue = number;
      break;
    }
    case 2: {
      std::string text;
      RETURN_IF_FAILED(AnsiTextOfVariant(value, &text));
      RETURN_IF_FAILED(SetRecordText(record, text));
      break;
    }
    case 3: {
      LONG number = 0;
      RETURN_IF_FAILED(host::GetLongFromVariant(value, &number));
      record->kind = AttributeValueRecord::kLong;
      record->value.longValue = number;
      break;
    }
    // Kind and value stay as the record already had them, and the name is still set below.
    default: break;
  }
  if (!name) return S_OK;
  return SetRecordName(record, name, kRecordNameBytes);
}
