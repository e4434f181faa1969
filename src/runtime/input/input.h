#pragma once
// Queued input: the pointer, keys, the accelerometer and the app's focus, dispatched by the tick.
#include <deque>
#include <memory>
#include <optional>

#include "runtime/display/display_object.h"

namespace rt {

class Stage;

class Input {
 public:
  void pointerDown(Point stage);
  void pointerMove(Point stage);
  void pointerUp(Point stage);
  // A touch that was cancelled, or focus lost mid-press: ends the press where the pointer stood.
  void pointerCancel();
  void key(Key k);
  void accelerometer(double x, double y, double z);
  void activate();
  void deactivate();

  // Tick step 1: every queued event in arrival order.
  void dispatch(Stage& stage);

  Point pointer() const { return pointer_; }
  bool pressed() const { return pressed_; }
  // The topmost object under a stage point that takes the pointer.
  static DisplayObject* hitTarget(Stage& stage, Point p);
  // Whether the window shows the hand cursor at a stage point: the object there, or one that
  // holds it, is in button mode.
  static bool handCursorAt(Stage& stage, Point p);

  // Dragging: one object at a time, following pointer moves.
  void startDrag(DisplayObject& o, bool lockCenter, std::optional<Rect> bounds);
  void stopDrag(const DisplayObject* o);
  DisplayObject* dragged() const;

  // Set by the app: whether the back key's default (leaving the app) was suppressed.
  std::function<void()> onBackDefault;

 private:
  struct Queued { EventType type; Point p; Key key; double ax, ay, az; bool cancel; };
  void dispatchPointer(Stage& stage, const Queued& q);
  void updateHover(Stage& stage, Point p);
  void moveDragged(Point p);

  std::deque<Queued> queue_;
  Point pointer_;
  bool pressed_ = false;
  std::weak_ptr<DisplayObject> downTarget_, hover_, drag_;
  Point dragOffset_;
  bool dragLock_ = false;
  std::optional<Rect> dragBounds_;
};

// Sends an event from the target up to the stage.
void bubble(DisplayObject& target, Event& e);

}  // namespace rt
