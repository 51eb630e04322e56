#pragma once
#include <memory>

#include "data/messages.h"

class QMessageBox;

// Shows the program's messages in real, application-modal message boxes.
class MessageBoxSink : public MessageSink {
 public:
  bool show(MessageKind kind, const QString& caption, const QString& text) override;
  SaveAnswer askSaveChanges(const QString& caption, const QString& text) override;
};

// The box MessageBoxSink shows for a message, not yet shown: at least as wide as its
// title needs, so that a short text ("无此编号!") does not leave the title cut off.
std::unique_ptr<QMessageBox> MakeMessageBox(MessageKind kind, const QString& caption, const QString& text);
