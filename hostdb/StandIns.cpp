#include "hostdb/StandIns.h"

#include "hostdb/InvoiceRoutines.h"
#include "hostdb/standins/FiscalStandIns.h"
#include "hostdb/standins/KordaStandIns.h"

namespace hostdb {

void registerStandIns()
{
    registerFiscalStandIns();
    registerKordaStandIns();
    registerInvoiceRoutines();
}

} // namespace hostdb
