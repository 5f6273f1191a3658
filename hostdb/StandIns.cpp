#include "hostdb/StandIns.h"

#include "hostdb/standins/FiscalStandIns.h"
#include "hostdb/standins/LoginStandIn.h"
#include "hostdb/standins/ScreenStandIns.h"

namespace hostdb {

void registerStandIns()
{
    registerFiscalStandIns();
    registerScreenStandIns();
    registerLoginStandIn();
}

} // namespace hostdb
