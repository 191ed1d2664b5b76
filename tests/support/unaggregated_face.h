// An automation object made by its creator without an outer object (no host
// object behind it), as the white-box programs (linked from the library's
// objects) make one: every member that fetches the outer object meets
// GetControllingUnknown's failure. The face comes with its type information
// from PART.tlb, so it is called early- and late-bound like a served one.
//
//   HRESULT ObjectMapCreator_CDTrimSurface(IUnknown*, ITypeInfo*, AggregatableBase**);
//   rig::UnaggregatedFace<ITrimSurfaceAuto> trim(ObjectMapCreator_CDTrimSurface, DIID_TrimSurface,
//                                                IID_ITrimSurfaceAuto);
//   trim.early->GetTrimTools(...);  rig::InvokeId(trim.late.Get(), 23, ...);
#pragma once

#include <string>

#include "framework/Aggregate.h"
#include "rig.h"

namespace rig {

template <class Itf>
struct UnaggregatedFace {
  using Creator = HRESULT (*)(IUnknown* pOuter, ITypeInfo* pTypeInfo, AggregatableBase** ppObject);

  UnaggregatedFace(Creator creator, const IID& dispatchIID, const IID& vtableIID) {
    ComPtr<ITypeLib> library;
    EXPECT_EQ(S_OK, LoadTypeLibFromPath((ProgramDirectory() + "/PART.tlb").c_str(), library.put()));
    ComPtr<ITypeInfo> info;
    if (library) {
      EXPECT_EQ(S_OK, library->GetTypeInfoOfGuid(dispatchIID, info.put()));
    }
    AggregatableBase* object = nullptr;
    EXPECT_EQ(S_OK, creator(nullptr, info.Get(), &object));
    if (!object) return;
    inner = ComPtr<IUnknown>(object->InnerIUnknown());
    EXPECT_EQ(S_OK, inner->QueryInterface(vtableIID, early.put_void()));
    EXPECT_EQ(S_OK, inner->QueryInterface(IID_IDispatch, late.put_void()));
  }

  ComPtr<IUnknown> inner;
  ComPtr<Itf> early;
  ComPtr<IDispatch> late;
};

}  // namespace rig
