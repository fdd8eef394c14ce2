#ifndef BANKWRITER_H
#define BANKWRITER_H

#include "db/BankSchema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Writes a new question-bank file through the program's own encrypted driver,
// keyed with the installation's database passphrase: creates the tables and
// inserts rows inside one transaction, then commits and closes.
class BankWriter
{
public:
    BankWriter();
    ~BankWriter();
    BankWriter(const BankWriter &) = delete;
    BankWriter &operator=(const BankWriter &) = delete;

    // Makes a new bank with these tables and the indexes at filePath, where no file may be yet.
    bool create(const QString &filePath, const QList<BankSchema::Table> &tables);
    // Inserts one row naming the first values.size() columns of the table; the
    // others take their defaults. A null QVariant or a null text is written as NULL.
    bool insert(const QString &table, const QVariantList &values);
    bool finish();
    QString errorText() const { return m_errorText; }

private:
    bool run(const QString &sql);
    bool fail(const QString &what, const QString &error);

    QString m_connectionName;
    QSqlDatabase m_db;
    QHash<QString, QStringList> m_columns;
    // Prepared insert per table and column count, reused for every row.
    QHash<QString, QSqlQuery> m_inserts;
    QString m_errorText;
};

#endif // BANKWRITER_H
