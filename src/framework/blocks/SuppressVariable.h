// A feature's suppress variable: the host variable whose value suppresses
// (1.0) or activates (0.0) the feature. Every feature class hands it out
// through this one function (its common feature member get_SuppressVariable).
#pragma once

#include "ole/unknwn.h"

// The IDispatch of the feature's one suppress variable, with one reference.
// The first call on a feature creates the variable (made persistent and
// attached to the feature); later calls find that variable among the
// feature's related objects. Runs in the part-modelling bracket of the
// feature's document and in the calling member's frame. A null feature or
// output is E_INVALIDARG; failures are reported under
// "GetOrCreateSuppressVariable" (".\src\AdjustPart"), except those of the
// related-object enumeration. A variable created by a call that then fails is
// deleted again, and the output is null on every failure.
HRESULT GetOrCreateSuppressVariable(IUnknown* feature, IDispatch** ppVariable);
