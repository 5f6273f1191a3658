#include "hostdb/StandIns.h"

#include "hostdb/standins/FiscalStandIns.h"

namespace hostdb {

void registerStandIns()
{
    registerFiscalStandIns();
}

} // namespace hostdb
