// SPDX-License-Identifier: MIT
#include "fern/FernState.h"

TFernState FernState;
