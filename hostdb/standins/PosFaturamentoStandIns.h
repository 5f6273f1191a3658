#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace hostdb {

// Stand-ins of the host routines the manager's steps after invoicing call:
//
//   KORDA_VEN.PKG_SUPPLIER_PAY.REVALIDARPREAUTORIZACAO(p_id_nota_fiscal)
//   KORDA_VEN.PKG_SUPPLIER_PAY.ENVIARFATURAMENTO(p_id_nota_fiscal)
//   KORDA_VEN.PKG_SUPPLIER_PAY.SOLICITARBOLETOS(p_id_nota_fiscal)
//   KORDA_VEN.PKG_SUPPLIER_PAY.CANCELARFATURAMENTO(p_id_nota_fiscal)
//     The package's calls to the financing service. Each is recorded; one
//     whose invoice was flagged (failSupplierPay) raises ORA-20100 with the
//     flag's text. The cancellation marks the NF-e's
//     SUPPLIER_PAY_DATA_CANCELADA with the database's date. Do not commit.
//   KORDA_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(sequencial_nota)
//     The typeable line of the outgoing invoice's first receivable title
//     that has one (NULL when none).
//
// Registering again replaces them.
void registerPosFaturamentoStandIns();

// The Supplier Pay calls made on the connection, "PROCEDURE id" each, in order.
QStringList supplierPayCalls(sqlite3* handle);
// The procedure raises for the invoice from now on.
void failSupplierPay(sqlite3* handle, const QString& procedure, long long idNotaFiscal,
                     const QString& message);
// Forgets the calls and the flags of the connection.
void clearSupplierPay(sqlite3* handle);

} // namespace hostdb
