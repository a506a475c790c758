#pragma once
// The analytics facade lives with the rest of the analytics code.
#include "core/analytics/CommonEvent.h"
