#pragma once
#include "StdPch.h"
#include <gtest/gtest.h>
