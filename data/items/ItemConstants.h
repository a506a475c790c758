#pragma once
// The item constants are part of the game's shared constants.
#include "core/Constants.h"
