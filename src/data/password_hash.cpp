/*
 * Hashes and checks operator passwords with libsodium's password-hash string format, starting the
 * library before any use.
 */
#include "data/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace {
void initSodium() {
  // The static runs sodium_init only on the first call; a failed start is remembered and throws on
  // every later call.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium 初始化失败");
}
}  // namespace

QString HashPassword(const QString& password) {
  initSodium();
  // Only hashing trims the text; VerifyPassword checks the typed text untrimmed.
  const QByteArray pw = password.trimmed().toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("内存不足，无法计算口令");
  }
  return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) { return stored.trimmed().startsWith(QLatin1String("$argon2id$")); }

bool VerifyPassword(const QString& typed, const QString& stored) {
  initSodium();
  const QString s = stored.trimmed();
  // A value without the Argon2id prefix is compared as plain text after trimming.
  if (!IsPasswordHash(s)) return typed == s;
  const QByteArray hash = s.toLatin1();
  const QByteArray pw = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}
