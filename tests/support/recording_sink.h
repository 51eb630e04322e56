#pragma once
#include <QList>
#include <QQueue>
#include <QString>

#include "data/messages.h"

// Records every message box and answers questions from a queue (default: Yes).
class RecordingSink : public MessageSink {
 public:
  struct Box {
    MessageKind kind;
    QString caption;
    QString text;
    bool defaultNo = false;  // a question whose default button is No
  };
  RecordingSink() { previous_ = SetMessageSink(this); }
  ~RecordingSink() override { SetMessageSink(previous_); }

  bool show(MessageKind kind, const QString& caption, const QString& text) override {
    boxes.append({kind, caption, text, kind == MessageKind::QuestionDefaultNo});
    if (kind != MessageKind::Question && kind != MessageKind::QuestionDefaultNo) return false;
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
  }
  // Answered from saveAnswers when it holds one, else from the yes/no answers.
  SaveAnswer askSaveChanges(const QString& caption, const QString& text) override {
    if (saveAnswers.isEmpty()) return MessageSink::askSaveChanges(caption, text);
    boxes.append({MessageKind::Question, caption, text});
    return saveAnswers.dequeue();
  }
  QString last() const { return boxes.isEmpty() ? QString() : boxes.last().text; }
  QStringList texts() const {
    QStringList t;
    for (const Box& b : boxes) t << b.text;
    return t;
  }
  void clear() { boxes.clear(); }

  QList<Box> boxes;
  QQueue<bool> answers;
  QQueue<SaveAnswer> saveAnswers;
  bool defaultAnswer = true;

 private:
  MessageSink* previous_ = nullptr;
};
