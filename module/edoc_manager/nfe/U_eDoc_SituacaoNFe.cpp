/*
 * Changes the stored NF-e row and checks it before sending, through short PL/SQL blocks or single
 * statements run on the caller's connection. Two builders in situacao_nfe do the shared work: one
 * writes only the situation letter, the other wraps a given command in BEGIN and END, with or
 * without a COMMIT, and lets a callback bind its parameters. The functions outside that namespace
 * supply the command, the bindings and the error text. Nothing is kept between calls, so the
 * connection and the note id are the only context. Failures leave as Excecao, except where the TX2
 * copy is stored.
 */
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"

#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QColor>

namespace situacao_nfe {

// The situation and the id are bound as parameters; `usuario` only decides whether one more column
// joins the SET list. An id that matches no row is no error for the UPDATE, so the block still
// commits and the caller is not told.
void escreveSituacao(db::Database* banco, double id_nota, const char16_t* situacao, bool usuario,
                     const QString& erro)
{
    try {
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("BEGIN"));
        // TRIM(USER) is evaluated by the database, so the name stored is the one the connection is
        // logged in with and needs no parameter.
        q.SQL.Add(QStringLiteral("  UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = :SITUACAO") +
                  (usuario ? QStringLiteral(", USUARIO_TRANSMISSAO = TRIM(USER)") : QString()));
        q.SQL.Add(QStringLiteral("   WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL;"));
        q.SQL.Add(QStringLiteral("  COMMIT;"));
        q.SQL.Add(QStringLiteral("END;"));
        q.ParamByName(QStringLiteral("SITUACAO")).SetAsString(QString::fromUtf16(situacao));
        q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
        q.ExecSQL();
    } catch (const std::exception& e) {
        // The line break is added here, so callers pass `erro` without one. In executaBloco the
        // prefix is used exactly as given.
        throw Excecao(erro + u'\r' + MensagemDe(e));
    }
}

} // namespace situacao_nfe

namespace situacao_nfe {

// `comando` must hold complete PL/SQL statements, each with its own semicolon, because it is
// placed between BEGIN and END unchanged. With `commit` the COMMIT comes after the command, so it
// is reached only when the command raised nothing.
void executaBloco(db::Database* banco, const QString& comando, bool commit,
                  const std::function<void(db::Query&)>& parametros, const QString& erro)
{
    try {
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("BEGIN"));
        q.SQL.Add(comando);
        if (commit)
            q.SQL.Add(QStringLiteral("  COMMIT;"));
        q.SQL.Add(QStringLiteral("END;"));
        // The binding runs once the text is complete, since the parameters are looked up by the
        // names in it. It is inside the try, so a wrong parameter name is also reported under
        // `erro`.
        parametros(q);
        q.ExecSQL();
    } catch (const std::exception& e) {
        // No separator is put in, so `erro` has to end with its own space or line break.
        throw Excecao(erro + MensagemDe(e));
    }
}

} // namespace situacao_nfe

void executaBlocoNFe(db::Database* banco, const QString& comando,
                     const std::function<void(db::Query&)>& parametros, const QString& erro)
{
    situacao_nfe::executaBloco(banco, comando, true, parametros, erro);
}

// Nothing written here is permanent until the caller commits, and the caller's rollback also
// undoes it. A later call to one of the committing functions on the same connection would commit
// it too.
void executaBlocoNFeNaTransacao(db::Database* banco, const QString& comando,
                                const std::function<void(db::Query&)>& parametros, const QString& erro)
{
    situacao_nfe::executaBloco(banco, comando, false, parametros, erro);
}

void setarSituacaoNFeProcessamento(db::Database* banco, double id_nota)
{
    situacao_nfe::escreveSituacao(banco, id_nota, u"P", true,
                                  QStringLiteral("Problemas ao setar a NFe em processamento"));
}

void setarSituacaoNFeDigitacao(db::Database* banco, double id_nota)
{
    situacao_nfe::escreveSituacao(banco, id_nota, u"D", false,
                                  QStringLiteral("Problemas ao setar a NFe em digitação"));
}

void gravarTX2NFe(db::Database* banco, double id_nota, const QString& texto)
{
    // A plain statement, not a block: it carries no COMMIT of its own.
    try {
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :ARQUIVO WHERE "
                                 "ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
        q.ParamByName(QStringLiteral("ARQUIVO")).SetAsString(texto);
        q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
        q.ExecSQL();
    } catch (const std::exception&) {
        // The copy is for inspection only: the document goes out without it.
    }
}

void validarCategoriaNotaEntrada(db::Database* banco, double id_nota,
                                 const std::function<void(const QString&, const QColor&)>& log)
{
    log(QStringLiteral("Validando Categoria da Nota de Entrada"), Qt::black);
    db::Query q(banco);
    // The query looks for the offending case, so no row means the note passes. Notes of another
    // origin, or without a matching category, also give no row. A category with
    // ATUALIZA_ESTOQUE_ENTRADA 'N' and a null TIPO_MOVIMENTACAO_CANCELAMENTO gives one and stops
    // the note.
    q.SQL.Add(QStringLiteral(
        "SELECT C.SEQUENCIAL_CATEGORIA_ENTRADA, C.DESCRICAO FROM KORDA_NFE.NOTA_FISCAL N "
        "JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.CATEGORIA "
        "WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND N.ORIGEM = 'ES' "
        "AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N' AND C.TIPO_MOVIMENTACAO_CANCELAMENTO IS NULL"));
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
    q.Open();
    if (!q.IsEmpty())
        throw Excecao(QStringLiteral("Atenção! Operação não permitida! É necessário parametrizar o Tipo de "
                                     "Movimentação de Estorno(Saída) na Categoria da Nota!\rCategoria de "
                                     "Entrada: ") +
                      q.Fields(0).AsString() + u'-' + q.Fields(1).AsString());
    log(QStringLiteral("Categoria da Nota de Entrada Validada!!"), Qt::black);
}

void setarSituacaoNFeAutorizada(db::Database* banco, const QString& protocolo, const QString& dataAutorizacao,
                                const QString& letra, double id_nota)
{
    // Any other letter, an empty one included, leaves the row and the transaction untouched and
    // raises nothing.
    if (letra != u"A")
        return;
    // In the Oracle mask MI is the minutes, as MM already means the month; upper or lower case
    // makes no difference there. A date text that does not fit the mask makes the UPDATE fail, so
    // neither the situation nor the protocol is written.
    executaBlocoNFe(
        banco,
        QStringLiteral("  UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A', DATA_AUTORIZACAO = TO_DATE(:DATA, "
                       "'dd/MM/YYYY HH24:MI:ss'), NUMERO_PROTOCOLO = :PROTOCOLO WHERE ID_NOTA_FISCAL = "
                       ":ID_NOTA_FISCAL;"),
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("DATA")).SetAsString(dataAutorizacao);
            q.ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(protocolo);
            q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
        },
        QStringLiteral("Problemas ao setar a NFe para Autorizada\r"));
}

void setarSituacaoNFeDenegada(db::Database* banco, double id_nota)
{
    // The row is not updated from here: the package procedure does the work, and the COMMIT added
    // by the block follows it.
    executaBlocoNFe(
        banco, QStringLiteral("  KORDA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(:ID_NOTA);"),
        [id_nota](db::Query& q) { q.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(id_nota); },
        QStringLiteral("Problemas ao setar a situação da NFe para Denegada!\r"));
}

void setarFormaEmissaoNFe(db::Database* banco, double id_nota, int codigo, const QString& justificativa)
{
    executaBlocoNFe(
        banco,
        QStringLiteral("  KORDA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(:P_ID_NOTA, :P_FORMA_EMISSAO, "
                       ":P_JUSTIFICATIVA);"),
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("P_ID_NOTA")).SetAsFloat(id_nota);
            q.ParamByName(QStringLiteral("P_FORMA_EMISSAO")).SetAsInteger(codigo);
            q.ParamByName(QStringLiteral("P_JUSTIFICATIVA")).SetAsString(justificativa);
        },
        QStringLiteral("Problemas ao setar a forma de Emissão para Contingência! "));
}

void gravarXMLNFe(db::Database* banco, double id_nota, const QString& xml)
{
    // Leaving early keeps an XML already stored from being overwritten with nothing.
    if (xml.isEmpty())
        return;
    try {
        db::Query q(banco);
        q.SQL.Add(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :ARQUIVO WHERE "
                                 "ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
        q.ParamByName(QStringLiteral("ARQUIVO")).SetAsMemo(xml);
        q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Problemas ao setar o XML na NFe!\r") + MensagemDe(e));
    }
}

void gravarReciboNFe(db::Database* banco, double id_nota, const QString& recibo)
{
    // The inner block exists so that replication mode is left on both paths. On an error the
    // handler disables it and RAISE carries the error out, skipping the last DISABLE and the
    // COMMIT. On success the last line disables it, and the COMMIT follows.
    executaBlocoNFe(
        banco,
        QStringLiteral("  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                       "  BEGIN\n"
                       "    UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_RECIBO = :RECIBO\n"
                       "     WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL;\n"
                       "  EXCEPTION WHEN OTHERS THEN\n"
                       "    KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                       "    RAISE;\n"
                       "  END;\n"
                       "  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;"),
        [&](db::Query& q) {
            q.ParamByName(QStringLiteral("RECIBO")).SetAsString(recibo);
            q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id_nota);
        },
        QStringLiteral("Problemas ao setar o recibo na NFe! \r"));
}

// The procedure returns no value: a normal return means the rules hold, and a broken rule has to
// arrive as a database error.
void validarRegraTransportadoraNFe(db::Database* banco, double id_nota)
{
    try {
        db::Query q(banco);
        q.SQL.Add(
            QStringLiteral("BEGIN KORDA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA(:ID_NOTA); END;"));
        q.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(id_nota);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Problemas na Validação\r") + MensagemDe(e));
    }
}
