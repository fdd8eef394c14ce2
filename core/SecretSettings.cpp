/*
 * Reads each secret from the [Security] group of Config.ini, using the built-in default when the
 * setting is missing, empty or out of its allowed form. Every value is read again on each call, so
 * a changed setting counts at the next use.
 */
#include "SecretSettings.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"

namespace
{
const char kDefaultPassphrase[] = "Vq3#Lm8!cT2@rZ6$kP9&wN4*hB7";
const char kDefaultPageKeySaltHex[] = "5a1ce347";
const char kDefaultScramblerKey[] = "KQMZRTBWHNXDPLVC";
const char kDefaultSigningKey[] = "s1gnRq7kM4x9Qz2e";
const quint8 kDefaultLessonScrambleAmount = 83;
const char kDefaultPackageUser[] = "pkgs";
const char kDefaultPackagePassword[] = "Tm7!qZ";
} // namespace

// An absent key and an empty value both read as empty, so both take the fallback.
QString SecretSettings::readSetting(const QString &key, const QString &fallback)
{
    const QString value = PublicData::readConfig(key);
    return value.isEmpty() ? fallback : value;
}

QString SecretSettings::databasePassphrase()
{
    return readSetting(PublicIniData::instance()->securityDatabasePassphrase, QString::fromLatin1(kDefaultPassphrase));
}

QByteArray SecretSettings::pageKeySalt()
{
    const QByteArray fallback = QByteArray::fromHex(kDefaultPageKeySaltHex);
    const QString hex = readSetting(PublicIniData::instance()->securityPageKeySalt, QString());
    const QByteArray salt = QByteArray::fromHex(hex.toLatin1());
    // Both checks are needed because fromHex skips characters that are not hex digits: "zz112233"
    // has 8 characters but gives only 3 bytes, so the default is used.
    return salt.size() == 4 && hex.size() == 8 ? salt : fallback;
}

QString SecretSettings::scramblerKey()
{
    return readSetting(PublicIniData::instance()->securityScramblerKey, QString::fromLatin1(kDefaultScramblerKey));
}

QString SecretSettings::requestSigningKey()
{
    return readSetting(PublicIniData::instance()->securityRequestSigningKey, QString::fromLatin1(kDefaultSigningKey));
}

quint8 SecretSettings::lessonScrambleAmount()
{
    const QString text = readSetting(PublicIniData::instance()->securityLessonScrambleAmount, QString());
    bool ok = false;
    const int amount = text.toInt(&ok);
    // "0", "200" and "abc" all give the default; "1" and "128" are kept.
    return ok && amount >= 1 && amount <= 128 ? quint8(amount) : kDefaultLessonScrambleAmount;
}

QString SecretSettings::packageUser()
{
    return readSetting(PublicIniData::instance()->securityPackageUser, QString::fromLatin1(kDefaultPackageUser));
}

QString SecretSettings::packagePassword()
{
    return readSetting(PublicIniData::instance()->securityPackagePassword,
                       QString::fromLatin1(kDefaultPackagePassword));
}
