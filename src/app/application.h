#pragma once
class QApplication;

// Before the QApplication is made: Qt's system locale Chinese (PreferChineseSystemLocale).
void PrepareApplication();
// Font substitutions (宋体 → AR PL UMing), the program font, Qt's Chinese texts.
void SetUpApplication(QApplication& app);
