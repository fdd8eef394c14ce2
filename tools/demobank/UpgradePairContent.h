#ifndef UPGRADEPAIRCONTENT_H
#define UPGRADEPAIRCONTENT_H

#include "DemoBankContent.h"

// A learner's bank and the newer reference bank that a data repair merges into
// it, for the tests of the upgrade. The older bank is the small bank with the
// learner's own rows added; the reference differs from it as docs/demo-bank.md
// lists (one new table, new columns with and without defaults, changed texts,
// removed and added questions) and holds no learner state.
class UpgradePairContent
{
public:
    static DemoBankContent olderBank();
    static DemoBankContent newerReference();
};

#endif // UPGRADEPAIRCONTENT_H
