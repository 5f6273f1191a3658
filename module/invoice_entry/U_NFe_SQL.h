#pragma once

#include <QString>

// The source queries of the NF-e text: per document type a header query (the
// invoices of key list 1), an item query and, for some types, a
// referenced-documents query (parameter SEQUENCIAL_NOTA), the list query of
// the requested invoices, the auxiliary queries and those of the conference
// print. Column aliases are the layout's field names; the queries format
// every value (points for decimals, zero-filling, a blank for an absent
// value), so the layout only joins them.

struct TConsultasNFe {
    QString NF;            // header; empty: the type has no text source here
    QString NFItem;        // items
    QString Referenciadas; // referenced documents; empty for types without them
    QString Lista;         // the requested invoice's number, series and recipient
};

// The queries of a document type code; every field empty for an unknown code.
TConsultasNFe ConsultasNFe(const QString& tpnf);

// Additional-information lines (SEQUENCIAL_NOTA, CODIGO_EMPRESA, TPNF).
QString SQL_infCpl();
// Bill and duplicates (NFAT, SEQUENCIAL_NOTA).
QString SQL_Titulo();
// Company parameters of the generator (CODIGO_EMPRESA).
QString SQL_ParametrosNFe();

// Conference print: the documents of key list 2, the items and the
// duplicates of one document (nota).
QString SQL_Relatorio();
QString SQL_RelatorioItens();
QString SQL_RelatorioFatura();
