/*
 * Builds a one-entry ZIP archive in memory and writes it through QSaveFile. The data is cut into 4
 * MiB parts that a small thread pool deflates, or only checksums when stored, in parallel. The
 * part checksums are then joined with crc32_combine and the compressed sizes summed, and these
 * fill the local header and the central directory. The file is written as local header, part data
 * in order, central directory and end record, and committed only when every write succeeded.
 */
#include "data/zip_writer.h"

#include <zlib.h>

#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "data/file_modes.h"

namespace {

// Example: 10 MiB of data makes three parts of 4, 4 and 2 MiB; empty data still makes one part of
// size 0.
constexpr qint64 kPartBytes = qint64(4) * 1024 * 1024;

struct Part {
  QByteArray deflated;
  uLong crc = 0;
  bool ok = false;
};

// Raw deflate, with negative window bits and so no zlib header, on a fresh stream per part. A part
// that is not last ends with a sync flush, which leaves it on a byte boundary with no final block;
// only the last part finishes the stream.
Part DeflatePart(const char* data, qint64 size, int level, bool last) {
  Part part;
  part.crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return part;
  // The buffer is sized from deflateBound so one deflate call can take all input; if input is left
  // over, ok stays false.
  part.deflated.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(size)) + 64));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(part.deflated.data());
  z.avail_out = static_cast<uInt>(part.deflated.size());
  const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  part.ok = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
  part.deflated.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  return part;
}

// A part that is stored as it is: only its checksum is computed.
Part ChecksumPart(const char* data, qint64 size) {
  Part part;
  part.crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
  part.ok = true;
  return part;
}

void Put16(QByteArray& out, quint32 v) {
  out.append(char(v & 0xff));
  out.append(char((v >> 8) & 0xff));
}
void Put32(QByteArray& out, quint32 v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// The DOS time and date fields of a ZIP header.
std::pair<quint32, quint32> DosTime(const QDateTime& t) {
  const QDate d = t.date();
  const QTime c = t.time();
  const int year = std::clamp(d.year(), 1980, 2107);
  return {quint32(c.hour() << 11 | c.minute() << 5 | c.second() / 2),
          quint32((year - 1980) << 9 | d.month() << 5 | d.day())};
}

}  // namespace

void WriteSingleEntryZip(const QString& path, const QByteArray& entryName, const QByteArray& data, int level,
                         const QDateTime& modified) {
  // The sizes must fit the 32-bit header fields; 0xffffffff itself is refused too.
  if (data.size() >= qint64(0xffffffff)) throw std::runtime_error("entry too large for a ZIP without ZIP64");
  const qint64 size = data.size();
  const bool stored = level == 0;
  const int parts = std::max<int>(1, int((size + kPartBytes - 1) / kPartBytes));
  std::vector<Part> deflated(static_cast<size_t>(parts));
  std::atomic<int> next{0};
  auto work = [&] {
    // Each thread, the calling one included, takes the next unclaimed part index from the atomic
    // counter until none is left; each part goes into its own slot, so no lock is needed.
    for (int i = next++; i < parts; i = next++) {
      const qint64 from = i * kPartBytes;
      const qint64 n = std::min(kPartBytes, size - from);
      deflated[size_t(i)] = stored ? ChecksumPart(data.constData() + from, n)
                                   : DeflatePart(data.constData() + from, n, level, i == parts - 1);
    }
  };
  // At most eight threads and never more than parts; a hardware_concurrency of 0 becomes 1, and
  // the calling thread counts as one of them.
  const int threads = std::clamp<int>(int(std::thread::hardware_concurrency()), 1, std::min(parts, 8));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  uLong crc = crc32(0L, Z_NULL, 0);
  qint64 compressed = 0;
  for (int i = 0; i < parts; ++i) {
    const Part& p = deflated[size_t(i)];
    if (!p.ok) throw std::runtime_error("deflate failed");
    const qint64 from = i * kPartBytes;
    // crc32_combine needs each part's uncompressed length to join the part checksums into the
    // whole entry's.
    crc = crc32_combine(crc, p.crc, static_cast<z_off_t>(std::min(kPartBytes, size - from)));
    // A stored entry's compressed size equals its size.
    compressed += stored ? std::min(kPartBytes, size - from) : p.deflated.size();
  }
  if (compressed >= qint64(0xffffffff)) throw std::runtime_error("archive too large for a ZIP without ZIP64");

  const auto [dosTime, dosDate] = DosTime(modified);
  // Bits 1 and 2 of the flags: 0 says "normal" deflate (levels 3 to 7); 1 maximum, 2 fast, 3 fastest.
  const quint32 flags = stored ? 0 : level >= 8 ? 2 : level >= 3 ? 0 : level == 2 ? 4 : 6;
  auto common = [&](QByteArray& h) {
    Put16(h, stored ? 10 : 20);  // version needed: stored 1.0, deflate 2.0
    Put16(h, flags);
    Put16(h, stored ? 0 : 8);  // method: stored or deflate
    Put16(h, dosTime);
    Put16(h, dosDate);
    Put32(h, quint32(crc));
    Put32(h, quint32(compressed));
    Put32(h, quint32(size));
    Put16(h, quint32(entryName.size()));
    Put16(h, 0);  // no extra field
  };
  QByteArray local;
  Put32(local, 0x04034b50);
  common(local);
  local += entryName;

  QByteArray central;
  Put32(central, 0x02014b50);
  Put16(central, 0x0300 | 20);  // made on Unix, spec version 2.0
  common(central);
  Put16(central, 0);            // no comment
  Put16(central, 0);            // disk 0
  Put16(central, 0);            // internal attributes
  Put32(central, 0100600u << 16);  // a regular file, rw-------
  Put32(central, 0);            // the local header's offset
  central += entryName;

  QByteArray end;
  Put32(end, 0x06054b50);
  // Disk numbers 0, then one entry on this disk and one in all.
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, 1);
  Put16(end, 1);
  Put32(end, quint32(central.size()));
  // The central directory starts right after the local header and the entry's data.
  Put32(end, quint32(local.size() + compressed));
  Put16(end, 0);

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot create the archive");
  // The archive holds the whole database: for its owner only.
  file.setPermissions(kOwnerOnlyFile);
  bool ok = file.write(local) == local.size();
  if (stored)
    ok = ok && file.write(data) == data.size();
  else
    for (const Part& p : deflated) ok = ok && file.write(p.deflated) == p.deflated.size();
  ok = ok && file.write(central) == central.size() && file.write(end) == end.size();
  if (!ok || !file.commit()) throw std::runtime_error("cannot write the archive");
}
