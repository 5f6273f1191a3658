#pragma once

#include <QString>

// The source queries of the outgoing invoices that are not of a sales load:
// stand-alone invoices and returns to the supplier.
namespace nfe_sql {

QString notaAvulsa();
QString itemAvulsa();
QString referenciadasAvulsa();

QString notaDevolucaoEntrada();
QString itemDevolucaoEntrada();
QString referenciadasDevEntrada();

} // namespace nfe_sql
