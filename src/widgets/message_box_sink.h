#pragma once
#include "data/messages.h"

// Shows the program's messages in real, application-modal message boxes.
class MessageBoxSink : public MessageSink {
 public:
  bool show(MessageKind kind, const QString& caption, const QString& text) override;
  SaveAnswer askSaveChanges(const QString& caption, const QString& text) override;
};
