// The object arguments of the lofted adders (the lofted collections' adders,
// the models collection's lofted protrusion): a VARIANT that holds an array of
// objects, one object or a value, turned into what the host takes.
#pragma once

#include "framework/Frame.h"
#include "ole/oleauto.h"

// Whether a VARIANT is of one object (VT_DISPATCH or VT_UNKNOWN, also by
// reference), and the object it holds (null for a by-reference VARIANT
// without its pointer).
bool IsLoftedObject(const VARIANT& given);
IUnknown* LoftedObjectOf(const VARIANT& given);

// Refuses (E_INVALIDARG) what ConvertLoftedObjects would refuse without
// asking anyone: an array (also by reference) whose count CheckClientArray
// refuses, one object that is null.
HRESULT CheckLoftedObjects(LONG count, const VARIANT& given);

// The host's form of a lofted adder's objects into *objects (an empty VARIANT
// the caller clears): an array's first count objects (unpacked by the
// part-modelling services and handed back to them) in a new zero-based
// VT_ARRAY | VT_UNKNOWN array; one object (through the reference when by
// reference) as VT_UNKNOWN holding its IUnknown; anything else a VariantCopy.
// Checked as above first; a failed query or unpacking is returned.
HRESULT ConvertLoftedObjects(LONG count, const VARIANT& given, VARIANT* objects);

// The host's form of a lofted adder's object value: one object that is not
// null as VT_UNKNOWN holding its IUnknown, anything else (a null object, an
// array) a VariantCopy.
HRESULT ConvertLoftedObject(const VARIANT& given, VARIANT* object);
