#pragma once
#include <QString>
#include <QStringList>

#include "data/data_module.h"
#include "data/messages.h"

// nutrition --group-report FILE --pdf OUT.pdf [--operator ACCOUNT]
// Opens a saved group analysis, forms the standards and the evaluation as "打开" does
// and writes the "分析报告打印" report to OUT.pdf without a window. The operator is
// checked like the login (password from NUTRITION_OPERATOR_PASSWORD, empty when unset).
// Messages go to standard error; 0 on success.
int RunGroupReportCommand(const QStringList& args);

// True when the command line asks for the report; main() then runs without a display
// (QT_QPA_PLATFORM=offscreen unless set) and without the single-instance check.
bool IsGroupReportCommand(int argc, char** argv);

// What every report command shares: its boxes go to standard error (questions are
// answered No), the program's own connection is opened when none is, and the operator
// is checked like the login (password from NUTRITION_OPERATOR_PASSWORD).
void PrintCommandError(const QString& text);
class ReportCommandSession : public MessageSink {
 public:
  ReportCommandSession();
  ~ReportCommandSession() override;
  ReportCommandSession(const ReportCommandSession&) = delete;
  ReportCommandSession& operator=(const ReportCommandSession&) = delete;
  bool show(MessageKind, const QString&, const QString& text) override;
  // Opens the connection and checks the operator (FailWith the login's sentences);
  // returns the operator's name.
  QString login(const QString& account);

 private:
  MessageSink* previousSink_ = nullptr;
  TfrmDM ownModule_;
  TfrmDM* previousModule_ = nullptr;
};
