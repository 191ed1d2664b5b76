// Readers and writers of single values on a feature's own interface (the
// vent's and the mounting boss's value pairs): an own interface that cannot
// be had is E_FAIL; a reader's null output is E_INVALIDARG before the query;
// a long or truth value is read into a preset local and reaches the caller on
// success only; truth values travel as the host's own pair of numbers.
#pragma once

#include "framework/Aggregate.h"

// A host's pair of numbers for a truth value. Writing passes `onTrue` for
// VARIANT_TRUE and `onFalse` for any other value; reading gives VARIANT_TRUE
// for any value but `onFalse` (trueUnlessFalse), or only for `onTrue`.
struct HostTruth {
  LONG onTrue;
  LONG onFalse;
  bool trueUnlessFalse;

  constexpr VARIANT_BOOL Read(LONG host) const {
    const bool isTrue = trueUnlessFalse ? host != onFalse : host == onTrue;
    return isTrue ? VARIANT_TRUE : VARIANT_FALSE;
  }
  constexpr LONG Write(VARIANT_BOOL value) const { return value == VARIANT_TRUE ? onTrue : onFalse; }
};

// The block: helpers over the class's own interface (the one its members'
// host slots belong to) and the preset of its long readers
// (Class::kValuePreset).
template <class Class, class Base>
class ValuePairs : public Base {
 protected:
  // The class's own interface; any failure to get it is E_FAIL.
  template <class Own>
  HRESULT OwnInterface(ComPtr<Own>* own) const {
    return FAILED(this->QueryInternal(own)) ? E_FAIL : S_OK;
  }

  // The caller's output straight to the host's reader.
  template <class Own>
  HRESULT ReadDouble(HRESULT (STDMETHODCALLTYPE Own::*reader)(DOUBLE*), DOUBLE* out) const {
    if (!out) return E_INVALIDARG;
    ComPtr<Own> own;
    RETURN_IF_FAILED(OwnInterface(&own));
    return (own.Get()->*reader)(out);
  }
  template <class Own>
  HRESULT ReadLong(HRESULT (STDMETHODCALLTYPE Own::*reader)(LONG*), LONG* out) const {
    if (!out) return E_INVALIDARG;
    LONG value = Class::kValuePreset;
    const HRESULT hr = ReadHost(reader, &value);
    if (SUCCEEDED(hr)) *out = value;
    return hr;
  }
  template <class Own>
  HRESULT ReadTruth(HRESULT (STDMETHODCALLTYPE Own::*reader)(LONG*), const HostTruth& truth,
                    VARIANT_BOOL* out) const {
    if (!out) return E_INVALIDARG;
    LONG value = Class::kValuePreset;
    const HRESULT hr = ReadHost(reader, &value);
    if (SUCCEEDED(hr)) *out = truth.Read(value);
    return hr;
  }
  // The value as it is, or translated, to the host's writer; its result.
  template <class Own, class T>
  HRESULT Write(HRESULT (STDMETHODCALLTYPE Own::*writer)(T), T value) const {
    ComPtr<Own> own;
    RETURN_IF_FAILED(OwnInterface(&own));
    return (own.Get()->*writer)(value);
  }
  template <class Own>
  HRESULT WriteTruth(HRESULT (STDMETHODCALLTYPE Own::*writer)(LONG), const HostTruth& truth,
                     VARIANT_BOOL value) const {
    return Write(writer, truth.Write(value));
  }

 private:
  template <class Own>
  HRESULT ReadHost(HRESULT (STDMETHODCALLTYPE Own::*reader)(LONG*), LONG* value) const {
    ComPtr<Own> own;
    RETURN_IF_FAILED(OwnInterface(&own));
    return (own.Get()->*reader)(value);
  }
};
