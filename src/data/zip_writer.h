#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// Writes a standard ZIP file holding one entry, deflated at the given level, from memory.
// The entry is deflated in parts on all cores: each part but the last ends on a byte
// boundary (a sync flush), so the parts joined are one deflate stream any reader takes.
// The file appears under path only when it is complete. Throws std::runtime_error on
// failure (no ZIP64: the entry must stay below 4 GiB).
void WriteSingleEntryZip(const QString& path, const QByteArray& entryName, const QByteArray& data, int level,
                         const QDateTime& modified);
