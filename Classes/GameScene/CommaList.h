#pragma once
// The readers of numbers and comma lists are shared with the server.
#include "protocol/CommaList.h"
