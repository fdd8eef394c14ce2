/*
 * Holds the service client's static helpers: an MD5 hex digest, an installation identifier built
 * on it, and a query builder that fully encodes values.
 */
#include "LoginBaseClass.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QUrl>

LoginBaseClass::LoginBaseClass(QObject *parent)
    : QObject(parent)
{
}

LoginBaseClass::~LoginBaseClass() = default;

QString LoginBaseClass::getMd5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString LoginBaseClass::installationId()
{
    QByteArray machine = QSysInfo::machineUniqueId();
    // Without a machine identifier, the host name is digested instead.
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    return getMd5(QStringLiteral("questionbank-install:") + QString::fromLatin1(machine));
}

QUrlQuery LoginBaseClass::encodedQuery(const QList<QPair<QString, QString>> &items)
{
    // QUrlQuery alone would keep "+" (read as a blank by the service) and take "%41" as already encoded.
    QUrlQuery query;
    // For example, "a+b&c" is added as "a%2Bb%26c", which QUrlQuery keeps as already encoded.
    for (const auto &item : items)
        query.addQueryItem(item.first, QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
    return query;
}
