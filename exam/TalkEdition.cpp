/*
 * Reads the bank's edition code from its system configuration and tests a code against two fixed
 * lists; callers read the code once and pass it to whichever test they need.
 */
#include "TalkEdition.h"

#include <QDebug>
#include <QStringList>

#include "db/SqliteClass.h"

QString TalkEdition::code()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QString value;
    QString memo;
    // A nonzero return is a failed read; the empty code returned then matches neither list, so
    // such a bank offers no title choice and no hint.
    if (sqlite->getSysConfig(QStringLiteral("sysTypeGoods"), value, memo) != 0) {
        qDebug() << sqlite->lastError();
        return QString();
    }
    return value;
}

bool TalkEdition::offersTitleChoice(const QString &code)
{
    // Built once, on the first call.
    static const QStringList codes = {QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("H"),
                                      QStringLiteral("S"), QStringLiteral("Q")};
    return codes.contains(code);
}

bool TalkEdition::showsTrainingHint(const QString &code)
{
    static const QStringList codes = {QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("R")};
    return codes.contains(code);
}
