// SPDX-License-Identifier: MIT
#pragma once

// One map step of automatic mode: restore the block under the previous
// marker, apply a map, save the block under the new point, paint it aqua.
void AutoStep();
