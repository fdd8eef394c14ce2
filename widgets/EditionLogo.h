#ifndef EDITIONLOGO_H
#define EDITIONLOGO_H

class QLabel;

// Shows the edition's logo (PublicData::LogoType) with the three logo labels that the
// main window's title and the home view's bar both carry: our own logo alone for
// editions 0 and 2, the product and partner logos for edition 1, and for any other
// edition its own Logo/logo.png from the program folder in place of the partner's,
// or our own logo alone when that file is missing.
void showEditionLogo(QLabel *onlyOurLogo, QLabel *productLogo, QLabel *partnerLogo);

#endif // EDITIONLOGO_H
