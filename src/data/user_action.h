#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

#include "data/database.h"
#include "data/messages.h"

// Everything a user's click, key or menu runs goes through runUserAction: a
// FailWith ends it quietly, any other exception reaches the error box, and nothing
// escapes into Qt's event loop. Handlers therefore never wrap themselves; they are
// connected with connectAction. Tests drive the controls, or call a handler through
// runUserAction as a connection would (WindowTest::act).

namespace user_action_detail {
// Calls a slot with as many of the signal's arguments as it takes (all, the first, none).
template <class Slot, class Receiver, class... Args>
void invokeSlot(Slot& slot, Receiver* receiver, Args&... args) {
  if constexpr (std::is_member_function_pointer_v<Slot>) {
    if constexpr (std::is_invocable_v<Slot&, Receiver*, Args&...>)
      std::invoke(slot, receiver, args...);
    else
      std::invoke(slot, receiver);
  } else {
    if constexpr (std::is_invocable_v<Slot&, Args&...>)
      std::invoke(slot, args...);
    else
      std::invoke(slot);
  }
}
}  // namespace user_action_detail

// Connects a signal to a handler that always runs inside runUserAction. The handler is
// a member function of receiver or any callable; it may take the signal's arguments
// or none.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connectAction(Sender* sender, Signal signal, Receiver* receiver, Slot slot) {
  return QObject::connect(sender, signal, receiver, [receiver, slot](auto... args) mutable {
    runUserAction([&] { user_action_detail::invokeSlot(slot, receiver, args...); });
  });
}

// Runs a database step; a DbError becomes the given message (FailWith). Returns the
// step's value.
template <class F>
decltype(auto) FailOnDbError(const QString& text, F&& step) {
  try {
    return std::forward<F>(step)();
  } catch (const DbError&) {
    FailWith(text);
  }
}

// As FailOnDbError, with the database's own words on a second line as the detail.
template <class F>
decltype(auto) FailOnDbErrorWithDetail(const QString& text, F&& step) {
  try {
    return std::forward<F>(step)();
  } catch (const DbError& e) {
    FailWith(text + QLatin1Char('\n') + e.message());
  }
}
