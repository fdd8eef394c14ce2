#include "RemoveExtraDataDialog.h"

#include "ui_RemoveExtraDataDialog.h"

#include "db/SqliteClass.h"

#include <functional>

RemoveExtraDataDialog::RemoveExtraDataDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RemoveExtraDataDialog)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

RemoveExtraDataDialog::~RemoveExtraDataDialog() = default;

int RemoveExtraDataDialog::startRemove()
{
    SqliteClass *sqlite = SqliteClass::instance();
    // Categories first, so the groups of the categories removed now count as orphans; the
    // options are found through their questions and so go before them.
    struct Step
    {
        std::function<int()> run;
        int progress;
    };
    const Step steps[] = {
        {[sqlite] { return sqlite->removeExtraCategories(); }, 25},
        {[sqlite] { return sqlite->removeExtraData(1); }, 40},
        {[sqlite] { return sqlite->removeExtraData(2); }, 70},
        {[sqlite] { return sqlite->removeExtraData(3); }, 100},
    };
    for (const Step &step : steps) {
        if (step.run() == -1)
            return -1;
        showProgress(step.progress);
    }
    return 0;
}

void RemoveExtraDataDialog::showProgress(int value)
{
    ui->progressBar->setValue(value);
    // The steps block the event loop: paint now, so a shown dialog follows the work.
    if (isVisible())
        repaint();
}
