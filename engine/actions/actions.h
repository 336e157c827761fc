// Every action in one include, for game code.
#pragma once

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/actions/animation.h"
#include "engine/actions/composite.h"
#include "engine/actions/ease.h"
#include "engine/actions/fade_blink.h"
#include "engine/actions/instant.h"
#include "engine/actions/move.h"
#include "engine/actions/progress.h"
#include "engine/actions/rotate_scale.h"
