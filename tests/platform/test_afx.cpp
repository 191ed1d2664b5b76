/*
 * Checks that a scoped module state switch takes effect at once, nests, and restores the previous
 * state when its block ends.
 */
#include <gtest/gtest.h>

#include "ole/afx.h"

TEST(ModuleState, ManageStateSwitchesAndRestores) {
  AFX_MODULE_STATE other = {"other", TRUE};
  AFX_MODULE_STATE* before = AfxSetModuleState(&other);
  {
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    {
      AFX_MANAGE_STATE(&other);
      EXPECT_EQ(AfxGetModuleState(), &other);
    }
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
  }
  EXPECT_EQ(AfxGetModuleState(), &other);
  // Undoes the manual switch, which no scope restores.
  AfxSetModuleState(before);
}
