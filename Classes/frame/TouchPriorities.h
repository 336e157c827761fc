// Who is asked first for a new touch, for every handler of the game, in one
// table. The touch dispatcher asks lower numbers first (among equal numbers
// the handler added last), and a handler that swallows keeps the touch from
// everything after it. So read from the top: each row wins over every row
// below it.
#pragma once

#include "engine/widgets/control_button.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/scroll_view.h"

namespace TouchPriorities {

// The cover that asks for the device to be turned: while the screen has the
// wrong shape nothing else may be touched, not even a dialog.
inline constexpr int kTurnDeviceCover = -300;
// The answers of a dialog: whatever scene, overlay or piece lies underneath,
// the question must be answerable.
inline constexpr int kDialogButtons = -228;
// The plane rescue's rudder: a finger turning it must never also steer the
// plane or press a button. The scene switches it off while a dialog is open.
inline constexpr int kRudder = -131;
// The cover of a modal overlay (a dialog's backdrop): it swallows everything
// the scene would otherwise get, and hands only its own menu the touch.
inline constexpr int kOverlayCover = -129;
// -128: the engine's menus and scroll views (engine::kMenuTouchPriority,
// engine::kScrollViewTouchPriority): the scenes' button bars, the pickers'
// grids.
// The buttons of the board of a lost round, and the cover of the dress-up
// picker: after the menus and grids, which sit on them; the picker's cover
// then keeps the rest from the dressing room behind it.
inline constexpr int kLostBoardButtons = -127;
inline constexpr int kPickerCover = -127;
// The plane rescue's catcher: it steers the plane by any touch the rudder,
// the menus and the dialog left.
inline constexpr int kPlaneCatcher = -127;
// The board of a lost round: under its own buttons, it keeps every other
// touch from the scene it covers.
inline constexpr int kLostBoard = -126;
// 0: the engine's control buttons (engine::kControlButtonTouchPriority), the
// truck's gear buttons among them.
// The finger that steers a drive where there is no tilt: after the buttons
// and boards, which take their touches first.
inline constexpr int kSteeringFinger = 0;
// The dress-up items (the scene may move one, ItemBase::setTouchPriority).
inline constexpr int kDressUpItem = 0;
// The pieces of the rescue scenes (the truck and its ladder, the cushion, the
// pump handle, the hose, the valve, the fire tools): after every button, so
// a button lying on a piece is pressed and the piece stays put.
inline constexpr int kScenePiece = 100;

static_assert(kTurnDeviceCover < kDialogButtons && kDialogButtons < kRudder &&
              kRudder < kOverlayCover && kOverlayCover < engine::kMenuTouchPriority);
static_assert(engine::kMenuTouchPriority == engine::kScrollViewTouchPriority &&
              engine::kMenuTouchPriority < kLostBoardButtons && kLostBoardButtons < kLostBoard);
static_assert(engine::kMenuTouchPriority < kPickerCover && kRudder < kPlaneCatcher);
static_assert(kLostBoard < kSteeringFinger &&
              engine::kControlButtonTouchPriority <= kSteeringFinger &&
              engine::kControlButtonTouchPriority < kScenePiece);

}  // namespace TouchPriorities
