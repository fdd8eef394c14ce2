#include "SqliteClass.h"

#include "db/BankUpgrade.h"

int SqliteClass::upgradeDatabase(const QString &bankPath, const QString &referencePath)
{
    BankUpgrade upgrade(bankPath, referencePath,
                        [this](int total, int index, const QString &text) { emit sendCopyTable(total, index, text); });
    if (upgrade.run())
        return 0;
    setLastErrorText(upgrade.errorText());
    return -1;
}

int SqliteClass::dataVersion()
{
    return countOf(QStringLiteral("PRAGMA data_version"));
}
