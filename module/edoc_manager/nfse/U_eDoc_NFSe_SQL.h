#pragma once

#include <QString>

// The queries of the company's own NFS-e: the NFS-e list of the manager's
// tab, the RPS fields of the TX2 (the column aliases are the TX2 field ids,
// the last column the row's key), the bills and the printing data the RPS
// carries.
namespace nfse_sql {

// The outgoing service invoices whose NF-e id is in the key list
// :ID_NOTA_FISCAL (its CHAVE); SEL 1 for the states P and D.
QString NFSe();
// One row of RPS fields of :ID_NOTA, for companies outside BIRIGUI; binds
// :DADOS_IMPRESSAO.
QString TagsNFSe();
// The same for companies in BIRIGUI.
QString TagsNFSeBirigui();
// The service items of :ID_NOTA in their order (BIRIGUI).
QString ItensNFSeBirigui();
// The printing text built from the receivable titles of :ID_NOTA; no row
// without titles.
QString DadosImpressaoNFSe();
// The receivable titles of :ID_NOTA with their count.
QString FaturaNFSe();
// The recipient's and the carrier's entities of :ID_NOTA.
QString DestinatariosNFSe();
// The 'FA' addresses of :ID_ENTIDADE.
QString EmailsNFSe();

} // namespace nfse_sql
