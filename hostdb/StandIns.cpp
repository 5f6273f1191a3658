#include "hostdb/StandIns.h"

#include "hostdb/InvoiceRoutines.h"
#include "hostdb/standins/FiscalStandIns.h"

namespace hostdb {

void registerStandIns()
{
    registerFiscalStandIns();
    registerInvoiceRoutines();
}

} // namespace hostdb
