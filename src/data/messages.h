#pragma once
#include <QString>
#include <QVariant>
#include <exception>
#include <initializer_list>
#include <utility>

// Ends the current user action without a further message (thrown by FailWith).
struct SilentAbort {};

// QuestionDefaultNo: a question whose box offers No as the default answer (a slip of
// Enter must not confirm it).
enum class MessageKind { Info, Warning, Question, Error, QuestionDefaultNo };

// The answer to "数据尚未保存，是否保存？".
enum class SaveAnswer { Save, Discard, Cancel };
inline const char* const kUnsavedQuestion = "数据尚未保存，是否保存？";

// Every box of the program goes through one sink; tests replace it to record the
// texts and answer the questions.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows a box; for the two question kinds returns true on Yes.
  virtual bool show(MessageKind kind, const QString& caption, const QString& text) = 0;
  // 是 / 否 / 取消 over unsaved work. A sink without a Cancel button answers Yes or No.
  virtual SaveAnswer askSaveChanges(const QString& caption, const QString& text);
};


// Installs a sink and returns the previous one (nullptr restores the default, which
// writes to standard error and answers No).
MessageSink* SetMessageSink(MessageSink* sink);
MessageSink* CurrentMessageSink();

inline const char* const kAppTitle = "儿童营养分析";

// printf-like formatting of the program's message texts: %s, %d, %f, %.Nf, %%.
QString FormatText(const QString& format, std::initializer_list<QVariant> args);

void ShowInfo(const QString& text);
void ShowWarning(const QString& text);
bool AskYesNo(const QString& text);
// Delete, promotion, restore and the like: No unless Yes is chosen on purpose.
bool AskYesNoDefaultNo(const QString& text);
// "数据尚未保存，是否保存？" 是 / 否 / 取消.
SaveAnswer AskSaveChanges();
void ShowErrorBox(const QString& text);  // caption "儿童营养分析", stop icon
[[noreturn]] void FailWith(const QString& text);

inline void ShowInfoFmt(const QString& f, std::initializer_list<QVariant> a) { ShowInfo(FormatText(f, a)); }
inline bool AskYesNoFmt(const QString& f, std::initializer_list<QVariant> a) { return AskYesNo(FormatText(f, a)); }
inline bool AskYesNoDefaultNoFmt(const QString& f, std::initializer_list<QVariant> a) {
  return AskYesNoDefaultNo(FormatText(f, a));
}
[[noreturn]] inline void FailWithFmt(const QString& f, std::initializer_list<QVariant> a) { FailWith(FormatText(f, a)); }

// Text of an exception for the error box.
QString ExceptionText(const std::exception& e);

// Runs the body of a slot that a user's click, key or menu runs. SilentAbort ends it
// quietly; any other exception goes to the application's error box. Returns true when
// the body ran to its end.
template <class F>
bool runUserAction(F&& body) {
  try {
    std::forward<F>(body)();
    return true;
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    ShowErrorBox(ExceptionText(e));
  } catch (...) {
    ShowErrorBox(QStringLiteral("未知错误"));
  }
  return false;
}
