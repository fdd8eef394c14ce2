#ifndef DEMOBANKFIXTURE_H
#define DEMOBANKFIXTURE_H

#include <QString>

// The small demo bank (docs/demo-bank.md lists what it holds), written once per
// test program into a temporary folder that lives until the program ends. It is
// keyed with the database passphrase in effect at the first call. Tests that
// change a bank work on a copy. Only tests that link demobank may use it.
class DemoBankFixture
{
public:
    // The folder holding MedicalDB.db and images/; empty when the bank could not be written.
    static QString smallBankFolder();
    // Copies MedicalDB.db and images/ of the small bank into the existing folder.
    static bool copySmallBankTo(const QString &folder);
};

#endif // DEMOBANKFIXTURE_H
