// The host's part-modelling services, as far as the shared utilities reach
// them by ordinal. The stand-in keeps a ledger of open part-modelling
// brackets and unpacks arrays of objects for real (bounds and element type
// checked); the rest answer E_NOTIMPL unless a test provides them.
#pragma once

#include <vector>

#include "host/service.h"
#include "base/text.h"
#include "internal/holedata_records.h"
#include "internal/sectionrecords.h"

// The replacer of a section list (internal/sketches.h).
struct ISectionListSetter;
// A weldment's occurrence manager (internal/weldment.h).
struct IWeldmentOccurrenceManager;

namespace host {

// 12053 and 12054: open and close the part-modelling bracket of a document
// (persist manager, address of the cookie). Also called the modification
// start and end, or opening and closing the change bracket.
ZQ_HOST_SERVICE(BeginPersistEdit, PartModelling, 12053, HRESULT, (IUnknown * persistManager, LONG* cookie),
                (persistManager, cookie), E_NOTIMPL)
ZQ_HOST_SERVICE(EndPersistEdit, PartModelling, 12054, HRESULT, (IUnknown * persistManager, LONG* cookie),
                (persistManager, cookie), E_NOTIMPL)
// 12077: the context of an object: of a feature, of a reference's owner, or
// the object an occurrence item stands for (object, output, 1). Also called
// the resolution of a new or an occurrence object.
ZQ_HOST_SERVICE(GetObjectContext, PartModelling, 12077, HRESULT, (IUnknown * object, IUnknown** context, LONG flag),
                (object, context, flag), E_NOTIMPL)
// 12045: the owner of a host object (object, interface identifier, output).
// Also called the parent lookup.
ZQ_HOST_SERVICE(GetParentObject, PartModelling, 12045, HRESULT, (IUnknown * object, REFIID riid, void** parent),
                (object, riid, parent), E_NOTIMPL)
// 12024: an internal interface of a context (context, interface identifier,
// output): the edit-state manager, the parent test. Also called the
// interface routine, or the service-interface routine of an object.
ZQ_HOST_SERVICE(QueryContextInterface, PartModelling, 12024, HRESULT, (IUnknown * context, REFIID riid, void** ppv),
                (context, riid, ppv), E_NOTIMPL)
// 12491: applies the common feature member that takes one optional object to
// features (count, the features, the target's host object or null). Also
// called the feature association.
ZQ_HOST_SERVICE(ProcessFeaturesWithTarget, PartModelling, 12491, HRESULT,
                (LONG count, IUnknown** features, IUnknown* target), (count, features, target), E_NOTIMPL)
// 37210 (the stand-in's number): the same for one feature (the feature, the
// target's host object or null): the weldment features' association. Also
// called the feature-object routine, the follow-up's second form.
ZQ_HOST_SERVICE(ProcessFeatureWithTarget, PartModelling, 37210, HRESULT, (IUnknown * feature, IUnknown* target),
                (feature, target), E_NOTIMPL)
// 13009: the first count elements of a SAFEARRAY as a host-allocated array of
// interface pointers (VT_DISPATCH, VT_UNKNOWN) or BSTRs (VT_BSTR), each
// element owned, or a block of count doubles (VT_R8, read from an array of
// VT_R8); the array pointer may stay null for a count of 0. Objects
// are handed over as the array holds them, whatever type is asked for: the
// elements of a VT_UNKNOWN array unpacked as VT_DISPATCH are not asked for
// IDispatch. Also called the unpacking of a SAFEARRAY, or the
// array-unpacking routine.
ZQ_HOST_SERVICE(GetObjectsFromSafeArray, PartModelling, 13009, HRESULT,
                (LONG count, SAFEARRAY* array, VARTYPE elementType, void*** elements),
                (count, array, elementType, elements), E_NOTIMPL)
// 13018: releases the elements of such an array, frees it and nulls the
// pointer. Also called freeing an unpacked array.
ZQ_HOST_SERVICE(FreeObjectArray, PartModelling, 13018, HRESULT, (VARTYPE elementType, LONG count, void*** elements),
                (elementType, count, elements), E_NOTIMPL)
// 13014: a name text of an object (object, text, form: 0 the name, 1 the first
// display text). Also called the text reader.
ZQ_HOST_SERVICE(GetObjectNameText, PartModelling, 13014, HRESULT, (IUnknown * object, GUserText* text, LONG form),
                (object, text, form), E_NOTIMPL)
// 13041: the second display text of an object. Also called the third text
// reader.
ZQ_HOST_SERVICE(GetObjectLabelText, PartModelling, 13041, HRESULT, (IUnknown * object, GUserText* text),
                (object, text), E_NOTIMPL)
// 13025: renames an object (object, text). Also called the name writer.
ZQ_HOST_SERVICE(SetObjectNameText, PartModelling, 13025, HRESULT, (IUnknown * object, const GUserText* text),
                (object, text), E_NOTIMPL)
// 37028: the occurrence items of a feature (feature, count output, array
// output): a CoTaskMemAlloc'ed array of IUnknown pointers, each referenced.
// Also called the occurrence item list.
ZQ_HOST_SERVICE(GetOccurrenceItems, PartModelling, 37028, HRESULT, (IUnknown * feature, LONG* count, IUnknown*** items),
                (feature, count, items), E_NOTIMPL)

// Profiles and sketches.
// 8031: redraws after a profile changed (null, the placement object, the
// profile set's drawing context or null, 0). Also called the refresh.
ZQ_HOST_SERVICE(RefreshProfileDisplay, PartModelling, 8031, HRESULT,
                (IUnknown * reserved, IUnknown* placement, IUnknown* context, LONG flag),
                (reserved, placement, context, flag), E_NOTIMPL)
// 8071: brings a profile set up to date after its profiles changed.
ZQ_HOST_SERVICE(UpdateProfileSet, PartModelling, 8071, HRESULT, (IUnknown * profileSet), (profileSet), E_NOTIMPL)
// 12128: the profiles collection of a sketch (sketch, output).
ZQ_HOST_SERVICE(GetSketchProfiles, PartModelling, 12128, HRESULT, (IUnknown * sketch, IUnknown** profiles),
                (sketch, profiles), E_NOTIMPL)
// 12151: an interface that an object reaches through the objects it consists
// of (object, interface identifier, output).
ZQ_HOST_SERVICE(FindObjectInterface, PartModelling, 12151, HRESULT, (IUnknown * object, REFIID riid, void** ppv),
                (object, riid, ppv), E_NOTIMPL)
// 12210: non-zero when a profile set is not to be brought up to date after a
// profile finished.
ZQ_HOST_SERVICE(IsProfileSetUpdateDeferred, PartModelling, 12210, LONG, (IUnknown * profileSet), (profileSet), 0)
// 12222: the drawing context of a profile set (profile set, output).
ZQ_HOST_SERVICE(GetProfileSetContext, PartModelling, 12222, HRESULT, (IUnknown * profileSet, IUnknown** context),
                (profileSet, context), E_NOTIMPL)
// 12521: the profile-helper object of a profile (profile, interface
// identifier, output).
ZQ_HOST_SERVICE(GetProfileHelperObject, PartModelling, 12521, HRESULT, (IUnknown * profile, REFIID riid, void** ppv),
                (profile, riid, ppv), E_NOTIMPL)
// 12550: sets the style of an object (object, 0, 0, the host's style object
// or null for none, 1).
ZQ_HOST_SERVICE(SetObjectStyle, PartModelling, 12550, HRESULT,
                (IUnknown * object, LONG_PTR reserved1, LONG_PTR reserved2, IUnknown* style, LONG flag),
                (object, reserved1, reserved2, style, flag), E_NOTIMPL)
// ---------------------------------------------------------------- documents
// 12555: non-zero when the kernel's transmit files can be written in that
// version; 12554: the version to write instead.
ZQ_HOST_SERVICE(IsTransmitVersionAccepted, PartModelling, 12555, int, (LONG version), (version), 0)
ZQ_HOST_SERVICE(GetTransmitVersion, PartModelling, 12554, LONG, (), (), 0)
// 37079: writes the part as a transmit file of the kernel (document,
// version, path in the ANSI code page).
ZQ_HOST_SERVICE(WriteTransmitFile, PartModelling, 37079, HRESULT, (IUnknown * document, LONG version, const char* path),
                (document, version, path), E_NOTIMPL)
// 37112: writes bodies to a file (document, format, the number of bodies
// given, the bodies or null, file name in the ANSI code page, option).
ZQ_HOST_SERVICE(SaveBodies, PartModelling, 37112, HRESULT,
                (IUnknown * document, LONG format, LONG count, IUnknown** bodies, const char* fileName, LONG option),
                (document, format, count, bodies, fileName, option), E_NOTIMPL)
// 37156 and 37157: writes (document, flag, 1) and reads (document, flag
// output) whether the design body is shown; 37160 and 37161 the same for the
// curvature combs (document, flag) and (document, flag output).
ZQ_HOST_SERVICE(SetDesignBodyVisible, PartModelling, 37156, HRESULT, (IUnknown * document, LONG visible, LONG flag),
                (document, visible, flag), E_NOTIMPL)
ZQ_HOST_SERVICE(GetDesignBodyVisible, PartModelling, 37157, HRESULT, (IUnknown * document, LONG* visible),
                (document, visible), E_NOTIMPL)
ZQ_HOST_SERVICE(SetShowCurvatureCombs, PartModelling, 37160, HRESULT, (IUnknown * document, LONG show),
                (document, show), E_NOTIMPL)
ZQ_HOST_SERVICE(GetShowCurvatureCombs, PartModelling, 37161, HRESULT, (IUnknown * document, LONG* show),
                (document, show), E_NOTIMPL)
// 37178: the part's adjustable definition (document, interface, output,
// 1 to create it when the part has none, 0 not to).
ZQ_HOST_SERVICE(GetAdjustableDefinition, PartModelling, 37178, HRESULT,
                (IUnknown * document, REFIID riid, void** definition, LONG create),
                (document, riid, definition, create), E_NOTIMPL)
// 37190 (the stand-in's number): the defaults of a new vent. Fourteen
// pointers, then 0: eight doubles (the values after each element list), two
// doubles, two one-byte truth values and two longs; a null pointer is a value
// the caller has, any other addresses a local the routine fills.
ZQ_HOST_SERVICE(GetNewVentDefaults, PartModelling, 37190, HRESULT,
                (double* value3, double* value4, double* value5, double* value6, double* value9, double* value10,
                 double* value11, double* value12, double* value18, double* value14, BYTE* flag17, BYTE* flag13,
                 LONG* value15, LONG* value16, LONG reserved),
                (value3, value4, value5, value6, value9, value10, value11, value12, value18, value14, flag17, flag13,
                 value15, value16, reserved),
                E_NOTIMPL)

// The stand-in's ledger: the brackets open now (in the order opened), and how
// many arrays GetObjectsFromSafeArray handed out that are not freed yet.
struct PersistEdit {
  IUnknown* persistManager;  // not counted
  LONG cookie;
};
HOST_API std::vector<PersistEdit> OpenPersistEdits();
HOST_API long LiveObjectArrayCount();

}  // namespace host

// Section lists of lofted and swept features (internal/sectionrecords.h), kept
// by list kind (51, 69). None answered unless a test provides them.
namespace host {

// 12096: a feature's section list of a kind (feature, kind, record-list
// output, context output or null, count output, setter output or null,
// options output or null): the records, each object referenced, until 12097
// frees them; the context value and the setter that replaces the list (one
// reference for the caller); the list's options word. S_FALSE: the feature
// has no list of that kind.
ZQ_HOST_SERVICE(GetFeatureSections, PartModelling, 12096, HRESULT,
                (IUnknown * feature, LONG kind, SectionRecord** records, LONG_PTR* context, LONG* count,
                 ISectionListSetter** setter, LONG* options),
                (feature, kind, records, context, count, setter, options), E_NOTIMPL)
// 12097: frees a list 12096 gave and its references (address of the list,
// address of the count).
ZQ_HOST_SERVICE(FreeFeatureSections, PartModelling, 12097, HRESULT, (SectionRecord** records, LONG* count),
                (records, count), E_NOTIMPL)
// 12483: asks for a feature to be recomputed (feature, 2).
ZQ_HOST_SERVICE(RequestRecompute, PartModelling, 12483, HRESULT, (IUnknown * feature, LONG mode), (feature, mode),
                E_NOTIMPL)

}  // namespace host

// The model's body export. None answered unless a test provides it.
class TAG_LIST;
namespace host {

// 37099: writes a model's body to a file (model, file name, format, address
// of the option, the list of the body's kernel tag or null).
ZQ_HOST_SERVICE(WriteModelBody, PartModelling, 37099, HRESULT,
                (IUnknown * model, BSTR fileName, LONG format, LONG* option, TAG_LIST* bodies),
                (model, fileName, format, option, bodies), E_NOTIMPL)

}  // namespace host

// The parameter variables of a document's settings (the sheet-metal and
// weldment documents' numbered global parameters). A handle of 0 is no
// variable. None answered unless a test provides them.
namespace host {

// 12164: the handle of the parameter variable of an index (0-14), 0 when
// there is none.
ZQ_HOST_SERVICE(GetParameterVariable, PartModelling, 12164, LONG_PTR, (LONG index), (index), 0)
// 15293: the handle of the document's parameter variable for an argument (the
// weldment document's parameter 3 passes 0), 0 when there is none.
ZQ_HOST_SERVICE(GetDocumentParameterVariable, PartModelling, 15293, LONG_PTR, (LONG argument), (argument), 0)
// 12155: the host object of a parameter variable (document, handle, output
// with one reference).
ZQ_HOST_SERVICE(GetParameterVariableObject, PartModelling, 12155, HRESULT,
                (IUnknown * document, LONG_PTR handle, IUnknown** object), (document, handle, object), E_NOTIMPL)
// 12156 and 12157: read and write a parameter variable's value (document,
// handle, the value or its address, 1). Integer codes travel as doubles.
ZQ_HOST_SERVICE(GetParameterValue, PartModelling, 12156, HRESULT,
                (IUnknown * document, LONG_PTR handle, double* value, LONG flag), (document, handle, value, flag),
                E_NOTIMPL)
ZQ_HOST_SERVICE(SetParameterValue, PartModelling, 12157, HRESULT,
                (IUnknown * document, LONG_PTR handle, double value, LONG flag), (document, handle, value, flag),
                E_NOTIMPL)

// 12498: gives an object the style a host value stands for (object, the host
// value or null). Also called the style setter of a simplified model.
ZQ_HOST_SERVICE(SetObjectStyle, PartModelling, 12498, HRESULT, (IUnknown * object, IUnknown* style),
                (object, style), E_NOTIMPL)

}  // namespace host

// Reference setting and numbered attributes: the references a feature's
// setters make and the numbered attributes (an integer identifier the host
// defines, holding a reference or a number) in which the newer features keep
// their parameters. The host's export table numbers them; they carry the
// numbers 37201-37205 in the stand-in. None answered unless a test provides
// them.
namespace host {

// 37201: one reference proxy over count objects (context, 1, the objects,
// output with one reference), made in the context 12077 gives. Also called
// making a reference from automation objects.
ZQ_HOST_SERVICE(CreateReferenceFromObjects, PartModelling, 37201, HRESULT,
                (IUnknown * context, LONG count, IUnknown** objects, IUnknown** reference),
                (context, count, objects, reference), E_NOTIMPL)
// 37202: the axis reference derived from a reference (reference, output with
// one reference), which the line-axis setters store in its place.
ZQ_HOST_SERVICE(DeriveAxisReference, PartModelling, 37202, HRESULT, (IUnknown * reference, IUnknown** axis),
                (reference, axis), E_NOTIMPL)
// 37203: reads a numbered attribute (object, identifier, reference output or
// null, address of a double or null): an object-valued attribute fills the
// reference (one reference for the caller), a number the double. Also called
// the attribute getter.
ZQ_HOST_SERVICE(GetNumberedAttribute, PartModelling, 37203, HRESULT,
                (IUnknown * object, LONG id, IUnknown** objectValue, void* scalarValue),
                (object, id, objectValue, scalarValue), E_NOTIMPL)
// 37204: writes a numbered attribute in the same two forms (object,
// identifier, reference or null, address of a double or null, flag). Also
// called the attribute setter.
ZQ_HOST_SERVICE(SetNumberedAttribute, PartModelling, 37204, HRESULT,
                (IUnknown * object, LONG id, IUnknown* objectValue, const void* scalarValue, LONG flag),
                (object, id, objectValue, scalarValue, flag), E_NOTIMPL)
// 37205: the pattern definition object of a pattern feature (feature, 0,
// output with one reference, then five zeros).
ZQ_HOST_SERVICE(GetPatternDefinition, PartModelling, 37205, HRESULT,
                (IUnknown * feature, LONG reserved, IUnknown** definition, LONG_PTR zero1, LONG_PTR zero2,
                 LONG_PTR zero3, LONG_PTR zero4, LONG_PTR zero5),
                (feature, reserved, definition, zero1, zero2, zero3, zero4, zero5), E_NOTIMPL)

}  // namespace host

// The host's list of named hole-data sets (internal/holedata_records.h). None
// answered unless a test provides them. (The stand-in's numbers.)
namespace host {

// 37131: the list as a map (null, the map to fill): each value arrives with
// one reference, which the map's holder owns.
ZQ_HOST_SERVICE(GetNamedHoleDataSets, PartModelling, 37131, HRESULT, (IUnknown * reserved, HoleDataSetMap* sets),
                (reserved, sets), E_NOTIMPL)
// 37132: replaces the list (null, a copy of the map, which the host owns):
// the values carry no references of their own, so the host adds one to each
// set it keeps.
ZQ_HOST_SERVICE(SetNamedHoleDataSets, PartModelling, 37132, HRESULT, (IUnknown * reserved, HoleDataSetMap sets),
                (reserved, sets), E_NOTIMPL)

}  // namespace host

// The services the surface edits, curves and sheet-metal features reach by
// ordinal. None answered unless a test provides them, but 7266, whose
// stand-in gives the point's own three values.
namespace host {

// 12505: brings an object up to date after a stitched feature was redefined
// (the object): called on the feature's first input and on the feature
// itself. Also called the follow-up of a stitch redefinition.
ZQ_HOST_SERVICE(RefreshRedefinedObject, PartModelling, 12505, HRESULT, (IUnknown * object), (object), E_NOTIMPL)
// 12314: a truth value of a face offered to a parting split (the face's host
// object, 0): non-zero or 0.
ZQ_HOST_SERVICE(TestPartingFace, PartModelling, 12314, LONG, (IUnknown * face, LONG reserved), (face, reserved), 0)
// 12198: the host's default value of an omitted double (1, address of the
// double, 0).
ZQ_HOST_SERVICE(GetDefaultDouble, PartModelling, 12198, HRESULT, (LONG kind, double* value, LONG reserved),
                (kind, value, reserved), E_NOTIMPL)
// 12359: the source object of an open document (document, IID_IUnknown,
// output with one reference).
ZQ_HOST_SERVICE(GetDocumentSourceObject, PartModelling, 12359, HRESULT,
                (IUnknown * document, REFIID riid, void** source), (document, riid, source), E_NOTIMPL)
// 12495 and 37173: the source reference of an inter-part construction over
// one object (owner, object, IID_IUnknown, output with one reference) and
// over a pair of objects (owner, first, second, IID_IUnknown, output).
ZQ_HOST_SERVICE(CreateSourceReference, PartModelling, 12495, HRESULT,
                (IUnknown * owner, IUnknown* object, REFIID riid, void** reference), (owner, object, riid, reference),
                E_NOTIMPL)
ZQ_HOST_SERVICE(CreatePairSourceReference, PartModelling, 37173, HRESULT,
                (IUnknown * owner, IUnknown* first, IUnknown* second, REFIID riid, void** reference),
                (owner, first, second, riid, reference), E_NOTIMPL)
// 7266: the vector form of a point, which the kernel then parameterises on an
// edge's curve (three doubles out, the point's three doubles).
ZQ_HOST_SERVICE(PointToVector, PartModelling, 7266, HRESULT, (double* vector, const double* point), (vector, point),
                E_NOTIMPL)
// 37241 (the stand-in's number): the part's reference length, the scale a
// new louver's default values take (null, the length's output, null).
ZQ_HOST_SERVICE(GetReferenceLength, PartModelling, 37241, HRESULT,
                (IUnknown * reserved1, double* length, IUnknown* reserved2), (reserved1, length, reserved2), E_NOTIMPL)

// The weldment's models and occurrences (the stand-in's numbers). 37231: the
// weldment model a new host model stands for (new object, output). Also
// called the weldment-model resolver.
ZQ_HOST_SERVICE(ResolveWeldmentModel, PartModelling, 37231, HRESULT, (IUnknown * created, IUnknown** model),
                (created, model), E_NOTIMPL)
// 37232: the occurrence manager of a weldment's owner (owner, output).
ZQ_HOST_SERVICE(GetOccurrenceManager, PartModelling, 37232, HRESULT,
                (IUnknown * owner, IWeldmentOccurrenceManager** manager), (owner, manager), E_NOTIMPL)
// 37233 and 37234: a model's visibility (model, address of the value) and
// its setting (model, 0 or 1, 1). Also called the visibility getter and
// setter.
ZQ_HOST_SERVICE(GetModelVisible, PartModelling, 37233, HRESULT, (IUnknown * model, LONG* visible), (model, visible),
                E_NOTIMPL)
ZQ_HOST_SERVICE(SetModelVisible, PartModelling, 37234, HRESULT, (IUnknown * model, LONG visible, LONG flag),
                (model, visible, flag), E_NOTIMPL)
// 37235: a further text of a model (model, text). Also called the model-text
// routine.
ZQ_HOST_SERVICE(GetModelText, PartModelling, 37235, HRESULT, (IUnknown * model, GUserText* text), (model, text),
                E_NOTIMPL)
}  // namespace host
