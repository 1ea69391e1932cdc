#pragma once

#include <map>

#include "engine/geometry.h"
#include "engine/touch.h"

class BackAsteroid;
class BackIMGs;
class Pod;
class TestProgramFunc;

// The swipe judge and the one-cell move that the play scene and the tutorial share: a swipe
// long enough becomes direction bits, a move runs cell by cell over a few frames while the
// field and the background scroll the other way.
namespace shuttle_move {

// Direction bits of a move (also Pod::queuedMove).
inline constexpr int kUp = 1;
inline constexpr int kLeft = 2;
inline constexpr int kRight = 4;
inline constexpr int kDown = 8;
inline constexpr int kCell = 32;

// What the judge made of one touch.
inline constexpr int kNoStart = -1;  // the touch has no start: the judge stops there
inline constexpr int kNoSwipe = 0;   // not (yet) a swipe

// The direction bits of a swipe at `degrees` from straight up, clockwise.
int directionForAngle(double degrees);
// Judges `touch` against its start in `starts`: the direction bits once it has travelled
// `minLength` (its start is then forgotten, so a touch makes one move), kNoSwipe before that
// or when it started on the screen's edge (a zero coordinate), kNoStart without a start.
// `start` and `current` receive the points judged.
int judgeSwipe(std::map<int, eng::Vec2>& starts, const eng::Touch* touch, double minLength,
               eng::Vec2& start, eng::Vec2& current);
// A judged swipe: queued while a move runs (false); otherwise the field's flags are set and the
// move's progress reset (true: the caller starts moving).
bool takeSwipe(Pod& pod, BackIMGs& field, int bits);

void setDirectionFlags(BackIMGs& field, int bits);
// The look's rotation for the field's direction flags, in degrees clockwise.
float rotationForFlags(const BackIMGs& field);

// One frame of the move: the field's scroll this frame (against the shuttle, `factor` times the
// speed, the last frame only what is left of the cell); advances the move's progress and ticks.
eng::Vec2 frameStep(Pod& pod, const BackIMGs& field, double factor,
                    const TestProgramFunc& geometry);
// Applies a frame's scroll to the street layers, the background and the shuttle's position.
void scrollField(BackIMGs& field, BackAsteroid& background, Pod& pod, eng::Vec2 delta);
// The move has covered its whole cell.
bool moveDone(const Pod& pod);
// Starts the queued move, if any (true), with the move's progress reset.
bool startQueuedMove(Pod& pod, BackIMGs& field);

}  // namespace shuttle_move
