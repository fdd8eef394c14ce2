/*
 * Turns prepared bank content into a subject folder holding a database file written through
 * BankWriter and an images subfolder of generated pictures. write makes the folder, creates the
 * database with the content's tables, inserts the plain-table rows, then each question family,
 * then commits. Pictures are saved only after the commit succeeds. The small, large and
 * upgrade-pair entry points only choose which content to write; the pair puts an older bank and
 * its newer reference in sibling old and new folders. A failure stops all later steps and leaves
 * its text in m_errorText.
 */
#include "DemoBankGenerator.h"

#include "BankWriter.h"
#include "DemoImages.h"
#include "LargeBankContent.h"
#include "SmallBankContent.h"
#include "UpgradePairContent.h"

#include <QDir>

namespace
{
QVariant nullable(const QString &text)
{
    // A null text becomes a null QVariant, written as NULL; an empty but non-null text stays an
    // empty string.
    return text.isNull() ? QVariant() : QVariant(text);
}

bool writeFamily(BankWriter &writer, const QString &prefix, const DemoFamily &family)
{
    // The vt category table has no flag column, so its rows are one value shorter.
    const bool hasFlag = prefix != QLatin1String("vt");
    for (const DemoCategory &category : family.categories) {
        QVariantList row = {category.cateId, category.name, category.faId, category.ord};
        if (hasFlag)
            row.append(category.flag);
        if (!writer.insert(prefix + "Cate", row + category.extraValues))
            return false;
    }
    // Option ids count from 1 across the whole family, not per question: two questions with four
    // options each get ids 1 to 4 and 5 to 8.
    qint64 optId = 1;
    for (const DemoGroup &group : family.groups) {
        if (!writer.insert(prefix + "CateList",
                           QVariantList{group.cateListId, group.cateId, group.queTypeId, group.stem, group.ord} +
                               group.extraValues))
            return false;
        for (const DemoQuestion &question : group.questions) {
            // Values follow the Que table's column order, with the group's cateListId linking each
            // question to its group.
            const QVariantList row = {question.queId,
                                      group.cateListId,
                                      question.text,
                                      question.answer,
                                      question.prompt,
                                      question.ord,
                                      question.isDel,
                                      question.difficulty,
                                      question.examYear,
                                      question.userStatus,
                                      nullable(question.userAnswer),
                                      nullable(question.userTime),
                                      nullable(question.userNote),
                                      question.userFav};
            if (!writer.insert(prefix + "Que", row + question.extraValues))
                return false;
            for (const DemoOption &option : question.options) {
                if (!writer.insert(prefix + "QueOpt", {optId++, question.queId, option.name, option.text}))
                    return false;
            }
        }
    }
    return true;
}
} // namespace

DemoBankGenerator::DemoBankGenerator(quint32 seed)
    : m_seed(seed)
{
}

QString DemoBankGenerator::olderBankFolder(const QString &pairFolder)
{
    return pairFolder + QStringLiteral("/old");
}

QString DemoBankGenerator::newerBankFolder(const QString &pairFolder)
{
    return pairFolder + QStringLiteral("/new");
}

bool DemoBankGenerator::writeSmallBank(const QString &folder)
{
    return write(folder, SmallBankContent::bank());
}

bool DemoBankGenerator::writeLargeBank(const QString &folder, int questionCount)
{
    return write(folder, LargeBankContent(m_seed, questionCount).bank());
}

bool DemoBankGenerator::writeUpgradePair(const QString &folder)
{
    // The newer folder is written only if the older one succeeded.
    return write(olderBankFolder(folder), UpgradePairContent::olderBank()) &&
           write(newerBankFolder(folder), UpgradePairContent::newerReference());
}

bool DemoBankGenerator::write(const QString &folder, const DemoBankContent &content)
{
    const QString images = folder + QStringLiteral("/images");
    if (!QDir().mkpath(images)) {
        m_errorText = QStringLiteral("%1: cannot create the folder").arg(images);
        return false;
    }
    BankWriter writer;
    // The result is carried in ok so every later step is skipped after a failure, while the writer
    // still closes and removes its connection at the end of scope.
    bool ok = writer.create(folder + QStringLiteral("/MedicalDB.db"), content.tables);
    for (const BankSchema::Table &table : content.tables) {
        // Rows go in the table order of content.tables, not the map's key order; a table with no
        // rows gives an empty list.
        for (const QVariantList &row : content.rows.value(table.name)) {
            if (ok)
                ok = writer.insert(table.name, row);
        }
    }
    for (auto it = content.families.cbegin(); ok && it != content.families.cend(); ++it)
        ok = writeFamily(writer, it.key(), it.value());
    ok = ok && writer.finish();
    if (!ok) {
        m_errorText = writer.errorText();
        return false;
    }
    // Reached only after the commit, so a failed bank gets no pictures; a failing picture stops
    // the rest.
    for (int i = 0; i < content.images.size(); ++i) {
        const DemoImage &image = content.images.at(i);
        if (!DemoImages::save(images, image.fileName, image.width, image.height, i)) {
            m_errorText = QStringLiteral("%1/%2: cannot be written").arg(images, image.fileName);
            return false;
        }
    }
    return true;
}
