#include "SqliteClass.h"

#include "db/BankUpgrade.h"

int SqliteClass::upgradeDatabase(const QString &bankPath, const QString &referencePath)
{
    BankUpgrade upgrade(bankPath, referencePath,
                        [this](int total, int index, const QString &text) { emit sendCopyTable(total, index, text); });
    if (upgrade.run()) {
        // This program's own replacement: the repair that ran it reloads the bank.
        rememberShownBank();
        return 0;
    }
    setLastErrorText(upgrade.errorText());
    return -1;
}

int SqliteClass::dataVersion()
{
    return countOf(QStringLiteral("PRAGMA data_version"));
}
