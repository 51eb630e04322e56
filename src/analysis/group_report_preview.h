#pragma once
#include <QString>
#include <functional>

class QWidget;
class GroupAnalysisForm;

// The group analysis window's printed report, hidden statistics report and saved
// files. InstallGroupReportActions() puts them behind the window's buttons
// ("word打印", "分析报告打印", "统计", "保存", "打开").
void InstallGroupReportActions();

void PrintSetUpDocument(GroupAnalysisForm& form);         // "word打印": 打印模板/1.docx, opened
void ShowGroupAnalysisReport(GroupAnalysisForm& form);    // "分析报告打印": fills 食谱11, preview
void ShowGroupStatisticsReport(GroupAnalysisForm& form);  // "统计": fills 统计, preview
void SaveGroupAnalysis(GroupAnalysisForm& form);          // "保存"
void OpenGroupAnalysis(GroupAnalysisForm& form);          // "打开"

// The file dialogs of the saved analyses: "保存" proposes a name and never asks about
// overwriting itself (the caller asks); an empty path for "cancel".
QString AskSavedAnalysisFile(QWidget* parent, bool save, const QString& folder, const QString& proposed,
                             const QString& filter);

// Tests answer the file dialogs of every saved analysis: (saving?, folder, proposed file name) -> the chosen
// path, empty for "cancel". An empty function restores the real dialogs.
void SetGroupFileDialogForTests(std::function<QString(bool save, const QString& folder, const QString& proposed)> dialog);
