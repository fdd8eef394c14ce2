/*
 * Picks which of three logo labels are visible from PublicData's LogoType and logo path.
 */
#include "EditionLogo.h"

#include "core/PublicData.h"

#include <QFileInfo>
#include <QLabel>

void showEditionLogo(QLabel *onlyOurLogo, QLabel *productLogo, QLabel *partnerLogo)
{
    // All three start hidden so each branch shows only its own labels.
    productLogo->hide();
    onlyOurLogo->hide();
    partnerLogo->hide();
    const PublicData *shared = PublicData::getPublicData();
    const int logoType = shared->LogoType;
    if (logoType == 0 || logoType == 2) {
        onlyOurLogo->show();
        return;
    }
    if (logoType != 1) {
        if (!QFileInfo::exists(shared->logoPath)) {
            onlyOurLogo->show();
            return;
        }
        // The partner label shows the edition's file in place of its own image.
        partnerLogo->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(shared->logoPath));
    }
    productLogo->show();
    partnerLogo->show();
}
