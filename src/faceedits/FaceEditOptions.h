// How the newer face-edit items and their collections differ from the
// canonical common members, stated once: the items' parent falls back to the
// part-modelling services' lookup, their name is read and written through
// those services, and of their lookups only the application reports (the
// resize items' Reorder and suppress variable too); the collections' parent
// falls back the same way, and their application and Item report a failed
// IDispatch query.
#pragma once

#include "framework/CollectionMembers.h"
#include "framework/blocks/FeatureMembers.h"

inline constexpr FeatureOptions kFaceEditItem{
    .parent = ParentLookup::WithFallback,
    .name = NameSource::PartServices,
    .rename = Renaming::PartServices,
    .reports = {.application = kUnstatedLine, .parent = 0, .edges = 0, .faces = 0, .facesByRay = 0, .reorder = 0,
                .style = 0, .suppressVariable = 0, .profile = 0, .profileArgument = 0}};

inline constexpr FeatureOptions kResizeItem{
    .parent = ParentLookup::WithFallback,
    .name = NameSource::PartServices,
    .rename = Renaming::PartServices,
    .reports = {.application = kUnstatedLine, .parent = 0, .edges = 0, .faces = 0, .facesByRay = 0,
                .reorder = kUnstatedLine, .style = 0, .suppressVariable = kUnstatedLine, .profile = 0,
                .profileArgument = 0}};

inline constexpr const CollectionOptions& kFaceEditCollection = kFallbackCollection;
