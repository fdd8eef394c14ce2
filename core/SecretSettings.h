#ifndef SECRETSETTINGS_H
#define SECRETSETTINGS_H

#include <QByteArray>
#include <QString>

// The installation's secrets: the question-bank passphrase, the page-key salt,
// the key of the text scrambler, the key that signs web-service requests, the
// amount by which lesson files' packets are scrambled and the account that the
// package host asks for.
// Each can be overridden in the [Security] group of Config.ini; the built-in
// values are only defaults. Nothing here is ever logged or shown.
class SecretSettings
{
public:
    static QString databasePassphrase();
    // Exactly 4 bytes; a malformed setting falls back to the default.
    static QByteArray pageKeySalt();
    static QString scramblerKey();
    static QString requestSigningKey();
    // 1 to 128, the range in which a raised byte stays a byte; a malformed or
    // out-of-range setting falls back to the default. Lesson files made with
    // one amount play only with that amount.
    static quint8 lessonScrambleAmount();
    // The user name and password answering the package host's HTTP authentication.
    static QString packageUser();
    static QString packagePassword();

private:
    static QString readSetting(const QString &key, const QString &fallback);
};

#endif // SECRETSETTINGS_H
