#pragma once

class QComboBox;
class QString;

// A drop-down whose choice the window keeps across openings and restarts, beside its
// size and place in settings.ini ([windows], under the window's class and the name
// given). An item is known by its data when it has some (a stored value), else by its
// text, so a changed caption does not lose the choice.

// Chooses the kept item; false, the box left as it is, when nothing is kept or the kept
// item is no longer in the list.
bool RestoreChoice(QComboBox* box, const QString& name);
// Keeps the box's current item.
void KeepChoice(const QComboBox* box, const QString& name);
