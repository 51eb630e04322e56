#pragma once
#include <functional>

class QAbstractItemView;
class QDialog;

// A working window holds the user's work (an unsaved row, a food list): Escape must not
// close it, as a dialog otherwise rejects on Escape. Its own buttons and the title-bar
// button still close it. Dialogs whose Escape means "cancel" (the food picker) do not
// use this.
void KeepOpenOnEscape(QDialog* window);

// A working window's unsaved work: whether there is any, how it is written (FailWith
// when it cannot be, the work then stays) and how it is dropped.
struct UnsavedWork {
  std::function<bool()> pending;
  std::function<void()> save;
  std::function<void()> discard;
};

// Before anything that would drop unsaved work (返回, the title-bar close, another
// record): asks "数据尚未保存，是否保存？" 是 / 否 / 取消 when there is some. 是 saves,
// 否 drops it, 取消 keeps it. True when the caller may go on: nothing was pending, it
// was saved, or dropped; false when the user cancelled or the save failed (its message
// shown). A window calls it from its done(), so every way of closing asks.
bool SettleUnsavedWork(const UnsavedWork& work);

// A cell still being typed in holds its text in its editor: takes it into the cell (as
// leaving the cell would), so that an unsaved-work check sees it.
void CommitOpenEditor(QAbstractItemView* view);
