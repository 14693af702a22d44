#pragma once
// Every ready-made action: instants, timed actions, eases and the composites built from them.
#include "engine/core/Action.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsEase.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
