// What the part, sheet-metal and weldment documents share of attached
// properties: user-defined physical properties and property tables made from
// client arrays. Each runs inside the calling member's frame and reports
// where stated under its own name with the utility source path.
#pragma once

#include "framework/Frame.h"
#include "internal/properties_records.h"
#include "ole/oleauto.h"

// The outputs a physical-properties record is read into, in the order they
// are written: three scalars (offsets 32, 64, 272), the first and second
// vectors (40, 280), the symmetric matrix in six values (m00, m11, m22, m01,
// m02, m12 of offset 72), the third vector (144), the 3x3 matrix (168, row by
// row), the fourth vector (248), then the fourth scalar (240) and the count
// (312). A null output is skipped.
struct PhysicalPropertiesOutputs {
  DOUBLE* scalar1;
  DOUBLE* scalar2;
  DOUBLE* scalar3;
  SAFEARRAY** vector1;
  SAFEARRAY** vector2;
  SAFEARRAY** symmetric;
  SAFEARRAY** vector3;
  SAFEARRAY** matrix;
  SAFEARRAY** vector4;
  DOUBLE* scalar4 = nullptr;
  LONG* count = nullptr;

  bool AllGiven() const {
    return scalar1 && scalar2 && scalar3 && vector1 && vector2 && symmetric && vector3 && matrix && vector4 &&
           scalar4 && count;
  }
};

// Writes the record's values into the outputs, each array a new SAFEARRAY of
// doubles (PutValuesInSafeArray). The first array that cannot be made ends
// the call with its failure, reported at arraySites[i] (the i-th array, when
// sites are given): the arrays made before it are destroyed and their
// holders nulled, and the fourth scalar and the count are not written.
HRESULT PutPhysicalProperties(const PhysicalPropertiesRecord& record, const PhysicalPropertiesOutputs& out,
                              const ReportSite* arraySites = nullptr);

// The document's user-defined physical properties (its part-document slot
// 39): three scalars, then arrays of doubles: the first vector (3), the
// second vector (3), the symmetric matrix in six values (m00, m11, m22, m01,
// m02, m12), the third vector (3), the 3x3 matrix (9, row by row), the fourth
// vector (3). Every output may be null and is then skipped; the first array
// that cannot be made ends the call (PutPhysicalProperties).
HRESULT JMGetUserDefinedPhysicalProperties(IUnknown* document, DOUBLE* scalar1, DOUBLE* scalar2, DOUBLE* scalar3,
                                           SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric,
                                           SAFEARRAY** vector3, SAFEARRAY** matrix, SAFEARRAY** vector4);

// Stores user-defined physical properties (slot 38) from the same six arrays
// as the getter gives them, so that what was read can be written back; the
// symmetric matrix is expanded from its six values. A null holder (or one
// without an array) passes nothing for that part; an array that cannot be
// read fails the call before the host is called.
HRESULT JMPutUserDefinedPhysicalProperties(IUnknown* document, LONG scalar1, LONG scalar2, LONG scalar3,
                                           SAFEARRAY** vector1, SAFEARRAY** vector2, SAFEARRAY** symmetric,
                                           SAFEARRAY** vector3, SAFEARRAY** matrix, SAFEARRAY** vector4);

// A table operation of the document's attached-property tables: mode 1;
// mode 2 with a table name; mode 3 with a count and arrays of names, type
// codes and values, one value record per named entry. The result object of
// the operation goes to *ppResult. Nothing is reported.
HRESULT ApplyPropertyTableArrays(IUnknown* document, LONG mode, VARIANT tableName, VARIANT count, VARIANT names,
                                 VARIANT types, VARIANT values, IUnknown** ppResult);

// Fills a value record from a type code (1 double, 2 text, 3 long, anything
// else: no value) and a value, then the name when one is given (at most 131
// ANSI bytes; a longer one is E_INVALIDARG with the value left stored).
HRESULT FillAttributeValueRecord(AttributeValueRecord* record, LONG typeCode, VARIANT value, const OLECHAR* name);
