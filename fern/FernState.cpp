#include "fern/FernState.h"

TFernState FernState;
