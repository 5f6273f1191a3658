#pragma once

#include "module/edoc_manager/core/U_eDoc_TX2Linha.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Dataset;
} // namespace db

// What tells one kind of TX2 text from another when its fields are written
// from a tag query's row.
struct TPoliticaTX2 {
    // A column of this name ends the fields (the SAT queries mark it "FIM");
    // empty: no such column.
    QString colunaFim;
    // The last column is the row's key (id_nota, id_item_nota, ...) and is
    // never written.
    bool ultimaColunaChave = true;
    // Applied to each value before its lines are joined (the SAT text
    // carries no accents).
    std::function<QString(const QString&)> trataValor;
    // The line's field id from the column's name as the database reports it
    // (upper case): the layout's own spelling; empty: the name as reported.
    std::function<QString(const QString&)> nomeCampo;
};

// The policies of the kinds built here.
TPoliticaTX2 PoliticaTX2NFe();
TPoliticaTX2 PoliticaTX2SAT();

// One "<column>=<value>" line per non-null column of the query's current
// row, in column order: the value as LinhaTX2 writes it, trimmed, the column
// name as the database reports it. The query is neither opened nor moved.
void gerarCamposTX2(QStringList& lista, db::Dataset& query, const TPoliticaTX2& politica = PoliticaTX2NFe());

// Closes a tag query on every path out of the group writer that opened it.
class TFechaQueryTX2 {
public:
    explicit TFechaQueryTX2(db::Dataset& query)
        : m_query(query)
    {
    }
    ~TFechaQueryTX2();
    TFechaQueryTX2(const TFechaQueryTX2&) = delete;
    TFechaQueryTX2& operator=(const TFechaQueryTX2&) = delete;

private:
    db::Dataset& m_query;
};

// The technical responsible's hash the fiscal schema asks for (hashCSRT):
// Base64 of the SHA-1 digest of the CSRT code followed by the 44-digit
// access key, 28 characters.
QString hashCSRT(const QString& csrt, const QString& chaveAcesso);

// The CSRT code of a company: a setting kept beside its CSRT id
// (environment KORDA_CSRT_EMPRESA_<n>, else the setting "CSRT/Empresa<n>").
// Never logged or shown.
QString CSRTEmpresa(double codigoEmpresa);

// The hashCSRT of a company's document: its CSRT setting with the access
// key. With none set the build stops: "Atenção! O envio do hash do
// responsável técnico está ativo, mas o CSRT da empresa N não está
// configurado!".
QString hashCSRTEmpresa(double codigoEmpresa, const QString& chaveAcesso);
