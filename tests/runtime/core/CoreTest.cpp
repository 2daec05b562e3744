#include <gtest/gtest.h>
#include "runtime/core/Engine.h"
using namespace lt;
TEST(Core, Smoke) { Engine e; auto& o = e.scene().createObject("a"); EXPECT_TRUE(o.activeInHierarchy()); e.frame(0.016f); }
