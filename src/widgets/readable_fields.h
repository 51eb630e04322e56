#pragma once

class QWidget;

// A field that shows a value the user cannot change (disabled) keeps dark, readable
// text on a light grey ground instead of the style's pale grey text.
void KeepReadableWhenDisabled(QWidget* field);
