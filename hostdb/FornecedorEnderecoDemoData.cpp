#include "hostdb/FornecedorEnderecoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillFornecedorEnderecoDemoData(db::Database& d)
{
    const char* endereco =
        "UPDATE KORDA_MAT.FORNECEDOR SET ENDERECO = :e, NUMERO = :n, BAIRRO = :b, CEP = :c, "
        "CIDADE = :m WHERE CODIGO_FORNECEDOR = :f";
    run(d, endereco,
        {u"RUA DOS FRIGORIFICOS", u"1200", u"DISTRITO INDUSTRIAL", u"79114-000", u"CAMPO GRANDE", 101});
    run(d, endereco, {u"AVENIDA DAS NACOES", u"3350", u"JARDIM INDUSTRIAL", u"06460-040", u"BARUERI", 102});
    run(d, endereco, {u"RODOVIA BR-277", u"KM 12", u"CIC", u"81460-000", u"CURITIBA", 103});
    run(d, endereco, {u"RUA 9", u"41", u"SETOR CENTRAL", u"74013-020", u"GOIANIA", 104});
    run(d, endereco, {u"AVENIDA BRASIL", u"880", u"ZONA 1", u"87013-000", u"MARINGA", 105});
}

void registerFornecedorEnderecoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerInvoiceDemoData();
    addDemoDataFiller(fillFornecedorEnderecoDemoData);
}

} // namespace hostdb
