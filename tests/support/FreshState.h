#pragma once
// Puts every module property back to the value a fresh process starts with,
// and points every service at the shared no-op. Add new state here when a
// module grows.

#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace TarvoTest {

void RestoreProcessStart();

// The start-up reset (InitSettings, InitMemory) after a fresh process, then the
// recorder emptied of what the reset itself reported.
void StartUpReset(Recorder& rec);

// Fresh process, then the start-up reset (InitSettings, InitMemory) with a
// recorder installed as every service. Most engine tests derive from this.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Recorder rec;
};

} // namespace TarvoTest
