#pragma once
class QApplication;

// Font substitutions (宋体 → AR PL UMing), the program font, Qt's Chinese texts.
void SetUpApplication(QApplication& app);
