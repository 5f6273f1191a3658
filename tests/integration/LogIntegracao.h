/*
 * Reads the whole integration log into plain structs, so that tests can compare its rows by
 * position after the exchanges they make.
 */
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QList>
#include <QString>

// The rows of KORDA_MAT.INTEGRACAO_LOG in id order.
struct LinhaLog {
    int id = 0;
    int recurso = 0;
    QString identificador, chave, situacao, envio, retorno, mensagem;
    // The tests expect 0 or 1 from the column, so -1 keeps a default row from passing for one that
    // was read.
    int resolve = -1;
    QString idResolve;
    bool comData = false;
};

inline QList<LinhaLog> linhasLog(db::Database& banco)
{
    db::Query q(&banco);
    q.SQL.Add(
        QStringLiteral("SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, IDENTIFICADOR, CHAVE, SITUACAO,"
                       " JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO,"
                       " ID_RESOLVE_INTEGRACAO, TIMESTAMP_LOG FROM KORDA_MAT.INTEGRACAO_LOG"
                       " ORDER BY ID_INTEGRACAO_LOG"));
    q.Open();
    QList<LinhaLog> linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        // The field numbers follow the column order of the SELECT: a column inserted in the middle
        // shifts those after it.
        LinhaLog l;
        l.id = int(q.Fields(0).AsInteger());
        l.recurso = int(q.Fields(1).AsInteger());
        l.identificador = q.Fields(2).AsString();
        l.chave = q.Fields(3).AsString();
        l.situacao = q.Fields(4).AsString();
        l.envio = q.Fields(5).AsString();
        l.retorno = q.Fields(6).AsString();
        l.mensagem = q.Fields(7).AsString();
        l.resolve = int(q.Fields(8).AsInteger());
        l.idResolve = q.Fields(9).AsString();
        l.comData = !q.Fields(10).IsNull();
        linhas.append(l);
    }
    return linhas;
}
